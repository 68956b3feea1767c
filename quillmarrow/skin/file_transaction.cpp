/*
 * Replaces files by way of hidden temporaries, a journal and renames that can be reversed. Write
 * and Remove only gather work in plan_; the files themselves change in Commit, which notes the old
 * files' checksums, seals the journal, renames and then tidies up. List, Write, Remove and Commit
 * all pass through Start first, so an earlier change that was cut off is settled before new work.
 * Undo works from the same plan_, called by Commit on failure or by the destructor when no commit
 * took place. ReplaceFile shows the usual order of calls.
 */
#include "file_transaction.h"

#include "crc32.h"
#include "file_transaction_recovery.h"
#include "file_transaction_steps.h"
#include "whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Because lstat looks at a link itself, a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// A new file takes the old one's permissions, else the usual ones.
mode_t ModeFor(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        return info.st_mode & 07777;
    // The mask can be read only by setting it, hence the second call that puts it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The unique part of a hidden temporary's name.
std::string RandomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // sizeof counts the closing zero byte: 62 characters give 63, so the last valid index is 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string suffix;
    // The length must equal kHiddenSuffixLength, or SplitHiddenName would not recognise the names
    // built from it.
    for (int i = 0; i < 6; ++i)
        suffix += kLetters[pick(device)];
    return suffix;
}

}  // namespace

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string NameOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JournalBeside(const std::string& path) {
    return FolderOfPath(path) + "." + NameOfPath(path) + ".journal";
}


bool IsTransactionFileName(const std::string& name) {
    constexpr char kJournalEnd[] = ".journal";
    constexpr size_t kJournalEndLength = sizeof kJournalEnd - 1;
    // At least one character must stand between the dot and the ending: ".a.journal" has 10
    // characters and passes, ".journal" has 8 and does not.
    const bool journal = name.size() > kJournalEndLength + 1 && name[0] == '.' &&
                         name.compare(name.size() - kJournalEndLength, kJournalEndLength, kJournalEnd) == 0;
    return journal || !HiddenNameOwner(name).empty();
}

std::string ReplaceRefusal(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::string();
        return "Could not replace \"" + path + "\": " + std::strerror(errno);
    }
    if (S_ISREG(info.st_mode))
        return std::string();
    return "\"" + path + "\" is not a regular file but a folder, a device, a pipe or a link to one: it is left as it is";
}

FileTransaction::FileTransaction(const std::string& journal, JournalScope scope)
    : lock_(FolderOfPath(journal), FolderLock::Wait), scope_(std::move(scope)) {
    plan_.journal = journal;
}

FileTransaction::~FileTransaction() {
    // When Start failed, the journal on disk belongs to the earlier change and must stay for the
    // next recovery. The undo runs in the destructor's body, while lock_ is still held.
    if (started_ && !startFailed_ && !finished_)
        Undo();
}

bool FileTransaction::Start() {
    // Recovery runs once per object; later calls repeat its result.
    if (started_)
        return !startFailed_;
    started_ = true;
    const JournalRecovery recovery = FinishJournal(plan_.journal, scope_);
    startFailed_ = !recovery.Finished();
    if (startFailed_)
        error_ = "A change cut off before could not be finished: " + recovery.error;
    return !startFailed_;
}

// Reads errno, so it must be called before anything else can overwrite the failing call's value.
bool FileTransaction::Fail(const std::string& what, const std::string& path) {
    error_ = what + " \"" + path + "\": " + std::strerror(errno);
    return false;
}

bool FileTransaction::InScope(const std::string& what, const std::string& path) {
    // A file the journal cannot name could not be recovered, so it is refused even if the scope
    // would take it.
    if (!JournalName(plan_.journal, path).empty() && scope_(path))
        return true;
    error_ = "Could not " + what + " \"" + path + "\": it is none of the files \"" + plan_.journal + "\" may change";
    return false;
}

