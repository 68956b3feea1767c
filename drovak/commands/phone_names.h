#pragma once
#include <wx/string.h>

#include <vector>

class wxWindow;

// Says in a box, and in red in the log, that these names are kept off the
// phone: they hold characters Windows-1251 lacks, which the phone would
// store as '?', so that two names could become one.
void RefuseNamesOutsideCp1251(const std::vector<wxString>& names, wxWindow* owner);
