/*
 * Answers version questions from the version numbers compiled into this program, without reading
 * the file asked about. A file qualifies when it exists directly in the running program's folder;
 * otherwise the function returns before it touches an output.
 */
#include "file_version.h"

#include "program_directory.h"
#include "program_version.h"

#include <wx/filename.h>

#include <algorithm>

namespace {

const unsigned short kVersion[4] = {PROGRAM_VERSION_MAJOR, PROGRAM_VERSION_MINOR, PROGRAM_VERSION_PATCH,
                                    PROGRAM_VERSION_TWEAK};

wxString Formatted(const unsigned short numbers[4])
{
    return wxString::Format("%d.%d.%d.%d", numbers[0], numbers[1], numbers[2], numbers[3]);
}

// Windows names its programs with ".exe"; ours have no extension.
wxString WithoutExe(const wxString& name)
{
    wxString bare = name;
    // Only the comparison uses lower case, so "Tool.EXE" becomes "Tool" with its own letters kept.
    if (bare.Lower().EndsWith(".exe"))
        bare.RemoveLast(4);
    return bare;
}

}  // namespace

bool GetFileVersionString(const wxString& fileName, wxString* text, unsigned short numbers[4])
{
    wxString self = RunningProgramPath();
    if (self.empty() || fileName.empty())
        return false;
    wxFileName programFolder(self);
    wxFileName file(WithoutExe(fileName));
    // A bare name is looked up beside the program, not in the current working directory.
    if (file.GetPath().empty())
        file.SetPath(programFolder.GetPath());
    // The folders are compared as text below, so dots and relative parts must go first:
    // /opt/p/../p/tool counts as lying in /opt/p.
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // All programs of the build lie in one folder; anything else is foreign.
    if (file.GetPath() != programFolder.GetPath() || !file.FileExists())
        return false;
    if (numbers)
        std::copy(kVersion, kVersion + 4, numbers);
    if (text)
        *text = Formatted(kVersion);
    return true;
}

wxString ProgramVersionString()
{
    return Formatted(kVersion);
}
