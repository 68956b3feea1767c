/*
 * Checks that CopyFixedText returns its buffer, cuts text to size - 1 bytes plus the ending zero,
 * writes nothing past the given size and copies bytes above 0x7F unchanged.
 */
#include "fixed_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FixedText, CutsToTheBufferAndAlwaysTerminates)
{
    struct Case {
        const char* text;
        size_t size;
        const char* kept;
    };
    const Case cases[] = {
        {"", 4, ""}, {"abc", 4, "abc"}, {"abcd", 4, "abc"}, {"abcdefgh", 4, "abc"}, {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[8];
        // The 'X' fill makes a write past c.size visible below, while the real array stays large
        // enough to catch it.
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(CopyFixedText(buffer, c.size, c.text), buffer);
        EXPECT_STREQ(buffer, c.kept);
        for (size_t i = c.size; i < sizeof buffer; ++i)
            EXPECT_EQ(buffer[i], 'X') << "byte " << i << " lies past the buffer";
    }
}

TEST(FixedText, BufferOfSizeZeroIsLeftAlone)
{
    char buffer[2] = {'X', 'X'};
    EXPECT_EQ(CopyFixedText(buffer, 0, "abc"), buffer);
    EXPECT_EQ(buffer[0], 'X');
}

TEST(FixedText, BytesStayBytes)
{
    char buffer[8];
    CopyFixedText(buffer, sizeof buffer, std::string("a\xe9\xff", 3));
    EXPECT_EQ(std::string(buffer), std::string("a\xe9\xff", 3));
}

}  // namespace
