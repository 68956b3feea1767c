/*
 * Opens local files and wraps read, write and seek on their descriptors. OpenRegularFile hands out
 * a descriptor that the caller must close; the other calls take it and turn system failures into
 * VF_ERR codes.
 */
#include "file_descriptor.h"

#include "vfile.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const char* path, int oflags, mode_t permission)
{
    if (!path)
        return -1;
    // A FIFO or device would block the open or the first read for good, and
    // a truncating open must not reach one: only regular files are opened.
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode))
        return -1;
    // A path that does not exist yet passes the check above, so O_CREAT can still make it.
    // O_NONBLOCK keeps the open from hanging should a FIFO take the path in between; fstat then
    // checks what was really opened, and the flag is cleared for ordinary blocking use.
    int fd = ::open(path, oflags | O_CLOEXEC | O_NONBLOCK, permission);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int DescriptorRead(int fd, void* buffer, int count)
{
    if (!buffer)
        return VF_ERR_NULL_BUFFER;
    if (count < 0)
        return VF_ERR_IO;
    ssize_t n = ::read(fd, buffer, static_cast<size_t>(count));
    return n < 0 ? VF_ERR_IO : static_cast<int>(n);
}

int DescriptorWrite(int fd, const void* buffer, int count)
{
    if (!buffer)
        return VF_ERR_NULL_BUFFER;
    if (count < 0)
        return VF_ERR_IO;
    ssize_t n = ::write(fd, buffer, static_cast<size_t>(count));
    return n < 0 ? VF_ERR_IO : static_cast<int>(n);
}

int DescriptorSeek(int fd, int offset, int origin)
{
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2)
        return VF_ERR_ORIGIN;
    lseek(fd, offset, whence[origin]);
    return 0;
}

char* CopyPath(const char* path)
{
    size_t n = std::strlen(path) + 1;
    char* copy = new char[n];
    std::memcpy(copy, path, n);
    return copy;
}
