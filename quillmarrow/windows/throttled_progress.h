#pragma once
#include <wx/progdlg.h>
#include <wx/stopwatch.h>

#include <string>

// The application-modal progress dialog of a long skin operation (load,
// save). It is updated a few times a second only: thousands of lines pass in
// a moment, and each update lets the window system run. The dialog goes
// with the object, at once: a dialog left for later deletion would be
// deleted in the loop of the next message box, taking with it the event
// loop it made and the next operation's dialog runs under.
class ThrottledProgress {
public:
    ThrottledProgress(wxWindow* parent, const wxString& title, const wxString& message, int maximum, int style);

    // message is a line of the skin's 8-bit text.
    void Update(int position, const std::string& message);

private:
    static constexpr long kUpdateIntervalMs = 50;
    wxProgressDialog dialog_;
    int maximum_;
    wxStopWatch clock_;
};
