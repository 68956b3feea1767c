#include "phone_file_transaction.h"

#include "file_transfer.h"
#include "local_file_replace.h"
#include "manager_globals.h"
#include "p2k_api.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files of one name in any case that a lookup takes in: two tell a twin.
constexpr int kNamesakesMax = 2;

bool JournalExists()
{
    struct stat entry;
    return lstat(PhoneJournalPath().c_str(), &entry) == 0;
}

void RemoveJournal()
{
    std::string path = PhoneJournalPath();
    if (unlink(path.c_str()) != 0)
        LogLine(LogRed, "Cannot remove %s; remove it before the phone is connected again", path.c_str());
}

}  // namespace

PhoneFileTransaction::PhoneFileTransaction(CP2KApi& api) : api(api) {}

PhoneFileTransaction::~PhoneFileTransaction()
{
    if (state == State::Running)
        Undo();
}

PhoneFileTransaction::Entry* PhoneFileTransaction::Covered(const std::string& path)
{
    for (Entry& entry : entries)
        if (!entry.change.isFolder && SamePhonePath(entry.change.path, path))
            return &entry;
    return nullptr;
}

void PhoneFileTransaction::Cover(const std::string& path, int attributes, const std::string* present)
{
    if (state != State::Covering || Covered(path))
        return;
    Entry entry;
    entry.change.path = path;
    entry.known = present != nullptr;
    entry.change.hadFile = entry.known;
    entry.change.present = present ? *present : std::string();
    entry.change.attributes = attributes;
    entry.onPhone = entry.change.hadFile;
    entries.push_back(entry);
}

bool PhoneFileTransaction::Namesakes(const std::string& path, std::vector<PhoneFileRecord>& records)
{
    // The path is the pattern: a name never holds the phone's '*' or '?'.
    records.clear();
    int count = api.FileGetCountEx(path.c_str());
    if (count <= 0)
        return count == 0;
    records.resize(size_t(std::min(count, kNamesakesMax)));
    int listed = api.FileGetList(records.data(), int(records.size()), int(records.size()));
    if (listed < 0)
        return false;
    records.resize(size_t(std::min(listed, int(records.size()))));
    return true;
}

bool PhoneFileTransaction::ReadPresent(Entry& entry)
{
    if (entry.change.isFolder)
        return true;
    const std::string& path = entry.change.path;
    std::vector<PhoneFileRecord> records;
    // Taken for no file, a file the list missed would be added to.
    if (!Namesakes(path, records)) {
        LogLine(LogRed, "Cannot list %s; nothing on the phone is changed", path.c_str());
        return false;
    }
    // Such twins are made by hand only: the phone takes either for the
    // other, and neither could be written or put back alone.
    if (records.size() > 1) {
        LogLine(LogRed, "The phone holds %s and %s, one name in two cases; nothing on the phone is changed",
                records[0].path, records[1].path);
        return false;
    }
    if (records.empty() || entry.known)
        return true;
    std::vector<char> data;
    if (!ReadPhoneFile(api, records[0].path, int(records[0].size), entry.change.attributes, data)) {
        LogLine(LogRed, "Cannot read %s; nothing on the phone is changed", records[0].path);
        return false;
    }
    entry.change.path = records[0].path;
    entry.change.hadFile = true;
    entry.change.present.assign(data.begin(), data.end());
    entry.onPhone = true;
    entry.known = true;
    return true;
}

void PhoneFileTransaction::CoverNewFolder(const std::string& folder)
{
    if (state != State::Covering)
        return;
    Entry entry;
    entry.change.path = folder;
    entry.change.isFolder = true;
    entries.push_back(entry);
}

bool PhoneFileTransaction::Begin()
{
    if (state != State::Covering)
        return false;
    state = State::Undone;
    if (JournalExists() && !RecoverPhoneFiles(api)) {
        LogLine(LogRed, "What an earlier change left on the phone is not put back yet; nothing is changed");
        return false;
    }
    for (Entry& entry : entries)
        if (!ReadPresent(entry))
            return false;
    std::vector<PhoneChange> changes;
    for (const Entry& entry : entries)
        changes.push_back(entry.change);
    std::string failure = ReplaceLocalFile(PhoneJournalPath(), JournalBytes(changes));
    if (!failure.empty()) {
        LogLine(LogRed, "Cannot write %s (%s); nothing on the phone is changed", PhoneJournalPath().c_str(),
                failure.c_str());
        return false;
    }
    state = State::Running;
    return true;
}

bool PhoneFileTransaction::WriteWhole(Entry& entry, const std::string& path, const std::string& bytes)
{
    entry.touched = true;
    if (api.FileCreate(path.c_str(), entry.change.attributes) == -1)
        return false;
    entry.onPhone = true;
    bool written = api.FileWrite(bytes.data(), int(bytes.size())) != -1;
    bool closed = api.FileClose() != -1;
    return written && closed;
}