bool FileTransaction::Append(const std::string& record) {
    // The journal is made on the first record, so a transaction that ends before that leaves none
    // behind.
    if (journalDescriptor_ < 0)
        journalDescriptor_ = file_steps::CreateNew(plan_.journal, ModeFor(plan_.journal));
    if (journalDescriptor_ < 0 || !file_steps::WriteAll(journalDescriptor_, record))
        return false;
    // Keeps a copy of what the journal holds, because the commit record's checksum covers all the
    // earlier records.
    journalText_ += record;
    return true;
}

bool FileTransaction::List(const std::string& folder, std::vector<std::string>& names) {
    if (!Start())
        return false;
    if (file_steps::ListFolder(folder, names))
        return true;
    return Fail("Could not list the folder", folder);
}

void FileTransaction::RemoveLeftovers(const std::string& folder, const std::vector<std::string>& names,
                                      const std::function<bool(const std::string&)>& owns) {
    for (const std::string& name : names) {
        const std::string owner = HiddenNameOwner(name);
        // The name is joined on directly, so folder must end in '/'.
        const std::string path = folder + name;
        const auto& ours = plan_.temporaries;
        // Temporaries of this transaction are spared; otherwise a call after Write would delete
        // the new contents.
        if (!owner.empty() && owns(owner) && std::find(ours.begin(), ours.end(), path) == ours.end())
            file_steps::Unlink(path);
    }
}

// The journal names each temporary before it is made, so that no process
// cut off leaves one behind that the next could not tell from another's.
bool FileTransaction::CreateTemporary(const std::string& path, std::string& temporary, int& descriptor) {
    // A name already taken leads to a new suffix and a further journal record; any other error
    // ends the loop.
    do {
        temporary = HiddenPath(path, kTemporaryKind, RandomSuffix());
        if (!Append(JournalRecord({"temporary", JournalName(plan_.journal, temporary)})))
            return Fail("Could not write", path);
        plan_.temporaries.push_back(temporary);
        descriptor = file_steps::CreateNew(temporary, ModeFor(path));
    } while (descriptor < 0 && errno == EEXIST);
    return descriptor >= 0 || Fail("Could not write", path);
}

bool FileTransaction::Write(const std::string& path, const std::string& bytes) {
    if (!Start())
        return false;
    error_ = ReplaceRefusal(path);
    if (!error_.empty() || !InScope("write", path))
        return false;
    std::string temporary;
    int descriptor = -1;
    if (!CreateTemporary(path, temporary, descriptor))
        return false;
    bool written = file_steps::WriteAll(descriptor, bytes) && file_steps::Sync(descriptor);
    // Closing may change errno, so the first error is kept here and restored for Fail. A failing
    // close counts as a failed write as well.
    int error = errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        errno = error;
        Fail("Could not write", path);
        file_steps::Unlink(temporary);
        return false;
    }
    JournalMove move;
    move.target = path;
    move.temporary = temporary;
    // The backup shares the temporary's suffix, which the journal reader insists on. The 5 skips
    // ".new.": ".a.ski.new.Ab3xYz" yields "Ab3xYz" and the backup ".a.ski.old.Ab3xYz".
    move.backup = HiddenPath(path, kBackupKind, temporary.substr(temporary.rfind(kTemporaryKind) + 5));
    move.size = bytes.size();
    move.checksum = Crc32Update(0, bytes.data(), bytes.size());
    plan_.moves.push_back(move);
    return true;
}

bool FileTransaction::Remove(const std::string& path) {
    if (!Start())
        return false;
    // Narrower than for Write, which also reaches the parent folder; the journal reader applies
    // the same limit to removals.
    if (FolderOfPath(path) != FolderOfPath(plan_.journal)) {
        error_ = "Could not remove \"" + path + "\": it lies outside the folder of \"" + plan_.journal + "\"";
        return false;
    }
    if (!InScope("remove", path))
        return false;
    JournalRemoval removal;
    // Size and checksum stay unset until RecordOldFiles reads the file at commit time.
    removal.path = path;
    plan_.removals.push_back(removal);
    return true;
}

