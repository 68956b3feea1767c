#pragma once
#include <wx/string.h>

// Fonts the programs ship themselves. "Impact", which the preview names, is
// not found on Linux desktops: a bold condensed face that we ship takes its
// place.

// The stand-in's file name in the program's data.
extern const char* const kImpactStandInFile;

// Makes the font file usable by this process; call before the first window
// is created. False when the file is missing or refused.
bool RegisterPrivateFont(const wxString& fontFile);

// The face to ask for when a window names faceName: the stand-in's face for
// "Impact" (any letter case), every other name as given, for fontconfig to
// match.
wxString FaceNameFor(const wxString& faceName);
