#pragma once
#include "dialogs_seam.h"

// Makes the wx message boxes and choosers the program's dialogs, and wx's
// log one whose boxes fit the screen; each program calls it first thing at
// start-up.
void UseRealDialogs();

// The patterns of a file chooser's wildcard ("Skins|*.ski|...") made to match
// as on Windows, where the programs' patterns come from: blind to letter case
// ("*.[sS][kK][iI]"), since the phone's files come in either case and GTK
// matches case by case, and "*.*" for every file, dotted or not.
// Descriptions stay as they are.
wxString WindowsLikeWildcard(const wxString& wildcard);
