/*
 * Works out whether the copies of a run fit, by keeping file sizes and free bytes per volume and
 * changing them step by step. Keys are in lower case, so paths differing only in case are one
 * file.
 */
#include "room_plan.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "a" of "/a/mobile/...".
std::string VolumeKey(const std::string& path)
{
    return Lower(path.substr(1, path.find('/', 1) - 1));
}

} // namespace

void RoomPlan::AddPhoneFile(const std::string& path, std::uintmax_t size)
{
    files[Lower(path)] = size;
}

void RoomPlan::SetFree(const std::string& volume, std::uintmax_t bytes)
{
    volumes[Lower(volume)] = bytes;
}

// A volume that was not set starts at 0 free bytes.
std::uintmax_t& RoomPlan::FreeOn(const std::string& path)
{
    return volumes[VolumeKey(path)];
}

void RoomPlan::Remove(const std::string& key, bool folder)
{
    // The closing slash keeps "/a/skin2/x.gif" when "/a/skin" is removed.
    std::string prefix = key.back() == '/' ? key : key + "/";
    for (auto file = files.begin(); file != files.end();) {
        bool gone = folder ? file->first.compare(0, prefix.size(), prefix) == 0 : file->first == key;
        if (!gone) {
            ++file;
            continue;
        }
        FreeOn(file->first) += file->second;
        file = files.erase(file);
    }
}

bool RoomPlan::Apply(const TransferStep& step, std::uintmax_t newSize)
{
    std::string key = Lower(step.phonePath);
    switch (step.kind) {
    case StepKind::MakeFolder:
        return true;
    case StepKind::Remove:
    case StepKind::RemoveFolder:
        Remove(key, step.kind == StepKind::RemoveFolder);
        return true;
    case StepKind::Copy:
        break;
    }
    // The old file's room is given back first: with 10 bytes free, replacing 30 bytes by 35 fits
    // and leaves 5.
    Remove(key, false);
    std::uintmax_t& room = FreeOn(key);
    if (newSize > room) {
        needed = newSize;
        free = room;
        return false;
    }
    room -= newSize;
    files[key] = newSize;
    return true;
}
