#pragma once
#include "list_rows.h"

class wxListCtrl;

// The rows of a report list of the main form.
class ListCtrlRows : public ListRows {
public:
    explicit ListCtrlRows(wxListCtrl& list) : list(list) {}

    int SelectedCount() const override;
    long NextSelected(long after) const override;
    std::string Caption(long row) const override;

private:
    wxListCtrl& list;
};
