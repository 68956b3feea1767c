/*
 * Walks the selected rows by index, looking up the next one only after the visit returns.
 */
#include "list_rows.h"

void ForEachSelectedRow(const ListRows& rows, const std::function<void(const std::string& caption)>& visit)
{
    long row = rows.NextSelected(-1);
    for (int step = 0; step < rows.SelectedCount() && row != -1; ++step) {
        visit(rows.Caption(row));
        row = rows.NextSelected(row);
    }
}
