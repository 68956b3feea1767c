#include "local_file_replace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kTemporarySuffix[] = ".drovak-new";

ReplaceStepHook stepHook = nullptr;

// Runs a step's hook; false with errno set when it makes the step fail.
bool StepAllowed(ReplaceStep step)
{
    int error = stepHook ? stepHook(step) : 0;
    errno = error;
    return error == 0;
}

std::string SystemReason()
{
    return std::strerror(errno);
}

// The file a write of the path replaces, following links; empty with the
// reason when there is none a rename may replace.
std::string ResolveTarget(const std::string& path, std::string& target, struct stat& existing, bool& exists)
{
    exists = false;
    target = path;
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0)
        return errno == ENOENT ? std::string() : SystemReason();
    if (S_ISLNK(entry.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(path.c_str(), resolved))
            return "it is a link that leads to no file";
        target = resolved;
        if (stat(target.c_str(), &entry) != 0)
            return SystemReason();
    }
    if (!S_ISREG(entry.st_mode))
        return "it is not a regular file";
    if (access(target.c_str(), W_OK) != 0)
        return SystemReason();
    existing = entry;
    exists = true;
    return std::string();
}

// A temporary file of its own beside the target; one a stopped replace left
// behind goes first, anything else there is refused.
int OpenTemporary(const std::string& temporary, mode_t mode)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!StepAllowed(ReplaceStep::Open))
            return -1;
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        struct stat left;
        if (lstat(temporary.c_str(), &left) != 0 || !S_ISREG(left.st_mode) || unlink(temporary.c_str()) != 0) {
            errno = EEXIST;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        if (!StepAllowed(ReplaceStep::Write))
            return false;
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// The rename itself reaches the disk with its folder.
void FlushFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

std::string WriteAndRename(const std::string& temporary, const std::string& target, const std::string& bytes,
                           int fd, const struct stat* existing)
{
    // The new file keeps the permissions of the one it replaces.
    bool written = (!existing || fchmod(fd, existing->st_mode & 07777) == 0) && WriteAll(fd, bytes) &&
                   StepAllowed(ReplaceStep::Flush) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        errno = error;
        return SystemReason();
    }
    if (!StepAllowed(ReplaceStep::Rename) || rename(temporary.c_str(), target.c_str()) != 0)
        return SystemReason();
    FlushFolderOf(target);
    return std::string();
}

}  // namespace

std::string ReplaceLocalFile(const std::string& path, const std::string& bytes)
{
    std::string target;
    struct stat existing;
    bool exists = false;
    std::string refused = ResolveTarget(path, target, existing, exists);
    if (!refused.empty())
        return refused;
    std::string temporary = target + kTemporarySuffix;
    int fd = OpenTemporary(temporary, exists ? existing.st_mode & 07777 : 0666);
    if (fd < 0)
        return SystemReason();
    std::string failed = WriteAndRename(temporary, target, bytes, fd, exists ? &existing : nullptr);
    if (!failed.empty())
        unlink(temporary.c_str());
    return failed;
}

void SetReplaceStepHook(ReplaceStepHook hook)
{
    stepHook = hook;
}
