#include "file_transaction.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// A new file takes the old one's permissions, else the usual ones.
mode_t ModeFor(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A fresh file of a unique name beside path, kept hidden; its name, or the
// empty text with errno set.
std::string MakeUniqueFile(const std::string& path, const char* kind, int& descriptor) {
    std::string name = FolderOfPath(path) + "." + NameOfPath(path) + kind + "XXXXXX";
    descriptor = ::mkstemp(name.data());
    return descriptor < 0 ? std::string() : name;
}

bool WriteAll(int descriptor, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string NameOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileTransaction::~FileTransaction() {
    if (committed_)
        return;
    for (const Change& change : changes_)
        if (!change.temporary.empty() && !change.done)
            ::unlink(change.temporary.c_str());
}

bool FileTransaction::Fail(const std::string& what, const std::string& path, int error) {
    error_ = what + " \"" + path + "\": " + std::strerror(error);
    return false;
}

bool FileTransaction::Write(const std::string& path, const std::string& bytes) {
    int descriptor = -1;
    const std::string temporary = MakeUniqueFile(path, ".new.", descriptor);
    if (temporary.empty())
        return Fail("Could not write", path, errno);
    const bool written = WriteAll(descriptor, bytes) && ::fchmod(descriptor, ModeFor(path)) == 0;
    const int error = errno;
    if (::close(descriptor) != 0 || !written) {
        const int reported = written ? errno : error;
        ::unlink(temporary.c_str());
        return Fail("Could not write", path, reported);
    }
    changes_.push_back({path, temporary, std::string(), false});
    return true;
}

void FileTransaction::Remove(const std::string& path) {
    changes_.push_back({path, std::string(), std::string(), false});
}

bool FileTransaction::MoveAside(Change& change) {
    if (!Exists(change.path))
        return true;
    int descriptor = -1;
    std::string backup = MakeUniqueFile(change.path, ".old.", descriptor);
    if (backup.empty())
        return Fail("Could not replace", change.path, errno);
    ::close(descriptor);
    if (::rename(change.path.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        ::unlink(backup.c_str());
        return Fail("Could not replace", change.path, error);
    }
    change.backup = backup;
    return true;
}

bool FileTransaction::Commit() {
    for (Change& change : changes_) {
        if (!MoveAside(change)) {
            RollBack();
            return false;
        }
        if (!change.temporary.empty() && ::rename(change.temporary.c_str(), change.path.c_str()) != 0) {
            Fail("Could not replace", change.path, errno);
            RollBack();
            return false;
        }
        change.done = true;
    }
    for (const Change& change : changes_)
        if (!change.backup.empty())
            ::unlink(change.backup.c_str());
    committed_ = true;
    return true;
}

void FileTransaction::RollBack() {
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
        if (change->done && !change->temporary.empty() && change->backup.empty())
            ::unlink(change->path.c_str());
        if (!change->done && !change->temporary.empty())
            ::unlink(change->temporary.c_str());
        if (!change->backup.empty())
            ::rename(change->backup.c_str(), change->path.c_str());
    }
    changes_.clear();
}
