#pragma once
#include <functional>
#include <string>

// The rows of a phone list as the commands see them; captions are the
// manager's 8-bit (Windows-1251) texts.
class ListRows {
public:
    virtual ~ListRows() = default;
    virtual int SelectedCount() const = 0;
    // The first selected row after the given one (-1: from the top); -1 when none.
    virtual long NextSelected(long after) const = 0;
    virtual std::string Caption(long row) const = 0;
};

// Walks the selection: from the first selected row, as many steps as the list
// has selected rows (asked anew before each step, as a refresh may change
// them), each step handing over one row's caption.
void ForEachSelectedRow(const ListRows& rows, const std::function<void(const std::string& caption)>& visit);
