#pragma once
#include "skin_document.h"
#include "ski_file.h"

#include <array>
#include <cstdint>

// Font-Fix: the rectangles of texts that the phone's own font draws taller
// than the stock skins allow get a minimum height.

// Every rectangle of the Font-Fix table, in table order, through
// ApplyMinimumHeight.
void ApplyFontFixTable(SkinDocument& document, const std::array<int32_t, kElementIdCount>& elementRow,
                       int screenHeight);

// The rectangle of element id, or of each sub-row of the structure id,
// made at least minimum high; ids the skin lacks are passed over.
void ApplyMinimumHeight(SkinDocument& document, const std::array<int32_t, kElementIdCount>& elementRow, int id,
                        int minimum, int screenHeight);

// The rectangle of a row (top in column valueOffset + 2, bottom in
// valueOffset + 4) made exactly minimum high around its middle, kept inside
// the screen, when it is less high; left and right stay.
void ApplyMinimumHeightToRow(SkinDocument& document, int row, int minimum, int valueOffset, int screenHeight);
