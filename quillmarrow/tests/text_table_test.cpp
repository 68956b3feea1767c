/*
 * Pins down how TextTable turns bytes into lines and cells, and how ParseDecimal and the
 * Windows-1252 conversions behave. Two parameterised suites run lists of cases for loading lines
 * and splitting cells; the single tests cover bounds, replacement, files and refusals. Where
 * message boxes matter, ScopedScriptedDialogs records them in requests, which the tests then
 * compare.
 */
#include "text_table.h"
#include "windows1252.h"

#include "dialogs_seam.h"
#include "guarded_pipe.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// formatBox is true where the line ends found differ from expectUnix; that costs one box, but the
// lines are still loaded.
struct LoadCase {
    const char* name;
    std::string bytes;
    bool expectUnix;
    int skip;
    std::vector<std::string> lines;
    bool formatBox;
};

class TextTableLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(TextTableLoad, KeepsTheRightLines)
{
    const LoadCase& c = GetParam();
    ScopedScriptedDialogs dialogs;
    TextTable table;
    table.LoadText(c.bytes, ';', c.expectUnix, c.skip);

    // Asserted, not just expected, so the loop never asks for lines the table lacks.
    ASSERT_EQ(table.GetLineCount(), static_cast<int>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(table.GetLine(static_cast<int>(i)), c.lines[i]) << "line " << i;

    ASSERT_EQ(dialogs.requests.size(), c.formatBox ? 1u : 0u);
    if (c.formatBox) {
        EXPECT_EQ(dialogs.requests[0].caption, "File Format!");
        EXPECT_EQ(dialogs.requests[0].text, "File not in correct format (UNIX/DOS). Choosing the right one!");
        // Tests the one bit, as style may carry other flags too.
        EXPECT_TRUE(dialogs.requests[0].style & wxOK);
    }
}

// A bare LF ahead of a CR LF does not make a file UNIX: "a\nb\r\nc\r\n" passes as DOS and splits
// at all three line feeds. Skipping counts lines before empty ones are dropped: skip 2 takes the
// empty first line and "head", leaving row0 and row1. Text after the last line end is not loaded,
// so "only" gives no lines. The NUL case passes its lengths, 5 and 3, because a plain literal
// would stop at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextTableLoad,
    testing::Values(
        LoadCase{"DosAsExpected", "a\r\nb\r\n", false, 0, {"a", "b"}, false},
        LoadCase{"UnixWhereDosExpected", "a\nb\nc\n", false, 0, {"a", "b", "c"}, true},
        LoadCase{"DosWhereUnixExpected", "x y\r\nz\r\n", true, 0, {"x y", "z"}, true},
        LoadCase{"UnixAsExpectedKeepsLoneCr", "a\rb\nc\n", true, 0, {"a\rb", "c"}, false},
        LoadCase{"DosSplitsAtBareLfFirst", "a\nb\r\nc\r\n", false, 0, {"a", "b", "c"}, false},
        LoadCase{"DosDropsOnlyOneCr", "a\r\r\nb\r\n", false, 0, {"a\r", "b"}, false},
        LoadCase{"EmptyLinesDropped", "a\r\n\r\n\r\nb\r\n", false, 0, {"a", "b"}, false},
        LoadCase{"SkipCountsEmptyLines", "\r\nhead\r\nrow0\r\nrow1\r\n", false, 2, {"row0", "row1"}, false},
        LoadCase{"SkipBeyondFile", "a\r\nb\r\n", false, 5, {}, false},
        LoadCase{"LastLineWithoutEndNotLoaded", "a\r\nb\r\nlast", false, 0, {"a", "b"}, false},
        LoadCase{"NoLineEndAtAll", "only", true, 0, {}, false},
        LoadCase{"EmptyFileCountsAsUnix", "", false, 0, {}, true},
        LoadCase{"EightBitBytesKept", "\xe4\xf6\xfc;\x80\x81\r\n", false, 0, {"\xe4\xf6\xfc;\x80\x81"}, false},
        LoadCase{"NulByteKept", std::string("a\0b\r\n", 5), false, 0, {std::string("a\0b", 3)}, false}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

struct CellCase {
    const char* name;
    char separator;
    std::string line;
    std::vector<std::string> cells;
};

class TextTableCells : public testing::TestWithParam<CellCase> {};

TEST_P(TextTableCells, SplitsTheLine)
{
    const CellCase& c = GetParam();
    TextTable table;
    // Space-separated cases use UNIX line ends and the others DOS ones, and the load is told so,
    // which avoids the format box.
    const bool unix = c.separator == ' ';
    table.LoadText(c.line + (unix ? "\n" : "\r\n"), c.separator, unix, 0);
    ASSERT_EQ(table.GetLineCount(), 1);
    ASSERT_EQ(table.GetColumnCount(0), static_cast<int>(c.cells.size()));
    for (size_t i = 0; i < c.cells.size(); ++i)
        EXPECT_EQ(table.GetCell(0, static_cast<int>(i)), c.cells[i]) << "cell " << i;
    // Columns past the last cell read as empty; column 5 lies outside every case, as the longest
    // has four cells.
    EXPECT_EQ(table.GetCell(0, static_cast<int>(c.cells.size())), "");
    EXPECT_EQ(table.GetCell(0, 5), "");
}

// Checks the whole row against both the expected list and the cell-by-cell answers, so the two
// ways of reading cannot drift apart.
TEST_P(TextTableCells, RowAtOnceGivesTheSameCells)
{
    const CellCase& c = GetParam();
    TextTable table;
    const bool unix = c.separator == ' ';
    table.LoadText(c.line + (unix ? "\n" : "\r\n"), c.separator, unix, 0);
    const std::vector<std::string> cells = table.GetCells(0);
    EXPECT_EQ(cells, c.cells);
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], table.GetCell(0, static_cast<int>(i))) << "cell " << i;
}

