/*
 * Checks the line functions, the splitting of a skin text and the joining of its lines directly,
 * without a script or the engine. The tests fill the global SkiLines, change them through the
 * functions scripts call, and compare the lines or the joined text with what is expected. The last
 * two tests are about the memory bound: where it refuses a line, how memory is given back, and
 * that a very large skin still passes.
 */
#include "manager_globals.h"
#include "ski_lines.h"
#include "ski_patch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < GetLinesCount(); ++i)
        lines.push_back(SkiLine(i));
    return lines;
}

// Goes around SplitSkiText, so a test can choose each line exactly, whatever bytes it holds.
void SetLines(const std::vector<std::string>& lines)
{
    ClearSkiLines();
    for (const std::string& line : lines)
        AppendSkiLine(line);
}

// SkiLines outlives the test object, so lines left behind would be seen by the next test.
class SkiLinesTest : public ::testing::Test {
protected:
    void TearDown() override { ClearSkiLines(); }
};

TEST_F(SkiLinesTest, PrefixMatchingIsExactAndCaseSensitive)
{
    // An empty prefix fits whatever line comes first; -1 is left for the case without lines.
    EXPECT_EQ(GetLineNum(""), -1) << "no lines";
    SetLines({"6 10150 3", "6 1015 /a/x.gif", "4 100 1 2 3 0"});
    EXPECT_EQ(GetLineNum(""), 0);
    // The first match wins, so a prefix without its closing space can find the wrong line.
    EXPECT_EQ(GetLineNum("6 1015"), 0) << "also the line 6 10150 3";
    EXPECT_EQ(GetLineNum("6 1015 "), 1);
    EXPECT_EQ(GetLineNum("4 100 1 2 3 0 and more"), -1) << "a prefix longer than the line";
    EXPECT_EQ(GetLineNum("6 1015 /A"), -1);
    EXPECT_EQ(GetLineNum(nullptr), -1);
    std::string huge(5000, '6');
    EXPECT_EQ(GetLineNum(huge.c_str()), -1);
}

TEST_F(SkiLinesTest, ChangingLines)
{
    SetLines({"a 1", "b 2", "c 3"});
    // A prefix that fits no line appends the text instead of dropping it.
    ReplaceLineByStr("x", "appended");
    ReplaceLineByStr("b", "B 2");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a 1", "B 2", "c 3", "appended"}));
    // -1 means append for a replacement. Five lines are there after this, so 5 is the first number
    // past the end and is ignored, as is -2.
    ReplaceLineByNum(-1, "last");
    ReplaceLineByNum(5, "nothing");
    ReplaceLineByNum(-2, "nothing");
    ReplaceLineByNum(0, "A 1");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A 1", "B 2", "c 3", "appended", "last"}));
    RemoveLineByNum(5);
    // Unlike in ReplaceLineByNum, -1 has no special meaning here and removes nothing.
    RemoveLineByNum(-1);
    RemoveLineByStr("nothing");
    RemoveLineByStr("c");
    RemoveLineByNum(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"B 2", "appended", "last"}));
    // A null text still adds a line, an empty one, which JoinSkiLines later leaves out.
    AddLine(nullptr);
    EXPECT_EQ(GetLinesCount(), 4);
    EXPECT_EQ(Lines().back(), "");
}

TEST_F(SkiLinesTest, CopiesStayInTheirRoom)
{
    std::string longLine(3000, 'L');
    SetLines({"short", longLine});
    EXPECT_EQ(std::strlen(SkiLine(1)), kSkiLineMax) << "stored lines are cut";
    AddLine(std::string(9000, 'x').c_str());
    ReplaceLineByNum(0, std::string(9000, 'y').c_str());
    EXPECT_EQ(std::strlen(SkiLine(0)), kSkiLineMax);
    EXPECT_EQ(std::strlen(SkiLine(2)), kSkiLineMax);

    // Room for a line and a guard behind it: nothing past the room changes.
    std::vector<char> out(kLineRoom + 64, '#');
    // 2047 characters and the zero fill the 2048 bytes of kLineRoom exactly, so the first guard
    // byte shows a copy that is one too long.
    GetLineByNum(1, out.data());
    EXPECT_EQ(std::strlen(out.data()), kSkiLineMax);
    EXPECT_EQ(out[kLineRoom], '#');
    // The buffer still holds the long line from before, so the empty text shows that it is
    // overwritten and not just left alone.
    GetLineByNum(7, out.data());
    EXPECT_STREQ(out.data(), "") << "out of range copies an empty text";
    GetLineByStr("nothing", out.data());
    EXPECT_STREQ(out.data(), "");
    GetLineByStr("yyy", out.data());
    EXPECT_STREQ(out.data(), std::string(kSkiLineMax, 'y').c_str());
    // A null buffer has to be ignored; the test passes by getting beyond this call.
    GetLineByNum(0, nullptr);

    std::strcpy(CurrentSkinName, "Blue");
    std::vector<char> name(kSkinNameRoom + 8, '#');
    GetSkinName(name.data());
    EXPECT_STREQ(name.data(), "Blue");
    std::vector<char> stamp(kDateTimeRoom + 8, '#');
    GetDateTimeStr(stamp.data());
    EXPECT_GT(std::strlen(stamp.data()), 8u);
    EXPECT_EQ(stamp[kDateTimeRoom], '#');
}

struct SplitCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

