#pragma once
#include <wx/string.h>

// The fixed file names of the editor's formats (skin.csv, Moto.ski,
// symbols.gif, Data/*.csv) come from Windows, where letter case does not
// matter. The full path of the entry of folder whose name equals name,
// exactly or else ignoring case; folder + "/" + name when there is none.
wxString FindFileIgnoringCase(const wxString& folder, const wxString& name);
