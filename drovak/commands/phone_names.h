#pragma once
#include <wx/string.h>

#include <string>
#include <vector>

class wxWindow;

// '?' and '*' are patterns to the phone when it lists files: a file of such
// a name could not be told from the files it matches when it is read back,
// replaced or put back, so no such name is sent to the phone.
bool HoldsPatternCharacters(const std::string& name);

// Says in a box, and in red in the log, that these names are kept off the
// phone: they hold characters Windows-1251 lacks, which the phone would
// store as '?', so that two names could become one.
void RefuseNamesOutsideCp1251(const std::vector<wxString>& names, wxWindow* owner);
// Says in a box, and in red in the log, that these names are kept off the
// phone as they hold '?' or '*'.
void RefusePatternNames(const std::vector<wxString>& names, wxWindow* owner);
