#pragma once
#include "preview_state.h"

#include <string>
#include <vector>

// A colour's red, green and blue as the skin writes them.
struct ColourTexts {
    std::string red;
    std::string green;
    std::string blue;

    bool operator==(const ColourTexts& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const ColourTexts& other) const { return !(*this == other); }

    // The texts read as decimal numbers, each taken modulo 256 (text that is
    // no number reads as 0).
    RgbColour Colour() const;
    // Each text a plain decimal 0 to 255.
    bool IsValid() const;
};

ColourTexts TextsOf(RgbColour colour);

// One distinct colour of the colour table and how many elements use it.
struct ColourTableRow {
    RgbColour swatch;
    ColourTexts texts;
    int count = 0;
};

enum ColourSortMode { kSortByCount = 1, kSortByColour = 2 };

// The colour page's table: every distinct colour (by its texts, compared
// exactly) that the skin's colour elements use, with its use count, in the
// order of the last sort.
class ColourTable {
public:
    void Clear() { rows_.clear(); }
    // Counts one more use of a colour, adding a row for a new one.
    void AddColour(const ColourTexts& texts);
    // The first row with exactly these texts; -1 when none.
    int FindColourRow(const ColourTexts& texts) const;

    // A stable bubble sort: by descending count (kSortByCount) or by
    // descending hue, saturation and value (kSortByColour, greys last).
    void SortColourTable(int mode);
    // Whether rows row and row + 1 must change places.
    bool CompareColourRowsByCount(int row) const;
    bool CompareColourRowsByHsv(int row) const;
    void SwapColourRows(int row);

    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    const ColourTableRow& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
    void SetSwatch(int row, RgbColour colour) { rows_.at(static_cast<size_t>(row)).swatch = colour; }
    std::vector<RgbColour> Swatches() const;

private:
    std::vector<ColourTableRow> rows_;
};
