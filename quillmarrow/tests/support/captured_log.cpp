/*
 * Makes itself wx's active log target on construction and puts the earlier target back on
 * destruction, so nested captures must end in reverse order.
 */
#include "captured_log.h"

CapturedLog::CapturedLog() : previous_(wxLog::SetActiveTarget(this)) {}

CapturedLog::~CapturedLog() {
    wxLog::SetActiveTarget(previous_);
}

wxString CapturedLog::Text() const {
    wxString text;
    for (const wxString& message : messages)
        text += message + "\n";
    return text;
}

// The level is dropped: errors and plain messages are stored alike, in the order logged.
void CapturedLog::DoLogTextAtLevel(wxLogLevel, const wxString& message) {
    messages.push_back(message);
}
