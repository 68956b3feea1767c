#include "run_journal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The phone files a run keeps, with room for the paths and lengths beside them.
constexpr off_t kJournalBytesMax = off_t(2 * kJournalKeptBytesMax);

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// A rename or removal reaches the disk with its folder.
void FlushFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

std::string RunJournalPath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    // A relative XDG_STATE_HOME counts as unset, as freedesktop asks.
    if (state && state[0] == '/')
        folder = state;
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/state";
    else
        return std::string();
    return folder + "/p2kcommander/phone.journal";
}

bool RunJournalExists()
{
    std::string path = RunJournalPath();
    struct stat entry;
    return !path.empty() && lstat(path.c_str(), &entry) == 0;
}

std::string WriteRunJournal(const std::vector<PhoneChange>& changes)
{
    const std::string path = RunJournalPath();
    if (path.empty())
        return "neither XDG_STATE_HOME nor HOME is set";
    std::error_code error;
    std::filesystem::create_directories(FolderOf(path), error);
    if (error)
        return error.message();
    // Written beside it and renamed over it: a journal is whole or not there.
    const std::string temporary = path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!file) {
        int reason = errno;
        if (fd >= 0)
            close(fd);
        return std::strerror(reason);
    }
    const std::string bytes = JournalBytes(changes);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 &&
                   fsync(fd) == 0;
    int reason = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        reason = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        return std::strerror(reason);
    }
    FlushFolder(FolderOf(path));
    return std::string();
}

JournalFound ReadRunJournal(std::vector<PhoneChange>& changes)
{
    changes.clear();
    const std::string path = RunJournalPath();
    if (path.empty())
        return JournalFound::None;
    // Not blocking on a FIFO put in its place, not following a link.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? JournalFound::None : JournalFound::Unreadable;
    struct stat info;
    std::FILE* file = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kJournalBytesMax
                          ? fdopen(fd, "rb")
                          : nullptr;
    if (!file) {
        close(fd);
        return JournalFound::Unreadable;
    }
    // One byte more than the size tells a file that grew meanwhile.
    std::string bytes(size_t(info.st_size) + 1, '\0');
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
    bool read = !std::ferror(file) && bytes.size() == size_t(info.st_size);
    std::fclose(file);
    return read && ReadJournal(bytes, changes) ? JournalFound::Read : JournalFound::Unreadable;
}

bool RemoveRunJournal()
{
    const std::string path = RunJournalPath();
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    FlushFolder(FolderOf(path));
    return true;
}

std::string SetRunJournalAside(const std::string& suffix)
{
    const std::string path = RunJournalPath();
    const std::string aside = path + suffix;
    if (rename(path.c_str(), aside.c_str()) != 0)
        return std::string();
    FlushFolder(FolderOf(path));
    return aside;
}
