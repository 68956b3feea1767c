#pragma once
#include "vfile.h"

#include <cstdint>

// Calendar time in UTC, as the find records and file information give it.
struct VF_TIME {
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t millisecond;
};

struct VF_FILEINFO {
    uint32_t attributes;
    VF_TIME creationTime;
    VF_TIME lastAccessTime;
    VF_TIME lastWriteTime;
    uint32_t sizeLow;
    uint32_t sizeHigh;
};

// Open flag word bits (attribute bits 0x100..0x4000 as in vfile.h).
enum : uint32_t {
    VFO_READ = 0x1,
    VFO_WRITE = 0x2,
    VFO_CREATE_NEW = 0x4,
    VFO_TRUNCATE_EXISTING = 0x8,
    VFO_OPEN_EXISTING = 0x10,
    VFO_SHARE_DELETE = 0x20,
    VFO_SHARE_READ = 0x40,
    VFO_SHARE_WRITE = 0x80,
    VFO_RANDOM_ACCESS = 0x8000,
    VFO_DELETE_ON_CLOSE = 0x10000,
    VFO_SEQUENTIAL = 0x20000,
    VFO_WRITE_THROUGH = 0x40000,
    VFO_OPEN_ALWAYS = 0x80000,
    VFO_CREATE_ALWAYS = 0x100000,
    // Every local file the manager reads, and every one it writes.
    VFO_READ_EXISTING = 0x11,
    VFO_REPLACE = 0x100003,
};

// A local file over the system's file descriptors.
class VF_WIN32 : public VFILE {
public:
    VF_WIN32() = default;
    ~VF_WIN32() override;
    VF_WIN32(const VF_WIN32&) = delete;
    VF_WIN32& operator=(const VF_WIN32&) = delete;

    int Open(const char* path, uint32_t flags);

    int Close() override;
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int Flush() override;
    int Tell() override;
    int Seek(int offset, int origin) override;
    int SetAttributes(uint32_t word) override;
    int GetAttributes() override;
    int Length() override;
    int IsOpen() override;
    int Delete() override;
    int Truncate(int length) override;

    // Lookups that need no open file; the path may hold wildcards.
    static int GetFileInfo(const char* path, VF_FILEINFO* info);
    static uint64_t SizeOfFile(const char* path);

private:
    int handle = -1;
    uint32_t openFlags = 0;
    char* path = nullptr;
    int length = 0;
};
