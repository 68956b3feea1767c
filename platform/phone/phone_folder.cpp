/*
 * Turns slash-separated phone paths into local paths below one root folder, and walks that folder
 * to list files, add up sizes and find record files. A path is first split and checked as text,
 * then resolved one name at a time against the directory entries, so the result carries the case
 * found on disk. Entries are examined with lstat, which reports a symbolic link as a link, so
 * links below the root are neither entered nor counted. Nothing is cached: each call reads the
 * directories again and sees changes made since the last one.
 */
#include "phone_folder.h"

#include "p2kapi2.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folds ASCII letters by hand, so the result does not depend on the locale; other bytes, those of
// UTF-8 sequences included, must match exactly.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool AcceptableName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('\\') == std::string::npos;
}

bool IsVolumeName(const std::string& name)
{
    return name.size() == 1 && name[0] >= 'a' && name[0] <= 'z';
}

std::vector<std::string> SortedEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened looks the same to callers as an empty one.
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting makes listings repeatable and fixes which entry FindEntry
    // picks when several differ only in case.
    std::sort(names.begin(), names.end());
    return names;
}

// The entry of the folder that the name means: the exact name when present,
// else the first in byte order that differs only in case.
bool FindEntry(const std::string& folder, const std::string& name, std::string& found)
{
    struct stat info;
    // lstat also succeeds for a symbolic link, even a broken one, so callers must check the type
    // of what was found.
    if (lstat((folder + "/" + name).c_str(), &info) == 0) {
        found = name;
        return true;
    }
    for (const std::string& candidate : SortedEntries(folder))
        if (SameNameIgnoringCase(candidate, name)) {
            found = candidate;
            return true;
        }
    return false;
}

// Splits "/a/b/c" or "/a/b/" into its names; false for anything a phone
// path cannot be.
bool SplitPhonePath(const char* phonePath, std::vector<std::string>& names)
{
    if (!phonePath || phonePath[0] != '/')
        return false;
    std::string path = phonePath;
    if (path.size() >= P2K_PATH_MAX)
        return false;
    // Only one closing slash is dropped: "/a//" becomes "/a/", whose last name is empty and is
    // refused below.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t start = 1;
    // The test is <= so that an empty name after a final slash is still seen; for "/" it yields
    // one empty name, which is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string name = path.substr(start, end - start);
        if (!AcceptableName(name))
            return false;
        names.push_back(name);
        start = end + 1;
    }
    return !names.empty();
}

} // namespace

