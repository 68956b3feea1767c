/*
 * Finds, starts and waits for other programs through wxExecute. StartProgram and RunProgram share
 * Execute, which first checks that the program can be run, so a missing one is refused before wx
 * makes a child. The finders judge candidates with the same file test.
 */
#include "program_launch.h"

#include "program_directory.h"

#include <wx/filename.h>
#include <wx/process.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <unistd.h>

namespace {

// The file check is needed because X_OK on a folder means it may be entered, so a folder would
// pass access alone.
bool IsExecutableFile(const wxString& path)
{
    return wxFileName::FileExists(path) && ::access(path.fn_str(), X_OK) == 0;
}

// The child of a program that cannot be executed only exits with a code of
// its own; a missing program must be told from one that failed.
bool CanStart(const wxString& program)
{
    if (program.empty())
        return false;
    return program.Contains("/") ? IsExecutableFile(program) : !FindProgramOnPath(program).empty();
}

long Execute(const std::vector<wxString>& arguments, int flags, wxProcess* process = nullptr)
{
    if (arguments.empty() || !CanStart(arguments.front()))
        return -1;
    // The array borrows each string's characters, so arguments must outlive the call; wxExecute
    // needs the closing null to find the end.
    std::vector<const wchar_t*> argv;
    argv.reserve(arguments.size() + 1);
    for (const wxString& argument : arguments)
        argv.push_back(argument.wc_str());
    argv.push_back(nullptr);
    return wxExecute(argv.data(), flags, process);
}

}  // namespace

long StartProgram(const std::vector<wxString>& arguments)
{
    // Execute's -1 and wxExecute's own 0 both become 0.
    long pid = Execute(arguments, wxEXEC_ASYNC);
    return pid > 0 ? pid : 0;
}

int RunProgram(const std::vector<wxString>& arguments, std::string* output)
{
    if (!output)
        return static_cast<int>(Execute(arguments, wxEXEC_SYNC | wxEXEC_NOEVENTS));
    // The output is gathered while the program runs, so a program that
    // writes much never waits for a reader.
    wxProcess process;
    process.Redirect();
    const long code = Execute(arguments, wxEXEC_SYNC | wxEXEC_NOEVENTS, &process);
    // Cleared even when nothing started, so the caller's old text isn't taken for output.
    output->clear();
    if (wxInputStream* in = process.GetInputStream()) {
        char chunk[4096];
        while (in->Read(chunk, sizeof chunk).LastRead() > 0)
            output->append(chunk, in->LastRead());
    }
    return static_cast<int>(code);
}

bool OpenWithDesktop(const wxString& path)
{
    wxString opener = FindProgramOnPath("xdg-open");
    if (opener.empty())
        return false;
    return StartProgram({opener, path}) != 0;
}

bool OpenLink(const wxString& url)
{
    return wxLaunchDefaultBrowser(url);
}

wxString FindProgramOnPath(const wxString& name)
{
    if (name.empty() || name.Contains("/"))
        return wxString();
    wxString searchPath;
    wxGetEnv("PATH", &searchPath);
    // wxTOKEN_STRTOK skips empty elements: "/usr/bin::/bin" gives two folders, and the gap does
    // not stand for the current folder.
    wxStringTokenizer folders(searchPath, ":", wxTOKEN_STRTOK);
    while (folders.HasMoreTokens()) {
        wxString candidate = folders.GetNextToken() + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return wxString();
}

wxString FindProgramBesideOrOnPath(const wxString& name)
{
    wxString self = RunningProgramPath();
    // A name with a slash skips this and gets an empty answer from FindProgramOnPath.
    if (!self.empty() && !name.Contains("/")) {
        wxString beside = wxFileName(self).GetPath() + "/" + name;
        if (IsExecutableFile(beside))
            return beside;
    }
    return FindProgramOnPath(name);
}
