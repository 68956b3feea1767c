/*
 * Lets the file commands walk a list control's current selection and read its captions as code
 * page 1251 text.
 */
#include "list_ctrl_rows.h"

#include "cp1251.h"

#include <wx/listctrl.h>

int ListCtrlRows::SelectedCount() const
{
    return list.GetSelectedItemCount();
}

long ListCtrlRows::NextSelected(long after) const
{
    // Pass -1 to start; -1 comes back after the last selected row.
    return list.GetNextItem(after, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

std::string ListCtrlRows::Caption(long row) const
{
    return WxToCp1251(list.GetItemText(row));
}
