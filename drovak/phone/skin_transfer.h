#pragma once
#include "list_elements.h"
#include "tz_list3.h"

#include <string>
#include <vector>

class CP2KApi;

// Whole files of the skin commands, over the shared transfers of
// file_transfer.h, each failure on a red log line that names the file.

// The whole content of a regular local file; false and a red line when it
// cannot be read.
bool ReadSkinFile(const std::string& path, std::string& content);

// A file an install puts on the phone; progress goes before the path in the
// transfer's log lines.
struct InstallFile {
    std::string path;
    std::string bytes;
    int attributes;
    std::string progress;
};

// Puts a skin's files on the phone in one transaction (PhoneFileTransaction):
// into the folder of an installed skin of that name, whose files (installed,
// null when there is none) go first and come back when the install fails,
// or into a new folder, which goes again then. Files the phone held at the
// new paths (the wallpaper) come back too. Empty when the skin is
// installed; otherwise what the phone holds now, for a red line.
std::string InstallSkinFiles(CP2KApi& api, const std::string& folder, int folderAttributes,
                             TZ_List3<P2KFILE>* installed, int installedAttributes,
                             const std::vector<InstallFile>& files);
// Reads the phone file's size bytes; false when a step failed (the phone
// layer has logged which).
bool GetPhoneFile(CP2KApi& api, const std::string& path, int attributes, unsigned size, std::string& bytes);
