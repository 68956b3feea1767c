/*
 * Takes an flock on an open folder descriptor and drops it by closing that descriptor.
 */
#include "folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

FolderLock::FolderLock(const std::string& folder, Mode mode)
    : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (descriptor_ < 0)
        return;
    int result = 0;
    // Only a signal repeats the call; in Try mode a lock held elsewhere ends the loop with held_
    // false.
    while ((result = ::flock(descriptor_, mode == Wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    held_ = result == 0;
}

FolderLock::~FolderLock() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    // The lock held so far passes to other and lasts until that object is destroyed.
    std::swap(descriptor_, other.descriptor_);
    std::swap(held_, other.held_);
    return *this;
}
