/*
 * Locates the running program and its data, and prepares a folder for the program to work in.
 * ResolveProgramDirectory takes the folder from an environment variable or the user's data home,
 * creates it, and fills it through CopyDataTree when none of the seed's top-level names is there
 * yet. The seed is the installed share folder if there is one, else the source data folder.
 * Filesystem calls here report through error codes rather than exceptions, so results must be
 * checked.
 */
#include "program_directory.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const wxString& text)
{
    return fs::path(std::string(text.fn_str()));
}

wxString FromPath(const fs::path& path)
{
    return wxString(path.string().c_str(), *wxConvFileName);
}

wxString WithSeparator(wxString folder)
{
    if (!folder.EndsWith("/"))
        folder += "/";
    return folder;
}

// The first start is told by the data, not by an empty folder: a program
// folder may already hold unrelated entries (a settings or runtime folder
// someone put there) and must still get its data tables and models.
bool HoldsNoneOf(const fs::path& seed, const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator it(seed, error), end; !error && it != end; it.increment(error)) {
        // symlink_status looks at the entry itself, so even a link with a missing target counts as
        // present.
        if (fs::exists(fs::symlink_status(folder / it->path().filename(), error)))
            return false;
    }
    return true;
}

wxString InstalledData(const wxString& appName)
{
    wxFileName program(RunningProgramPath());
    if (program.GetFullPath().empty())
        return wxString();
    // For a program in /opt/app/bin this is /opt/app/share/<appName>, once weakly_canonical has
    // removed the "..".
    fs::path candidate = ToPath(program.GetPath()) / ".." / "share" / ToPath(appName);
    std::error_code error;
    if (fs::is_directory(candidate, error))
        return FromPath(fs::weakly_canonical(candidate, error));
    return wxString();
}

}  // namespace

wxString XdgBaseFolder(const char* variable, const wxString& belowHome)
{
    wxString folder;
    // A relative or empty value is ignored and the folder below home is used.
    if (wxGetEnv(variable, &folder) && folder.StartsWith("/")) {
        // "/data//" becomes "/data", while the length test keeps a lone "/" whole.
        while (folder.length() > 1 && folder.EndsWith("/"))
            folder.RemoveLast();
        return folder;
    }
    return wxFileName::GetHomeDir() + "/" + belowHome;
}

wxString UserDataHome()
{
    return XdgBaseFolder("XDG_DATA_HOME", ".local/share");
}

wxString RunningProgramPath()
{
    std::error_code error;
    // The kernel's link names the real executable, even when the program was started through a
    // symbolic link or found on the path.
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? wxString() : FromPath(self);
}

// Only fills gaps: a file already in the target is kept, so copying again does not undo changes.
// Symbolic links and special files in the source are passed over.
bool CopyDataTree(const wxString& from, const wxString& to)
{
    std::error_code error;
    fs::path source = ToPath(from);
    fs::path target = ToPath(to);
    if (!fs::is_directory(source, error))
        return false;
    fs::create_directories(target, error);
    bool ok = true;
    for (fs::recursive_directory_iterator it(source, fs::directory_options::none, error), end; !error && it != end;
         it.increment(error)) {
        fs::path destination = target / fs::relative(it->path(), source, error);
        fs::file_status status = it->symlink_status(error);
        if (fs::is_directory(status)) {
            fs::create_directories(destination, error);
        } else if (fs::is_regular_file(status) && !fs::exists(fs::symlink_status(destination, error))) {
            if (!fs::copy_file(it->path(), destination, error))
                ok = false;
        }
        // The loop stops on a set error, so it is cleared to go on with the next entry; ok
        // remembers the failure for the result.
        if (error) {
            ok = false;
            error.clear();
        }
    }
    return ok && !error;
}

wxString ResolveProgramDirectory(const ProgramFolderSource& source)
{
    wxString folder;
    // A variable that is set but empty counts as not set.
    if (!wxGetEnv(source.environmentVariable, &folder) || folder.empty())
        folder = UserDataHome() + "/" + source.appName;
    // DirName reads the whole text as a folder; otherwise the last part would be taken for a file
    // name and dropped by GetPath.
    wxFileName absolute = wxFileName::DirName(folder);
    absolute.MakeAbsolute();
    folder = WithSeparator(absolute.GetPath());

    std::error_code error;
    fs::create_directories(ToPath(folder), error);
    // The test looks at the folder itself, so one that existed before is as good as a new one.
    if (!fs::is_directory(ToPath(folder), error))
        return wxString();
    wxString seed = InstalledData(source.appName);
    if (seed.empty())
        seed = source.sourceDataFolder;
    if (!seed.empty() && HoldsNoneOf(ToPath(seed), ToPath(folder)))
        CopyDataTree(seed, folder);
    return folder;
}
