#include "crc32.h"

#include <array>

namespace {

constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

inline uint32_t Step(uint32_t value, uint8_t byte) {
    return (value >> 8) ^ kTable[(value ^ byte) & 0xFF];
}

}  // namespace

uint32_t Crc32UpdateByte(uint32_t value, uint8_t byte) {
    return Step(value, byte);
}

uint32_t Crc32Update(uint32_t value, const void* bytes, size_t length) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
        value = Step(value, p[i]);
    return value;
}
