#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the phone held at one path before a transaction of phone file
// changes touched it, what the transaction may write there, and the bytes
// of the journal that holds a list of them, so that a later run can put the
// phone back, and only where the phone still holds what the run did. The
// manager and the file-transfer program keep such journals alike.
struct PhoneChange {
    enum class Kind : char {
        File = 'F',
        // A folder the transaction creates; put back means removed, when empty.
        MadeFolder = 'D',
        // A folder the transaction removes; put back means made again, in
        // the case it had.
        RemovedFolder = 'R'
    };
    Kind kind = Kind::File;
    std::string path;
    int attributes = 0;
    bool hadFile = false;
    // What the phone held there, when it held a file.
    std::string present;
    // Every content the transaction may give the path, in any case of its
    // name: the phone may hold one of them, or a start of one, after a cut.
    std::vector<std::string> written;

    bool IsFolder() const { return kind != Kind::File; }
};

// A journal is read whole before any of it is played, and held to what a
// command can write: the manager lists at most 40,000 phone files, and a
// rename, the command that records most, records four for each file it
// moves (the old path, the waiting path, and the bytes it writes at each),
// beside a few folders. The file-transfer program keeps to the same bounds.
constexpr std::uint64_t kJournalBytesMax = std::uint64_t(128) << 20;
constexpr size_t kJournalRecordsMax = 4 * 40000 + 16;
// A phone path, without the terminating 0 of the phone library's records.
constexpr size_t kPhonePathMax = 503;

// A folder's path without the '/' it may end with; "/" itself stays.
std::string WithoutSlash(const std::string& folder);

// "/a/name/...": a volume letter and names between single '/', none "."
// or "..", with no control byte, '\', '*' or '?' (the phone library takes
// those two as a pattern). A folder may end with '/'.
bool IsJournalPath(const std::string& path, bool folder);

// Empty when the changes fit a journal (its records and bytes within the
// bounds above, every path a journal path); otherwise why not.
std::string JournalRefusal(const std::vector<PhoneChange>& changes);

// The journal's bytes: a header with the number of records, the length and
// a checksum of what follows it, then the records. The caller has checked
// the changes with JournalRefusal.
std::string JournalBytes(const std::vector<PhoneChange>& changes);

// Hands over up to count bytes of the journal from where the last call
// ended; false when they are not all there.
using JournalSource = std::function<bool(char* bytes, size_t count)>;

// Reads a whole journal of the given length from the source, checking
// every record against the length and the bounds above and the checksum
// before any of it is handed back; changes stay empty and why says what
// is wrong ("its checksum does not match...") when it is no sound journal. A journal of the manager's first
// format, which keeps no checksum nor what its run wrote, is refused too.
bool ReadJournal(const JournalSource& source, std::uint64_t length, std::vector<PhoneChange>& changes,
                 std::string& why);
bool ReadJournal(const std::string& bytes, std::vector<PhoneChange>& changes, std::string& why);
