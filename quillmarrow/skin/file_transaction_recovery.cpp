#include "file_transaction_recovery.h"

#include "file_transaction.h"
#include "file_transaction_steps.h"
#include "folder_lock.h"
#include "whole_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool StepFailed(const char* what, const std::string& path, std::string& error) {
    error = std::string(what) + " \"" + path + "\": " + std::strerror(errno);
    return false;
}

bool RemoveFiles(const std::vector<std::string>& paths, std::string& error) {
    for (const std::string& path : paths)
        if (!file_steps::Unlink(path))
            return StepFailed("Could not remove", path, error);
    return true;
}

// Every temporary the plan names, made or still waiting.
std::vector<std::string> Temporaries(const JournalPlan& plan) {
    std::vector<std::string> temporaries = plan.temporaries;
    for (const JournalMove& move : plan.moves)
        temporaries.push_back(move.temporary);
    return temporaries;
}

bool RemoveJournal(const JournalPlan& plan, std::string& error) {
    if (!file_steps::Unlink(plan.journal))
        return StepFailed("Could not remove", plan.journal, error);
    return file_steps::SyncFolder(FolderOfPath(plan.journal)) ||
           StepFailed("Could not flush", FolderOfPath(plan.journal), error);
}

// Whether the file at path holds size bytes with that checksum. An old file
// may be a link to a regular file, as a transaction replaces such a link;
// a new one is a regular file of its own.
bool Holds(const std::string& path, uint64_t size, uint32_t checksum, bool followLink) {
    struct stat info;
    if ((followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0 ||
        !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) != size)
        return false;
    uint64_t read = 0;
    uint32_t sum = 0;
    return ChecksumFile(path, followLink, read, sum).Ok() && read == size && sum == checksum;
}

bool HoldsNew(const std::string& path, const JournalMove& move) {
    return Holds(path, move.size, move.checksum, false);
}

bool HoldsOld(const std::string& path, const JournalMove& move) {
    return move.oldExisted && Holds(path, move.oldSize, move.oldChecksum, true);
}

// Whether every new file, at its temporary or already in place, holds the
// size and checksum its move names.
bool NewFilesWhole(const JournalPlan& plan) {
    for (const JournalMove& move : plan.moves)
        if (!HoldsNew(Exists(move.temporary) ? move.temporary : move.target, move))
            return false;
    return true;
}

// The first file that finishing (forward) or undoing a committed plan would
// replace or remove while it holds other bytes than the journal records
// for it; empty when there is none.
std::string UnexpectedFile(const JournalPlan& plan, bool forward) {
    for (const JournalMove& move : plan.moves) {
        const bool waiting = Exists(move.temporary);
        const bool aside = Exists(move.backup);
        if (aside && !HoldsOld(move.backup, move))
            return move.backup;
        // Undoing puts back only an old file that lies aside: one neither
        // aside nor in place is lost to it, and the files would stand mixed.
        if (!forward && move.oldExisted && !aside && !HoldsOld(move.target, move))
            return move.target;
        if (!Exists(move.target))
            continue;
        if (forward) {
            // A waiting temporary takes the place of the old file.
            if (waiting && (aside || !HoldsOld(move.target, move)))
                return move.target;
        } else if ((aside || (!waiting && !move.oldExisted)) && !HoldsNew(move.target, move)) {
            // The backup takes the new file's place, or the new file that
            // had no old one goes.
            return move.target;
        }
    }
    if (forward)
        for (const JournalRemoval& removal : plan.removals)
            if (Exists(removal.path) && !Holds(removal.path, removal.size, removal.checksum, true))
                return removal.path;
    return std::string();
}

// Whether the files a committed plan moves stand all old or all new.
bool FilesStandWhole(const JournalPlan& plan) {
    if (!plan.committed)
        return true;
    bool allNew = true;
    bool allOld = true;
    for (const JournalMove& move : plan.moves) {
        allNew = allNew && !Exists(move.temporary) && HoldsNew(move.target, move);
        allOld = allOld && !Exists(move.backup) &&
                 (move.oldExisted ? HoldsOld(move.target, move) : !Exists(move.target));
    }
    return allNew || allOld;
}

std::string Untrusted(const std::string& journal, const std::string& why) {
    return "\"" + journal + "\" is no journal this program wrote: " + why +
           ". Nothing was changed; move it away to go on.";
}

std::string Unexpected(const std::string& journal, const std::string& file) {
    return "\"" + file + "\" does not hold what \"" + journal +
           "\" records for it, so the change cut off can be neither finished nor undone. Nothing was changed; "
           "move the journal away to go on.";
}

