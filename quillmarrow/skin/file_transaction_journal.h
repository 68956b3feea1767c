#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The journal of a file transaction, a small file beside the files it
// changes. It names every temporary before the temporary is made, and every
// move and removal before the first of them is done, so that whoever opens
// the files next can finish the transaction or undo it. Records, in the
// order they are appended:
//   "temporary" T                      a temporary about to be made
//   "move" F T B existed size checksum oldSize oldChecksum
//                                      F is replaced by its temporary T; the
//                                      old F ("existed" 1, of oldSize bytes
//                                      and oldChecksum) waits under B
//   "remove" F size checksum           F, of these bytes, goes once every
//                                      move is done
//   "commit" checksum                  the plan is whole: CRC of all before
//   anything after the commit          undoing has begun ("back")
// Each field ends with a NUL and each record with a line end, so any file
// name fits. Names are relative to the journal's folder: "name", or
// "../name" for its parent. Temporaries and backups are hidden names of
// their file's own, in its folder: ".F.new.X" and ".F.old.X", X being six
// letters or digits, the same for a file's temporary and backup. Checksums
// are Crc32Update from 0.
//
// A journal is read as a stranger's file: one that names a file outside
// its scope, or a temporary or backup of another form, moves or removes a
// file twice, or holds a record this program never writes, is refused
// whole.

struct JournalMove {
    std::string target;
    std::string temporary;
    std::string backup;
    bool oldExisted = false;
    uint64_t size = 0;  // of the new bytes
    uint32_t checksum = 0;
    uint64_t oldSize = 0;  // of the old file, when it existed
    uint32_t oldChecksum = 0;
};

struct JournalRemoval {
    std::string path;
    uint64_t size = 0;
    uint32_t checksum = 0;
};

// A journal's plan with full paths.
struct JournalPlan {
    std::string journal;
    std::vector<std::string> temporaries;
    std::vector<JournalMove> moves;
    std::vector<JournalRemoval> removals;
    bool committed = false;
    bool rollingBack = false;
    // Why the journal is none this program wrote; empty when it is one.
    std::string refusal;
};

// Which files the transactions of one journal may replace or remove, by
// full path. Each user of a journal says which files are its own.
using JournalScope = std::function<bool(const std::string& path)>;

constexpr char kTemporaryKind[] = ".new.";
constexpr char kBackupKind[] = ".old.";
constexpr size_t kHiddenSuffixLength = 6;

// ".F.new.X" / ".F.old.X" beside path F.
std::string HiddenPath(const std::string& path, const char* kind, const std::string& suffix);
// The F of a hidden temporary or backup name ".F.new.X" / ".F.old.X" in
// exactly the form a transaction makes; empty for any other name.
std::string HiddenNameOwner(const std::string& name);

// The journal's name for path; empty when path lies neither in the
// journal's folder nor in its parent.
std::string JournalName(const std::string& journal, const std::string& path);

// One record of the given fields.
std::string JournalRecord(const std::vector<std::string>& fields);
// The records of a plan's moves and removals, then the commit record.
std::string CommitRecords(const JournalPlan& plan, const std::string& journalSoFar);

// The plan a journal's bytes hold, its files checked against scope.
// Reading stops at a last record cut short, as a process stopped while it
// appended leaves it: such a journal is taken as not committed. A journal
// of any other form has its refusal set and is to be left as it is.
JournalPlan ParseJournal(const std::string& journal, const std::string& bytes, const JournalScope& scope);
