#pragma once
#include <string>
#include <vector>

// What the phone held at one path before a transaction of phone file
// changes touched it: the journal that lets a later run put it back.
struct PhoneChange {
    std::string path;
    // A folder the transaction creates; put back means removed.
    bool isFolder = false;
    bool hadFile = false;
    std::string present;
    int attributes = 0;
};

// The journal file in the program folder.
std::string PhoneJournalPath();
std::string JournalBytes(const std::vector<PhoneChange>& changes);
// False when the bytes are no whole journal: every length is checked
// against what follows before anything is taken.
bool ReadJournal(const std::string& bytes, std::vector<PhoneChange>& changes);
