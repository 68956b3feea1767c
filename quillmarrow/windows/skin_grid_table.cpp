/*
 * Puts a wxGrid view on the skin document without copying its cells: reads and writes go straight
 * to the document. The grid keeps its own idea of the row count, so shownRows_ records what it has
 * been told, and changes to it pass through NotifyRows. Edits made through the table change the
 * document first and then notify, while rows changed behind its back are reported by SyncRowCount.
 */
#include "skin_grid_table.h"

#include "windows1252.h"

SkinGridTable::SkinGridTable(SkinDocument& document) : document_(document), shownRows_(document.GetRowCount()) {}

int SkinGridTable::GetNumberRows() {
    return shownRows_;
}

int SkinGridTable::GetNumberCols() {
    return SkinDocument::kColumnCount;
}

wxString SkinGridTable::GetValue(int row, int col) {
    return FromWindows1252(document_.GetCell(row, col));
}

void SkinGridTable::SetValue(int row, int col, const wxString& value) {
    document_.SetCell(row, col, ToWindows1252(value));
}

bool SkinGridTable::IsEmptyCell(int row, int col) {
    return document_.GetCell(row, col).empty();
}

void SkinGridTable::Clear() {
    // Empties the cells but keeps the number of rows, so shownRows_ stays right and a repaint is
    // enough.
    const int rows = document_.GetRowCount();
    document_.Clear();
    document_.AppendRows(rows);
    if (GetView())
        GetView()->ForceRefresh();
}

void SkinGridTable::NotifyRows(int message, int pos, int count) {
    // Adjusted before the grid is told, because it may ask for the row count while it handles the
    // message, and adjusted even when no view is attached.
    if (message == wxGRIDTABLE_NOTIFY_ROWS_DELETED)
        shownRows_ -= count;
    else
        shownRows_ += count;
    if (!GetView())
        return;
    // An append message carries only a count; the other kinds need the position too.
    if (message == wxGRIDTABLE_NOTIFY_ROWS_APPENDED) {
        wxGridTableMessage msg(this, message, count);
        GetView()->ProcessTableMessage(msg);
    } else {
        wxGridTableMessage msg(this, message, pos, count);
        GetView()->ProcessTableMessage(msg);
    }
}

bool SkinGridTable::InsertRows(size_t pos, size_t numRows) {
    if (!document_.InsertRows(static_cast<int>(pos), static_cast<int>(numRows)))
        return false;
    NotifyRows(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

bool SkinGridTable::AppendRows(size_t numRows) {
    document_.AppendRows(static_cast<int>(numRows));
    NotifyRows(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, 0, static_cast<int>(numRows));
    return true;
}

bool SkinGridTable::DeleteRows(size_t pos, size_t numRows) {
    if (!document_.DeleteRows(static_cast<int>(pos), static_cast<int>(numRows)))
        return false;
    NotifyRows(wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

wxString SkinGridTable::GetColLabelValue(int col) {
    // A column without a label of its own gets the default one from wxWidgets.
    if (col >= 0 && col < SkinDocument::kColumnCount && !labels_[static_cast<size_t>(col)].empty())
        return labels_[static_cast<size_t>(col)];
    return wxGridTableBase::GetColLabelValue(col);
}

void SkinGridTable::SetColLabelValue(int col, const wxString& label) {
    if (col >= 0 && col < SkinDocument::kColumnCount)
        labels_[static_cast<size_t>(col)] = label;
}

void SkinGridTable::SyncRowCount() {
    const int rows = document_.GetRowCount();
    // Only the difference at the end is reported: 150 shown rows against 120 in the document
    // delete 30 from row 120. ForceRefresh covers changed contents.
    if (rows > shownRows_)
        NotifyRows(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, 0, rows - shownRows_);
    else if (rows < shownRows_)
        NotifyRows(wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, shownRows_ - rows);
    if (GetView())
        GetView()->ForceRefresh();
}
