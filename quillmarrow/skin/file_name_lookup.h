#pragma once
#include <wx/string.h>

#include <string>

// Paths travel as the file system's bytes below the window, as wxString at it.
std::string FileSystemPath(const wxString& path);
wxString FileSystemText(const std::string& path);

// The fixed file names of the editor's formats (skin.csv, Moto.ski,
// symbols.gif, Data/*.csv) come from Windows, where letter case does not
// matter. The full path of the entry of folder whose name equals name,
// exactly or else ignoring case; folder + "/" + name when there is none.
wxString FindFileIgnoringCase(const wxString& folder, const wxString& name);
