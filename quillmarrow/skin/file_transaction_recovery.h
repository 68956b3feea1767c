#pragma once
#include "file_transaction_journal.h"

#include <cstddef>
#include <string>

// Finishing or undoing what a journal plans. Each stops at the first step
// that fails, says what failed in error and keeps the journal, so that the
// next try takes up the work again.

// Puts every temporary still waiting in place of its file.
bool PlaceNewFiles(const JournalPlan& plan, std::string& error);
// Once every new file is in place: removes the files to go, the backups, the
// temporaries and last the journal.
bool FinishForward(const JournalPlan& plan, std::string& error);
// Puts every old file back and removes the new files that had no old one;
// nothing for a plan not committed, whose moves never began.
bool PutOldFilesBack(const JournalPlan& plan, std::string& error);
// Once every old file is back: removes the temporaries and last the journal.
bool FinishBack(const JournalPlan& plan, std::string& error);
// Notes in the journal that undoing has begun, so whoever comes next undoes
// too. Only a journal that is a regular file of one name is written to.
void MarkRollingBack(const std::string& journal);

// Makes the entries of every folder the plan changes durable.
bool SyncFolders(const JournalPlan& plan, std::string& error);

// A journal this large is none of ours.
constexpr size_t kMaxJournalBytes = 1 << 20;

// What became of the transaction a journal records.
struct JournalRecovery {
    enum class Outcome {
        Finished,  // no journal, or its transaction finished or undone
        Refused,   // the journal, or a file it names, is not as this program
                   // left it: nothing was changed
        Failed,    // a step failed; the journal stays for the next try
    };
    Outcome outcome = Outcome::Finished;
    // Whether the files the journal changes stand all old or all new, as
    // far as its plan tells; always so for a journal refused unread.
    bool filesWhole = true;
    std::string error;
    bool Finished() const { return outcome == Outcome::Finished; }
};

// Finishes the transaction that the journal records, when there is one:
// forward when its plan is committed and every new file whole, else back.
// Only files of scope are changed, and a file only while it holds the bytes
// the journal records for it. The caller holds the journal folder's lock.
JournalRecovery FinishJournal(const std::string& journal, const JournalScope& scope);

// FinishJournal under the journal folder's lock: for whoever opens files
// that a transaction may have been cut off in.
JournalRecovery RecoverFileTransaction(const std::string& journal, const JournalScope& scope);