// Use where only after true: volumeFolder may already be filled in when a later name is refused.
bool PhoneFolder::Locate(const char* phonePath, Location& where) const
{
    std::vector<std::string> names;
    if (root.empty() || !SplitPhonePath(phonePath, names))
        return false;
    // SplitPhonePath lets no empty name through, so the first character exists. A longer name such
    // as "ab" is refused by the size test that follows.
    std::string volume(1, Lower(names[0][0]));
    if (names[0].size() != 1 || !IsVolumeName(volume))
        return false;
    std::string local = root + "/" + volume;
    struct stat info;
    if (lstat(local.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    where.volumeFolder = local;
    for (size_t i = 1; i < names.size(); ++i) {
        bool last = i + 1 == names.size();
        std::string found;
        // Only the last name may be absent, which lets a caller create it; a gap earlier in the
        // path is a failure.
        if (!FindEntry(local, names[i], found)) {
            if (!last)
                return false;
            where.local = local + "/" + names[i];
            where.kind = Kind::Missing;
            where.isVolume = false;
            return true;
        }
        // The name found on disk is appended, not the one asked for, so the next lookup starts in
        // a folder that exists.
        local += "/" + found;
        if (lstat(local.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
            return false;
        if (!last && !S_ISDIR(info.st_mode))
            return false;
    }
    where.local = local;
    where.isVolume = names.size() == 1;
    // info still describes the last entry reached, or the volume folder itself when the path had a
    // single name and the loop did not run.
    if (S_ISDIR(info.st_mode))
        where.kind = Kind::Folder;
    else if (S_ISREG(info.st_mode))
        where.kind = Kind::File;
    else
        return false;
    return true;
}

std::vector<std::string> PhoneFolder::Volumes() const
{
    std::vector<std::string> volumes;
    if (root.empty())
        return volumes;
    for (const std::string& name : SortedEntries(root)) {
        struct stat info;
        // The volume's folder must be lower case on disk: a folder "B" is skipped, although phone
        // paths may write "/A/" for "a".
        if (IsVolumeName(name) && lstat((root + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            volumes.push_back(name);
    }
    return volumes;
}

std::string PhoneFolder::VolumeFolder(const char* volume) const
{
    if (!volume || volume[0] != '/')
        return std::string();
    std::string name = volume + 1;
    if (!name.empty() && name.back() == '/')
        name.pop_back();
    if (name.size() != 1)
        return std::string();
    name[0] = Lower(name[0]);
    // Searching Volumes() applies its tests for a real folder here too, so a link or plain file
    // with a one-letter name gives an empty result.
    for (const std::string& known : Volumes())
        if (known == name)
            return root + "/" + name;
    return std::string();
}

// Adds up file lengths, not disk blocks. Entries that cannot be examined are skipped, and a
// missing folder gives 0.
uint64_t PhoneFolder::BytesBelow(const std::string& localFolder)
{
    uint64_t total = 0;
    for (const std::string& name : SortedEntries(localFolder)) {
        std::string local = localFolder + "/" + name;
        struct stat info;
        if (lstat(local.c_str(), &info) != 0)
            continue;
        if (S_ISREG(info.st_mode))
            total += uint64_t(info.st_size);
        else if (S_ISDIR(info.st_mode))
            total += BytesBelow(local);
    }
    return total;
}

std::vector<PhoneFolder::ListedFile> PhoneFolder::Files(bool folders) const
{
    std::vector<ListedFile> files;
    for (const std::string& volume : Volumes())
        CollectFiles(root + "/" + volume, "/" + volume + "/", folders, files);
    return files;
}

// localFolder comes without a closing slash and phoneFolder with one; the recursive call keeps it
// that way.
void PhoneFolder::CollectFiles(const std::string& localFolder, const std::string& phoneFolder, bool folders,
                               std::vector<ListedFile>& files) const
{
    for (const std::string& name : SortedEntries(localFolder)) {
        std::string local = localFolder + "/" + name;
        std::string phonePath = phoneFolder + name;
        struct stat info;
        // A name with a backslash is left out together with everything below it, as Locate would
        // refuse its path.
        if (!AcceptableName(name) || lstat(local.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // The extra 1 is the closing slash. A folder too long to list is still walked, and its
            // entries face their own length checks.
            if (folders && phonePath.size() + 1 < P2K_PATH_MAX)
                files.push_back({phonePath + "/", 0});
            CollectFiles(local, phonePath + "/", folders, files);
        }
        else if (S_ISREG(info.st_mode) && phonePath.size() < P2K_PATH_MAX)
            files.push_back({phonePath, uint64_t(info.st_size)});
    }
}

std::string PhoneFolder::SeemFile(int seem, int record, bool create) const
{
    if (root.empty() || seem < 0 || seem > 0xFFFF || record < 0 || record > 0xFFFF)
        return std::string();
    char name[16];
    // The range check above keeps each number to four hex digits, so 0x300 and 1 give
    // "0300_0001.bin": 13 characters and the closing zero, within the 16 bytes.
    std::snprintf(name, sizeof name, "%04x_%04x.bin", unsigned(seem), unsigned(record));
    std::string folder = root + "/seem";
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0) {
        if (!create || mkdir(folder.c_str(), 0755) != 0)
            return std::string();
    } else if (!S_ISDIR(info.st_mode)) {
        return std::string();
    }
    std::string found;
    if (FindEntry(folder, name, found)) {
        std::string local = folder + "/" + found;
        // A link or folder under the record's name gives an empty result even with create, so no
        // caller is handed its path.
        if (lstat(local.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::string();
        return local;
    }
    return create ? folder + "/" + name : std::string();
}

bool PhoneFolder::HasEntry(const char* name) const
{
    struct stat info;
    return !root.empty() && lstat((root + "/" + name).c_str(), &info) == 0;
}

void PhoneFolder::RemoveEntry(const char* name) const
{
    if (!root.empty())
        unlink((root + "/" + name).c_str());
}

// Works without recursion by remembering the last star and where its text began. For "*ab" against
// "aab", the first "a" matches but "b" does not, so the star takes one byte and the match starts
// again at the second "a", where it succeeds. Both strings must be non-null.
bool PhonePathMatches(const char* pattern, const char* path)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*path) {
        if (*pattern == '*') {
            star = pattern++;
            resume = path;
        } else if (*pattern == '?' || (*pattern && Lower(*pattern) == Lower(*path))) {
            ++pattern;
            ++path;
        } else if (star) {
            pattern = star + 1;
            path = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over when the path ends match nothing; any other leftover means the path was too
    // short.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}
