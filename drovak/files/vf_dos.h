#pragma once
#include "vfile.h"

// Open modes and permission as the settings file passes them.
enum {
    VFD_RDONLY = 0,
    VFD_WRONLY = 1,
    VFD_RDWR = 2,
    VFD_APPEND = 0x8,
    VFD_CREAT = 0x100,
    VFD_TRUNC = 0x200,
    VFD_EXCL = 0x400,
    VFD_TEXT = 0x4000,
    VFD_BINARY = 0x8000,
    VFD_PERMISSION_READ = 0x100,
    VFD_PERMISSION_WRITE = 0x80,
};

// A local file over numbered run-time file handles; used by the settings file.
class VF_DOS : public VFILE {
public:
    VF_DOS() = default;
    ~VF_DOS() override;
    VF_DOS(const VF_DOS&) = delete;
    VF_DOS& operator=(const VF_DOS&) = delete;

    int Open(const char* path, int mode, int permission);

    int Close() override;
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int Tell() override;
    int Seek(int offset, int origin) override;
    int Length() override;
    int IsOpen() override;
    int Delete() override;
    int Truncate(int length) override;

private:
    char* path = nullptr;
    int handle = -1;
};

// Called before each read; an errno value other than 0 makes the read fail
// with it. Lets a test break the disk under the settings file.
using VfDosReadHook = int (*)();
void SetVfDosReadHook(VfDosReadHook hook);
