#include "picture_header.h"

#include <algorithm>
#include <cstring>

namespace {

// The bytes still to read from a position; every read checks its room.
struct Bytes {
    const unsigned char* data;
    size_t size;

    bool Has(size_t at, size_t count) const { return at <= size && count <= size - at; }
    uint32_t Big16(size_t at) const { return uint32_t(data[at]) << 8 | data[at + 1]; }
    uint32_t Big32(size_t at) const { return Big16(at) << 16 | Big16(at + 2); }
    uint32_t Little16(size_t at) const { return uint32_t(data[at + 1]) << 8 | data[at]; }
    uint32_t Little32(size_t at) const { return Little16(at + 2) << 16 | Little16(at); }
    bool Starts(const char* signature, size_t length) const
    {
        return Has(0, length) && std::memcmp(data, signature, length) == 0;
    }
};

bool Sized(PictureHeader& header, wxBitmapType type, uint32_t width, uint32_t height)
{
    header.type = type;
    header.width = width;
    header.height = height;
    header.pixels = uint64_t(width) * height;
    return width > 0 && height > 0;
}

// Start-of-frame markers carry the size; C4, C8 and CC are other tables.
bool IsStartOfFrame(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments to the first scan. The decoder fills what a cut picture
// lacks with grey and calls it good, so a cut is found here: the end marker
// must follow the scan, inside which a marker byte never precedes its code.
bool ReadJpeg(const Bytes& in, PictureHeader& header)
{
    size_t at = 2;
    for (;;) {
        if (!in.Has(at, 2) || in.data[at] != 0xFF)
            return false;
        while (in.Has(at, 2) && in.data[at + 1] == 0xFF)
            ++at;
        if (!in.Has(at, 2))
            return false;
        unsigned char marker = in.data[at + 1];
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (marker == 0xD9 || !in.Has(at, 2))
            return false;
        if (marker == 0xDA) {
            const unsigned char eoi[] = {0xFF, 0xD9};
            header.complete = std::search(in.data + at, in.data + in.size, eoi, eoi + 2) != in.data + in.size;
            return header.type == wxBITMAP_TYPE_JPEG && header.pixels > 0;
        }
        uint32_t length = in.Big16(at);
        if (length < 2)
            return false;
        if (IsStartOfFrame(marker) &&
            !(in.Has(at, 7) && Sized(header, wxBITMAP_TYPE_JPEG, in.Big16(at + 5), in.Big16(at + 3))))
            return false;
        at += length;
    }
}

bool ReadPng(const Bytes& in, PictureHeader& header)
{
    if (!in.Has(0, 24) || std::memcmp(in.data + 12, "IHDR", 4) != 0)
        return false;
    return Sized(header, wxBITMAP_TYPE_PNG, in.Big32(16), in.Big32(20));
}

bool ReadBmp(const Bytes& in, PictureHeader& header)
{
    if (!in.Has(0, 18))
        return false;
    uint32_t infoSize = in.Little32(14);
    if (infoSize == 12)
        return in.Has(0, 22) && Sized(header, wxBITMAP_TYPE_BMP, in.Little16(18), in.Little16(20));
    if (infoSize < 16 || !in.Has(0, 26))
        return false;
    int32_t width = int32_t(in.Little32(18));
    int32_t height = int32_t(in.Little32(22));
    // A negative height stores the rows top down.
    uint32_t rows = height < 0 ? uint32_t(0) - uint32_t(height) : uint32_t(height);
    return width > 0 && Sized(header, wxBITMAP_TYPE_BMP, uint32_t(width), rows);
}

// Skips a chain of data sub-blocks ended by an empty one; false when cut short.
bool SkipSubBlocks(const Bytes& in, size_t& at)
{
    for (;;) {
        if (!in.Has(at, 1))
            return false;
        size_t length = in.data[at];
        ++at;
        if (length == 0)
            return true;
        at += length;
    }
}

size_t ColourTableSize(unsigned char flags)
{
    return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0;
}

// The decoder keeps every frame of an animation, so all of them count; like
// a cut JPEG, a cut GIF would be shown filled up, so its cut is found here.
bool ReadGif(const Bytes& in, PictureHeader& header)
{
    if (!in.Has(0, 13) || !Sized(header, wxBITMAP_TYPE_GIF, in.Little16(6), in.Little16(8)))
        return false;
    size_t at = 13 + ColourTableSize(in.data[10]);
    while (in.Has(at, 1) && in.data[at] != 0x3B) {
        unsigned char block = in.data[at];
        if (block == 0x21) {
            at += 2;
        } else if (block == 0x2C && in.Has(at, 10)) {
            header.pixels += uint64_t(in.Little16(at + 5)) * in.Little16(at + 7);
            at += 10 + ColourTableSize(in.data[at + 9]) + 1;
        } else {
            header.complete = block != 0x2C;
            break;
        }
        if (!SkipSubBlocks(in, at)) {
            header.complete = false;
            break;
        }
    }
    return true;
}

}  // namespace

bool ReadPictureHeader(const unsigned char* data, size_t size, PictureHeader& header)
{
    header = PictureHeader();
    Bytes in{data, data ? size : 0};
    if (in.Starts("\xFF\xD8", 2))
        return ReadJpeg(in, header);
    if (in.Starts("\x89PNG\r\n\x1A\n", 8))
        return ReadPng(in, header);
    if (in.Starts("GIF87a", 6) || in.Starts("GIF89a", 6))
        return ReadGif(in, header);
    if (in.Starts("BM", 2))
        return ReadBmp(in, header);
    return false;
}
