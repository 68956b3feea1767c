/*
 * Stores a journal of phone changes so that a failed write leaves the earlier journal in place,
 * and reads it back only after checking what was opened. Write fills a temporary file, flushes it,
 * renames it over the path and then flushes the folder. Read takes type, link count, size and
 * bytes from one descriptor and leaves the parsing to ReadJournal. KeptFiles uses the same helpers
 * to store single phone files in a folder of its own. Failed system calls come back as text, false
 * or an empty string.
 */
#include "journal_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "x" gives ".", "/x" gives "/" and "/d/x" gives "/d".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A rename or removal reaches the disk with its folder.
void FlushFolder(const std::string& folder)
{
    // Best effort: the rename or removal has already happened, so a failure here is not passed on
    // to the caller.
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Writes all bytes and puts them on the disk; errno tells why not.
bool WriteAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return fsync(fd) == 0;
}

// A new file that no one else holds: a name left there, a link even, is
// removed first, so that no other file is written through it.
std::string WriteNewFile(const std::string& path, const std::string& bytes)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return std::strerror(errno);
    // O_EXCL makes the open fail if the name has come back since the unlink, instead of opening
    // what lies there.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::strerror(errno);
    bool written = WriteAll(fd, bytes);
    // Saved at once, as the close and unlink below may overwrite errno.
    int reason = errno;
    // A write error can show up only at close, so that counts as a failure too; an earlier reason
    // is kept.
    if (close(fd) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (written)
        return std::string();
    unlink(path.c_str());
    return std::strerror(reason);
}

// False also when the file ends before count bytes have come; the buffer may then be partly
// filled.
bool ReadAll(int fd, char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t n = read(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

// Each folder of the relative path below the base, made when missing;
// false when one is no folder.
bool MakeFoldersBelow(const std::string& base, const std::string& relative)
{
    // For "a/mobile/x.gif" this makes base/a and base/a/mobile; the last name has no slash after
    // it and is left for the file. lstat does not follow links, so a link to a folder counts as no
    // folder.
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        std::string folder = base + "/" + relative.substr(0, slash);
        struct stat info;
        if (mkdir(folder.c_str(), 0700) != 0 &&
            (errno != EEXIST || lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
            return false;
    }
    return true;
}

}  // namespace

JournalFile::JournalFile(std::string path) : path(std::move(path)) {}

bool JournalFile::Exists() const
{
    // lstat looks at the name itself, so a link whose target is gone still counts.
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string JournalFile::Write(const std::vector<PhoneChange>& changes) const
{
    // In the same folder, because rename cannot move a file across file systems.
    const std::string temporary = path + ".new";
    std::string failure = WriteNewFile(temporary, JournalBytes(changes));
    if (!failure.empty())
        return failure;
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        failure = std::strerror(errno);
        unlink(temporary.c_str());
        return failure;
    }
    FlushFolder(FolderOf(path));
    return std::string();
}

JournalFile::Found JournalFile::Read(std::vector<PhoneChange>& changes, std::string& why) const
{
    changes.clear();
    // Not blocking on a pipe put in its place, not following a link.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Found::None;
        why = errno == ELOOP ? "it is a symbolic link" : std::string("it cannot be opened: ") + std::strerror(errno);
        return Found::Unsound;
    }
    // Asked of the descriptor, not the path, so the file checked is the one read even if the name
    // is changed meanwhile.
    struct stat info;
    bool sound = false;
    if (fstat(fd, &info) != 0)
        why = std::string("it cannot be read: ") + std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        why = "it is no regular file";
    else if (info.st_nlink != 1)
        why = "it has more than one link";
    else
        sound = ReadJournal([fd](char* bytes, size_t count) { return ReadAll(fd, bytes, count); },
                            std::uint64_t(info.st_size), changes, why);
    char more;
    // One byte more than its size tells a file that grew meanwhile.
    if (sound && read(fd, &more, 1) != 0) {
        // A failed read ends here too, since -1 is not 0. The changes already parsed are dropped,
        // so the caller gets none from an unsound journal.
        changes.clear();
        why = "it changed while it was read";
        sound = false;
    }
    close(fd);
    return sound ? Found::Read : Found::Unsound;
}

bool JournalFile::Remove() const
{
    // A journal already gone counts as removed.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    FlushFolder(FolderOf(path));
    return true;
}

std::string JournalFile::SetAside(const std::string& suffix) const
{
    for (int n = 0; n < 1000; ++n) {
        // Tries the plain suffix first, then ".1" up to ".999".
        std::string aside = path + suffix + (n ? "." + std::to_string(n) : std::string());
        // RENAME_NOREPLACE tests and takes the name in one step; a separate test would leave time
        // for another file to appear and be overwritten. Only a taken name leads to the next try.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            FlushFolder(FolderOf(path));
            return aside;
        }
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

KeptFiles::KeptFiles(std::string journalPath) : journalPath(std::move(journalPath)) {}

std::string KeptFiles::Keep(const std::string& phonePath, const std::string& bytes)
{
    // Phone paths of a journal are plain: "/v/name/...", no "..".
    if (!IsJournalPath(phonePath, false))
        return std::string();
    // Made once and remembered, so later files of this object share the folder. mkdtemp writes the
    // final name over the X's in pattern.
    if (folder.empty()) {
        std::string pattern = journalPath + ".not-put-back-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            return std::string();
        folder = pattern;
    }
    std::string relative = phonePath.substr(1);
    // phonePath brings its own leading '/', so none is added. Keeping the same phone path again
    // replaces the earlier copy.
    std::string local = folder + phonePath;
    if (!MakeFoldersBelow(folder, relative) || !WriteNewFile(local, bytes).empty())
        return std::string();
    FlushFolder(FolderOf(local));
    return local;
}
