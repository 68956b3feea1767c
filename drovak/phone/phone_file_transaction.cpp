/*
 * Changes files on the phone as one unit that is either committed or put back. The caller first
 * covers the paths and folders with the bytes it means to write, then calls Begin, makes its
 * changes and ends with Commit. Begin takes the lock, settles any journal left behind, reads the
 * present contents and journals them before the first change. A failed phone call, or destruction
 * while running, replays the touched entries. If the phone goes away meanwhile, the journal stays
 * for the next Begin or RecoverPhoneFiles.
 */
#include "phone_file_transaction.h"

#include "file_transfer.h"
#include "manager_globals.h"
#include "p2k_api.h"

#include <algorithm>

PhoneFileTransaction::PhoneFileTransaction(CP2KApi& api) : api(api), journal(PhoneJournalPath()) {}

// Leaving the scope without Commit puts everything back, so a command may simply return early on
// an error.
PhoneFileTransaction::~PhoneFileTransaction()
{
    if (state == State::Running)
        Undo();
}

// Entries are added only while covering, so the pointer Write and Delete get here stays good while
// they use it.
PhoneFileTransaction::Entry* PhoneFileTransaction::Covered(const std::string& path)
{
    for (Entry& entry : entries)
        if (!entry.change.IsFolder() && SamePhonePath(entry.change.path, path))
            return &entry;
    return nullptr;
}

// Ignored once Begin has been called, as the journal would not hold the addition. A null present
// means the contents are unknown and Begin reads them from the phone. The first call for a path
// fixes its attributes and present contents; later ones only add bytes that may be written, so
// covering with A and then with B allows either.
void PhoneFileTransaction::Cover(const std::string& path, int attributes, const std::string* present,
                                 const std::string* written)
{
    if (state != State::Covering)
        return;
    Entry* entry = Covered(path);
    if (!entry) {
        entries.emplace_back();
        entry = &entries.back();
        entry->change.path = path;
        entry->known = present != nullptr;
        entry->change.hadFile = entry->known;
        entry->change.present = present ? *present : std::string();
        entry->change.attributes = attributes;
        entry->onPhone = entry->change.hadFile;
    }
    std::vector<std::string>& contents = entry->change.written;
    if (written && std::find(contents.begin(), contents.end(), *written) == contents.end())
        contents.push_back(*written);
}

void PhoneFileTransaction::CoverNewFolder(const std::string& folder)
{
    CoverFolder(folder, PhoneChange::Kind::MadeFolder);
}

void PhoneFileTransaction::CoverRemovedFolder(const std::string& folder)
{
    CoverFolder(folder, PhoneChange::Kind::RemovedFolder);
}

void PhoneFileTransaction::CoverFolder(const std::string& folder, PhoneChange::Kind kind)
{
    if (state != State::Covering)
        return;
    Entry entry;
    entry.change.path = folder;
    entry.change.kind = kind;
    entries.push_back(entry);
}

bool PhoneFileTransaction::ReadPresent(Entry& entry)
{
    if (entry.change.IsFolder())
        return true;
    const std::string& path = entry.change.path;
    std::vector<ReplayPhone::File> files;
    // Taken for no file, a file the list missed would be added to.
    if (!ManagerReplayPhone(api).Namesakes(path, files)) {
        LogLine(LogRed, "Cannot list %s; nothing on the phone is changed", path.c_str());
        return false;
    }
    // Such twins are made by hand only: the phone takes either for the
    // other, and neither could be written or put back alone.
    if (files.size() > 1) {
        LogLine(LogRed, "The phone holds %s and %s, one name in two cases; nothing on the phone is changed",
                files[0].path.c_str(), files[1].path.c_str());
        return false;
    }
    // Contents the caller supplied are kept and not read again. With no file found, the entry
    // stays as Cover made it.
    if (files.empty() || entry.known)
        return true;
    std::vector<char> data;
    if (!ReadPhoneFile(api, files[0].path, int(files[0].size), entry.change.attributes, data)) {
        LogLine(LogRed, "Cannot read %s; nothing on the phone is changed", files[0].path.c_str());
        return false;
    }
    // The journal takes the path as the phone spells it, not as the caller did.
    entry.change.path = files[0].path;
    entry.change.hadFile = true;
    entry.change.present.assign(data.begin(), data.end());
    entry.onPhone = true;
    entry.known = true;
    return true;
}

// The lock goes with the journal's path, so programs sharing one program folder exclude each
// other. The consequence ends the red line, since Begin and recovery have different things to
// tell.
bool PhoneFileTransaction::Lock(const char* consequence)
{
    std::string why;
    switch (lock.Take(journal.Path(), false, why)) {
    case JournalLock::Result::Taken:
        return true;
    case JournalLock::Result::Held:
        LogLine(LogRed, "Another Drovak is changing the phone from this program folder; %s", consequence);
        return false;
    case JournalLock::Result::Failed:
        break;
    }
    LogLine(LogRed, "Cannot lock %s (%s); %s", JournalLock::PathOf(journal.Path()).c_str(), why.c_str(), consequence);
    return false;
}

