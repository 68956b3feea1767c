/*
 * Claims numbered slots by locking files. TakeFirstFree gives up any slot already held, checks the
 * folder, then tries the files from 0 upward and keeps the descriptor of the first one it can
 * lock. The lock lasts as long as that descriptor, so Release only has to close it. Lock files
 * stay on disk afterwards: a slot is taken through the lock, not through the file's existence.
 */
#include "instance_slots.h"

#include <wx/utils.h>

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder that only this user can write, so nobody else can plant or hold
// our lock files. Refuses symbolic links and folders of other users.
bool EnsurePrivateFolder(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // A folder that already exists is accepted here and judged by the checks below.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    // lstat does not follow a link, so a link fails the directory test. Mask 022 refuses write
    // access for group or others: 0755 passes, 0775 does not.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 022) == 0;
}

int OpenLockFile(const std::string& path)
{
    // O_CLOEXEC keeps the descriptor out of programs started from here, which would otherwise hold
    // the lock on after this process ends.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

InstanceSlots::InstanceSlots(const wxString& slotFolder, const wxString& slotName)
    : folder(slotFolder), name(slotName)
{
    if (!folder.empty() && !folder.EndsWith("/"))
        folder += "/";
}

InstanceSlots::~InstanceSlots()
{
    Release();
}

wxString InstanceSlots::DefaultFolder(const wxString& appName)
{
    wxString runtime;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && runtime.StartsWith("/")) {
        if (!runtime.EndsWith("/"))
            runtime += "/";
        return runtime + appName + "/";
    }
    return wxString::Format("/tmp/%s-%lu/", appName, static_cast<unsigned long>(::getuid()));
}

std::string InstanceSlots::LockPath(int n) const
{
    return std::string((folder + name + wxString::Format("%d", n)).fn_str());
}

int InstanceSlots::TakeFirstFree(int count)
{
    Release();
    std::string base(folder.fn_str());
    // With a trailing slash, lstat would follow a symbolic link and the check for links would miss
    // it.
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    if (!EnsurePrivateFolder(base))
        return -1;
    for (int n = 0; n < count; ++n) {
        int fd = OpenLockFile(LockPath(n));
        if (fd < 0)
            continue;
        // LOCK_NB makes a held lock fail at once, so the loop moves on to the next number instead
        // of waiting.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            slot = n;
            descriptor = fd;
            return n;
        }
        ::close(fd);
    }
    return -1;
}

bool InstanceSlots::IsTaken(int n) const
{
    int fd = ::open(LockPath(n).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A slot whose file is absent or cannot be opened counts as free.
    if (fd < 0)
        return false;
    // A fresh descriptor conflicts with every holder, this object's own too.
    bool taken = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

void InstanceSlots::Release()
{
    if (descriptor >= 0)
        ::close(descriptor);
    // Resetting both fields makes a second Release harmless, as when the destructor follows an
    // explicit call.
    descriptor = -1;
    slot = -1;
}
