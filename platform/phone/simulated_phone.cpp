/*
 * Carries out a phone's file calls on a local folder: PhoneFolder resolves the paths and POSIX
 * calls move the bytes. At most one file is current; Create opens it, and Read, Write and
 * SetPointer then work on it until it is closed or replaced. Reads follow a position kept in the
 * object, while writes go to the end of the file. List uses the pattern stored by the latest
 * CountEx, so the count comes first. Seem records do not touch the current file: each call opens
 * and closes its own descriptor.
 */
#include "simulated_phone.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Empty when neither variable is set; PhoneFolder then finds no volume and refuses every path.
std::string DefaultRoot()
{
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty()) {
        std::string home = Environment("HOME");
        if (home.empty())
            return std::string();
        data = home + "/.local/share";
    }
    return data + "/p2kphone";
}

// A pattern ending in "/" lists folders: no file's path ends so.
bool ListsFolders(const std::string& pattern)
{
    return !pattern.empty() && pattern.back() == '/';
}

int64_t ReadQuota(const std::string& text)
{
    // Eighteen digits stay below the int64_t limit, so strtoll cannot overflow. Signs, spaces and
    // units fall back to the default, while "0" is a valid quota.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return PhoneSettings::kDefaultQuota;
    return std::strtoll(text.c_str(), nullptr, 10);
}

