/*
 * Saves what a run is about to overwrite, then either drops that record or plays it to put the
 * phone back. Begin fills changes and writes them to the journal, Commit removes it, and Undo
 * hands the changes reached to PutBack. Recover goes the same way for a journal found on disk and
 * needs no RunTransaction object. PutBack settles what becomes of the journal, so its callers only
 * report the outcome.
 */
#include "run_transaction.h"

#include "journal_replay.h"
#include "phone_files.h"
#include "replay_phone_files.h"
#include "run_journal.h"

RunTransaction::RunTransaction(std::ostream& out) : out(out), journal(RunJournalPath()) {}

bool RunTransaction::Begin(std::vector<PhoneChange> planned, const std::vector<PlannedChange>& sizes)
{
    changes = std::move(planned);
    for (size_t i = 0; i < changes.size(); ++i) {
        // Entry i of sizes must belong to the same path as entry i of changes. Only files the
        // phone held are read; new files and folders have no old bytes.
        PhoneChange& change = changes[i];
        if (change.hadFile && !ReadPhoneFile(change.path, sizes[i].size, change.present)) {
            out << PhoneFailure("cannot read " + change.path) << ": nothing on the phone is changed" << std::endl;
            return false;
        }
    }
    // Asked before Write, so a refused run leaves no journal for the next one to find.
    std::string failure = JournalRefusal(changes);
    if (!failure.empty()) {
        out << "the run cannot be put back if it fails: " << failure << ": nothing on the phone is changed"
            << std::endl;
        return false;
    }
    failure = journal.Write(changes);
    if (!failure.empty()) {
        out << "cannot write the journal " << journal.Path() << " (" << failure
            << "): nothing on the phone is changed" << std::endl;
        return false;
    }
    return true;
}

bool RunTransaction::Commit()
{
    if (journal.Remove())
        return true;
    out << "cannot remove the journal " << journal.Path()
        << ": remove it, or the next run puts the phone back as it was before this one" << std::endl;
    return false;
}

JournalReplay::Outcome RunTransaction::PutBack(std::ostream& out, const JournalFile& journal,
                                                std::vector<PhoneChange> changes)
{
    ReplayPhoneFiles phone;
    KeptFiles kept(journal.Path());
    bool lost = false;
    // Events that leave nothing behind stay silent. lost notes a file the phone held that was
    // neither put back nor kept on disk: the journal then has its only copy.
    JournalReplay replay(phone, std::move(changes), kept, [&](const ReplayEvent& event) {
        if (!event.Left())
            return;
        out << ReplayEventText(event) << std::endl;
        lost = lost || (event.hadFile && event.keptAs.empty());
    });
    replay.Run();
    // The journal must stay under its own name here, as that is where the next run looks for it.
    if (replay.Result() == JournalReplay::Outcome::PhoneGone)
        return replay.Result();
    // What the phone held before, and no file beside keeps, stays in the journal.
    std::string aside = lost ? journal.SetAside(".not-put-back") : std::string();
    if (!aside.empty())
        out << "what the phone held before is kept in " << aside << std::endl;
    else
        journal.Remove();
    return replay.Result();
}

bool RunTransaction::Undo(size_t reached)
{
    // Changes the run never reached are cut off. Without the min, a larger number would grow the
    // list with empty changes.
    changes.resize(std::min(reached, changes.size()));
    switch (PutBack(out, journal, changes)) {
    case JournalReplay::Outcome::Whole:
        out << "the phone is put back as it was before the run" << std::endl;
        return true;
    case JournalReplay::Outcome::NotAll:
        out << "not all the run changed is put back on the phone" << std::endl;
        return false;
    case JournalReplay::Outcome::PhoneGone:
        break;
    }
    out << "the phone could not be put back now: the next run of p2kcommander puts it back as it was before this "
           "run, from "
        << journal.Path() << std::endl;
    return false;
}

bool RunTransaction::Recover(std::ostream& out)
{
    JournalFile journal(RunJournalPath());
    std::vector<PhoneChange> changes;
    std::string why;
    switch (journal.Read(changes, why)) {
    case JournalFile::Found::None:
        return true;
    case JournalFile::Found::Unsound: {
        // Once set aside, an unsound journal is out of the way and the caller may go on, though
        // nothing was put back; if it cannot be moved, the run stops.
        std::string aside = journal.SetAside(".unreadable");
        out << journal.Path() << " is not played: " << why
            << (aside.empty() ? "; it cannot be set aside: nothing is done"
                              : "; nothing is put back, it is kept as " + aside)
            << std::endl;
        return !aside.empty();
    }
    case JournalFile::Found::Read:
        break;
    }
    out << "putting back what an unfinished earlier run changed on the phone, from " << journal.Path() << std::endl;
    switch (PutBack(out, journal, std::move(changes))) {
    case JournalReplay::Outcome::Whole:
        out << "the phone is put back as it was before that run" << std::endl;
        return true;
    case JournalReplay::Outcome::NotAll:
        // False although PutBack has already dealt with the journal: this run stops, and the one
        // after it finds nothing to put back.
        out << "not all that run changed is put back on the phone; this run changes nothing" << std::endl;
        return false;
    case JournalReplay::Outcome::PhoneGone:
        break;
    }
    out << "the phone could not be put back: it is no longer connected; the next run tries again" << std::endl;
    return false;
}
