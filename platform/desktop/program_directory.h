#pragma once
#include <wx/string.h>

// Where a program keeps its writable data (tables, modules, work folders,
// settings of its own). Resolved once at start-up.
struct ProgramFolderSource {
    wxString environmentVariable;  // e.g. QUILLMARROW_HOME; wins when set
    wxString appName;              // folder name below $XDG_DATA_HOME and share/
    wxString sourceDataFolder;     // the build's data in the source tree, used when not installed
};

// $<environmentVariable> when set, else $XDG_DATA_HOME/<app> (default
// ~/.local/share/<app>). The folder is created; while it holds nothing yet it
// is filled from the installed read-only data, <exe dir>/../share/<app> when
// that exists, else the source tree's data folder. Ends in '/'; empty when
// the folder cannot be created.
wxString ResolveProgramDirectory(const ProgramFolderSource& source);

// Copies the files and folders below from into to, keeping what to holds
// already; symbolic links are not followed. False when a copy failed.
bool CopyDataTree(const wxString& from, const wxString& to);

// An XDG base folder: $variable when it holds an absolute path, else
// ~/belowHome. No trailing separator.
wxString XdgBaseFolder(const char* variable, const wxString& belowHome);

// $XDG_DATA_HOME, default ~/.local/share; no trailing separator.
wxString UserDataHome();

// The full path of the running program file.
wxString RunningProgramPath();
