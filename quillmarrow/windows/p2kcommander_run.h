#pragma once
#include <wx/string.h>

class wxTopLevelWindow;

// Where the missing-program boxes send the user for P2KCommander.
extern const char kP2KCommanderDownload[];

// Runs P2KCommander on a command file with window minimised and waits for
// its end. The program has no window of its own, so a run that could not
// start or ended with an error is shown; install tells the two kinds of
// command file apart in that box.
void RunP2KCommander(wxTopLevelWindow& window, const wxString& command, const wxString& commandFile, bool install);
