/*
 * Undoes a run's recorded phone changes, so that files and folders become what they were before
 * it. Step drives phases whose order matters: list the volumes, inspect each file, approve the old
 * files that fit, remove folders the run made, remake those it removed, and write the approved
 * files last. The state that Inspect and Approve leave in each file decides what Write does with
 * it. A lost connection sets gone, which stops the steps, while left records that some path stays
 * different. What happens at a path goes to the report callback through Tell.
 */
#include "journal_replay.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text)
{
    // tolower is undefined for a negative char, so bytes above 0x7F go through unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "/a/" of "/a/mobile/...".
std::string VolumeOf(const std::string& path)
{
    return path.substr(0, 3);
}

// An empty part is a start of everything, so an empty file on the phone counts as a write cut
// before its first byte.
bool IsStartOf(const std::string& part, const std::string& whole)
{
    return part.size() <= whole.size() && whole.compare(0, part.size(), part) == 0;
}

// Adds nothing for a path that held no file, as there are no old bytes to speak of; otherwise an
// empty keptAs means that saving them failed.
std::string KeptText(const ReplayEvent& event)
{
    if (!event.hadFile)
        return std::string();
    return event.keptAs.empty() ? "; what it held could not be kept on this computer either"
                                : "; what it held is kept in " + event.keptAs;
}

}  // namespace

std::string ReplayEventText(const ReplayEvent& event)
{
    switch (event.kind) {
    case ReplayEvent::Kind::PutBack:
        return "Put back as it was: " + event.path;
    case ReplayEvent::Kind::Removed:
        return "Removed: " + event.path;
    case ReplayEvent::Kind::Changed:
        return event.path + " was changed by another program since; it is left as it is" + KeptText(event);
    case ReplayEvent::Kind::NoRoom:
        return event.path + " is not put back: the phone has no room for the " + std::to_string(event.size) +
               " bytes it held" + KeptText(event);
    case ReplayEvent::Kind::NotPutBack:
        break;
    }
    return event.path + " could not be put back" + KeptText(event);
}

// The three lists point into the changes member, so that vector must not be resized or reordered
// afterwards. The loop names it through this because the parameter of the same name has been moved
// from.
JournalReplay::JournalReplay(ReplayPhone& phone, std::vector<PhoneChange> changes, KeptFiles& kept,
                             std::function<void(const ReplayEvent&)> report)
    : phone(phone), changes(std::move(changes)), kept(kept), report(std::move(report))
{
    for (const PhoneChange& change : this->changes) {
        if (change.kind == PhoneChange::Kind::File)
            files.emplace_back(&change);
        else if (change.kind == PhoneChange::Kind::MadeFolder)
            madeFolders.push_back(&change);
        else
            removedFolders.push_back(&change);
    }
    // One step lists, each file is inspected, approved and written, and each folder takes one
    // step. Two files and one made folder give 1 + 3 * 2 + 1 = 8.
    total = 1 + 3 * files.size() + madeFolders.size() + removedFolders.size();
}

// The step during which the phone goes away is still counted, but it returns false, and later
// calls do nothing.
bool JournalReplay::Step()
{
    if (gone || phase == Phase::End)
        return false;
    switch (phase) {
    case Phase::List:
        List();
        Advance(Phase::Inspect);
        break;
    case Phase::Inspect:
        // Last change first: a path's state is one the run passed through.
        Inspect(files[files.size() - 1 - index]);
        Advance(Phase::Approve);
        break;
    case Phase::Approve:
        Approve(files[index]);
        Advance(Phase::Unmake);
        break;
    case Phase::Unmake:
        // Backwards, so that a folder recorded after its parent is removed before it; a parent
        // with a folder still in it would not be empty.
        Unmake(*madeFolders[madeFolders.size() - 1 - index]);
        Advance(Phase::Remake);
        break;
    case Phase::Remake:
        Remake(*removedFolders[index]);
        Advance(Phase::Write);
        break;
    case Phase::Write:
        Write(files[index]);
        Advance(Phase::End);
        break;
    case Phase::End:
        break;
    }
    ++done;
    return !gone && phase != Phase::End;
}

void JournalReplay::Run()
{
    while (Step()) {
    }
}

