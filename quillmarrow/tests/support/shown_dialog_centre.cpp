#include "shown_dialog_centre.h"

#include "real_dialog_answerer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/utils.h>

#include <cstdlib>

namespace {

// How far a client area's centre stands from its frame's.
constexpr int kDecorationAllowance = 30;
constexpr int kTries = 200;
constexpr int kPauseMs = 10;
// How long a person looks at a dialog: the window system is done with it
// by then, which changes how it places the next one.
constexpr int kLookMs = 500;

void RunEvents(int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += kPauseMs) {
        wxTheApp->Yield(true);
        wxMilliSleep(kPauseMs);
    }
}

}  // namespace

bool NearEnough(const wxPoint& a, const wxPoint& b)
{
    return std::abs(a.x - b.x) <= kDecorationAllowance && std::abs(a.y - b.y) <= kDecorationAllowance;
}

wxPoint CentreOf(const wxRect& rect)
{
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}

wxPoint ScreenCentre()
{
    return CentreOf(wxDisplay(0u).GetClientArea());
}

wxPoint ShownCentreOf(const std::function<void()>& open, const std::function<wxPoint()>& wanted)
{
    wxPoint shown;
    RealDialogAnswerer answerer;
    answerer.Queue([&](wxDialog& dialog) {
        for (int i = 0; i < kTries && !NearEnough(shown, wanted()); ++i) {
            RunEvents(kPauseMs);
            shown = CentreOf(wxRect(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize()));
        }
        RunEvents(kLookMs);
        dialog.Close();
        return wxID_CANCEL;
    });
    open();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(answerer.shown.size(), 1u);
    return shown;
}
