/*
 * Keeps the grid's rows in one vector and checks positions before touching it. Inserting or
 * deleting moves the rows behind, so row numbers and cell references held elsewhere go stale.
 */
#include "skin_document.h"

#include <utility>

namespace {
// GetCell returns a reference, so the empty answer must outlive the call.
const std::string kEmpty;
}

const std::string& SkinDocument::GetCell(int row, int col) const {
    if (!HasCell(row, col))
        return kEmpty;
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void SkinDocument::SetCell(int row, int col, const std::string& value) {
    if (HasCell(row, col))
        rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] = value;
}

void SkinDocument::SetRow(int row, Row cells) {
    if (row >= 0 && row < GetRowCount())
        rows_[static_cast<size_t>(row)] = std::move(cells);
}

void SkinDocument::AppendRows(int count) {
    if (count > 0)
        rows_.resize(rows_.size() + static_cast<size_t>(count));
}

bool SkinDocument::InsertRows(int pos, int count) {
    if (pos < 0 || pos > GetRowCount() || count < 0)
        return false;
    rows_.insert(rows_.begin() + pos, static_cast<size_t>(count), Row{});
    return true;
}

bool SkinDocument::DeleteRows(int pos, int count) {
    // Comparing with the rows left avoids overflow in pos + count; of 10 rows, 3 from position 8
    // are refused because 2 are left.
    if (pos < 0 || count < 0 || count > GetRowCount() - pos)
        return false;
    rows_.erase(rows_.begin() + pos, rows_.begin() + pos + count);
    return true;
}
