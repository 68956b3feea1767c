#include "centred_dialog.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

// Where a window of this size stands centred on its parent, or on the
// screen, and never off the screen.
wxPoint CentredPosition(const wxTopLevelWindow& window, const wxSize& size, int direction)
{
    const wxWindow* parent = window.GetParent();
    const wxRect screen = wxDisplay(parent ? parent : &window).GetClientArea();
    const wxRect around = (direction & wxCENTRE_ON_SCREEN) || !parent ? screen : parent->GetScreenRect();
    const wxRect centred = wxRect(window.GetPosition(), size).CentreIn(around, direction & wxBOTH);
    return {std::max(centred.x, screen.x), std::max(centred.y, screen.y)};
}

void MoveToCentre(wxTopLevelWindow& window, const wxSize& size, int direction)
{
    const wxPoint centre = CentredPosition(window, size, direction);
    // wx asks the window system for a move only when the position differs
    // from its own record, which a window manager's placement may not have
    // changed.
    window.Move(centre + wxPoint(1, 0));
    window.Move(centre);
}

}  // namespace

void CentreWhenShown(wxTopLevelWindow& window, int direction)
{
    // The size as built: while a window manager maps the window, wx may not
    // know it yet.
    const wxSize size = window.GetSize();
    window.Move(CentredPosition(window, size, direction));
    window.Bind(wxEVT_SHOW, [&window, size, direction](wxShowEvent& event) {
        event.Skip();
        // Once the window system has mapped the window.
        if (event.IsShown())
            window.CallAfter([&window, size, direction] { MoveToCentre(window, size, direction); });
    });
}
