#include "working_folder.h"

#include <cerrno>
#include <dirent.h>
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

std::vector<std::string> EntryNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Sub-folders cannot go as files: they stay, and count as not deleted.
void DeleteEntriesAsFiles(const std::string& folder, const std::function<void()>& entryNotDeleted)
{
    for (const std::string& name : EntryNames(folder))
        if (::unlink((folder + "/" + name).c_str()) != 0)
            entryNotDeleted();
}

}  // namespace

void PrepareWorkingFolder(const wxString& folderName, const std::function<void()>& entryNotDeleted)
{
    std::string folder = WithoutTrailingSeparators(std::string(folderName.fn_str()));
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
    std::string folder = WithoutTrailingSeparators(std::string(folderName.fn_str()));
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0)
        return true;
    // A link would lead the deletion into a folder that is not ours.
    if (!S_ISDIR(info.st_mode))
        return false;

    DeleteEntriesAsFiles(folder, hooks.entryNotDeleted);

    // A picture viewer may still hold its thumbnail cache.
    std::string thumbs = folder + "/Thumbs.db";
    for (int tries = 0; Exists(thumbs) && tries < kThumbsDbTries; ++tries) {
        if (::unlink(thumbs.c_str()) == 0)
            break;
        hooks.wait(kRemovalRetryDelayMs);
    }

    for (int failures = 0; failures < kFolderRemovalTries;) {
        if (::rmdir(folder.c_str()) == 0 || errno == ENOENT)
            return true;
        ++failures;
        hooks.wait(kRemovalRetryDelayMs);
        if (failures % 10 == 0)
            hooks.askToRelease(failures);
    }
    return false;
}
