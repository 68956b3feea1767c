/*
 * Implements a file class on POSIX descriptors with open modes in the style of the C runtime. Open
 * translates the mode, gets a descriptor for a regular file and keeps it with an owned copy of the
 * path; Close releases both together. Reads, writes and seeks go to shared descriptor helpers. One
 * process-wide hook can make reads fail on demand.
 */
#include "vf_dos.h"

#include "file_descriptor.h"

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

VfDosReadHook readHook = nullptr;

int OpenFlags(int mode)
{
    // The low two bits are one value, not separate flags; whatever is neither read-write nor
    // write-only opens for reading.
    int access = mode & 3;
    int flags = access == VFD_RDWR ? O_RDWR : access == VFD_WRONLY ? O_WRONLY : O_RDONLY;
    if (mode & VFD_APPEND)
        flags |= O_APPEND;
    if (mode & VFD_CREAT)
        flags |= O_CREAT;
    if (mode & VFD_TRUNC)
        flags |= O_TRUNC;
    if (mode & VFD_EXCL)
        flags |= O_EXCL;
    return flags;
}

}  // namespace

VF_DOS::~VF_DOS()
{
    Close();
}

int VF_DOS::Open(const char* name, int mode, int permission)
{
    // An object holds one file at a time, so even an open that fails gives up the previous one.
    Close();
    mode_t access = (permission & VFD_PERMISSION_WRITE) ? 0666 : 0444;
    int fd = OpenRegularFile(name, OpenFlags(mode), access);
    if (fd < 0)
        return VF_ERR_OPEN;
    path = CopyPath(name);
    handle = fd;
    return 0;
}

int VF_DOS::Close()
{
    if (handle != -1) {
        ::close(handle);
        delete[] path;
    }
    handle = -1;
    path = nullptr;
    return 0;
}

int VF_DOS::Read(void* buffer, int count)
{
    // A non-zero hook result becomes errno, and the descriptor is not touched.
    int error = readHook ? readHook() : 0;
    if (error != 0) {
        errno = error;
        return VF_ERR_IO;
    }
    return DescriptorRead(handle, buffer, count);
}

int VF_DOS::Write(const void* buffer, int count)
{
    return DescriptorWrite(handle, buffer, count);
}

int VF_DOS::Tell()
{
    off_t pos = lseek(handle, 0, SEEK_CUR);
    return pos < 0 ? -1 : static_cast<int>(pos);
}

int VF_DOS::Seek(int offset, int origin)
{
    return DescriptorSeek(handle, offset, origin);
}

int VF_DOS::Length()
{
    struct stat st;
    if (fstat(handle, &st) != 0)
        return -1;
    return static_cast<int>(st.st_size);
}

int VF_DOS::IsOpen()
{
    return handle != -1 && path != nullptr;
}

int VF_DOS::Delete()
{
    if (!path)
        return VF_ERR_DELETE;
    // Close frees path, so the name is copied before it.
    std::string name(path);
    Close();
    return ::unlink(name.c_str()) == 0 ? 0 : VF_ERR_DELETE;
}

int VF_DOS::Truncate(int newLength)
{
    if (newLength >= 0)
        (void)ftruncate(handle, newLength);
    return 1;
}

// Applies to all objects of the class; null switches the hook off.
void SetVfDosReadHook(VfDosReadHook hook)
{
    readHook = hook;
}
