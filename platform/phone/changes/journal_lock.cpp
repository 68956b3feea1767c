#include "journal_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

JournalLock::Result JournalLock::Take(const std::string& journalPath, bool wait, std::string& why)
{
    Release();
    const std::string path = PathOf(journalPath);
    // Not following a link, not waiting on a pipe put in its place.
    int file = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (file < 0) {
        why = std::strerror(errno);
        return Result::Failed;
    }
    struct stat info;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "no regular file";
        close(file);
        return Result::Failed;
    }
    int locked;
    while ((locked = flock(file, LOCK_EX | (wait ? 0 : LOCK_NB))) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        int reason = errno;
        close(file);
        if (reason == EWOULDBLOCK)
            return Result::Held;
        why = std::strerror(reason);
        return Result::Failed;
    }
    fd = file;
    return Result::Taken;
}

void JournalLock::Release()
{
    if (fd < 0)
        return;
    // Closing the last descriptor of the open file lets the lock go.
    close(fd);
    fd = -1;
}
