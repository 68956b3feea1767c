#include "file_transaction_recovery.h"

#include "crc32.h"
#include "file_transaction.h"
#include "file_transaction_steps.h"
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

bool HoldsNewBytes(const std::string& path, const JournalMove& move) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) != move.size)
        return false;
    std::string bytes;
    return ReadWholeFile(path, move.size, bytes).Ok() && bytes.size() == move.size &&
           Crc32Update(0, bytes.data(), bytes.size()) == move.checksum;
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
    std::vector<std::string> backups;
    for (const JournalMove& move : plan.moves)
        backups.push_back(move.backup);
    return SyncFolders(plan, error) && RemoveFiles(plan.removals, error) && RemoveFiles(backups, error) &&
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
    const int descriptor = ::open(journal.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (descriptor < 0)
        return;
    // Failing here costs nothing: an undo cut off leaves new files that no
    // longer match the journal, and those are undone too.
    if (file_steps::WriteAll(descriptor, JournalRecord({"back"})))
        file_steps::Sync(descriptor);
    ::close(descriptor);
}

bool NewFilesWhole(const JournalPlan& plan) {
    for (const JournalMove& move : plan.moves)
        if (!HoldsNewBytes(Exists(move.temporary) ? move.temporary : move.target, move))
            return false;
    return true;
}

bool FinishJournal(const std::string& journal, std::string& error) {
    struct stat info;
    if (::lstat(journal.c_str(), &info) != 0)
        return errno == ENOENT || StepFailed("Could not read", journal, error);
    if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > kMaxJournalBytes) {
        error = "\"" + journal + "\" is no journal this program wrote: move it away to go on";
        return false;
    }
    std::string bytes;
    const WholeFileRead read = ReadWholeFile(journal, kMaxJournalBytes, bytes);
    if (!read.Ok()) {
        error = "Could not read \"" + journal + "\": " + read.Why();
        return false;
    }
    const JournalPlan plan = ParseJournal(journal, bytes);
    if (plan.committed && !plan.rollingBack && NewFilesWhole(plan)) {
        if (PlaceNewFiles(plan, error))
            return FinishForward(plan, error);
        MarkRollingBack(journal);
    }
    return PutOldFilesBack(plan, error) && FinishBack(plan, error);
}

bool RecoverFileTransaction(const std::string& journal, std::string& error) {
    const FolderLock lock(FolderOfPath(journal), FolderLock::Wait);
    return FinishJournal(journal, error);
}
