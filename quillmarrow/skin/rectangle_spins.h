#pragma once
#include "skin_document.h"

// The six spins that edit a rectangle: left, top, right, bottom, width,
// height. A change of one moves the others by the lock box.
struct RectSpinValues {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
};

// Which spin changed; the numbers are the write-back's source codes.
enum class RectSpin { Left = 1, Top = 2, Right = 3, Bottom = 4, Width = 5, Height = 6 };

// The range every rectangle spin holds.
constexpr int kRectSpinMax = 1000;

RectSpinValues RectSpinValuesOf(const GridRect& rect);
GridRect RectOfSpins(const RectSpinValues& values);

// Follows a change of one spin: unlocked, a change of an edge changes the
// size, locked it moves the opposite edge; a size moves the right or bottom
// edge. False, changing nothing, when a value would leave the spins' range.
bool ApplyRectSpinChange(RectSpinValues& values, RectSpin changed, bool lockSize);
