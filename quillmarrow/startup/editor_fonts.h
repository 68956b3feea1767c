#pragma once
#include <wx/string.h>

// The shipped stand-in for "Impact" in the program folder (its fonts/ or
// Data/ folder, or the folder itself); empty when it is in none of them.
wxString ImpactStandInFontFile();

// Makes the fonts the editor ships (the stand-in for "Impact") usable by this
// process. Runs once per process; later calls answer the first result.
bool RegisterEditorFonts();
