#pragma once
#include <wx/string.h>

#include <vector>

// Desktop (freedesktop.org) file associations: a shared-mime-info package
// that names the file types and a desktop entry that opens them with the
// program.
struct FileType {
    wxString extension;  // without the dot, e.g. "ski"
    wxString mimeType;   // e.g. "application/x-quillmarrow-skin"
    wxString comment;
};

struct FileAssociations {
    wxString appId;        // file names of the package and the desktop entry
    wxString programName;  // Name= of the desktop entry
    wxString comment;
    wxString executable;   // full path of the program that opens the files
    wxString icon;         // icon file, may be empty
    std::vector<FileType> types;
};

// Writes $XDG_DATA_HOME/mime/packages/<appId>.xml and
// $XDG_DATA_HOME/applications/<appId>.desktop, each only when it does not
// exist yet, then refreshes the desktop's caches when their tools are
// installed. False when a missing file could not be written.
bool RegisterFileAssociations(const FileAssociations& associations);

// The two file texts, for writing and for tests.
std::string MimePackageText(const FileAssociations& associations);
std::string DesktopEntryText(const FileAssociations& associations);
