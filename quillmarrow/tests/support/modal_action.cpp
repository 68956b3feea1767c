/*
 * Hooks into wx's modal dialogs and starts a one-shot timer for each, whose event runs the action
 * inside the dialog's own loop.
 */
#include "modal_action.h"

#include <wx/dialog.h>

ScopedModalAction::ScopedModalAction(std::function<void(wxDialog*)> act) : act_(std::move(act))
{
    Register();
}

ScopedModalAction::~ScopedModalAction()
{
    Unregister();
}

int ScopedModalAction::Enter(wxDialog* dialog)
{
    ++entered;
    timers_.push_back(std::make_unique<wxTimer>());
    wxTimer& timer = *timers_.back();
    timer.Bind(wxEVT_TIMER, [this, dialog](wxTimerEvent&) { act_(dialog); });
    timer.StartOnce(50);
    // wxID_NONE lets the dialog really open; another value would be taken as its result.
    return wxID_NONE;
}
