#pragma once
#include <wx/statusbr.h>

// The main form's status bar, which shows the last log line. A new text is
// painted with the window's next messages: the window library's own bar
// paints at once, which, for each of the thousands of lines a start-up with
// many scripts logs, took most of the start-up.
class LogStatusBar : public wxStatusBar {
public:
    explicit LogStatusBar(wxWindow* parent);

protected:
    void DoUpdateStatusText(int number) override;
};
