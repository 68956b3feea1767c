#pragma once
#include "journal_file.h"
#include "journal_lock.h"
#include "journal_replay.h"
#include "p2k_api.h"
#include "phone_change_journal.h"

#include <string>
#include <vector>

class CP2KApi;

// The one way the manager changes files on the phone, so that every phone
// file a command touches ends whole: with the command's new content, or with
// what it held before (or gone, when it held nothing there).
//
// The phone adds to a file it already has and cannot rename one, so a file
// is deleted and written anew and passes through states that are neither
// old nor new. A write that fails, a phone that goes away or a program that
// is stopped in between must not leave it so. As in a database journal,
// what the phone holds at every path the command will touch, and what the
// command will write there, is written to a journal file in the program
// folder before the first change (Begin); the changes follow; when all are
// done the journal goes (Commit). A change that fails puts every touched
// path back at once; when the phone is gone by then, the journal stays and
// the next connect puts them back (RecoverPhoneFiles), also after the
// program was stopped. Either puts a path back only where the phone still
// holds what the command did there (JournalReplay).
//
// The journal has one owner: the transaction holds its lock from Begin to
// its end, and a journal is played only under that lock, so a second
// manager on the same program folder never plays the journal of a command
// still running; it changes nothing on the phone meanwhile and says so.
class PhoneFileTransaction {
public:
    explicit PhoneFileTransaction(CP2KApi& api);
    // One begun and neither committed nor undone is undone.
    ~PhoneFileTransaction();
    PhoneFileTransaction(const PhoneFileTransaction&) = delete;
    PhoneFileTransaction& operator=(const PhoneFileTransaction&) = delete;

    // Before Begin: a path the command may write or delete, with the bytes
    // the phone holds there when the caller has read them (else Begin reads
    // what the phone holds there), and bytes the command may write there; a
    // path covered again takes more bytes to write. The phone finds names
    // whatever their case, and so does every call below.
    void Cover(const std::string& path, int attributes, const std::string* present = nullptr,
               const std::string* written = nullptr);
    // A folder the command creates; taken away again (when empty) on undo.
    void CoverNewFolder(const std::string& folder);
    // A folder the command removes; made again, in the case it has now, on
    // undo.
    void CoverRemovedFolder(const std::string& folder);
    // Takes the journal's lock, puts back what an earlier change left, reads
    // what the phone holds at the covered paths the caller has not read,
    // then writes the journal; false (in red) when any of it fails: nothing
    // on the phone may then change.
    bool Begin();

    // Each is false when it did not happen; the transaction is then undone
    // and takes no more changes. Write gives a covered path bytes covered
    // for it, whole, deleting first the file it holds (the phone would add
    // to it).
    bool Write(const std::string& path, const std::string& bytes);
    bool Delete(const std::string& path);
    bool CreateFolder(const std::string& folder, int attributes);

    // Every change is done: the journal goes.
    void Commit();
    // The command cannot finish (a step outside these calls failed): what it
    // changed is put back as after a failed change; false.
    bool Fail();
    bool Failed() const { return state == State::Undone || state == State::Left || state == State::Pending; }
    // What a failure left on the phone, for the command's red line.
    const char* Outcome() const;

private:
    void CoverFolder(const std::string& folder, PhoneChange::Kind kind);
    friend bool RecoverPhoneFiles(CP2KApi& api);

    enum class State { Covering, Running, Committed, Undone, Left, Pending };

    struct Entry {
        PhoneChange change;
        // The caller gave what the phone holds there.
        bool known = false;
        // The present content is no longer sure to be there.
        bool touched = false;
        // A file may be at the path.
        bool onPhone = false;
    };

    // The entry of the path, in any case.
    Entry* Covered(const std::string& path);
    // Takes the journal's lock; false (in red, with the consequence) when
    // another manager holds it or it cannot be taken.
    bool Lock(const char* consequence);
    // Under the lock: puts back what a journal left holds, or sets a journal
    // that is no sound one aside; true when none is left to put back.
    bool PlayLeftJournal();
    bool SetAside(const std::string& why);
    // What the phone holds at an entry's path, unless the caller read it;
    // false (in red) when it cannot be known.
    bool ReadPresent(Entry& entry);
    bool WriteWhole(Entry& entry, const std::string& path, const std::string& bytes);
    void Undo();
    // Plays the changes, logging what it does and how far it is; the
    // journal goes unless the phone went away meanwhile.
    JournalReplay::Outcome Replay(std::vector<PhoneChange> changes);

    CP2KApi& api;
    JournalFile journal;
    JournalLock lock;
    std::vector<Entry> entries;
    State state = State::Covering;
};

// At a connect: puts back what a transaction left unfinished and removes its
// journal; logs what it does. True when no journal is left.
bool RecoverPhoneFiles(CP2KApi& api);
