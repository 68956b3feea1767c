#pragma once
#include <sys/types.h>

// What the two local file classes share over a system file descriptor; each
// answers with the file classes' result codes.

// A descriptor of the regular file, or -1 when the open fails or the path
// names anything else (a folder, a FIFO, a device).
int OpenRegularFile(const char* path, int oflags, mode_t permission);
int DescriptorRead(int fd, void* buffer, int count);
int DescriptorWrite(int fd, const void* buffer, int count);
// origin: 0 start, 1 current position, 2 end; the position itself is not
// checked, as the callers rely on.
int DescriptorSeek(int fd, int offset, int origin);
// A heap copy for delete[].
char* CopyPath(const char* path);