bool PhoneFileTransaction::Begin()
{
    if (state != State::Covering)
        return false;
    // Set before any check, so that every early return leaves a transaction that cannot write,
    // cannot begin again and has nothing to undo.
    state = State::Undone;
    if (!Lock("nothing on the phone is changed"))
        return false;
    // Has to come before the present contents are read, or half-changed files would be journaled
    // as the old state. The new journal also takes the same path as the one left behind.
    if (!PlayLeftJournal()) {
        LogLine(LogRed, "What an earlier change left on the phone is not put back yet; nothing is changed");
        lock.Release();
        return false;
    }
    std::vector<PhoneChange> changes;
    for (Entry& entry : entries) {
        if (!ReadPresent(entry)) {
            lock.Release();
            return false;
        }
        changes.push_back(entry.change);
    }
    // Asked before writing, so a change that the journal could not put back stops while the phone
    // is still untouched.
    std::string failure = JournalRefusal(changes);
    if (!failure.empty())
        LogLine(LogRed, "This change could not be put back if it failed: %s; nothing on the phone is changed",
                failure.c_str());
    else if (!(failure = journal.Write(changes)).empty())
        LogLine(LogRed, "Cannot write %s (%s); nothing on the phone is changed", journal.Path().c_str(),
                failure.c_str());
    if (!failure.empty()) {
        lock.Release();
        return false;
    }
    // Running starts only with the journal written; from here on a failure leads to Undo.
    state = State::Running;
    return true;
}

bool PhoneFileTransaction::WriteWhole(Entry& entry, const std::string& path, const std::string& bytes)
{
    // Marked before the create, since even a failed one may have left something on the phone.
    entry.touched = true;
    if (api.FileCreate(path.c_str(), entry.change.attributes) == -1)
        return false;
    entry.onPhone = true;
    bool written = api.FileWrite(bytes.data(), int(bytes.size())) != -1;
    // Closed even after a failed write, because the library has a single current file and the undo
    // needs it next.
    bool closed = api.FileClose() != -1;
    return written && closed;
}

// A path that was not covered is refused without undoing the rest, while a failure on a covered
// one puts the whole transaction back.
bool PhoneFileTransaction::Write(const std::string& path, const std::string& bytes)
{
    Entry* entry = Covered(path);
    if (state != State::Running || !entry)
        return false;
    const std::vector<std::string>& contents = entry->change.written;
    // Bytes the journal does not hold could not be told from another
    // program's when they are put back.
    if (std::find(contents.begin(), contents.end(), bytes) == contents.end()) {
        LogLine(LogRed, "%s: these bytes are not in the journal; they are not written", path.c_str());
        return Fail();
    }
    // Creating over an existing file opens it and would add to its contents, so the old file goes
    // first. Writing A and then B to one path therefore deletes A before B is written.
    if (entry->onPhone) {
        if (api.FileDelete(path.c_str()) == -1)
            return Fail();
        entry->onPhone = false;
        entry->touched = true;
    }
    if (WriteWhole(*entry, path, bytes))
        return true;
    LogLine(LogRed, "%s is not on the phone whole", path.c_str());
    return Fail();
}

// A file that is not on the phone counts as deleted without a call to the library.
bool PhoneFileTransaction::Delete(const std::string& path)
{
    Entry* entry = Covered(path);
    if (state != State::Running || !entry)
        return false;
    if (entry->onPhone && api.FileDelete(path.c_str()) == -1)
        return Fail();
    entry->onPhone = false;
    entry->touched = true;
    return true;
}

bool PhoneFileTransaction::CreateFolder(const std::string& folder, int attributes)
{
    if (state != State::Running)
        return false;
    // Compared exactly, so the folder must be spelled as it was given to CoverNewFolder. It is
    // marked before the call, so a create that fails halfway is undone too.
    for (Entry& entry : entries)
        if (entry.change.kind == PhoneChange::Kind::MadeFolder && entry.change.path == folder)
            entry.touched = true;
    return api.DirectoryCreate(folder.c_str(), attributes) != -1 || Fail();
}

void PhoneFileTransaction::Commit()
{
    if (state != State::Running)
        return;
    // Left behind first, so the destructor no longer undoes the change. The journal must go before
    // the lock is released, or another program could take the lock and play back a finished
    // change.
    state = State::Committed;
    if (!journal.Remove())
        LogLine(LogRed, "Cannot remove %s; remove it before the phone is connected again", journal.Path().c_str());
    lock.Release();
}

// Returns false in every case, so a step can end with it. Afterwards the state is no longer
// Running and later steps are refused.
bool PhoneFileTransaction::Fail()
{
    if (state == State::Running)
        Undo();
    return false;
}

