#pragma once
#include "list_elements.h"
#include "vf_win32.h"

#include <string>
#include <sys/stat.h>
#include <vector>

// Find records mark folders with this bit besides the attribute word.
constexpr uint32_t VFA_DIRECTORY = 0x10;

// Matches a file name against a mask of '*' and '?' ignoring case, as the
// phone's and the old system's file names compare; "*.*" matches every name.
bool MatchFileMask(const char* name, const char* mask);

// The attribute word of a file that stat reported.
uint32_t AttributeWord(const std::string& name, const struct stat& st);

VF_TIME ToVfTime(int64_t seconds);

struct LocalFindEntry {
    TZ_FINDDATA find;
    bool isFolder;
    // Not a FIFO, device or socket, whose opening could wait forever.
    bool isRegularFile;
};

// The entries of a folder that match the pattern's last part ("dir/*.c"),
// without "." and "..", in byte order of their names so every run lists them
// the same way. A folder that cannot be read gives nothing.
std::vector<LocalFindEntry> FindLocal(const std::string& pattern);
