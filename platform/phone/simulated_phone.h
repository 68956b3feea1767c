#pragma once
#include "p2kapi2.h"
#include "phone_folder.h"

#include <cstdint>
#include <string>

// What the simulated phone reads from the environment.
struct PhoneSettings {
    std::string root;
    int64_t quota;
    std::string journal;
    std::string faults;

    static constexpr int64_t kDefaultQuota = 16 * 1024 * 1024;
    static PhoneSettings FromEnvironment();
};

// The file operations of a phone over its folder, with the one current file.
// Callers serialise the calls and check the connection first.
class SimulatedPhone {
public:
    SimulatedPhone() = default;
    ~SimulatedPhone() { CloseCurrent(); }
    SimulatedPhone(const SimulatedPhone&) = delete;
    SimulatedPhone& operator=(const SimulatedPhone&) = delete;

    void Configure(const PhoneSettings& settings);
    const PhoneFolder& Folder() const { return folder; }

    bool Connected() const { return folder.HasEntry("connected"); }
    void Disconnect();
    void CloseCurrent();

    int VolInfo(char* buffer) const;
    int FreeSpace(const char* volume) const;
    int CountEx(const char* pattern);
    int List(PhoneFileRecord* records, int count) const;
    int Create(const char* path);
    int CreateDir(const char* path) const;
    int Close();
    int Read(void* buffer, int count);
    int Write(const void* buffer, int count);
    int SetPointer(int offset);
    int Delete(const char* path);
    int DeleteDir(const char* path) const;
    int SeemRead(int seem, int record, int offset, int count, void* buffer) const;
    int SeemWrite(int seem, int record, int offset, int count, const void* buffer) const;

    static constexpr const char* kAllFiles = "/*";

private:
    static int64_t UsedBytes(const std::string& volumeFolder);

    PhoneFolder folder;
    int64_t quota = PhoneSettings::kDefaultQuota;
    std::string listPattern = kAllFiles;
    int current = -1;
    std::string currentLocal;
    std::string currentVolume;
    int64_t readPosition = 0;
    // Bytes of the current file's volume, counted once when the file is
    // opened and kept up by every write, so a transfer walks the volume once.
    int64_t currentVolumeUsed = 0;
};
