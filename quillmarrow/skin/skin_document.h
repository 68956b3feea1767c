#pragma once
#include <array>
#include <string>
#include <vector>

// The rows behind the master grid grdSki: one row per line of the phone
// model's stock skin, nine text columns each (type, id or first sub-row
// value, the further fields, then the type, screen and slot names). Cells
// are the file's bytes; conversion for display happens at the grid.
class SkinDocument {
public:
    static constexpr int kColumnCount = 9;
    using Row = std::array<std::string, kColumnCount>;

    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    // Empty for a cell outside the document.
    const std::string& GetCell(int row, int col) const;
    // Writes nothing outside the document.
    void SetCell(int row, int col, const std::string& value);
    // Every cell of a row at once; writes nothing outside the document.
    void SetRow(int row, Row cells);
    const Row& GetRow(int row) const { return rows_.at(static_cast<size_t>(row)); }

    void Clear() { rows_.clear(); }
    void AppendRows(int count);
    // Inserts empty rows before pos (pos may equal the row count); false,
    // changing nothing, when pos or count is out of range.
    bool InsertRows(int pos, int count);
    // Deletes count rows from pos on; false, changing nothing, when the range
    // does not lie inside the document.
    bool DeleteRows(int pos, int count);

    bool HasCell(int row, int col) const {
        return row >= 0 && row < GetRowCount() && col >= 0 && col < kColumnCount;
    }

private:
    std::vector<Row> rows_;
};

// The texts of four neighbouring grdSki cells of a row.
struct GridCellQuad {
    std::array<std::string, 4> cells;
};

// The same four cells read as decimal integers: a rectangle.
struct GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