// The journal's bytes. Only a regular file of one name that is no link and
// no larger than kMaxJournalBytes is read: anything else may lead to a file
// of someone else's. present is false when there is no journal.
bool ReadJournal(const std::string& journal, bool& present, std::string& bytes, std::string& error) {
    present = true;
    const int descriptor = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT) {
            present = false;
            return true;
        }
        if (errno == ELOOP)
            error = Untrusted(journal, "it is a symbolic link");
        else
            StepFailed("Could not read", journal, error);
        return false;
    }
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        StepFailed("Could not read", journal, error);
    else if (!S_ISREG(info.st_mode))
        error = Untrusted(journal, "it is no regular file");
    else if (info.st_nlink != 1)
        error = Untrusted(journal, "it has other names (hard links)");
    else if (static_cast<uint64_t>(info.st_size) > kMaxJournalBytes)
        error = Untrusted(journal, "it is larger than any journal");
    else {
        const WholeFileRead read = ReadWholeDescriptor(descriptor, kMaxJournalBytes, bytes);
        if (!read.Ok())
            error = "Could not read \"" + journal + "\": " + read.Why();
    }
    ::close(descriptor);
    return error.empty();
}

// Finishes the plan forward or undoes it; false, with error set, at the
// first step that fails.
bool Act(const JournalPlan& plan, bool forward, std::string& error) {
    if (forward) {
        if (PlaceNewFiles(plan, error))
            return FinishForward(plan, error);
        MarkRollingBack(plan.journal);
        const std::string unexpected = UnexpectedFile(plan, false);
        if (!unexpected.empty()) {
            error += "; " + Unexpected(plan.journal, unexpected);
            return false;
        }
    }
    return PutOldFilesBack(plan, error) && FinishBack(plan, error);
}

}  // namespace

bool SyncFolders(const JournalPlan& plan, std::string& error) {
    std::set<std::string> folders{FolderOfPath(plan.journal)};
    for (const JournalMove& move : plan.moves)
        folders.insert(FolderOfPath(move.target));
    for (const std::string& folder : folders)
        if (!file_steps::SyncFolder(folder))
            return StepFailed("Could not flush", folder, error);
    return true;
}

bool PlaceNewFiles(const JournalPlan& plan, std::string& error) {
    for (const JournalMove& move : plan.moves) {
        if (!Exists(move.temporary))
            continue;  // in place already
        error = ReplaceRefusal(move.target);
        if (!error.empty())
            return false;
        if (!file_steps::Rename(move.temporary, move.target))
            return StepFailed("Could not replace", move.target, error);
    }
    return true;
}

bool FinishForward(const JournalPlan& plan, std::string& error) {
    std::vector<std::string> removals;
    for (const JournalRemoval& removal : plan.removals)
        removals.push_back(removal.path);
    std::vector<std::string> backups;
    for (const JournalMove& move : plan.moves)
        backups.push_back(move.backup);
    return SyncFolders(plan, error) && RemoveFiles(removals, error) && RemoveFiles(backups, error) &&
           RemoveFiles(Temporaries(plan), error) && RemoveJournal(plan, error);
}

bool PutOldFilesBack(const JournalPlan& plan, std::string& error) {
    if (!plan.committed)
        return true;
    for (auto move = plan.moves.rbegin(); move != plan.moves.rend(); ++move) {
        if (Exists(move->backup)) {
            if (!file_steps::Rename(move->backup, move->target))
                return StepFailed("Could not put back", move->target, error);
        } else if (!move->oldExisted && !Exists(move->temporary) && !file_steps::Unlink(move->target)) {
            // The new file that had no old one is in place.
            return StepFailed("Could not remove", move->target, error);
        }
    }
    return SyncFolders(plan, error);
}

bool FinishBack(const JournalPlan& plan, std::string& error) {
    return RemoveFiles(Temporaries(plan), error) && RemoveJournal(plan, error);
}

void MarkRollingBack(const std::string& journal) {
    const int descriptor = ::open(journal.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    // Failing here costs nothing: an undo cut off leaves new files that no
    // longer match the journal, and those are undone too.
    struct stat info;
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
        file_steps::WriteAll(descriptor, JournalRecord({"back"})))
        file_steps::Sync(descriptor);
    ::close(descriptor);
}

JournalRecovery FinishJournal(const std::string& journal, const JournalScope& scope) {
    JournalRecovery result;
    bool present = false;
    std::string bytes;
    if (!ReadJournal(journal, present, bytes, result.error)) {
        result.outcome = JournalRecovery::Outcome::Refused;
        return result;
    }
    if (!present)
        return result;
    const JournalPlan plan = ParseJournal(journal, bytes, scope);
    if (!plan.refusal.empty()) {
        result.outcome = JournalRecovery::Outcome::Refused;
        result.error = Untrusted(journal, plan.refusal);
        return result;
    }
    const bool forward = plan.committed && !plan.rollingBack && NewFilesWhole(plan);
    const std::string unexpected = plan.committed ? UnexpectedFile(plan, forward) : std::string();
    if (!unexpected.empty()) {
        result.outcome = JournalRecovery::Outcome::Refused;
        result.error = Unexpected(journal, unexpected);
    } else if (!Act(plan, forward, result.error)) {
        result.outcome = JournalRecovery::Outcome::Failed;
    }
    if (!result.Finished())
        result.filesWhole = FilesStandWhole(plan);
    return result;
}

JournalRecovery RecoverFileTransaction(const std::string& journal, const JournalScope& scope) {
    const FolderLock lock(FolderOfPath(journal), FolderLock::Wait);
    return FinishJournal(journal, scope);
}