// Recovery replaces or removes a file only while it holds the bytes noted
// here, so a journal can never take a file it did not see.
bool FileTransaction::RecordOldFiles() {
    for (JournalMove& move : plan_.moves) {
        // Checked again because the target may have changed since Write looked at it.
        error_ = ReplaceRefusal(move.target);
        if (!error_.empty())
            return false;
        move.oldExisted = Exists(move.target);
        if (move.oldExisted) {
            const WholeFileRead read = ChecksumFile(move.target, true, move.oldSize, move.oldChecksum);
            if (!read.Ok()) {
                error_ = "Could not read \"" + move.target + "\": " + read.Why();
                return false;
            }
        }
    }
    // Files that have vanished are dropped, so the journal lists only removals whose size and
    // checksum were really read.
    std::vector<JournalRemoval> removals;
    for (JournalRemoval& removal : plan_.removals) {
        const WholeFileRead read = ChecksumFile(removal.path, true, removal.size, removal.checksum);
        if (read.status == WholeFileStatus::Missing)
            continue;  // gone already
        if (!read.Ok()) {
            error_ = "Could not remove \"" + removal.path + "\": " + read.Why();
            return false;
        }
        removals.push_back(removal);
    }
    plan_.removals = removals;
    return true;
}

bool FileTransaction::WriteJournalCommit() {
    // The sealed journal is flushed first and the folders after it, both before Commit renames
    // anything, so an interruption among the moves finds a complete journal.
    if (!Append(CommitRecords(plan_, journalText_)) || !file_steps::Sync(journalDescriptor_))
        return Fail("Could not write", plan_.journal);
    std::string error;
    if (!SyncFolders(plan_, error)) {
        error_ = error;
        return false;
    }
    return true;
}

bool FileTransaction::MoveIntoPlace(JournalMove& move) {
    // Between the two renames the target's name is vacant and the old contents exist only as the
    // backup. If the second rename fails, Undo restores them from there.
    if (move.oldExisted && !file_steps::Rename(move.target, move.backup))
        return Fail("Could not replace", move.target);
    if (!file_steps::Rename(move.temporary, move.target))
        return Fail("Could not replace", move.target);
    return true;
}

bool FileTransaction::Commit() {
    if (!Start())
        return false;
    if (!RecordOldFiles() || !WriteJournalCommit())
        return Undo();
    // From here on Undo must mark the journal, since its commit record would otherwise tell a
    // recovery to go forward.
    plan_.committed = true;
    for (JournalMove& move : plan_.moves)
        if (!MoveIntoPlace(move))
            return Undo();
    // Set before the tidying up, so that the destructor leaves the new files alone even when some
    // of that work remains.
    finished_ = true;
    CloseJournal();
    // Every new file is in place: what is left undone here the next
    // recovery does.
    std::string unfinished;
    FinishForward(plan_, unfinished);
    return true;
}

void FileTransaction::CloseJournal() {
    if (journalDescriptor_ >= 0)
        ::close(journalDescriptor_);
    journalDescriptor_ = -1;
}

bool FileTransaction::Undo() {
    // Keeps the destructor from undoing a second time.
    finished_ = true;
    CloseJournal();
    // The mark comes before any old file is put back: a recovery that finds bytes after the commit
    // record carries on with the undo instead of completing the change.
    if (plan_.committed)
        MarkRollingBack(plan_.journal);
    std::string error;
    oldFilesKept_ = PutOldFilesBack(plan_, error);
    // Finishing waits until every old file is back, because a later recovery still needs the
    // journal and the backups.
    if (oldFilesKept_)
        FinishBack(plan_, error);
    else
        error_ += "; not every old file could be put back yet (" + error +
                  "): the next save or open of these files does it";
    return false;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error) {
    FileTransaction transaction(JournalBeside(path), [path](const std::string& file) { return file == path; });
    const std::string folder = FolderOfPath(path);
    const std::string name = NameOfPath(path);
    std::vector<std::string> names;
    // List settles an interrupted change before it reads the folder, so names shows the state
    // after recovery.
    if (transaction.List(folder, names)) {
        transaction.RemoveLeftovers(folder, names, [&name](const std::string& owner) { return owner == name; });
        if (transaction.Write(path, bytes) && transaction.Commit())
            return true;
    }
    // Copied out before the transaction is destroyed, which is also when an uncommitted write is
    // undone.
    error = transaction.Error();
    return false;
}
