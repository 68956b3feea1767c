/*
 * Walks local folders and reports matching files and subfolders through callbacks, and also finds
 * the program folder and creates folder paths. FindFiles runs ScanFolder with a callback that adds
 * to a list; ScanFolder sets up one walk and hands it to ScanBelow, which calls ScanEntries for a
 * folder and then itself for the subfolders. The running indexes are shared by the whole process,
 * so walks are not for several threads at once.
 */
#include "folder_utils.h"

#include "fixed_text.h"
#include "local_find.h"
#include "program_directory.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Running indexes handed to the callbacks; FindFiles restores them.
int scanFileIndex = 0;
// ScanFolder itself does not reset either index: calls in a row go on counting where the last one
// stopped.
int scanFolderIndex = 0;

bool EndsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

int AddFoundFile(TZ_FILENAME* file, int, TZ_List3<TZ_FILENAME>* list)
{
    list->Add(*file);
    return 1;
}

}  // namespace

// An empty path stays empty, since a lone "/" would turn it into the root folder. A path ending in
// either kind of slash is left alone.
void AddTrailingBackslash(std::string& path)
{
    if (!path.empty() && !EndsWithSeparator(path))
        path += '/';
}

char* CopyWithTrailingBackslash(char* dest, size_t size, const char* path)
{
    std::string text(path ? path : "");
    AddTrailingBackslash(text);
    return CopyFixedText(dest, size, text);
}

namespace {

// What stays the same through one walk.
struct FolderScan {
    // Empty or ending in a separator, because subfolder paths and masks are appended to it
    // directly.
    std::string base;
    const char* fileMask;
    const char* folderMask;
    int recurse;
    ScanFileCallback fileCallback;
    ScanFolderCallback folderCallback;
    TZ_List3<TZ_FILENAME>* list;
    void* userData;
};

// A folder by device and inode, as links cannot disguise it.
typedef std::pair<dev_t, ino_t> FolderIdentity;

void ScanBelow(const FolderScan& scan, const std::string& subPath, std::set<FolderIdentity>& visited);

// The files and folders of one folder; false when a callback ended it.
bool ScanEntries(const FolderScan& scan, const std::string& folder, std::vector<LocalFindEntry>& folders)
{
    for (const LocalFindEntry& entry : FindLocal(folder + scan.fileMask)) {
        // Only files that can be read to their end are found: a FIFO named
        // like a script would hold up whoever opens it.
        if (!entry.isRegularFile || !scan.fileCallback)
            continue;
        std::string path = folder + entry.find.name;
        TZ_FILENAME found{};
        // A path the record cannot hold whole would name another file.
        if (path.size() >= sizeof found.path)
            continue;
        // The extra byte is the terminating zero, which the size check above left room for.
        std::memcpy(found.path, path.c_str(), path.size() + 1);
        found.find = entry.find;
        if (!scan.fileCallback(&found, scanFileIndex++, scan.list))
            return false;
    }

    // Listed even without a folder callback, because ScanBelow descends through this list. The
    // folder mask therefore limits the descent as well as the reports.
    folders = FindLocal(folder + scan.folderMask);
    if (scan.folderCallback) {
        for (const LocalFindEntry& entry : folders) {
            if (!entry.isFolder)
                continue;
            std::string path = folder + entry.find.name + "/";
            if (!scan.folderCallback(path.c_str(), scanFolderIndex++, scan.userData))
                return false;
        }
    }
    return true;
}

void ScanBelow(const FolderScan& scan, const std::string& subPath, std::set<FolderIdentity>& visited)
{
    std::string folder = scan.base + subPath;
    // Each folder once per walk: links back up would never end, and links
    // that fan out would report the same files over and over.
    struct stat st;
    // The insert fails for a folder already seen, which ends this branch. A folder that cannot be
    // examined, the empty path included, is skipped without an error.
    if (stat(folder.c_str(), &st) != 0 || !visited.insert(FolderIdentity(st.st_dev, st.st_ino)).second)
        return;

    std::vector<LocalFindEntry> folders;
    if (!ScanEntries(scan, folder, folders) || !scan.recurse)
        return;
    // Files of a folder are thus reported before those of its subfolders. With base "/s/" and
    // subPath "a/", an entry "b" is scanned as "/s/a/b/".
    for (const LocalFindEntry& entry : folders)
        if (entry.isFolder)
            ScanBelow(scan, subPath + entry.find.name + "/", visited);
}

}  // namespace

void ScanFolder(const char* base, const char* subPath, const char* fileMask, const char* folderMask, int recurse,
                ScanFileCallback fileCallback, ScanFolderCallback folderCallback, TZ_List3<TZ_FILENAME>* list,
                void* userData)
{
    FolderScan scan{base ? base : "", fileMask, folderMask, recurse, fileCallback, folderCallback, list, userData};
    AddTrailingBackslash(scan.base);
    std::set<FolderIdentity> visited;
    ScanBelow(scan, subPath ? subPath : "", visited);
}

void FindFiles(const char* folder, const char* fileMask, const char* folderMask, int recurse,
               TZ_List3<TZ_FILENAME>* list)
{
    // Saved so that a search started from inside a ScanFolder callback does not disturb the
    // numbering of the outer walk.
    int savedFileIndex = scanFileIndex;
    int savedFolderIndex = scanFolderIndex;
    scanFileIndex = 0;
    scanFolderIndex = 0;
    ScanFolder(folder, "", fileMask, folderMask, recurse, AddFoundFile, nullptr, list, nullptr);
    scanFileIndex = savedFileIndex;
    scanFolderIndex = savedFolderIndex;
}

std::string GetProgramFolder()
{
    // Resolved on the first call and kept until the process ends, so later changes to the
    // environment variable have no effect.
    static const std::string folder = [] {
        ProgramFolderSource source;
        source.environmentVariable = "DROVAK_HOME";
        source.appName = "drovak";
        source.sourceDataFolder = P2K_SOURCE_TREE "/drovak/data";
        std::string resolved(ResolveProgramDirectory(source).fn_str());
        AddTrailingBackslash(resolved);
        return resolved;
    }();
    return folder;
}

char* GetProgramFolder(char* buffer, size_t size)
{
    return CopyFixedText(buffer, size, GetProgramFolder());
}

bool ChangeToProgramFolder()
{
    std::string folder = GetProgramFolder();
    return !folder.empty() && chdir(folder.c_str()) == 0;
}

// Tries the full path first, then climbs until some parent can be made, and finally makes the
// remembered levels from the top down. For "a/b/c" with only "a" present, "a/b/c/" fails, "a/b/"
// succeeds, and then "a/b/c/" is made.
int CreateFolderPath(const char* path)
{
    std::string p(path ? path : "");
    AddTrailingBackslash(p);
    bool made = !p.empty() && mkdir(p.c_str(), 0777) == 0;
    std::vector<std::string> remembered;
    while (!made && !p.empty()) {
        remembered.push_back(p);
        p.pop_back();
        std::string::size_type slash = p.find_last_of("/\\");
        p = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
        made = !p.empty() && mkdir(p.c_str(), 0777) == 0;
    }
    for (auto it = remembered.rbegin(); it != remembered.rend(); ++it)
        mkdir(it->c_str(), 0777);
    // Tells whether the climb created a folder, so a path that already exists in full gives 0.
    return made ? 1 : 0;
}
