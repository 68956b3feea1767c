/*
 * Keeps a list of distinct colours with a use count for each, and sorts it by count or by HSV.
 * AddColour either appends a row or raises the count of the one it finds, and sorting reorders the
 * rows in place, so row numbers taken before a sort no longer hold.
 */
#include "colour_table.h"

#include "colour_conversions.h"
#include "ski_file.h"
#include "text_table.h"

#include <string>

namespace {

constexpr int kMaxColourValue = 255;

bool IsColourValue(const std::string& text)
{
    int value = 0;
    return ParsePlainCount(text, kMaxColourValue, value);
}

}  // namespace

RgbColour ColourTexts::Colour() const
{
    return {ColourChannel(ParseDecimal(red)), ColourChannel(ParseDecimal(green)), ColourChannel(ParseDecimal(blue))};
}

bool ColourTexts::IsValid() const
{
    return IsColourValue(red) && IsColourValue(green) && IsColourValue(blue);
}

ColourTexts TextsOf(RgbColour colour)
{
    return {std::to_string(colour.red), std::to_string(colour.green), std::to_string(colour.blue)};
}

void ColourTable::AddColour(const ColourTexts& texts)
{
    // Rows are matched by their texts, not by the parsed colour.
    const int row = FindColourRow(texts);
    if (row < 0)
        rows_.push_back({texts.Colour(), texts, 1});
    else
        ++rows_[static_cast<size_t>(row)].count;
}

int ColourTable::FindColourRow(const ColourTexts& texts) const
{
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].texts == texts)
            return static_cast<int>(row);
    return -1;
}

// A bubble sort that puts larger values first and stops after a pass without swaps. Counts 1, 3, 2
// become 3, 2, 1 in the first pass, and the second finds nothing to do. The comparisons are
// strict, so equal rows keep their order.
void ColourTable::SortColourTable(int mode)
{
    const int n = GetRowCount();
    bool swapped = true;
    for (int pass = 0; swapped && pass < n; ++pass) {
        swapped = false;
        for (int j = 0; j + 1 < n; ++j) {
            const bool swap = mode == kSortByCount ? CompareColourRowsByCount(j) : CompareColourRowsByHsv(j);
            if (swap) {
                SwapColourRows(j);
                swapped = true;
            }
        }
    }
}

bool ColourTable::CompareColourRowsByCount(int row) const
{
    return Row(row).count < Row(row + 1).count;
}

// Hue decides first, then saturation, then value, each descending. Greys have hue -1 and so come
// last, after black, whose hue is 0.
bool ColourTable::CompareColourRowsByHsv(int row) const
{
    const RgbColour a = Row(row).swatch;
    const RgbColour b = Row(row + 1).swatch;
    const HsvColour first = RgbToHsv(a.red, a.green, a.blue);
    const HsvColour second = RgbToHsv(b.red, b.green, b.blue);
    if (second.hue != first.hue)
        return second.hue > first.hue;
    if (second.saturation != first.saturation)
        return second.saturation > first.saturation;
    return second.value > first.value;
}

void ColourTable::SwapColourRows(int row)
{
    // The checked at() throws when row is the last one and has no successor to swap with.
    std::swap(rows_.at(static_cast<size_t>(row)), rows_.at(static_cast<size_t>(row) + 1));
}

std::vector<RgbColour> ColourTable::Swatches() const
{
    std::vector<RgbColour> swatches;
    swatches.reserve(rows_.size());
    for (const ColourTableRow& row : rows_)
        swatches.push_back(row.swatch);
    return swatches;
}
