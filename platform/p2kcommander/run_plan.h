#pragma once
#include "command_file.h"
#include "phone_changes.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// A phone file the run will replace or delete, a file or folder it will
// create, or a folder it will remove; what the phone held there is read
// before the first step.
struct PlannedChange {
    PhoneChange change;
    // Of the file the phone holds there before the run.
    std::uintmax_t size = 0;
};

// A step as the plan sees it.
struct PlannedStep {
    // The phone files an "rm" or "rd" deletes, as the phone names them.
    std::vector<std::string> deletes;
    // How many of the plan's changes the run has reached once this step
    // has run or failed: what a failure here must put back.
    size_t changesReached = 0;
    // The change of the path a copy writes.
    size_t writes = 0;
};

// The phone worked out on paper over a command file's steps, in their
// order, before the first one runs: what room each copy finds, what every
// step replaces, deletes or creates, and whether a step is to be refused.
// A copy frees what the file it replaces held and takes its own size; "rm"
// and "rd" free what they delete. A run refused here leaves the phone as it
// was, so an older install is never deleted for one that cannot finish.
class RunPlan {
public:
    // A file the phone holds now.
    void AddPhoneFile(const std::string& path, std::uintmax_t size);
    // A folder the phone holds now, its path ending in "/".
    void AddPhoneFolder(const std::string& path);
    // A volume's free bytes now ("a" for "/a"), as the phone tells them:
    // below 0 on a volume over its quota. A phone that tells 0 may be over
    // it by any amount, so what the run frees there is not counted on.
    void SetFree(const std::string& volume, std::int64_t bytes);

    // Takes the step's effect, newSize being the size of a copy's file; the
    // reason to refuse the run when the step could not be done whole or put
    // back. What the run writes and what it keeps of the phone's files to
    // put them back must fit one journal.
    std::string Apply(const TransferStep& step, std::uintmax_t newSize);

    // In the order the run first reaches them.
    const std::vector<PlannedChange>& Changes() const { return changes; }
    const std::vector<PlannedStep>& Steps() const { return steps; }

private:
    struct File {
        std::string path;
        std::uintmax_t size = 0;
    };

    std::string ApplyCopy(const std::string& key, const std::string& path, std::uintmax_t newSize, PlannedStep& step);
    std::string ApplyRemove(const std::string& key, PlannedStep& step);
    std::string ApplyRemoveFolder(const std::string& key, const std::string& path, PlannedStep& step);
    void ApplyMakeFolder(const std::string& key, const std::string& path);
    // What the phone holds at the key enters the plan's changes once; the
    // reason to refuse when it cannot be kept.
    std::string Cover(const std::string& key, const std::string& path);
    // The bytes a journal keeps of the run, with these more; the reason to
    // refuse when they are too many.
    std::string Keep(std::uintmax_t bytes);
    // The folder as the phone named it before the run, when it held it.
    std::string PhoneName(const std::string& key, const std::string& path) const;
    void Delete(const std::string& key);
    std::string Twins(const std::string& key) const;
    struct Room {
        std::int64_t free = 0;
        bool countsFreed = true;
    };

    Room& RoomOn(const std::string& path);
    // Whether the phone holds a folder below the prefix at this point of the run.
    bool HoldsFolder(const std::string& prefix) const;

    // By path in lower case: the phone finds names whatever their case.
    std::map<std::string, File> before;
    std::map<std::string, File> files;
    // Two files the phone holds under one name in two cases, by that name.
    std::map<std::string, std::string> twins;
    std::map<std::string, Room> volumes;
    std::set<std::string> covered;
    std::map<std::string, size_t> changeOf;
    std::set<std::string> madeByRun;
    std::set<std::string> removedByRun;
    std::uintmax_t kept = 0;
    // The folders the phone holds at this point of the run, that it held
    // before and that the run makes, without their last "/".
    std::set<std::string> folders;
    // The folders the phone held before the run, as it names them.
    std::map<std::string, std::string> foldersBefore;
    std::vector<PlannedChange> changes;
    std::vector<PlannedStep> steps;
};
