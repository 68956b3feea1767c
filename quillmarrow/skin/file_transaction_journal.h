#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The journal of a file transaction, a small file beside the files it
// changes. It names every temporary before the temporary is made, and every
// move and removal before the first of them is done, so that whoever opens
// the files next can finish the transaction or undo it. Records, in the
// order they are appended:
//   "temporary" T                       a temporary about to be made
//   "move" F T B existed size checksum  F is replaced by its temporary T; the
//                                       old F ("existed" 1) waits under B
//   "remove" F                          F goes once every move is done
//   "commit" checksum                   the plan is whole: CRC of all before
//   "back"                              undoing has begun
// Each field ends with a NUL and each record with a line end, so any file
// name fits. Names are relative to the journal's folder: "name", or
// "../name" for its parent. Temporaries and backups are hidden names of
// their file's own, in its folder: ".F.new.X" and ".F.old.X".

struct JournalMove {
    std::string target;
    std::string temporary;
    std::string backup;
    bool oldExisted = false;
    uint64_t size = 0;
    uint32_t checksum = 0;  // Crc32Update from 0 over the new bytes
};

// A journal's plan with full paths.
struct JournalPlan {
    std::string journal;
    std::vector<std::string> temporaries;
    std::vector<JournalMove> moves;
    std::vector<std::string> removals;
    bool committed = false;
    bool rollingBack = false;
};

constexpr char kTemporaryKind[] = ".new.";
constexpr char kBackupKind[] = ".old.";

// ".F.new.X" / ".F.old.X" beside path F.
std::string HiddenPath(const std::string& path, const char* kind, const std::string& suffix);
// The F of a hidden temporary or backup name ".F.new.X" / ".F.old.X"; empty
// for any other name.
std::string HiddenNameOwner(const std::string& name);

// The journal's name for path; empty when path lies neither in the
// journal's folder nor in its parent.
std::string JournalName(const std::string& journal, const std::string& path);

// One record of the given fields.
std::string JournalRecord(const std::vector<std::string>& fields);
// The records of a plan's moves and removals, then the commit record.
std::string CommitRecords(const JournalPlan& plan, const std::string& journalSoFar);

// The plan a journal's bytes hold. Reading stops at the first record that
// is cut short, unknown or names a file the journal cannot own, so that a
// journal cut off, damaged or made by someone else is taken as not
// committed and at most its hidden temporaries are removed.
JournalPlan ParseJournal(const std::string& journal, const std::string& bytes);
