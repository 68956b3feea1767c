#pragma once
#include "file_transaction_journal.h"
#include "folder_lock.h"

#include <functional>
#include <string>
#include <vector>

// Replaces a set of files as one, whatever happens to the process: every new
// file is first written whole and flushed to a hidden temporary in its own
// folder; the commit then writes and flushes a journal naming every old
// file (with its size and checksum), its backup and its replacement, moves
// the files and removes the journal last. Whoever opens the files next
// (RecoverFileTransaction), or the next transaction with the same journal,
// finishes a commit that was cut off when every new file is whole, else
// undoes it. A commit whose moves fail puts every old file back before it
// reports the failure. The journal's folder is locked against other
// transactions and recoveries while the object lives. Files live in the
// journal's folder or its parent, and only the files of the journal's scope
// are written or removed.
class FileTransaction {
public:
    // journal: the journal's path, the same for every transaction over the
    // same files (JournalBeside the main one); scope: the files it may
    // change, the same for every transaction and recovery of the journal.
    FileTransaction(const std::string& journal, JournalScope scope);
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;
    // Without a commit, removes every temporary and the journal.
    ~FileTransaction();

    // The names of the folder's entries, once a transaction cut off before
    // is finished. False, with Error() saying which folder and why, when the
    // folder cannot be listed to its end.
    bool List(const std::string& folder, std::vector<std::string>& names);
    // Removes the hidden temporaries and backups (".F.new.X", ".F.old.X")
    // among names, the entries of folder, of each F that owns(F) claims:
    // left by processes cut off before there were journals, they are named
    // by none.
    void RemoveLeftovers(const std::string& folder, const std::vector<std::string>& names,
                         const std::function<bool(const std::string&)>& owns);
    // The new contents of path. False, with Error() saying what failed,
    // when path is no regular file or the temporary cannot be written whole.
    bool Write(const std::string& path, const std::string& bytes);
    // The file at path, in the journal's folder, goes when the transaction
    // commits.
    bool Remove(const std::string& path);
    // Puts every new file in place, then removes those to go. False, with
    // Error() set, on failure; OldFilesKept() then tells whether every old
    // file is back (else the next recovery puts them back).
    bool Commit();

    const std::string& Error() const { return error_; }
    bool OldFilesKept() const { return oldFilesKept_; }

private:
    bool Start();
    bool Fail(const std::string& what, const std::string& path);
    // Refuses a path outside the journal's folder and its parent or scope.
    bool InScope(const std::string& what, const std::string& path);
    // Adds a record to the journal, made by the first; false with errno set.
    bool Append(const std::string& record);
    bool CreateTemporary(const std::string& path, std::string& temporary, int& descriptor);
    // Notes what the commit replaces and removes, as it is before the moves.
    bool RecordOldFiles();
    bool WriteJournalCommit();
    bool MoveIntoPlace(JournalMove& move);
    void CloseJournal();
    // Puts back what the commit changed and removes what it made; false.
    bool Undo();

    FolderLock lock_;
    JournalScope scope_;
    JournalPlan plan_;
    std::string journalText_;
    int journalDescriptor_ = -1;
    bool started_ = false;
    bool startFailed_ = false;
    bool finished_ = false;
    bool oldFilesKept_ = true;
    std::string error_;
};

// Replaces one file through a FileTransaction with its journal beside it,
// whose scope is that file alone. False, with error set and the old file
// kept, when it cannot.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

// The journal of the transactions over path's files: ".NAME.journal" beside
// it.
std::string JournalBeside(const std::string& path);

// Whether name is one a transaction gives its journal, a temporary or a
// backup: what comes from elsewhere under such a name may be taken for a
// transaction cut off.
bool IsTransactionFileName(const std::string& name);

// Empty when path may be replaced by a rename: a regular file, a link to
// one, or nothing. Else why not: a device, a pipe, a folder or a link to one
// would be swapped for a file, not written.
std::string ReplaceRefusal(const std::string& path);

// The folder part of a path, with its trailing '/', or "./" for a bare name.
std::string FolderOfPath(const std::string& path);
// The part after the last '/'.
std::string NameOfPath(const std::string& path);
