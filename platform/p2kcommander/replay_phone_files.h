#pragma once
#include "journal_replay.h"

// The phone as a replay of a run's journal takes it, over the phone library.
class ReplayPhoneFiles : public ReplayPhone {
public:
    bool Connected() override;
    bool ListVolume(const std::string& volume, std::vector<File>& files) override;
    bool Namesakes(const std::string& path, std::vector<File>& files) override;
    bool Read(const std::string& path, std::uint64_t size, int attributes, std::string& bytes) override;
    bool Delete(const std::string& path) override;
    bool Write(const std::string& path, int attributes, const std::string& bytes) override;
    bool MakeFolder(const std::string& folder) override;
    bool RemoveFolder(const std::string& folder) override;
    std::int64_t FreeSpace(const std::string& volume) override;
};
