#pragma once
#include "journal_file.h"
#include "phone_changes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// What a replay needs of the phone; the manager's phone layer and the
// file-transfer program each give it over the phone library.
class ReplayPhone {
public:
    struct File {
        std::string path;
        std::uint64_t size = 0;
    };
    virtual ~ReplayPhone() = default;

    virtual bool Connected() = 0;
    // Every file of the volume ("/a/"); false when the phone does not list
    // them all.
    virtual bool ListVolume(const std::string& volume, std::vector<File>& files) = 0;
    // The files named as the path in any case; false when the phone could
    // not list them.
    virtual bool Namesakes(const std::string& path, std::vector<File>& files) = 0;
    // The whole file of that size; false when it could not be read so.
    virtual bool Read(const std::string& path, std::uint64_t size, int attributes, std::string& bytes) = 0;
    virtual bool Delete(const std::string& path) = 0;
    // Creates the file, which the phone does not hold, with the bytes;
    // false when they are not all there.
    virtual bool Write(const std::string& path, int attributes, const std::string& bytes) = 0;
    // True for a folder that is there already.
    virtual bool MakeFolder(const std::string& folder) = 0;
    // Removes an empty folder.
    virtual bool RemoveFolder(const std::string& folder) = 0;
    // Free bytes of the volume ("/a/"); negative when the phone does not tell.
    virtual std::int64_t FreeSpace(const std::string& volume) = 0;
};

// What a replay did at one path, or left there, for the program to tell.
struct ReplayEvent {
    enum class Kind {
        PutBack,     // the file the run replaced or deleted is back
        Removed,     // a file the run made is gone
        Changed,     // another program wrote there since the run: left as it is
        NoRoom,      // the old file does not fit: what is there stays
        NotPutBack,  // the phone refused, or could not be read
    };
    Kind kind;
    std::string path;
    // The path held a file before the run, whose bytes are kept in keptAs
    // (empty when they could not be written) when the path holds them no more.
    bool hadFile = false;
    std::string keptAs;
    std::uint64_t size = 0;

    // Told in red: the path is not as it was before the run.
    bool Left() const { return kind != Kind::PutBack && kind != Kind::Removed; }
};

// The event as a line of the log or of the output.
std::string ReplayEventText(const ReplayEvent& event);

// Puts the phone back as it was before a run, from what the run's journal
// holds, and only where the phone holds what the run did: at each path the
// file the run wrote there, a start of it (a write that was cut), the old
// file or a start of it (a put back that was cut), or nothing. Anything else
// was written by someone else since: it stays, and the old file's bytes go
// to a local file named in the report.
//
// Nothing is deleted before there is room for what comes back: files the
// run made go first, then each old file that comes back takes the place of
// what the run left there only when the volume has room for it, folders the
// run made go when empty, folders it removed come back in the case they had,
// and the old files are written last, each onto a path that holds nothing.
//
// The replay goes one step at a time, so that a window can keep answering
// and show how far it is. A phone that goes away stops it: the journal then
// stays to be played again from the start, which finds what this replay
// put back already in place.
class JournalReplay {
public:
    JournalReplay(ReplayPhone& phone, std::vector<PhoneChange> changes, KeptFiles& kept,
                  std::function<void(const ReplayEvent&)> report);

    // Takes the next step; false when none is left.
    bool Step();
    // Plays every step.
    void Run();

    size_t StepsDone() const { return done; }
    size_t StepsTotal() const { return total; }

    enum class Outcome { Whole, PhoneGone, NotAll };
    // What the replay ended in, once Step gave false.
    Outcome Result() const;

private:
    enum class Phase { List, Inspect, Approve, Unmake, Remake, Write, End };
    // What the phone holds at a file's path.
    enum class Holds { Nothing, Old, OldInOtherCase, RunsPart, Other, Unknown };
    struct FileState {
        explicit FileState(const PhoneChange* change) : change(change) {}
        const PhoneChange* change;
        Holds holds = Holds::Nothing;
        ReplayPhone::File held;
        bool approved = false;
    };

    void List();
    void Inspect(FileState& file);
    void Approve(FileState& file);
    void Unmake(const PhoneChange& folder);
    void Remake(const PhoneChange& folder);
    void Write(FileState& file);

    Holds Classify(const PhoneChange& change, const std::vector<ReplayPhone::File>& held, std::string& bytes);
    bool Lookup(const std::string& path, std::vector<ReplayPhone::File>& files);
    void Forget(const std::string& path);
    void MakeFoldersAbove(const std::string& path);
    // Tries a call once more while the phone is there; false when it failed
    // both times or the phone is gone (the replay then stops).
    bool Call(const std::function<bool()>& call);
    void Leave(const FileState& file, ReplayEvent::Kind kind);
    void Tell(ReplayEvent::Kind kind, const PhoneChange& change, const std::string& keptAs = std::string());
    void Advance(Phase next);

    ReplayPhone& phone;
    std::vector<PhoneChange> changes;
    KeptFiles& kept;
    std::function<void(const ReplayEvent&)> report;

    std::vector<FileState> files;
    std::vector<const PhoneChange*> madeFolders;
    std::vector<const PhoneChange*> removedFolders;
    Phase phase = Phase::List;
    size_t index = 0;
    size_t done = 0;
    size_t total = 0;
    bool gone = false;
    bool left = false;
    // The files of each volume listed at the start, by path in lower case,
    // kept up with the replay's own changes; a volume not listed whole is
    // asked path by path.
    std::set<std::string> listedVolumes;
    std::map<std::string, std::vector<ReplayPhone::File>> listed;
    // The free bytes of each volume, asked once and kept up with the
    // replay's own changes, and those the approved old files will take.
    std::map<std::string, std::uint64_t> room;
    std::map<std::string, std::uint64_t> pending;
    // Folders known to be there, in lower case.
    std::set<std::string> madeAbove;
};
