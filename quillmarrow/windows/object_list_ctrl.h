#pragma once
#include <wx/listctrl.h>

// The screen list of the main window: a report list that ignores the keys
// C and N (either case) and leaves every other key to the list, so typing a
// letter still jumps to the next screen beginning with it. Focus and
// selection events go on to the main window.
class ObjectListCtrl : public wxListCtrl {
public:
    ObjectListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);

private:
    void OnChar(wxKeyEvent& event);

    wxDECLARE_EVENT_TABLE();
};