TEST_F(SkiLinesTest, Splitting)
{
    // The bytes from 0 to 13 all end a line, so tab and zero split as well. The zero byte case
    // passes its length of 3, as the string would otherwise stop after "a".
    const SplitCase cases[] = {
        {"lf", "a 1\nb 2\n", {"a 1", "b 2"}},
        {"crlf and blank lines", "a 1\r\n\r\n\r\nb 2\r\n", {"a 1", "b 2"}},
        {"tab splits", "a\tb\n", {"a", "b"}},
        {"no last line end", "a\nb", {"a", "b"}},
        {"cr only", "a\rb\r", {"a", "b"}},
        {"empty", "", {}},
        {"only line ends", "\r\r\r\n\n", {}},
        {"zero byte ends a line", std::string("a\0b", 3), {"a", "b"}},
        {"one long line", std::string(5000, 'z'), {std::string(kSkiLineMax, 'z')}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the lines of the case before it, so the loop needs no reset of its own.
        SplitSkiText(c.content);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(SkiLinesTest, JoiningWithTheWallpaperRewrite)
{
    std::strcpy(PhonePictureDir, "/a/mobile/picture/");
    SplitSkiText("1 head\r\n6 1015 C:\\pics\\Sunset.GIF\r\n\r\n6 10150 x\r\n6 1015 sky.JPG\r\n");
    // Joining leaves SkiLines as they are, which lets the same lines be joined again with the
    // rewrite below.
    JoinedSki plain = JoinSkiLines(false);
    EXPECT_TRUE(plain.complete);
    EXPECT_EQ(plain.text, "1 head\n6 1015 C:\\pics\\Sunset.GIF\n6 10150 x\n6 1015 sky.JPG\n");
    EXPECT_EQ(plain.wallpaper, "");
    JoinedSki rewritten = JoinSkiLines(true);
    EXPECT_EQ(rewritten.text,
              "1 head\n6 1015 /a/mobile/picture/sunset.gif\n6 10150 x\n6 1015 /a/mobile/picture/sky.jpg\n");
    EXPECT_EQ(rewritten.wallpaper, "sky.jpg") << "the last wallpaper line counts";

    // The part after the last slash is "..", which is no plain name, so the line stays and the
    // wallpaper comes from the next one.
    SplitSkiText("6 1015 /x/..\n6 1015 sunset.gif\n");
    JoinedSki odd = JoinSkiLines(true);
    EXPECT_EQ(odd.text, "6 1015 /x/..\n6 1015 /a/mobile/picture/sunset.gif\n") << "'..' stays out of any path";
    EXPECT_EQ(odd.wallpaper, "sunset.gif");
    // Nothing follows the last slash, so the bare name is empty and is refused in the same way.
    SplitSkiText("6 1015 /a/mobile/picture/\n");
    JoinedSki none = JoinSkiLines(true);
    EXPECT_EQ(none.text, "6 1015 /a/mobile/picture/\n");
    EXPECT_EQ(none.wallpaper, "");
}

TEST_F(SkiLinesTest, ScriptsCannotGrowTheTextWithoutEnd)
{
    // Memory bounds the lines, whatever their number: long lines reach it
    // long before short ones.
    const std::string line(kSkiLineMax, 'w');
    // Gives the number of lines that fitted, as the refused one is not stored.
    auto linesUntilFull = [](const char* text) {
        ClearSkiLines();
        while (!SkiLinesOverflowed())
            AddLine(text);
        return GetLinesCount();
    };
    int longLines = linesUntilFull(line.c_str());
    EXPECT_LT(size_t(longLines) * kSkiLineMax, kSkiLinesMemoryMax);
    EXPECT_GT(size_t(longLines) * kSkiLineMax, kSkiLinesMemoryMax / 2);
    JoinedSki joined = JoinSkiLines(false);
    EXPECT_FALSE(joined.complete);
    EXPECT_EQ(joined.text, "");
    // With one character a line, the bookkeeping takes most of the memory, yet far more lines fit.
    EXPECT_GT(linesUntilFull("x"), longLines * 10);

    // A replaced or removed line gives its memory back.
    ClearSkiLines();
    // Fills SkiLines to the last line that fits, so memory that is not given back by the steps
    // below would soon show as an overflow.
    for (int i = 0; i < longLines; ++i)
        AddLine(line.c_str());
    for (int i = 0; i < 10; ++i)
        ReplaceLineByNum(i, line.c_str());
    RemoveLineByNum(0);
    AddLine(line.c_str());
    EXPECT_FALSE(SkiLinesOverflowed());
    EXPECT_EQ(GetLinesCount(), longLines);
    // Shrinking and growing the same line must come out even.
    ReplaceLineByNum(0, "x");
    ReplaceLineByNum(0, line.c_str());
    EXPECT_FALSE(SkiLinesOverflowed());
    // One line more is refused again, so the steps above did not give back too much either.
    AddLine(line.c_str());
    EXPECT_TRUE(SkiLinesOverflowed());

    // The split clears the overflow mark together with the lines.
    SplitSkiText("a\n");
    EXPECT_TRUE(JoinSkiLines(false).complete) << "a new run starts afresh";
}

TEST_F(SkiLinesTest, ABoundOfMemoryNotOfLines)
{
    // 300,000 lines, more than any real skin, are split and joined whole.
    std::string text;
    // At most 17 bytes a line, about 5 MB in all, so neither the memory bound nor kJoinedTextMax
    // is reached.
    for (int i = 0; i < 300000; ++i)
        text += "4 " + std::to_string(i) + " 1 2 3 0\n";
    SplitSkiText(text);
    EXPECT_FALSE(SkiLinesOverflowed());
    EXPECT_EQ(GetLinesCount(), 300000);
    JoinedSki joined = JoinSkiLines(false);
    EXPECT_TRUE(joined.complete);
    // Equal to the input because each line ends in a single "\n" and holds no other byte that
    // would split it.
    EXPECT_EQ(joined.text, text);
}

}  // namespace
