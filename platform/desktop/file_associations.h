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

// Writes the desktop entry and, for a program that opens files, the MIME
// package into an installation's share folder, replacing what is there.
// False when one could not be written.
bool InstallDesktopFiles(const FileAssociations& associations, const wxString& shareFolder);

// The two file texts, for writing and for tests. A program without file
// types gets an entry without a file argument or MIME types.
std::string MimePackageText(const FileAssociations& associations);
std::string DesktopEntryText(const FileAssociations& associations);