JournalReplay::Outcome PhoneFileTransaction::Replay(std::vector<PhoneChange> changes)
{
    ManagerReplayPhone phone(api);
    KeptFiles kept(journal.Path());
    bool lost = false;
    JournalReplay replay(phone, std::move(changes), kept, [&](const ReplayEvent& event) {
        LogLine(event.Left() ? LogRed : LogBlack, "%s", ReplayEventText(event).c_str());
        // Only a path left as it is needs the old bytes kept somewhere.
        lost = lost || (event.Left() && event.hadFile && event.keptAs.empty());
    });
    // The log lets the window take its messages after each line: the
    // window keeps answering however long the journal, and its status bar
    // says how far the replay is rather than which call it makes.
    size_t shown = 101;
    api.KeepStatus(true);
    while (replay.Step()) {
        size_t percent = replay.StepsDone() * 100 / replay.StepsTotal();
        if (percent != shown)
            LogLine(LogBlack, "Putting back: %zu%%", percent);
        shown = percent;
    }
    api.KeepStatus(false);
    // Returns with the journal still in place, which is what lets a later connection finish the
    // work.
    if (replay.Result() == JournalReplay::Outcome::PhoneGone)
        return replay.Result();
    // What the phone held before, and no file beside keeps, stays in the journal.
    std::string aside = lost ? journal.SetAside(".not-put-back") : std::string();
    if (!aside.empty())
        LogLine(LogRed, "What the phone held before is kept in %s", aside.c_str());
    else if (!journal.Remove())
        LogLine(LogRed, "Cannot remove %s; remove it before the phone is connected again", journal.Path().c_str());
    return replay.Result();
}

// Replays only what was reached, apart from removed folders. Each outcome moves the state on from
// Running, so the destructor does not undo a second time.
void PhoneFileTransaction::Undo()
{
    std::vector<PhoneChange> changes;
    // A folder the command removes comes back whether it got that far or
    // not: one still there is left as it is.
    for (const Entry& entry : entries)
        if (entry.touched || entry.change.kind == PhoneChange::Kind::RemovedFolder)
            changes.push_back(entry.change);
    switch (Replay(std::move(changes))) {
    case JournalReplay::Outcome::Whole:
        state = State::Undone;
        break;
    case JournalReplay::Outcome::NotAll:
        state = State::Left;
        LogLine(LogRed, "Not all could be put back on the phone");
        break;
    case JournalReplay::Outcome::PhoneGone:
        state = State::Pending;
        LogLine(LogRed, "Not all is put back yet; that is done when the phone is connected again");
        break;
    }
    lock.Release();
}

// Meant to be asked after Begin or a step has failed.
const char* PhoneFileTransaction::Outcome() const
{
    switch (state) {
    case State::Pending:
        return "the phone's files are put back when it is connected again";
    case State::Left:
        return "not all the phone's files could be put back";
    default:
        return "the phone's files are as they were";
    }
}

bool PhoneFileTransaction::SetAside(const std::string& why)
{
    std::string aside = journal.SetAside(".unreadable");
    // The temporary string lives until the call to LogLine ends, so its c_str() is good for the
    // whole line.
    LogLine(LogRed, "%s is not played: %s; nothing is put back, %s", journal.Path().c_str(), why.c_str(),
            aside.empty() ? "and it cannot be set aside" : ("it is kept as " + aside).c_str());
    // True once the journal is out of the way, although nothing was put back; Begin may then go
    // on.
    return !aside.empty();
}

// Tells whether a new change may start; the caller must hold the lock. False means the journal is
// still in place, either because the phone went away or because it could not be set aside.
bool PhoneFileTransaction::PlayLeftJournal()
{
    std::vector<PhoneChange> changes;
    std::string why;
    switch (journal.Read(changes, why)) {
    case JournalFile::Found::None:
        return true;
    case JournalFile::Found::Unsound:
        return SetAside(why);
    case JournalFile::Found::Read:
        break;
    }
    // One such path rejects the whole journal before any step is played, so no part of it reaches
    // the phone.
    auto strange = std::find_if(changes.begin(), changes.end(),
                                [](const PhoneChange& change) { return !ManagerMayChange(change); });
    if (strange != changes.end())
        return SetAside("it holds a path the manager never changes: " + strange->path);
    LogLine(LogRed, "Putting back the phone files an unfinished change left");
    switch (Replay(std::move(changes))) {
    case JournalReplay::Outcome::Whole:
        return true;
    case JournalReplay::Outcome::NotAll:
        LogLine(LogRed, "Not all could be put back on the phone");
        return true;
    case JournalReplay::Outcome::PhoneGone:
        break;
    }
    LogLine(LogRed, "Not all is put back yet; that is done when the phone is connected again");
    return false;
}

// Never calls Begin, so the state stays Covering and the destructor has nothing to undo. Without a
// journal it takes no lock and leaves the phone alone; otherwise the journal is read only once the
// lock is held.
bool RecoverPhoneFiles(CP2KApi& api)
{
    PhoneFileTransaction recovery(api);
    if (!recovery.journal.Exists())
        return true;
    return recovery.Lock("what it leaves unfinished is put back when it is done") && recovery.PlayLeftJournal();
}
