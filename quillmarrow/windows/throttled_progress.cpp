/*
 * Passes progress on to a dialog, dropping steps that follow the last shown one too closely.
 */
#include "throttled_progress.h"

#include "windows1252.h"

ThrottledProgress::ThrottledProgress(wxWindow* parent, const wxString& title, const wxString& message, int maximum,
                                     int style)
    : dialog_(title, message, maximum > 0 ? maximum : 1, parent, wxPD_APP_MODAL | wxPD_AUTO_HIDE | style),
      maximum_(maximum) {}

void ThrottledProgress::Update(int position, const std::string& message) {
    // A position at or past the maximum skips the clock test, so the end is shown.
    if (position < maximum_ && clock_.Time() < kUpdateIntervalMs)
        return;
    clock_.Start();
    dialog_.Update(position < maximum_ ? position : maximum_, FromWindows1252(message));
}
