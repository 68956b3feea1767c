#pragma once
#include "journal_replay.h"
#include "phone_changes.h"

#include <string>

class CP2KApi;

// The journal file of the manager's phone changes, in the program folder.
std::string PhoneJournalPath();

// A journal of the manager holds only paths the manager changes: below a
// skins or picture folder of a volume, the skin folders themselves, and the
// user menu file.
bool ManagerMayChange(const PhoneChange& change);

// The phone as a replay of the manager's journal takes it: every step
// through the phone layer, logged and paced as every other call.
class ManagerReplayPhone : public ReplayPhone {
public:
    explicit ManagerReplayPhone(CP2KApi& api) : api(api) {}

    bool Connected() override;
    bool ListVolume(const std::string& volume, std::vector<File>& files) override;
    bool Namesakes(const std::string& path, std::vector<File>& files) override;
    bool Read(const std::string& path, std::uint64_t size, int attributes, std::string& bytes) override;
    bool Delete(const std::string& path) override;
    bool Write(const std::string& path, int attributes, const std::string& bytes) override;
    bool MakeFolder(const std::string& folder) override;
    bool RemoveFolder(const std::string& folder) override;
    std::int64_t FreeSpace(const std::string& volume) override;

private:
    // The first most files matching the pattern; count tells how many match.
    bool List(const std::string& pattern, int most, std::vector<File>& files, int& count);

    CP2KApi& api;
};
