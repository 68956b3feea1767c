#include "working_folder.h"

#include "file_name_lookup.h"
#include "file_transaction_steps.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Sub-folders cannot go as files: they stay, and count as not deleted, as
// does a folder that cannot be listed. Entries are named relative to the
// folder opened once, so hundreds of pictures cost no path walk each.
void DeleteEntriesAsFiles(const std::string& folder, const std::function<void()>& entryNotDeleted)
{
    std::vector<std::string> names;
    if (!file_steps::ListFolder(folder, names))
        entryNotDeleted();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& name : names)
        if (dir < 0 || ::unlinkat(dir, name.c_str(), 0) != 0)
            entryNotDeleted();
    if (dir >= 0)
        ::close(dir);
}

// A picture viewer may still hold its thumbnail cache, and a folder may stay
// busy for a moment: both are tried kFolderRemovalTries times. A folder that
// still holds files is not waited for. askToRelease, when given, is asked
// after every tenth failure.
bool RemoveEmptiedFolder(const std::string& folder, const std::function<void(int)>& wait,
                         const std::function<void(int)>& askToRelease)
{
    std::string thumbs = folder + "/Thumbs.db";
    for (int tries = 0; Exists(thumbs) && tries < kThumbsDbTries; ++tries) {
        if (::unlink(thumbs.c_str()) == 0)
            break;
        wait(kRemovalRetryDelayMs);
    }

    for (int failures = 0; failures < kFolderRemovalTries;) {
        if (::rmdir(folder.c_str()) == 0 || errno == ENOENT)
            return true;
        if (!askToRelease && (errno == ENOTEMPTY || errno == EEXIST))
            return false;
        ++failures;
        wait(kRemovalRetryDelayMs);
        if (askToRelease && failures % 10 == 0)
            askToRelease(failures);
    }
    return false;
}

// Renames the file into place; across file systems it is copied and the
// original removed.
bool MoveFile(const std::string& source, const std::string& target)
{
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    std::error_code error;
    if (!std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error))
        return false;
    ::unlink(source.c_str());
    return true;
}

}  // namespace

wxString WorkingFolderOf(const wxString& skinPath)
{
    wxFileName folder(skinPath);
    folder.SetFullName(wxString());
    folder.AppendDir("gifs");
    return folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

void PrepareWorkingFolder(const wxString& folderName, const std::function<void()>& entryNotDeleted)
{
    std::string folder = WithoutTrailingSeparators(FileSystemPath(folderName));
    struct stat info;
    if (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        ::unlink(folder.c_str());
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        DeleteEntriesAsFiles(folder, entryNotDeleted);
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
}

bool RemoveFolderWithFiles(const wxString& folderName, const FolderRemovalHooks& hooks)
{
    std::string folder = WithoutTrailingSeparators(FileSystemPath(folderName));
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0)
        return true;
    // A link would lead the deletion into a folder that is not ours.
    if (!S_ISDIR(info.st_mode))
        return false;

    DeleteEntriesAsFiles(folder, hooks.entryNotDeleted);

    return RemoveEmptiedFolder(folder, hooks.wait, hooks.askToRelease);
}

FolderCopyResult CopyFolderEntries(const wxString& fromName, const wxString& toName, bool move,
                                  const FolderCopyHooks& hooks)
{
    const std::string from = WithoutTrailingSeparators(FileSystemPath(fromName));
    const std::string to = WithoutTrailingSeparators(FileSystemPath(toName));
    std::error_code error;
    FolderCopyResult result;
    if (from == to || std::filesystem::equivalent(from, to, error))
        return result;
    PrepareWorkingFolder(toName, hooks.entryNotDeleted);

    std::vector<std::string> names;
    // A missing folder holds no pictures; one that cannot be listed may.
    if (!file_steps::ListFolder(from, names) && errno != ENOENT) {
        result.notListed = std::strerror(errno);
        return result;
    }
    for (const std::string& name : names) {
        const std::string source = from + "/" + name;
        const std::string target = to + "/" + name;
        bool done = false;
        if (!move) {
            done = std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
        } else {
            const wxString entry = fromName + FileSystemText(name);
            do
                done = MoveFile(source, target);
            while (!done && hooks.askToRetryMove(entry));
        }
        if (!done)
            result.failed.push_back(FileSystemText(name));
    }
    if (move)
        RemoveEmptiedFolder(from, hooks.wait, nullptr);
    return result;
}
