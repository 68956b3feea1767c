#pragma once
#include <cstdint>

// Result codes of the file classes; success is 0, a count or a position.
enum {
    VF_ERR_OPEN = -1,
    VF_ERR_IO = -3,
    VF_ERR_NULL_BUFFER = -4,
    VF_ERR_FLUSH = -6,
    VF_ERR_TELL = -7,
    VF_ERR_ORIGIN = -8,
    VF_ERR_SET_ATTRIBUTES = -9,
    VF_ERR_LENGTH = -10,
    VF_ERR_DELETE = -12,
    VF_ERR_NOT_IMPLEMENTED = -13,
};

// Attribute word bits; the same positions serve the open flag word.
enum : uint32_t {
    VFA_NORMAL = 0x100,
    VFA_ARCHIVE = 0x200,
    VFA_HIDDEN = 0x400,
    VFA_READONLY = 0x800,
    VFA_COMPRESSED = 0x1000,
    VFA_SYSTEM = 0x2000,
    VFA_TEMPORARY = 0x4000,
    VFA_ALL = 0x7F00,
};

// A local file; nothing throws, every operation answers with a result code.
class VFILE {
public:
    virtual int Close() { return VF_ERR_NOT_IMPLEMENTED; }
    virtual int Read(void*, int) { return VF_ERR_NOT_IMPLEMENTED; }
    virtual int Write(const void*, int) { return VF_ERR_NOT_IMPLEMENTED; }
    virtual int Flush() { return VF_ERR_NOT_IMPLEMENTED; }
    virtual int Tell() { return VF_ERR_NOT_IMPLEMENTED; }
    // origin: 0 start, 1 current position, 2 end
    virtual int Seek(int, int) { return VF_ERR_NOT_IMPLEMENTED; }
    virtual int SetAttributes(uint32_t) { return VF_ERR_NOT_IMPLEMENTED; }
    virtual int GetAttributes() { return VF_ERR_NOT_IMPLEMENTED; }
    virtual int Length() { return VF_ERR_NOT_IMPLEMENTED; }
    virtual int IsOpen() { return 0; }
    virtual int Delete() { return VF_ERR_NOT_IMPLEMENTED; }
    // 1 when the file was cut to the length.
    virtual int Truncate(int) { return 0; }
    virtual ~VFILE() = default;
};