// With a semicolon, empty cells before or between texts count but trailing ones do not: "a;;b;;"
// gives a, an empty cell and b, while ";;;" still keeps one empty cell. With a space, runs count
// as one and the ends make no cells, so blanks alone give none. There a CR separates too: "4 1\r
// 2\r\r3 \r" gives 4, 1, 2, 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextTableCells,
    testing::Values(
        CellCase{"SemicolonEmptyInsideTrailingIgnored", ';', "a;;b;;", {"a", "", "b"}},
        CellCase{"SemicolonLeadingEmptyCell", ';', ";a", {"", "a"}},
        CellCase{"SemicolonOnlySeparators", ';', ";;;", {""}},
        CellCase{"SemicolonOneTrailing", ';', "a;", {"a"}},
        CellCase{"SemicolonTabIsText", ';', "a\tb;c", {"a\tb", "c"}},
        CellCase{"SemicolonSpacesAreText", ';', " a ; b ", {" a ", " b "}},
        CellCase{"SpaceRunsCountAsOne", ' ', "1 2  3", {"1", "2", "3"}},
        CellCase{"SpaceAtEndsMakesNoCells", ' ', " one  two ", {"one", "two"}},
        CellCase{"SpaceTabIsText", ' ', "a\tb c", {"a\tb", "c"}},
        CellCase{"SpaceOnlySeparators", ' ', "   ", {}},
        CellCase{"SpaceCrSeparatesLikeASpace", ' ', "4 1\r 2\r\r3 \r", {"4", "1", "2", "3"}},
        CellCase{"SpaceCrAloneMakesNoCell", ' ', "a \r b", {"a", "b"}},
        CellCase{"SemicolonCrIsText", ';', "a\rb;c", {"a\rb", "c"}}),
    [](const testing::TestParamInfo<CellCase>& info) { return info.param.name; });

// Positions outside the table answer with empty text, a zero count or an empty list instead of
// failing, even before anything is loaded.
TEST(TextTable, OutsideTheTableIsEmpty)
{
    TextTable table;
    EXPECT_EQ(table.GetLineCount(), 0);
    EXPECT_EQ(table.GetCell(0, 0), "");
    table.LoadText("a;b\r\nc;d\r\n", ';', false, 0);
    EXPECT_EQ(table.GetCell(2, 0), "");  // row equal to the line count
    EXPECT_EQ(table.GetCell(-1, 0), "");
    EXPECT_EQ(table.GetCell(0, -1), "");
    EXPECT_EQ(table.GetColumnCount(2), 0);
    EXPECT_EQ(table.GetColumnCount(-1), 0);
    EXPECT_TRUE(table.GetCells(2).empty());
    EXPECT_TRUE(table.GetCells(-1).empty());
    EXPECT_EQ(table.GetLine(2), "");
}

