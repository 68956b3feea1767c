/*
 * Lists a folder's entries that match a wildcard mask and fills find records for them. FindLocal
 * splits the pattern into folder and mask, collects the names that MatchFileMask accepts, sorts
 * them, then asks stat about each one; AttributeWord turns that answer into attribute bits.
 * ToVfTime stands apart and splits a count of seconds into UTC calendar fields. No state is kept
 * between calls.
 */
#include "local_find.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <dirent.h>

bool MatchFileMask(const char* name, const char* mask)
{
    // Without this case a name that has no dot, such as "Makefile", would fail the mask.
    if (std::strcmp(mask, "*.*") == 0)
        return true;
    // Iterative wildcard match with one backtrack point for the last '*'.
    const char* starMask = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*mask == '*') {
            starMask = ++mask;
            starName = name;
        } else if (*mask == '?' ||
                   std::tolower(static_cast<unsigned char>(*mask)) == std::tolower(static_cast<unsigned char>(*name))) {
            ++mask;
            ++name;
        } else if (starMask) {
            // The last '*' takes one character more and the match starts again behind it: for
            // "aab" against "*ab" the "b" fails on the second "a", so the retry begins at "ab" and
            // succeeds.
            mask = starMask;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*mask == '*')
        ++mask;
    return *mask == '\0';
}

uint32_t AttributeWord(const std::string& name, const struct stat& st)
{
    uint32_t word = 0;
    if (!(st.st_mode & S_IWUSR))
        word |= VFA_READONLY;
    if (!name.empty() && name[0] == '.')
        word |= VFA_HIDDEN;
    return word ? word : VFA_NORMAL;
}

VF_TIME ToVfTime(int64_t seconds)
{
    VF_TIME t{};
    time_t value = static_cast<time_t>(seconds);
    struct tm parts;
    if (!gmtime_r(&value, &parts))
        return t;
    t.year = static_cast<uint16_t>(parts.tm_year + 1900);
    t.month = static_cast<uint16_t>(parts.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(parts.tm_wday);
    t.day = static_cast<uint16_t>(parts.tm_mday);
    t.hour = static_cast<uint16_t>(parts.tm_hour);
    t.minute = static_cast<uint16_t>(parts.tm_min);
    t.second = static_cast<uint16_t>(parts.tm_sec);
    return t;
}

std::vector<LocalFindEntry> FindLocal(const std::string& pattern)
{
    std::vector<LocalFindEntry> found;
    std::string::size_type slash = pattern.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (mask.empty())
        return found;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return found;
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // A name longer than the record holds cannot be reported whole.
        if (std::strlen(entry->d_name) >= sizeof(TZ_FINDDATA::name))
            continue;
        if (MatchFileMask(entry->d_name, mask.c_str()))
            names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    if (folder.back() != '/')
        folder += '/';
    for (const std::string& name : names) {
        struct stat st;
        // stat follows links, so a link is reported as what it leads to and one that leads nowhere
        // is left out.
        if (stat((folder + name).c_str(), &st) != 0)
            continue;
        LocalFindEntry e{};
        e.isFolder = S_ISDIR(st.st_mode);
        e.isRegularFile = S_ISREG(st.st_mode);
        e.find.attributes = AttributeWord(name, st) | (e.isFolder ? VFA_DIRECTORY : 0);
        e.find.creationTime = st.st_ctime;
        e.find.lastAccessTime = st.st_atime;
        e.find.lastWriteTime = st.st_mtime;
        e.find.size = e.isFolder ? 0 : static_cast<uint64_t>(st.st_size);
        // The length check above leaves room for the ending zero copied here.
        std::memcpy(e.find.name, name.c_str(), name.size() + 1);
        found.push_back(e);
    }
    return found;
}
