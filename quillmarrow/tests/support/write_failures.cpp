#include "write_failures.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// Sets or clears the folder's immutable flag; false when the file system
// or the process's rights do not allow it.
bool SetImmutable(const std::string& folder, bool on) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(descriptor);
    return done;
}

}  // namespace

ScopedReadOnlyFolder::ScopedReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    ::chmod(folder_.c_str(), 0555);
    if (::geteuid() == 0)
        ok_ = immutable_ = SetImmutable(folder_, true);
    else
        ok_ = true;
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder() {
    if (immutable_)
        SetImmutable(folder_, false);
    ::chmod(folder_.c_str(), 0755);
}
