#include "run_transaction.h"

#include "phone_files.h"
#include "run_journal.h"

namespace {

bool Connected()
{
    return P2K_GetStatus() == 1;
}

bool PutBack(const PhoneChange& change)
{
    const char* path = change.path.c_str();
    if (change.isFolder) {
        // Empty once the run's files in it are gone. One the phone keeps
        // though it takes calls holds what others put in it, or was never
        // made: it stays.
        return File_DeleteDir(path) == 0 || File_DeleteDir(path) == 0 || Connected();
    }
    if (File_Delete(path) != 0 && HasPhoneFile(change.path) != 0)
        return false;
    // "rd" may have taken the file's folder with it.
    return !change.hadFile || (MakeFoldersAbove(change.path) && WriteNewPhoneFile(change.path, change.present).empty());
}

} // namespace

RunTransaction::RunTransaction(std::ostream& out) : out(out) {}

bool RunTransaction::Begin(const std::vector<PlannedChange>& planned)
{
    for (const PlannedChange& plan : planned) {
        PhoneChange change = plan.change;
        if (change.hadFile && !ReadPhoneFile(change.path, plan.size, change.present)) {
            out << PhoneFailure("cannot read " + change.path) << ": nothing on the phone is changed" << std::endl;
            return false;
        }
        changes.push_back(std::move(change));
    }
    std::string failure = WriteRunJournal(changes);
    if (!failure.empty()) {
        out << "cannot write the journal " << RunJournalPath() << " (" << failure
            << "): nothing on the phone is changed" << std::endl;
        return false;
    }
    return true;
}

bool RunTransaction::Commit()
{
    if (RemoveRunJournal())
        return true;
    out << "cannot remove the journal " << RunJournalPath()
        << ": remove it, or the next run puts the phone back as it was before this one" << std::endl;
    return false;
}

bool RunTransaction::PutBackAll(size_t count)
{
    bool whole = true;
    for (size_t i = count; i-- > 0;) {
        // A call that failed once may go through the second time; a phone
        // that is gone takes none.
        if (PutBack(changes[i]) || (Connected() && PutBack(changes[i])))
            continue;
        whole = false;
        if (!Connected())
            break;
    }
    return whole;
}

void RunTransaction::Undo(size_t reached)
{
    // A journal left after all is put back only puts it back once more.
    if (PutBackAll(reached)) {
        RemoveRunJournal();
        out << "the phone is put back as it was before the run" << std::endl;
        return;
    }
    out << "the phone could not be put back now: the next run of p2kcommander puts it back as it was before this "
           "run, from "
        << RunJournalPath() << std::endl;
}

bool RunTransaction::Recover(std::ostream& out)
{
    RunTransaction undo(out);
    switch (ReadRunJournal(undo.changes)) {
    case JournalFound::None:
        return true;
    case JournalFound::Unreadable: {
        std::string aside = SetRunJournalAside(".unreadable");
        out << RunJournalPath() << " is no journal of phone changes"
            << (aside.empty() ? " and cannot be set aside: nothing is done" : "; nothing is put back, it is kept as " + aside)
            << std::endl;
        return !aside.empty();
    }
    case JournalFound::Read:
        break;
    }
    out << "putting back what an unfinished earlier run changed on the phone, from " << RunJournalPath() << std::endl;
    if (undo.PutBackAll(undo.changes.size())) {
        RemoveRunJournal();
        out << "the phone is put back as it was before that run" << std::endl;
        return true;
    }
    if (!Connected()) {
        out << "the phone could not be put back: it is no longer connected; the next run tries again" << std::endl;
        return false;
    }
    // A phone that takes calls but will not take a file back gets no more
    // tries: they would stop every later run.
    std::string aside = SetRunJournalAside(".not-put-back");
    out << "not all could be put back on the phone"
        << (aside.empty() ? std::string("; the next run tries again") : "; what it held is kept in " + aside)
        << std::endl;
    return false;
}
