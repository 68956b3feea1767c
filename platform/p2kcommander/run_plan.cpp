/*
 * Plays a command file's steps against maps of the phone's files, folders and free room, changing
 * nothing but memory. What the phone holds is entered first with AddPhoneFile, AddPhoneFolder and
 * SetFree; then Apply takes the steps in order, so that each sees what the earlier ones left.
 * Paths become lower-case keys before they are looked up. Cover notes once what a path held before
 * the run, and Keep adds up the bytes the journal must carry. Once a step gives a reason to
 * refuse, the maps may be half changed and the plan is of no further use.
 */
#include "run_plan.h"

#include "phone_changes.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text)
{
    // tolower is undefined for a negative char, so each byte goes in as an unsigned one.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "a" of "/a/mobile/...".
std::string VolumeKey(const std::string& path)
{
    // The path must start with '/': in "/a/mobile" the second '/' is at 2, so one byte from 1 is
    // taken. For "/a" none is found and the rest of the path is the volume.
    return Lower(path.substr(1, path.find('/', 1) - 1));
}

// A folder's path without the '/' it may end with.
std::string FolderKey(const std::string& path)
{
    return Lower(WithoutSlash(path));
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void RunPlan::AddPhoneFile(const std::string& path, std::uintmax_t size)
{
    std::string key = Lower(path);
    // The first file under a key stays in the map; a second one is noted in twins, and a later
    // step on that key is refused.
    auto [file, added] = files.emplace(key, File{path, size});
    if (!added)
        twins.emplace(key, "the phone holds " + file->second.path + " and " + path + ", one name in two cases");
    before.emplace(key, File{path, size});
}

void RunPlan::AddPhoneFolder(const std::string& path)
{
    std::string key = FolderKey(path);
    folders.insert(key);
    foldersBefore.emplace(key, WithoutSlash(path));
}

void RunPlan::SetFree(const std::string& volume, std::int64_t bytes)
{
    // A volume told as 0 gains nothing from deletes, while one told as -10 does: freeing 36 bytes
    // there gives 26.
    volumes[Lower(volume)] = Room{bytes, bytes != 0};
}

RunPlan::Room& RunPlan::RoomOn(const std::string& path)
{
    return volumes[VolumeKey(path)];
}

std::string RunPlan::Apply(const TransferStep& step, std::uintmax_t newSize)
{
    PlannedStep planned;
    std::string reason;
    switch (step.kind) {
    case StepKind::MakeFolder:
        ApplyMakeFolder(FolderKey(step.phonePath), step.phonePath);
        break;
    case StepKind::Copy:
        reason = ApplyCopy(Lower(step.phonePath), step.phonePath, newSize, planned);
        break;
    case StepKind::Remove:
        reason = ApplyRemove(Lower(step.phonePath), planned);
        break;
    case StepKind::RemoveFolder:
        reason = ApplyRemoveFolder(FolderKey(step.phonePath), step.phonePath, planned);
        break;
    }
    // Taken after the step's own changes are in, so a step that fails half-way has them put back
    // too: "md" of a new folder, then a copy to a new file, give 1 and 2.
    planned.changesReached = changes.size();
    steps.push_back(planned);
    return reason;
}

void RunPlan::ApplyMakeFolder(const std::string& key, const std::string& path)
{
    // The '/' keeps a folder's entry in covered apart from that of a file with the same key.
    const std::string prefix = key + "/";
    // One the phone held, empty or not, is its own and stays when the run
    // is put back.
    if (!foldersBefore.count(key) && covered.insert(prefix).second) {
        PlannedChange made;
        made.change.path = path;
        made.change.kind = PhoneChange::Kind::MadeFolder;
        changes.push_back(made);
        madeByRun.insert(key);
    }
    folders.insert(key);
}

std::string RunPlan::ApplyCopy(const std::string& key, const std::string& path, std::uintmax_t newSize,
                               PlannedStep& step)
{
    std::string reason = Twins(key);
    if (reason.empty())
        reason = Cover(key, path);
    // The new file's bytes count at each copy, even when an earlier step has covered the path.
    if (reason.empty())
        reason = Keep(newSize);
    if (!reason.empty())
        return reason;
    // Cover has entered the key by now; a second copy to the same path gets the index of the first
    // one's change.
    step.writes = changeOf[key];
    // The old file must go before the room is compared: with 3002 bytes free, replacing 7 bytes by
    // 9 leaves 3000.
    Delete(key);
    Room& room = RoomOn(key);
    if (std::int64_t(newSize) > room.free)
        return "not enough room on the phone: " + std::to_string(newSize) + " bytes needed, " +
               std::to_string(room.free) + " free";
    room.free -= std::int64_t(newSize);
    files[key] = File{path, newSize};
    return std::string();
}

std::string RunPlan::ApplyRemove(const std::string& key, PlannedStep& step)
{
    auto file = files.find(key);
    // A file that is not there is no reason to refuse: the step gets no deletes and the plan no
    // change.
    if (file == files.end())
        return std::string();
    std::string reason = Twins(key);
    if (reason.empty())
        reason = Cover(key, file->second.path);
    if (!reason.empty())
        return reason;
    step.deletes.push_back(file->second.path);
    Delete(key);
    return std::string();
}

// "rd" removes a skin's folder with its files; a skin folder never holds a
// folder, and one that does is no skin's: refused before anything goes.
std::string RunPlan::ApplyRemoveFolder(const std::string& key, const std::string& path, PlannedStep& step)
{
    const std::string prefix = key + "/";
    if (HoldsFolder(prefix))
        return "the folder holds folders (rd removes a folder with its files only)";
    // Names are gathered first, as ApplyRemove erases from files and would pull the entry from
    // under a loop over it.
    std::vector<std::string> inside;
    for (const auto& [name, file] : files)
        if (StartsWith(name, prefix))
            inside.push_back(name);
    for (const std::string& name : inside) {
        std::string reason = ApplyRemove(name, step);
        if (!reason.empty())
            return reason;
    }
    folders.erase(key);
    // One the run made goes with the run's other changes; one the phone
    // held comes back when they are put back.
    if (!madeByRun.count(key) && removedByRun.insert(key).second) {
        PlannedChange removed;
        removed.change.path = PhoneName(key, path);
        removed.change.kind = PhoneChange::Kind::RemovedFolder;
        changes.push_back(removed);
    }
    return std::string();
}

bool RunPlan::HoldsFolder(const std::string& prefix) const
{
    // Names that start with the prefix sort together from lower_bound on, so one look tells. The
    // prefix ends in '/', so the folder itself does not count.
    auto below = folders.lower_bound(prefix);
    return below != folders.end() && StartsWith(*below, prefix);
}

std::string RunPlan::PhoneName(const std::string& key, const std::string& path) const
{
    auto held = foldersBefore.find(key);
    if (held != foldersBefore.end())
        return held->second;
    return WithoutSlash(path);
}

std::string RunPlan::Cover(const std::string& key, const std::string& path)
{
    // Only the first touch tells what the phone held; after it the path may hold the run's own
    // bytes.
    if (!covered.insert(key).second)
        return std::string();
    PlannedChange planned;
    auto old = before.find(key);
    planned.change.path = old == before.end() ? path : old->second.path;
    planned.change.hadFile = old != before.end();
    planned.size = planned.change.hadFile ? old->second.size : 0;
    std::string reason = Keep(planned.size);
    if (!reason.empty())
        return reason;
    changeOf[key] = changes.size();
    changes.push_back(planned);
    return std::string();
}

std::string RunPlan::Keep(std::uintmax_t bytes)
{
    // The sum grows and is never taken back: replacing 36 bytes by 3 adds 39.
    kept += bytes;
    if (kept <= kJournalBytesMax)
        return std::string();
    return "the run replaces, deletes or writes more than the " + std::to_string(kJournalBytesMax) +
           " bytes of phone files that can be kept to put them back";
}

void RunPlan::Delete(const std::string& key)
{
    auto file = files.find(key);
    if (file == files.end())
        return;
    Room& room = RoomOn(key);
    if (room.countsFreed)
        room.free += std::int64_t(file->second.size);
    files.erase(file);
}

std::string RunPlan::Twins(const std::string& key) const
{
    // Either file of such twins (made by hand only) is taken for the
    // other: neither could be replaced or put back alone.
    auto twin = twins.find(key);
    return twin == twins.end() ? std::string() : twin->second;
}