JournalReplay::Outcome JournalReplay::Result() const
{
    // Losing the phone outranks paths left as they are, because the replay then stopped early.
    if (gone)
        return Outcome::PhoneGone;
    return left ? Outcome::NotAll : Outcome::Whole;
}

// Moves to the next item of the phase, or to the next phase that has items. With no files and one
// made folder, List passes over Inspect and Approve to Unmake, so Step never indexes an empty
// list.
void JournalReplay::Advance(Phase next)
{
    auto count = [this](Phase of) -> size_t {
        switch (of) {
        case Phase::List:
            return 1;
        case Phase::Inspect:
        case Phase::Approve:
        case Phase::Write:
            return files.size();
        case Phase::Unmake:
            return madeFolders.size();
        case Phase::Remake:
            return removedFolders.size();
        case Phase::End:
            break;
        }
        return 0;
    };
    if (++index < count(phase))
        return;
    index = 0;
    phase = next;
    // A phase with nothing to do passes on at once.
    while (phase != Phase::End && count(phase) == 0)
        phase = Phase(int(phase) + 1);
}

// Sets gone from the connection after a failure, so callers can tell a refusal, which they may
// report, from a lost phone, which ends the replay without a report. The call may run twice, so it
// must bear repeating.
bool JournalReplay::Call(const std::function<bool()>& call)
{
    // A call that failed once may go through the second time; a phone that
    // is gone takes none.
    if (call())
        return true;
    if (phone.Connected() && call())
        return true;
    gone = !phone.Connected();
    return false;
}

void JournalReplay::List()
{
    // A set in lower case, so that each volume is listed once however its letter is written.
    std::set<std::string> volumes;
    for (const FileState& file : files)
        volumes.insert(Lower(VolumeOf(file.change->path)));
    for (const std::string& volume : volumes) {
        std::vector<ReplayPhone::File> all;
        if (!phone.ListVolume(volume, all)) {
            // A refusal with the phone still there only keeps the volume out of listedVolumes, and
            // Lookup then asks the phone for each path.
            gone = !phone.Connected();
            if (gone)
                return;
            continue;
        }
        listedVolumes.insert(volume);
        for (ReplayPhone::File& file : all) {
            std::string path = Lower(file.path);
            // The folders that hold a file are there.
            for (size_t slash = path.find('/', 3); slash != std::string::npos; slash = path.find('/', slash + 1))
                madeAbove.insert(path.substr(0, slash));
            // Names that differ only in case share an entry, which Classify sees as twins.
            listed[path].push_back(file);
        }
    }
}

// Answers from the listing where the volume was listed whole; a path without an entry there holds
// nothing, and that is a success, not a failure.
bool JournalReplay::Lookup(const std::string& path, std::vector<ReplayPhone::File>& found)
{
    if (!listedVolumes.count(Lower(VolumeOf(path))))
        return phone.Namesakes(path, found);
    auto entry = listed.find(Lower(path));
    found = entry == listed.end() ? std::vector<ReplayPhone::File>() : entry->second;
    return true;
}

void JournalReplay::Forget(const std::string& path)
{
    listed.erase(Lower(path));
}

// Compares what the phone holds with the contents the journal knows, cheapest test first: number
// of files, then size, then the bytes themselves.
JournalReplay::Holds JournalReplay::Classify(const PhoneChange& change, const std::vector<ReplayPhone::File>& held,
                                              std::string& bytes)
{
    if (held.empty())
        return Holds::Nothing;
    // Twins in two cases are made by hand: neither is the run's alone.
    if (held.size() > 1)
        return Holds::Other;
    // A file longer than every known content cannot be a start of one. With an old file of 10
    // bytes and written contents of 30 and 20, longest is 30, so a file of 31 bytes is Other
    // without being read.
    std::uint64_t longest = change.hadFile ? change.present.size() : 0;
    for (const std::string& content : change.written)
        longest = std::max<std::uint64_t>(longest, content.size());
    const ReplayPhone::File& file = held.front();
    if ((!change.hadFile && change.written.empty()) || file.size > longest)
        return Holds::Other;
    if (!Call([&] { return phone.Read(file.path, file.size, change.attributes, bytes); }))
        return Holds::Unknown;
    // The whole old content is tested before the starts, so a file that already has it is not
    // taken for the run's, even if the run wrote the same bytes. A name in another case still has
    // to be written anew.
    if (change.hadFile && bytes == change.present)
        return file.path == change.path ? Holds::Old : Holds::OldInOtherCase;
    // With old bytes "abcdef", a file holding "abc" is a put back that was cut and may be
    // replaced.
    if (change.hadFile && IsStartOf(bytes, change.present))
        return Holds::RunsPart;
    for (const std::string& content : change.written)
        if (IsStartOf(bytes, content))
            return Holds::RunsPart;
    return Holds::Other;
}