TEST(TextTable, SetLineChangesOnlyRowsInside)
{
    TextTable table;
    table.LoadText("a;b\r\nc;d\r\n", ';', false, 0);
    table.SetLine(1, "x;y;z");
    // The new text is split by the separator of the load, and the row may grow: c;d had two cells,
    // x;y;z has three.
    EXPECT_EQ(table.GetCell(1, 2), "z");
    EXPECT_EQ(table.GetCells(1), (std::vector<std::string>{"x", "y", "z"}));
    // Row 2 equals the line count; setting it must not append a row.
    table.SetLine(2, "new");
    table.SetLine(-1, "new");
    EXPECT_EQ(table.GetLineCount(), 2);
    EXPECT_EQ(table.GetLine(0), "a;b");
    // An emptied row stays in place, unlike an empty line in loaded text, which is dropped, so
    // later rows keep their numbers.
    table.SetLine(0, "");
    EXPECT_EQ(table.GetLineCount(), 2);
    EXPECT_EQ(table.GetCell(0, 0), "");
}

TEST(TextTable, LoadReplacesEverything)
{
    TextTable table;
    table.LoadText("a b c\n", ' ', true, 0);
    // The separator is replaced along with the lines: split at spaces, "x;y" would be one cell,
    // not two.
    table.LoadText("x;y\r\n", ';', false, 0);
    EXPECT_EQ(table.GetLineCount(), 1);
    EXPECT_EQ(table.GetColumnCount(0), 2);
    EXPECT_EQ(table.GetCell(0, 1), "y");
}

TEST(TextTable, ReadsAFileByteForByte)
{
    TempProgramFolder folder;
    // The literal is broken before the e because a hex escape swallows every hex digit after it,
    // and e is one.
    const std::string bytes = "skip\r\n1;Gr\xfc\xdf" "e;\x80\r\n\r\n2;x\r\n";
    WriteFileBytes(folder.File("t.csv"), bytes);
    ScopedScriptedDialogs dialogs;
    TextTable table;
    // Skip 1 drops the first line, and the empty line between the rows goes too, so the row
    // starting with 2 gets index 1.
    ASSERT_TRUE(table.Load(folder.File("t.csv"), ';', false, 1));
    EXPECT_TRUE(dialogs.requests.empty());
    ASSERT_EQ(table.GetLineCount(), 2);
    EXPECT_EQ(table.GetCell(0, 1), "Gr\xfc\xdf" "e");
    EXPECT_EQ(table.GetCell(0, 2), "\x80");
    EXPECT_EQ(FromWindows1252(table.GetCell(0, 1)), wxString(L"Gr\u00fc\u00dfe"));
    EXPECT_EQ(FromWindows1252(table.GetCell(0, 2)), wxString(L"\u20ac"));
    EXPECT_EQ(table.GetNumber(1, 0), 2);
}

TEST(TextTable, MissingFileIsReportedAndLeavesTheTableEmpty)
{
    TempProgramFolder folder;
    ScopedScriptedDialogs dialogs;
    TextTable table;
    // Loaded first to show that a failed load clears the old rows.
    table.LoadText("old\r\n", ';', false, 0);
    EXPECT_FALSE(table.Load(folder.File("nothing.csv"), ';', false, 0));
    EXPECT_EQ(table.GetLineCount(), 0);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].text.Contains("nothing.csv"));
    // A folder is no table either.
    EXPECT_FALSE(table.Load(folder.Path(), ';', false, 0));
}

