#pragma once
#include "journal_file.h"
#include "journal_replay.h"
#include "phone_changes.h"
#include "run_plan.h"

#include <ostream>
#include <vector>

// The one way a run changes the phone, so that a run that fails leaves the
// phone as it was before it.
//
// The phone adds to a file it already has and cannot rename one, so a file
// is deleted and written anew and passes through states that are neither
// old nor new. As in a database journal, what the phone holds at every
// path the run will change, and what the run will write there, is written
// to the run's journal on local disk before the first change (Begin); the
// steps follow; when all are done the journal goes (Commit). A step that
// fails puts back what the run changed (Undo). When the phone is gone by
// then, or the program was stopped, the journal stays and the next run
// puts the phone back before anything else (Recover). Either puts a path
// back only where the phone still holds what the run did there
// (JournalReplay). The caller holds the journal's lock throughout.
class RunTransaction {
public:
    explicit RunTransaction(std::ostream& out);

    // Reads what the phone holds at the planned paths (the changes say what
    // the run writes there), then writes the journal; false (said on out)
    // when either fails: nothing on the phone may then change.
    bool Begin(std::vector<PhoneChange> changes, const std::vector<PlannedChange>& planned);
    // Every step is done: the journal goes. False (said on out) when it
    // stays, as the next run would then undo this one.
    bool Commit();
    // Puts back the first `reached` changes of the plan, those the run may
    // have made; says how it ended. True when the phone is as it was before
    // the run.
    bool Undo(size_t reached);

    // Puts back what the journal of an earlier run holds, saying so; true
    // when no journal is left to put back.
    static bool Recover(std::ostream& out);

private:
    // Plays the changes, naming on out what it leaves; the journal goes
    // unless the phone went away meanwhile.
    static JournalReplay::Outcome PutBack(std::ostream& out, const JournalFile& journal,
                                          std::vector<PhoneChange> changes);

    std::ostream& out;
    JournalFile journal;
    std::vector<PhoneChange> changes;
};
