#pragma once
#include <string>

// An exclusive lock on a folder for the life of the object; the kernel drops
// it when the holder dies, however it dies.
class FolderLock {
public:
    enum Mode { Wait, Try };
    FolderLock() = default;
    FolderLock(const std::string& folder, Mode mode);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(FolderLock&& other) noexcept;
    bool IsHeld() const { return held_; }

private:
    int descriptor_ = -1;
    bool held_ = false;
};
