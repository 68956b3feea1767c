#include "crc32.h"

#include <libdeflate.h>

// libdeflate's CRC-32 is the same running value, inverted on the way in and
// out; it takes many bytes a step with the processor's carry-less multiply,
// which an open's megabytes of stock pictures notice.
uint32_t Crc32Update(uint32_t value, const void* bytes, size_t length) {
    // libdeflate reads no bytes from a null buffer as a request for its own
    // start value.
    if (length == 0)
        return value;
    return ~libdeflate_crc32(~value, bytes, length);
}

uint32_t Crc32UpdateByte(uint32_t value, uint8_t byte) {
    return Crc32Update(value, &byte, 1);
}
