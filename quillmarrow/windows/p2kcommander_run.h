#pragma once
#include <wx/string.h>

class wxTopLevelWindow;

// Where the missing-program boxes send the user for P2KCommander.
extern const char kP2KCommanderDownload[];

// Runs P2KCommander on a command file with window minimised and waits for
// its end. The program has no window of its own, so a run that could not
// start or ended with an error is shown, with what its exit code tells of
// the phone (as before the run, or perhaps holding part of it); install
// tells the two kinds of command file apart in that box.
void RunP2KCommander(wxTopLevelWindow& window, const wxString& command, const wxString& commandFile, bool install);
