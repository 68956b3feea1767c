/*
 * Raises rectangles that are too low to a minimum height, writing the new edges back into the skin
 * document as decimal text. The table pass goes through element ids, each id is resolved to its
 * row, and a structure row is spread over the sub-rows that follow it. Rows already high enough
 * are not written.
 */
#include "font_fix.h"

#include "text_table.h"

#include <string>

namespace {

struct MinimumHeight {
    int minimum;
    std::initializer_list<int> ids;
};

const MinimumHeight kFontFixTable[] = {
    {21, {2,   3,   20,  21,  67,  78,  45,  123, 128, 129, 152, 157, 158, 187,  212,  217,  218,  241,  246,  247,
          276, 354, 359, 360, 380, 385, 386, 481, 495, 609, 618, 655, 659, 660, 667, 1099, 1101, 1034, 1043, 1019}},
    {23, {570, 571}},
    {25, {574}},
};

}  // namespace

void ApplyFontFixTable(SkinDocument& document, const std::array<int32_t, kElementIdCount>& elementRow,
                       int screenHeight) {
    for (const MinimumHeight& entry : kFontFixTable)
        for (int id : entry.ids)
            ApplyMinimumHeight(document, elementRow, id, entry.minimum, screenHeight);
}

void ApplyMinimumHeight(SkinDocument& document, const std::array<int32_t, kElementIdCount>& elementRow, int id,
                        int minimum, int screenHeight) {
    const int row = elementRow[static_cast<size_t>(id)];
    if (row < 0)
        return;
    // A plain element has its top in column 3 and bottom in column 5; sub-rows have them one
    // column earlier, hence the offsets 1 and 0.
    if (document.GetCell(row, 0) != kStructureType) {
        ApplyMinimumHeightToRow(document, row, minimum, 1, screenHeight);
        return;
    }
    const int count = ParseDecimal(document.GetCell(row, 2));
    for (int sub = row + 1; sub <= row + count && sub < document.GetRowCount(); ++sub)
        ApplyMinimumHeightToRow(document, sub, minimum, 0, screenHeight);
}

void ApplyMinimumHeightToRow(SkinDocument& document, int row, int minimum, int valueOffset, int screenHeight) {
    const int top = ParseDecimal(document.GetCell(row, valueOffset + 2));
    const int bottom = ParseDecimal(document.GetCell(row, valueOffset + 4));
    if (bottom - top >= minimum)
        return;
    // Half of the missing height goes above: top 100, bottom 110 and minimum 21 lack 11, so the
    // top becomes 95 and the bottom 116.
    int newTop = top - (minimum - (bottom - top)) / 2;
    if (newTop < 0)
        newTop = 0;
    int newBottom = newTop + minimum;
    // On a screen 320 high, a bottom of 325 becomes 319 and the top 298, which keeps the height at
    // 21.
    if (newBottom > screenHeight - 1) {
        newBottom = screenHeight - 1;
        newTop = newBottom - minimum;
    }
    document.SetCell(row, valueOffset + 2, std::to_string(newTop));
    document.SetCell(row, valueOffset + 4, std::to_string(newBottom));
}