// Deletes at once only a file that the run made where none was before. Old files are merely noted
// here, so that these deletes free their room before Approve first asks for the free space.
void JournalReplay::Inspect(FileState& file)
{
    const PhoneChange& change = *file.change;
    std::vector<ReplayPhone::File> held;
    std::string bytes;
    if (!Call([&] { return Lookup(change.path, held); }))
        file.holds = Holds::Unknown;
    else
        file.holds = Classify(change, held, bytes);
    if (gone)
        return;
    // Approve needs the path in the case the phone uses and the size found there, not the
    // journal's.
    if (!held.empty())
        file.held = held.front();
    switch (file.holds) {
    case Holds::Nothing:
    case Holds::Old:
        return;
    case Holds::OldInOtherCase:
    case Holds::RunsPart:
        if (change.hadFile)
            return;
        if (Call([&] { return phone.Delete(file.held.path); })) {
            Forget(file.held.path);
            Tell(ReplayEvent::Kind::Removed, change);
        } else if (!gone) {
            Leave(file, ReplayEvent::Kind::NotPutBack);
        }
        return;
    case Holds::Other:
        Leave(file, ReplayEvent::Kind::Changed);
        return;
    case Holds::Unknown:
        Leave(file, ReplayEvent::Kind::NotPutBack);
        return;
    }
}

// Reserves room for an old file and clears its place, in journal order, so earlier files are
// served first when room is short. Old needs nothing, as the file is in place; Other and Unknown
// were reported by Inspect.
void JournalReplay::Approve(FileState& file)
{
    const PhoneChange& change = *file.change;
    bool wanted = file.holds == Holds::Nothing || file.holds == Holds::OldInOtherCase || file.holds == Holds::RunsPart;
    if (!change.hadFile || !wanted)
        return;
    const std::string volume = Lower(VolumeOf(change.path));
    if (!room.count(volume)) {
        std::int64_t free = phone.FreeSpace(volume);
        if (free < 0 && !phone.Connected()) {
            gone = true;
            return;
        }
        // A volume that does not tell its free space has none to spare: the
        // old file may only take the place of what the run left there.
        room[volume] = std::uint64_t(std::max<std::int64_t>(free, 0));
    }
    std::uint64_t current = file.holds == Holds::Nothing ? 0 : file.held.size;
    // What the run left counts as room because it is deleted first. With 100 bytes free, 60
    // pending and 40 held here, an old file of 80 fits (140 against 140) and one of 81 does not.
    // This keeps room from falling below pending.
    if (room[volume] + current < pending[volume] + change.present.size()) {
        Leave(file, ReplayEvent::Kind::NoRoom);
        return;
    }
    if (file.holds != Holds::Nothing) {
        if (!Call([&] { return phone.Delete(file.held.path); })) {
            if (!gone)
                Leave(file, ReplayEvent::Kind::NotPutBack);
            return;
        }
        Forget(file.held.path);
        // Added only after the delete went through; the free space was asked once and does not
        // show it.
        room[volume] += current;
    }
    pending[volume] += change.present.size();
    file.approved = true;
}

