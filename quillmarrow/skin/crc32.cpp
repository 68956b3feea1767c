#include "crc32.h"

#include <zlib.h>

// zlib's CRC-32 is the same running value, inverted on the way in and out;
// its loop takes several bytes a step, which an open's megabytes of stock
// pictures notice.
uint32_t Crc32Update(uint32_t value, const void* bytes, size_t length) {
    // zlib reads no bytes as a request for its own start value.
    if (length == 0)
        return value;
    return ~static_cast<uint32_t>(crc32_z(~value & 0xFFFFFFFFu, static_cast<const Bytef*>(bytes), length));
}

uint32_t Crc32UpdateByte(uint32_t value, uint8_t byte) {
    return Crc32Update(value, &byte, 1);
}
