#pragma once
#include <wx/dialog.h>

// A small modal form whose caller reads the result flag after it closes:
// 1 when the user confirmed, 0 otherwise (also for the window's close box).
class ResultForm : public wxDialog {
public:
    int result = 0;

protected:
    ResultForm(wxWindow* parent, const char* caption, const char* name, int clientWidth, int clientHeight);

    // Result flag 1, then close.
    void Confirm();
    void CloseForm();
};