void JournalReplay::Unmake(const PhoneChange& folder)
{
    // Empty once the run's files in it are gone. One the phone keeps
    // though it takes calls holds what others put in it, or was never made.
    std::string path = Lower(WithoutSlash(folder.path));
    if (!Call([&] { return phone.RemoveFolder(folder.path); })) {
        // Known to hold files, and not one the run removed (a change of
        // case makes the folder it removes): the phone is not as it was
        // before the run.
        bool removed = std::any_of(removedFolders.begin(), removedFolders.end(), [&](const PhoneChange* other) {
            return Lower(WithoutSlash(other->path)) == path;
        });
        if (!gone && !removed && madeAbove.count(path)) {
            Tell(ReplayEvent::Kind::Changed, folder);
            left = true;
        }
        return;
    }
    // Gone with the folders below it.
    madeAbove.erase(path);
    // '0' follows '/' in ASCII, so the range takes the keys that begin with path and a slash: for
    // "/a/mobile" it takes "/a/mobile/x" and spares "/a/mobile2".
    madeAbove.erase(madeAbove.lower_bound(path + "/"), madeAbove.lower_bound(path + "0"));
}

// Runs after Unmake, so a folder whose name changed only in case can go before it is made again in
// its old case.
void JournalReplay::Remake(const PhoneChange& folder)
{
    MakeFoldersAbove(folder.path);
    if (gone)
        return;
    if (Call([&] { return phone.MakeFolder(folder.path); })) {
        madeAbove.insert(Lower(WithoutSlash(folder.path)));
    } else if (!gone) {
        Tell(ReplayEvent::Kind::NotPutBack, folder);
        left = true;
    }
}

void JournalReplay::MakeFoldersAbove(const std::string& path)
{
    std::string inside = WithoutSlash(path);
    // Below the volume: "/a/mobile/x.gif" has "/a/mobile" above it.
    for (size_t slash = inside.find('/', 3); slash != std::string::npos && !gone; slash = inside.find('/', slash + 1)) {
        std::string folder = inside.substr(0, slash);
        // insert gives true only for a folder not yet known, so known ones cost no call. A refusal
        // is not reported here; the caller's own call for what lies below decides.
        if (madeAbove.insert(Lower(folder)).second)
            Call([&] { return phone.MakeFolder(folder); });
    }
}

void JournalReplay::Write(FileState& file)
{
    if (!file.approved)
        return;
    const PhoneChange& change = *file.change;
    const std::string volume = Lower(VolumeOf(change.path));
    pending[volume] -= change.present.size();
    room[volume] -= std::min(room[volume], std::uint64_t(change.present.size()));
    std::vector<ReplayPhone::File> there;
    // Asked anew: the phone would add the bytes to a file put there since.
    if (!Call([&] { return phone.Namesakes(change.path, there); })) {
        if (!gone)
            Leave(file, ReplayEvent::Kind::NotPutBack);
        return;
    }
    if (!there.empty()) {
        Leave(file, ReplayEvent::Kind::Changed);
        return;
    }
    // The run may have removed these folders, or Unmake may have.
    MakeFoldersAbove(change.path);
    // Two tries as in Call, but with a cleanup that a plain repeat would lack. If the phone goes
    // away midway, the cut file is a start of the old content, which Classify takes as RunsPart.
    for (int attempt = 0; !gone && attempt < 2; ++attempt) {
        if (phone.Write(change.path, change.attributes, change.present)) {
            listed[Lower(change.path)] = {ReplayPhone::File{change.path, change.present.size()}};
            Tell(ReplayEvent::Kind::PutBack, change);
            return;
        }
        gone = !phone.Connected();
        // What the cut write left is this replay's own: it goes before the
        // next try, which would add to it.
        if (!gone && phone.Namesakes(change.path, there) && !there.empty() && !phone.Delete(there.front().path))
            break;
    }
    if (!gone)
        Leave(file, ReplayEvent::Kind::NotPutBack);
}

// Saves the old bytes before the report, so that the event can name the local file.
void JournalReplay::Leave(const FileState& file, ReplayEvent::Kind kind)
{
    const PhoneChange& change = *file.change;
    Tell(kind, change, change.hadFile ? kept.Keep(change.path, change.present) : std::string());
    left = true;
}

// Folders are told with hadFile false, so KeptText adds nothing about lost content to their lines.
void JournalReplay::Tell(ReplayEvent::Kind kind, const PhoneChange& change, const std::string& keptAs)
{
    ReplayEvent event{kind, change.path, change.hadFile && !change.IsFolder(), keptAs, change.present.size()};
    if (report)
        report(event);
}
