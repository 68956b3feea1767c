#include "crc32.h"

#include <array>

namespace {

constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;
constexpr int kSlices = 8;

using Tables = std::array<std::array<uint32_t, 256>, kSlices>;

// Table 0 is the byte step's table; table k advances a byte that lies k
// bytes further back, so eight bytes are taken in one step with the same
// result as eight byte steps (a picture archive holds megabytes).
constexpr Tables MakeTables() {
    Tables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
        tables[0][i] = value;
    }
    for (int k = 1; k < kSlices; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr Tables kTables = MakeTables();

inline uint32_t Step(uint32_t value, uint8_t byte) {
    return (value >> 8) ^ kTables[0][(value ^ byte) & 0xFF];
}

inline uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

uint32_t Crc32UpdateByte(uint32_t value, uint8_t byte) {
    return Step(value, byte);
}

uint32_t Crc32Update(uint32_t value, const void* bytes, size_t length) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (; length >= kSlices; length -= kSlices, p += kSlices) {
        const uint32_t low = value ^ LittleEndian32(p);
        const uint32_t high = LittleEndian32(p + 4);
        value = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
                kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF] ^
                kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
    }
    for (; length > 0; --length, ++p)
        value = Step(value, *p);
    return value;
}