// A file larger than any skin or table is refused before it is read, with
// a message that names it; a device or a pipe is no file to read.
TEST(TextTable, FilesBeyondTheLimitAreRefusedUnread)
{
    TempProgramFolder folder;
    const std::string line = "2 30 7\n";
    std::string atLimit;
    // Whole lines as far as they fit, then a line of x for the rest. With a limit of 1048576
    // bytes, 149796 lines of 7 bytes take 1048572, leaving three x and a line end. The limit must
    // not be a multiple of the line length, or the filler's size would wrap below zero.
    while (atLimit.size() + line.size() <= kMaxTextTableBytes)
        atLimit += line;
    atLimit += std::string(kMaxTextTableBytes - atLimit.size() - 1, 'x') + "\n";
    ASSERT_EQ(atLimit.size(), kMaxTextTableBytes);
    WriteFileBytes(folder.File("limit.ski"), atLimit);
    WriteFileBytes(folder.File("beyond.ski"), atLimit + "2 31 8\n");
    ScopedScriptedDialogs dialogs;
    TextTable table;
    ASSERT_TRUE(table.Load(folder.File("limit.ski"), ' ', true, 0));
    // The extra one is the filler line.
    EXPECT_EQ(table.GetLineCount(), static_cast<int>(kMaxTextTableBytes / line.size()) + 1);
    EXPECT_TRUE(dialogs.requests.empty());

    EXPECT_FALSE(table.Load(folder.File("beyond.ski"), ' ', true, 0));
    EXPECT_EQ(table.GetLineCount(), 0);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].text, "Cannot read the file \"" + folder.File("beyond.ski") +
                                            "\": Larger than 1 MiB, more than any skin or table.");

    GuardedPipe pipe(folder.File("pipe.ski"));
    ASSERT_TRUE(pipe.Made());
    // Reading /dev/zero never reaches an end, so it has to be refused by its kind, not by its
    // length.
    fs::create_symlink("/dev/zero", folder.File("zero.ski"));
    fs::create_symlink(pipe.Path(), folder.File("link.ski"));
    const std::string notRegular = "Not a regular file but a folder, a device, a pipe or a link to one";
    for (const char* name : {"pipe.ski", "link.ski", "zero.ski", "none.ski"}) {
        dialogs.requests.clear();
        // Refills the table each round, so that zero lines afterwards come from this refusal and
        // not the one before.
        ASSERT_TRUE(table.Load(folder.File("limit.ski"), ' ', true, 0));
        EXPECT_FALSE(table.Load(folder.File(name), ' ', true, 0)) << name;
        EXPECT_EQ(table.GetLineCount(), 0) << name;
        ASSERT_EQ(dialogs.requests.size(), 1u) << name;
        // The std::string makes this a comparison of text; two char pointers would compare
        // addresses.
        EXPECT_EQ(dialogs.requests[0].text,
                  "Cannot read the file \"" + folder.File(name) + "\": " +
                      (name == std::string("none.ski") ? "No such file or directory" : notRegular) + ".");
    }
    // One check after the loop covers both names, as link.ski leads to the same pipe.
    EXPECT_FALSE(pipe.Released());
}

struct NumberCase {
    std::string text;
    int value;
};

TEST(ParseDecimal, ReadsLikeTheStandardRule)
{
    // Leading white space and one sign are accepted, and reading stops at the first character that
    // does not fit: "12 34" gives 12, "0x10" stops at the x and "- 5" at the blank, both giving 0.
    // Values out of range are held at the nearest int limit. The lowest is written as -2147483647
    // - 1 because 2147483648 does not fit an int.
    const NumberCase cases[] = {
        {"42", 42}, {"  -7", -7}, {"+3x", 3}, {"abc", 0}, {"", 0}, {"12 34", 12},
        {"0x10", 0}, {"- 5", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
        {"\t8", 8},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.value) << "'" << c.text << "'";
}

TEST(Windows1252, EveryByteRoundTrips)
{
    std::string all;
    // Counts in an int, as an 8-bit counter could never reach 256.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const wxString text = FromWindows1252(all);
    // One character for each byte, so the index into text below is also the byte value.
    ASSERT_EQ(text.length(), 256u);
    // Includes bytes such as 0x81, to which the code page assigns no character; they must survive
    // as well.
    EXPECT_EQ(ToWindows1252(text), all);
    // Windows-1252 departs from Latin-1 between 0x80 and 0x9F, so 0x80 becomes U+20AC, while 0xE4
    // keeps its own number.
    EXPECT_EQ(text[0x80], wxUniChar(0x20AC));
    EXPECT_EQ(text[0x9F], wxUniChar(0x0178));
    EXPECT_EQ(text[0xE4], wxUniChar(0x00E4));
    // A character the code page lacks turns into a question mark, so that direction can lose text.
    EXPECT_EQ(ToWindows1252(wxString(L"\u4e2d")), "?");
}

}  // namespace
