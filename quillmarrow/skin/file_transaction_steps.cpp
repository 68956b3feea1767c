/*
 * Runs the disk operations of a file transaction as thin wrappers over POSIX calls, each asking
 * one process-wide hook for leave first. When the hook returns an errno value, the wrapper fails
 * before touching the disk, just as if the system call had failed. Callers build their messages
 * from errno, so the wrappers that close a handle after the deciding call restore errno
 * afterwards.
 */
#include "file_transaction_steps.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace file_steps {

namespace {

Hook& CurrentHook() {
    static Hook hook;
    return hook;
}

// False, with errno set, when the test's hook fails the step.
bool Allowed(const char* step) {
    const Hook& hook = CurrentHook();
    if (!hook)
        return true;
    const int error = hook(step);
    errno = error;
    return error == 0;
}

}  // namespace

void SetHook(Hook hook) {
    CurrentHook() = std::move(hook);
}

int CreateNew(const std::string& path, mode_t mode) {
    if (!Allowed("create"))
        return -1;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

// The hook is asked once for the whole buffer, not for each write call. On failure part of the
// bytes may already be in the file.
bool WriteAll(int descriptor, const std::string& bytes) {
    if (!Allowed("write"))
        return false;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        // A signal that interrupts the call before any byte is written is no failure; a short
        // write simply goes round again with the rest.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool Sync(int descriptor) {
    return Allowed("sync") && ::fsync(descriptor) == 0;
}

bool Rename(const std::string& from, const std::string& to) {
    return Allowed("rename") && ::rename(from.c_str(), to.c_str()) == 0;
}

bool Unlink(const std::string& path) {
    // ENOENT passes so that a removal can be repeated after an earlier run was cut off.
    return Allowed("unlink") && (::unlink(path.c_str()) == 0 || errno == ENOENT);
}

bool SyncFolder(const std::string& folder) {
    if (!Allowed("sync folder"))
        return false;
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Some file systems cannot sync a folder (EINVAL); their renames are
    // as durable as they get.
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return synced;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    if (!Allowed("list"))
        return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0;
}

}  // namespace file_steps
