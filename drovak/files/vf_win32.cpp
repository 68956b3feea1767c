/*
 * Implements the file operations over one POSIX descriptor. Open turns the flag word into a
 * creation mode, then into open() flags, and stores the descriptor, the flags and its own copy of
 * the path together. Close drops all three, so a closed object has handle -1 and a null path, and
 * calls that work on the path then fail. GetFileInfo and SizeOfFile use no object state and look
 * the name up through FindLocal.
 */
#include "vf_win32.h"

#include "file_descriptor.h"
#include "local_find.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The creation modes of the flag word, by the value each mode bit stands for.
int CreationMode(uint32_t flags)
{
    // The values are or-ed, so a flag word should carry one creation bit: 1 and 2 together would
    // read as 3. VFO_REPLACE (0x100003) gives 2, VFO_READ_EXISTING (0x11) gives 3, and no creation
    // bit gives 0, which CreationFlags refuses.
    int mode = 0;
    if (flags & VFO_CREATE_NEW)
        mode |= 1;
    if (flags & VFO_CREATE_ALWAYS)
        mode |= 2;
    if (flags & VFO_OPEN_EXISTING)
        mode |= 3;
    if (flags & VFO_OPEN_ALWAYS)
        mode |= 4;
    if (flags & VFO_TRUNCATE_EXISTING)
        mode |= 5;
    return mode;
}

// The open() flags for a creation mode; false for a value no mode has.
bool CreationFlags(int mode, int& oflags)
{
    switch (mode) {
    case 1: oflags = O_CREAT | O_EXCL; return true;
    case 2: oflags = O_CREAT | O_TRUNC; return true;
    case 3: oflags = 0; return true;
    case 4: oflags = O_CREAT; return true;
    case 5: oflags = O_TRUNC; return true;
    default: return false;
    }
}

int ApplyAttributes(const char* path, uint32_t word)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return VF_ERR_SET_ATTRIBUTES;
    mode_t mode = st.st_mode & 07777;
    // Read-only clears all three write bits, but clearing it gives back only the owner's: 0664
    // becomes 0444, then 0644.
    mode = (word & VFA_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return chmod(path, mode) == 0 ? 0 : VF_ERR_SET_ATTRIBUTES;
}

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

VF_WIN32::~VF_WIN32()
{
    Close();
}

int VF_WIN32::Open(const char* name, uint32_t flags)
{
    Close();
    int oflags = 0;
    // A refused flag word still leaves the object closed, as the previous file is gone by now.
    if (!CreationFlags(CreationMode(flags), oflags))
        return VF_ERR_OPEN;
    bool read = flags & VFO_READ;
    bool write = flags & VFO_WRITE;
    oflags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (flags & VFO_WRITE_THROUGH)
        oflags |= O_SYNC;
    // Counts only when open() creates the file; the process umask narrows it further.
    mode_t permission = (flags & VFA_READONLY) ? 0444 : 0666;
    int fd = OpenRegularFile(name, oflags, permission);
    if (fd < 0)
        return VF_ERR_OPEN;
    handle = fd;
    openFlags = flags;
    path = CopyPath(name);
    return 0;
}

int VF_WIN32::Close()
{
    // Skipped when nothing is open, so Open, Delete and the destructor can call this at any time.
    // The path is freed only after the unlink that needs it.
    if (handle >= 0) {
        ::close(handle);
        if (openFlags & VFO_DELETE_ON_CLOSE)
            ::unlink(path);
        delete[] path;
    }
    handle = -1;
    openFlags = 0;
    path = nullptr;
    length = 0;
    return 0;
}

int VF_WIN32::Read(void* buffer, int count)
{
    return DescriptorRead(handle, buffer, count);
}

int VF_WIN32::Write(const void* buffer, int count)
{
    return DescriptorWrite(handle, buffer, count);
}

int VF_WIN32::Flush()
{
    return fsync(handle) == 0 ? 0 : VF_ERR_FLUSH;
}

int VF_WIN32::Tell()
{
    off_t pos = lseek(handle, 0, SEEK_CUR);
    return pos < 0 ? VF_ERR_TELL : static_cast<int>(pos);
}

int VF_WIN32::Seek(int offset, int origin)
{
    return DescriptorSeek(handle, offset, origin);
}

int VF_WIN32::SetAttributes(uint32_t word)
{
    return ApplyAttributes(path, word);
}

int VF_WIN32::GetAttributes()
{
    struct stat st;
    // Failure answers with every attribute bit set, not with a negative code.
    if (!path || stat(path, &st) != 0)
        return VFA_ALL;
    return static_cast<int>(AttributeWord(BaseName(path), st));
}

int VF_WIN32::Length()
{
    struct stat st;
    if (fstat(handle, &st) != 0)
        return VF_ERR_LENGTH;
    length = static_cast<int>(st.st_size);
    return length;
}

int VF_WIN32::IsOpen()
{
    // A successful Open has at least one creation bit, so openFlags is not 0 while a file is open.
    return handle >= 0 && openFlags != 0 && path != nullptr;
}

int VF_WIN32::Delete()
{
    if (!path)
        return VF_ERR_DELETE;
    // Close frees path, so the name is copied first.
    char* name = CopyPath(path);
    Close();
    int result = ::unlink(name) == 0 ? 0 : VF_ERR_DELETE;
    delete[] name;
    return result;
}

int VF_WIN32::Truncate(int newLength)
{
    off_t pos = lseek(handle, 0, SEEK_CUR);
    // A negative length is refused before the system call. The result is 1 or 0, not an error
    // code.
    bool cut = newLength >= 0 && ftruncate(handle, newLength) == 0;
    if (pos >= 0)
        lseek(handle, pos, SEEK_SET);
    return cut ? 1 : 0;
}

int VF_WIN32::GetFileInfo(const char* name, VF_FILEINFO* info)
{
    // Cleared first, so the caller reads zeros when 0 is returned. With wildcards only the first
    // match counts.
    std::memset(info, 0, sizeof *info);
    if (!name)
        return 0;
    std::vector<LocalFindEntry> found = FindLocal(name);
    if (found.empty())
        return 0;
    const TZ_FINDDATA& f = found.front().find;
    info->attributes = f.attributes;
    info->creationTime = ToVfTime(f.creationTime);
    info->lastAccessTime = ToVfTime(f.lastAccessTime);
    info->lastWriteTime = ToVfTime(f.lastWriteTime);
    info->sizeLow = static_cast<uint32_t>(f.size);
    info->sizeHigh = static_cast<uint32_t>(f.size >> 32);
    return 1;
}

uint64_t VF_WIN32::SizeOfFile(const char* name)
{
    VF_FILEINFO info;
    // A missing file and an empty one both give 0.
    if (!GetFileInfo(name, &info))
        return 0;
    return (static_cast<uint64_t>(info.sizeHigh) << 32) | info.sizeLow;
}