// True with done below count means the file ended early; only a read error gives false. pread
// leaves the descriptor's own offset alone.
bool ReadFully(int fd, char* buffer, size_t count, int64_t offset, size_t& done)
{
    done = 0;
    while (done < count) {
        ssize_t n = pread(fd, buffer + done, count - done, offset + int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return true;
}

bool WriteFully(int fd, const char* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress counts as a failure, or the loop could run forever. Part
        // of the data may already be in the file by then.
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

PhoneSettings PhoneSettings::FromEnvironment()
{
    PhoneSettings settings;
    settings.root = Environment("P2K_PHONE_ROOT");
    if (settings.root.empty())
        settings.root = DefaultRoot();
    // Paths are built as root + "/" + name, so closing slashes go: "/data//" becomes "/data". A
    // lone "/" is kept, since an empty root means no phone.
    while (settings.root.size() > 1 && settings.root.back() == '/')
        settings.root.pop_back();
    settings.quota = ReadQuota(Environment("P2K_PHONE_QUOTA"));
    settings.journal = Environment("P2K_PHONE_JOURNAL");
    settings.faults = Environment("P2K_PHONE_FAIL");
    return settings;
}

void SimulatedPhone::Configure(const PhoneSettings& settings)
{
    // The current file belongs to the old folder, so it is closed before the folder changes.
    CloseCurrent();
    folder = PhoneFolder(settings.root);
    quota = settings.quota;
    listPattern = kAllFiles;
}

void SimulatedPhone::Disconnect()
{
    CloseCurrent();
    // Connected() looks for this entry, so removing it is what ends the connection.
    folder.RemoveEntry("connected");
}

// May be called when nothing is open. Clearing currentLocal matters to Delete, which compares it
// with the path to be removed.
void SimulatedPhone::CloseCurrent()
{
    if (current >= 0)
        close(current);
    current = -1;
    currentLocal.clear();
    currentVolume.clear();
    readPosition = 0;
    currentVolumeUsed = 0;
}

int64_t SimulatedPhone::UsedBytes(const std::string& volumeFolder)
{
    return int64_t(std::min<uint64_t>(PhoneFolder::BytesBelow(volumeFolder), INT64_MAX));
}

int SimulatedPhone::VolInfo(char* buffer) const
{
    if (!buffer)
        return -1;
    std::string list;
    int count = 0;
    for (const std::string& volume : folder.Volumes()) {
        std::string entry = (count ? std::string(1, char(P2K_VOLUME_SEPARATOR)) : std::string()) + "/" + volume;
        // The >= keeps a byte for the closing zero. Volumes that no longer fit are left out of
        // both the text and the count, so the two agree.
        if (list.size() + entry.size() >= P2K_VOLUME_LIST_MAX)
            break;
        list += entry;
        ++count;
    }
    std::memcpy(buffer, list.c_str(), list.size() + 1);
    return count;
}

int SimulatedPhone::FreeSpace(const char* volume) const
{
    std::string local = folder.VolumeFolder(volume);
    if (local.empty())
        return -1;
    // Every volume has the whole quota to itself. A volume already above it reports 0, and more
    // than an int can hold is reported as INT_MAX.
    return int(std::min<int64_t>(std::max<int64_t>(quota - UsedBytes(local), 0), INT_MAX));
}

int SimulatedPhone::CountEx(const char* pattern)
{
    if (!pattern)
        return -1;
    // Stored even when nothing matches, because List filters by it afterwards.
    listPattern = pattern;
    int count = 0;
    for (const PhoneFolder::ListedFile& file : folder.Files(ListsFolders(listPattern)))
        if (PhonePathMatches(pattern, file.phonePath.c_str()) && count < INT_MAX)
            ++count;
    return count;
}

// Walks the folder again instead of reusing the count, so files may have come or gone since
// CountEx.
int SimulatedPhone::List(PhoneFileRecord* records, int count) const
{
    if (count <= 0)
        return 0;
    if (!records)
        return -1;
    int written = 0;
    for (const PhoneFolder::ListedFile& file : folder.Files(ListsFolders(listPattern))) {
        if (written == count)
            break;
        if (!PhonePathMatches(listPattern.c_str(), file.phonePath.c_str()))
            continue;
        PhoneFileRecord& record = records[written++];
        std::memset(&record, 0, sizeof record);
        record.size = uint32_t(std::min<uint64_t>(file.size, UINT32_MAX));
        // Files() leaves out paths of P2K_PATH_MAX bytes or more, so the copy with its closing
        // zero takes at most P2K_PATH_MAX bytes.
        std::memcpy(record.path, file.phonePath.c_str(), file.phonePath.size() + 1);
    }
    // Clears the records left over when fewer files match than the caller asked for.
    std::memset(records + written, 0, sizeof(PhoneFileRecord) * size_t(count - written));
    return written;
}

int SimulatedPhone::Create(const char* path)
{
    // The previous file is closed first, so it is gone even when this call fails.
    CloseCurrent();
    PhoneFolder::Location where;
    if (!folder.Locate(path, where) || where.kind == PhoneFolder::Kind::Folder)
        return -1;
    // An existing file is opened without truncation, so later writes extend it. For a missing one,
    // O_EXCL makes the open fail if the name has appeared since Locate looked, and O_NOFOLLOW
    // refuses a link put there meanwhile.
    int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (where.kind == PhoneFolder::Kind::Missing ? O_CREAT | O_EXCL : 0);
    int fd = open(where.local.c_str(), flags, 0644);
    if (fd < 0)
        return -1;
    current = fd;
    currentLocal = where.local;
    currentVolume = where.volumeFolder;
    readPosition = 0;
    currentVolumeUsed = UsedBytes(currentVolume);
    return 0;
}

int SimulatedPhone::CreateDir(const char* path) const
{
    PhoneFolder::Location where;
    // A folder that already exists counts as success. Only one level is made, since Locate fails
    // when a parent is missing.
    if (!folder.Locate(path, where) || where.kind == PhoneFolder::Kind::File)
        return -1;
    if (where.kind == PhoneFolder::Kind::Folder)
        return 0;
    return mkdir(where.local.c_str(), 0755) == 0 ? 0 : -1;
}

int SimulatedPhone::Close()
{
    if (current < 0)
        return -1;
    CloseCurrent();
    return 0;
}

int SimulatedPhone::Read(void* buffer, int count)
{
    if (current < 0 || count < 0 || count > P2K_CHUNK_MAX || (!buffer && count > 0))
        return -1;
    size_t done = 0;
    if (!ReadFully(current, static_cast<char*>(buffer), size_t(count), readPosition, done))
        return -1;
    // Moves by the bytes really read: a short count means the end was reached, and the next call
    // returns 0.
    readPosition += int64_t(done);
    return int(done);
}

int SimulatedPhone::Write(const void* buffer, int count)
{
    if (current < 0 || count < 0 || count > P2K_CHUNK_MAX || (!buffer && count > 0))
        return -1;
    // With a quota of 100 and 120 bytes used the left side is -20, so even a write of 0 bytes is
    // refused.
    if (quota - currentVolumeUsed < count)
        return -1;
    // The seek makes every write append; SetPointer affects reads only.
    if (lseek(current, 0, SEEK_END) < 0 || !WriteFully(current, static_cast<const char*>(buffer), size_t(count)))
        return -1;
    currentVolumeUsed += count;
    return count;
}

int SimulatedPhone::SetPointer(int offset)
{
    struct stat info;
    if (current < 0 || offset < 0 || fstat(current, &info) != 0)
        return -1;
    // An offset past the end stops at the end: 50 in a file of 10 bytes gives 10, which is also
    // the return value.
    readPosition = std::min<int64_t>(offset, info.st_size);
    return int(readPosition);
}

int SimulatedPhone::Delete(const char* path)
{
    PhoneFolder::Location where;
    if (!folder.Locate(path, where) || where.kind != PhoneFolder::Kind::File)
        return -1;
    // The current file is closed before its name is removed, and stays closed if unlink then
    // fails.
    if (where.local == currentLocal)
        CloseCurrent();
    return unlink(where.local.c_str()) == 0 ? 0 : -1;
}

int SimulatedPhone::DeleteDir(const char* path) const
{
    PhoneFolder::Location where;
    if (!folder.Locate(path, where) || where.kind != PhoneFolder::Kind::Folder || where.isVolume)
        return -1;
    // rmdir refuses a folder that still has entries, so the contents must be deleted first.
    return rmdir(where.local.c_str()) == 0 ? 0 : -1;
}

int SimulatedPhone::SeemRead(int seem, int record, int offset, int count, void* buffer) const
{
    std::string local = folder.SeemFile(seem, record, false);
    if (local.empty() || offset < 0 || count < 0 || count > P2K_SEEM_RECORD_MAX || !buffer)
        return -1;
    int fd = open(local.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    int result = -1;
    if (fstat(fd, &info) == 0 && info.st_size >= offset) {
        int64_t rest = info.st_size - offset;
        // A count of 0 asks for everything from the offset on: a 20-byte record read from 5 gives
        // 15 bytes. An offset equal to the size is valid and gives 0.
        int64_t wanted = count ? std::min<int64_t>(count, rest) : rest;
        size_t done = 0;
        if (wanted <= P2K_SEEM_RECORD_MAX &&
            ReadFully(fd, static_cast<char*>(buffer), size_t(wanted), offset, done))
            result = int(done);
    }
    close(fd);
    return result;
}

int SimulatedPhone::SeemWrite(int seem, int record, int offset, int count, const void* buffer) const
{
    if (offset < 0 || count < 0 || count > P2K_SEEM_RECORD_MAX || int64_t(offset) + count > P2K_SEEM_RECORD_MAX ||
        (!buffer && count > 0))
        return -1;
    // Asked for only after the arguments pass, because create may make the seem folder on disk.
    std::string local = folder.SeemFile(seem, record, true);
    if (local.empty())
        return -1;
    int fd = open(local.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    // The record is cut at the offset before writing, so it ends where the new data ends: 4 bytes
    // written at 2 into a 10-byte record leave 6. An offset beyond the old end fills the gap with
    // zeros. ftruncate does not move the file position, hence the seek.
    bool ok = ftruncate(fd, offset) == 0 && lseek(fd, offset, SEEK_SET) == offset &&
              WriteFully(fd, static_cast<const char*>(buffer), size_t(count));
    close(fd);
    return ok ? count : -1;
}