bool PhoneFileTransaction::Write(const std::string& path, const std::string& bytes)
{
    Entry* entry = Covered(path);
    if (state != State::Running || !entry)
        return false;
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
    for (Entry& entry : entries)
        if (entry.change.isFolder && entry.change.path == folder)
            entry.touched = true;
    return api.DirectoryCreate(folder.c_str(), attributes) != -1 || Fail();
}

void PhoneFileTransaction::Commit()
{
    if (state != State::Running)
        return;
    state = State::Committed;
    RemoveJournal();
}

bool PhoneFileTransaction::Fail()
{
    if (state == State::Running)
        Undo();
    return false;
}

bool PhoneFileTransaction::PutBack(Entry& entry)
{
    const std::string& path = entry.change.path;
    if (!entry.touched)
        return true;
    if (entry.change.isFolder) {
        // Empty once its files are gone. One the phone keeps though it is
        // there to take calls holds what others put in it, and stays.
        if (api.DirectoryDelete(path.c_str()) == -1 && api.GetStatus() != 1)
            return false;
        entry.touched = false;
        return true;
    }
    if (entry.onPhone) {
        if (api.FileDelete(path.c_str()) == -1)
            return false;
        entry.onPhone = false;
    }
    if (entry.change.hadFile && !WriteBack(entry)) {
        if (entry.onPhone && api.FileDelete(path.c_str()) != -1)
            entry.onPhone = false;
        return false;
    }
    entry.touched = false;
    LogLine(LogBlack, entry.change.hadFile ? "Put back as it was: %s" : "Removed: %s", path.c_str());
    return true;
}

bool PhoneFileTransaction::WriteBack(Entry& entry)
{
    const std::string& path = entry.change.path;
    if (WriteWhole(entry, path, entry.change.present))
        return true;
    if (entry.onPhone || api.GetStatus() != 1)
        return false;
    // The command may have emptied the file's folder and removed it (a
    // rename does): the folder comes back with the file.
    std::string folder = path.substr(0, path.rfind('/') + 1);
    return api.DirectoryCreate(folder.c_str(), FolderAttributes) != -1 &&
           WriteWhole(entry, path, entry.change.present);
}

void PhoneFileTransaction::Undo()
{
    bool whole = true;
    for (size_t i = entries.size(); i-- > 0;) {
        // A call that failed once may go through the second time; a phone
        // that is gone takes none.
        if (PutBack(entries[i]) || (api.GetStatus() == 1 && PutBack(entries[i])))
            continue;
        whole = false;
        if (api.GetStatus() != 1)
            break;
    }
    if (whole) {
        state = State::Undone;
        RemoveJournal();
        return;
    }
    // A phone still there that will not take a file back gets no more tries.
    if (recovering && api.GetStatus() == 1) {
        LogLine(LogRed, "Not all could be put back on the phone");
        SetJournalAside();
        return;
    }
    state = State::Pending;
    LogLine(LogRed, "Not all is put back yet; that is done when the phone is connected again");
}

const char* PhoneFileTransaction::Outcome() const
{
    return state == State::Pending ? "the phone's files are put back when it is connected again"
                                   : "the phone's files are as they were";
}

bool RecoverPhoneFiles(CP2KApi& api)
{
    std::string path = PhoneJournalPath();
    if (!JournalExists())
        return true;
    std::vector<char> bytes;
    std::vector<PhoneChange> changes;
    if (!ReadLocalFile(path, bytes) || !ReadJournal(std::string(bytes.begin(), bytes.end()), changes)) {
        std::string aside = path + ".unreadable";
        std::rename(path.c_str(), aside.c_str());
        LogLine(LogRed, "%s is no journal of phone changes; it is kept as %s", path.c_str(), aside.c_str());
        return !JournalExists();
    }
    LogLine(LogRed, "Putting back the phone files an unfinished change left");
    PhoneFileTransaction undo(api);
    undo.recovering = true;
    for (const PhoneChange& change : changes) {
        PhoneFileTransaction::Entry entry;
        entry.change = change;
        entry.touched = true;
        std::vector<PhoneFileRecord> records;
        // Not listed: tried all the same.
        entry.onPhone = !change.isFolder && (!undo.Namesakes(change.path, records) || !records.empty());
        undo.entries.push_back(entry);
    }
    undo.state = PhoneFileTransaction::State::Running;
    undo.Undo();
    return undo.state == PhoneFileTransaction::State::Undone;
}

void PhoneFileTransaction::SetJournalAside()
{
    // Tried anew at every connect, it would stop every later change.
    std::string path = PhoneJournalPath();
    std::string aside = path + ".not-put-back";
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        LogLine(LogRed, "What the phone held before is kept in %s", aside.c_str());
    state = State::Undone;
}
