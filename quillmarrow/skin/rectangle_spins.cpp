/*
 * Converts between inclusive rectangle edges and the six spin values, and settles the other spins
 * after one was edited. The caller puts the edited number into values first; the change is worked
 * out on a copy, which replaces values only when all six numbers are in range.
 */
#include "rectangle_spins.h"

RectSpinValues RectSpinValuesOf(const GridRect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom, rect.right - rect.left + 1, rect.bottom - rect.top + 1};
}

GridRect RectOfSpins(const RectSpinValues& values) {
    return {values.left, values.top, values.right, values.bottom};
}

namespace {

// One axis: an edge changed (the low or the high one); locked, the other
// edge keeps the size, else the size follows the edges.
void FollowEdge(int& low, int& high, int& size, bool lowChanged, bool lockSize) {
    // Both edges belong to the rectangle: 10 and 19 give size 10. Locked, moving low to 15 puts
    // high at 15 + 10 - 1 = 24.
    if (!lockSize)
        size = high - low + 1;
    else if (lowChanged)
        high = low + size - 1;
    else
        low = high - size + 1;
}

}  // namespace

bool ApplyRectSpinChange(RectSpinValues& values, RectSpin changed, bool lockSize) {
    RectSpinValues v = values;
    switch (changed) {
    case RectSpin::Left:
    case RectSpin::Right:
        FollowEdge(v.left, v.right, v.width, changed == RectSpin::Left, lockSize);
        break;
    case RectSpin::Top:
    case RectSpin::Bottom:
        FollowEdge(v.top, v.bottom, v.height, changed == RectSpin::Top, lockSize);
        break;
    case RectSpin::Width:
        v.right = v.left + v.width - 1;
        break;
    case RectSpin::Height:
        v.bottom = v.top + v.height - 1;
        break;
    }
    // Crossed edges are refused here: left 20 with right 10 gives width -9.
    for (int value : {v.left, v.top, v.right, v.bottom, v.width, v.height})
        if (value < 0 || value > kRectSpinMax)
            return false;
    values = v;
    return true;
}
