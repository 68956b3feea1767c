/*
 * Converts paths between wxString and the file system's bytes, and finds a folder entry by trying
 * the exact spelling before it scans the folder.
 */
#include "file_name_lookup.h"

#include <wx/dir.h>
#include <wx/filename.h>

std::string FileSystemPath(const wxString& path)
{
    return std::string(path.fn_str());
}

wxString FileSystemText(const std::string& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

wxString FindFileIgnoringCase(const wxString& folder, const wxString& name)
{
    wxString base = folder;
    if (!base.EndsWith("/"))
        base += "/";
    wxString exact = base + name;
    if (wxFileName::Exists(exact) || !wxDir::Exists(folder))
        return exact;
    wxDir dir(folder);
    wxString entry;
    // Folders and hidden entries count too; of several names differing only in case, the first one
    // listed wins.
    for (bool more = dir.GetFirst(&entry, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&entry)) {
        if (entry.CmpNoCase(name) == 0)
            return base + entry;
    }
    return exact;
}
