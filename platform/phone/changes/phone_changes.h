#pragma once
#include <string>
#include <vector>

// What the phone held at one path before a transaction of phone file
// changes touched it, and the bytes of the journal that holds a list of
// them, so that a later run can put the phone back. The manager and the
// file-transfer program keep such journals alike.
struct PhoneChange {
    std::string path;
    // A folder the transaction creates; put back means removed.
    bool isFolder = false;
    bool hadFile = false;
    std::string present;
    int attributes = 0;
};

std::string JournalBytes(const std::vector<PhoneChange>& changes);
// False when the bytes are no whole journal: every length is checked
// against what follows before anything is taken.
bool ReadJournal(const std::string& bytes, std::vector<PhoneChange>& changes);
