#pragma once
#include "command_file.h"

#include <cstdint>
#include <map>
#include <string>

// The phone's free space worked out on paper over a command file's steps, in
// their order, before the first one runs: a copy frees what the file it
// replaces held and takes its own size, "rm" and "rd" free what they delete.
// A run that would not fit is refused whole, so an older install is never
// deleted for one that cannot finish.
class RoomPlan {
public:
    // A file the phone holds now.
    void AddPhoneFile(const std::string& path, std::uintmax_t size);
    // A volume's free bytes now ("a" for "/a").
    void SetFree(const std::string& volume, std::uintmax_t bytes);

    // Takes the step's effect; false when it is a copy of newSize bytes that
    // would not fit (Needed and Free then tell by how much).
    bool Apply(const TransferStep& step, std::uintmax_t newSize);
    std::uintmax_t Needed() const { return needed; }
    std::uintmax_t Free() const { return free; }

private:
    std::uintmax_t& FreeOn(const std::string& path);
    // Frees what the phone holds under the key (a file) or below it (a folder).
    void Remove(const std::string& key, bool folder);

    // By path in lower case: the phone finds names whatever their case.
    std::map<std::string, std::uintmax_t> files;
    std::map<std::string, std::uintmax_t> volumes;
    std::uintmax_t needed = 0;
    std::uintmax_t free = 0;
};
