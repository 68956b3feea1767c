#include "crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bit by bit, straight from the reflected polynomial: an independent check.
uint32_t BitwiseCrc(uint32_t value, const std::string& bytes) {
    for (unsigned char byte : bytes) {
        value ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    }
    return value;
}

TEST(Crc32, CheckStringFromZeroWithoutFinalInversion) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc32Update(0, check.data(), check.size()), 0x2DFD2D88u);
    // Not zlib's value, which starts from all ones and inverts at the end.
    EXPECT_NE(Crc32Update(0, check.data(), check.size()), 0xCBF43926u);
}

TEST(Crc32, AgreesWithBitwiseForm) {
    std::string picture;
    for (int i = 0; i < 100003; ++i)
        picture += static_cast<char>(i * 131 + i / 256);
    const struct {
        uint32_t start;
        std::string bytes;
    } cases[] = {
        {0, ""},
        {0, std::string(1, '\0')},
        {0, "a"},
        {0, "GIF89a\x01\x00\x01\x00\x80\xff"},
        {0, std::string(300, '\xff')},
        {0x12345678u, "123456789"},
        {0xFFFFFFFFu, "123456789"},
        // Runs long enough to be taken several bytes a step, with and without a tail.
        {0, "12345678"},
        {0x89ABCDEFu, "\x80\x01\xfe\x7f\x00\xff\x10\xef"},
        {0, std::string("GIF89a\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\xfa\xfb\xfc\xfd\xfe\xff\x80", 23)},
        // A picture's size, in whichever blocks the loop takes.
        {0, picture},
        {0xA5A5A5A5u, picture.substr(1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc32Update(c.start, c.bytes.data(), c.bytes.size()), BitwiseCrc(c.start, c.bytes))
            << "bytes of length " << c.bytes.size();
}

TEST(Crc32, ByteStepAndSplitRunsGiveTheWholeRun) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    uint32_t stepped = 0;
    for (unsigned char b : bytes)
        stepped = Crc32UpdateByte(stepped, b);
    const uint32_t whole = Crc32Update(0, bytes.data(), bytes.size());
    EXPECT_EQ(stepped, whole);
    const uint32_t first = Crc32Update(0, bytes.data(), 100);
    EXPECT_EQ(Crc32Update(first, bytes.data() + 100, bytes.size() - 100), whole);
    EXPECT_EQ(Crc32Update(7, nullptr, 0), 7u);
}

// Every length and start position against the byte steps, so the runs taken
// several bytes at a time and their tails agree wherever a picture starts.
TEST(Crc32, WholeRunsAgreeWithByteStepsAtEveryLengthAndAlignment) {
    std::string bytes;
    for (int i = 0; i < 64; ++i)
        bytes += static_cast<char>(i * 37 + 11);
    for (size_t start = 0; start < 8; ++start)
        for (size_t length = 0; start + length <= bytes.size(); ++length) {
            uint32_t stepped = 0x5A5A5A5Au;
            for (size_t i = start; i < start + length; ++i)
                stepped = Crc32UpdateByte(stepped, static_cast<uint8_t>(bytes[i]));
            ASSERT_EQ(Crc32Update(0x5A5A5A5Au, bytes.data() + start, length), stepped)
                << "start " << start << " length " << length;
        }
}

}  // namespace
