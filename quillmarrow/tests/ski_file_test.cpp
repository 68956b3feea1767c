/*
 * Pins the rules for the lines of a skin file in both directions: splitting a line into fields,
 * checking how many it has, reading ids, and writing a document back as text with the phone
 * partition put in. Most tests run a table of inputs and expected results through one function.
 * The last one covers SkinDocument, whose rows hold the fields that the writing functions read.
 */
#include "ski_file.h"
#include "skin_document.h"
#include "skin_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(SkiFile, ReadsSixFieldsOfALine) {
    const struct {
        std::string line;
        SkiFields fields;
    } cases[] = {
        {"4 12 255 0 128 0", {"4", "12", "255", "0", "128", "0"}},
        {"2 30 7", {"2", "30", "7", "", "", ""}},
        // Runs of spaces count as one separator; spaces at the ends make no cell.
        {"  1   5 1 2  3 4  ", {"1", "5", "1", "2", "3", "4"}},
        // Fields beyond the sixth are lost on lines other than texts.
        {"1 5 1 2 3 4 99 100", {"1", "5", "1", "2", "3", "4"}},
        {"5 40 0 10 0 keep", {"5", "40", "0", "10", "0", "keep"}},
        // A text is one field from the third on, its space runs made single.
        {"6 1015 /c/mobile/picture/my  wall paper.jpg ",
         {"6", "1015", "/c/mobile/picture/my wall paper.jpg", "", "", ""}},
        {"6 1015", {"6", "1015", "", "", "", ""}},
        {"6 7 a b c d e f g", {"6", "7", "a b c d e f g", "", "", ""}},
        // A line of spaces alone has no cell at all.
        {"   ", {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        const TextTable table = TableFromText(c.line + "\n");
        EXPECT_EQ(ReadSkiFields(table.GetCells(0)), c.fields) << c.line;
    }
}

// With an id, types 1 and 4 need six fields and types 0, 2 and 3 need three; surplus fields are
// accepted but not counted, so "1 5 1 2 3 4 5" gives 6. Type 5 has optional fields at its end and
// counts from 4 to 6. Type 6 counts each word of its text, 8 for "6 1015 a b c d e f". Without an
// id only types 1 to 4 pass, with one field fewer.
TEST(SkiFile, ChecksFieldCountsOfElementLinesAndSubRows) {
    const struct {
        std::string line;
        bool withId;
        bool valid;
        int fieldCount;
    } cases[] = {
        {"0 20 3", true, true, 3},
        {"0 20", true, false, 0},
        {"0 20 3 4", true, true, 3},
        {"1 5 1 2 3 4", true, true, 6},
        {"1 5 1 2 3", true, false, 0},
        {"1 5 1 2 3 4 5", true, true, 6},
        {"2 30 7", true, true, 3},
        {"2 30 7 8", true, true, 3},
        {"2 30", true, false, 0},
        {"3 31 true", true, true, 3},
        {"4 10 1 2 3 4", true, true, 6},
        {"4 10 1 2 3", true, false, 0},
        {"5 40 0 10", true, true, 4},
        {"5 40 0 10 2", true, true, 5},
        {"5 40 0 10 2 x", true, true, 6},
        {"5 40 0 10 2 x y", true, true, 6},
        {"5 40 0", true, false, 0},
        {"6 1015", true, true, 2},
        {"6 1015 a b c d e f", true, true, 8},
        {"7 1 2", true, false, 0},
        {"x 1 2", true, false, 0},
        {"10 1 2", true, false, 0},
        // Sub-rows carry no id: one field fewer.
        {"1 1 2 3 4", false, true, 5},
        {"1 1 2 3", false, false, 0},
        {"2 7", false, true, 2},
        {"2", false, false, 0},
        {"3 false", false, true, 2},
        {"4 1 2 3 4", false, true, 5},
        {"4 1 2 3 4 5", false, true, 5},
        {"0 3", false, false, 0},
        {"5 0 10 0", false, false, 0},
        {"6 text", false, false, 0},
        {"   ", true, false, 0},
        {"   ", false, false, 0},
    };
    for (const auto& c : cases) {
        const TextTable table = TableFromText(c.line + "\n");
        int count = -1;
        EXPECT_EQ(CheckSkiFieldCount(table.GetCells(0), c.withId, count), c.valid) << c.line;
        // The count is compared for valid lines only; what a rejected line leaves in it is not
        // fixed here.
        if (c.valid) {
            EXPECT_EQ(count, c.fieldCount) << c.line;
        }
    }
}

TEST(SkiFile, ParsesIdsAndCountsOnlyAsPlainDecimal) {
    const struct {
        std::string text;
        bool isId;
        int id;
    } cases[] = {
        {"0", true, 0},         {"2047", true, 2047}, {"0042", true, 42},   {"2048", false, 0},
        {"-1", false, 0},       {"+5", false, 0},     {"5a", false, 0},     {"", false, 0},
        {" 5", false, 0},       {"0x10", false, 0},   {"../1", false, 0},   {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // -7 cannot be a parsed id, so finding it afterwards shows that a failed call left the
        // variable alone.
        int id = -7;
        EXPECT_EQ(ParseElementId(c.text, id), c.isId) << c.text;
        EXPECT_EQ(id, c.isId ? c.id : -7) << c.text;
    }
    int count = 0;
    EXPECT_TRUE(ParsePlainCount("12", 12, count));
    EXPECT_EQ(count, 12);
    EXPECT_FALSE(ParsePlainCount("13", 12, count));
    // This is ten times 2 to the power of 64. A parser that multiplied on without an overflow
    // check would wrap to 0 in 64 bits and accept it.
    EXPECT_FALSE(ParsePlainCount("184467440737095516160", 1000, count));
}

TEST(SkiFile, PutsThePartitionIntoPhonePaths) {
    const struct {
        std::string text;
        char letter;
        std::string expected;
    } cases[] = {
        {"/c/mobile/picture/my wall.jpg", 'a', "/a/mobile/picture/my wall.jpg"},
        {"/a/mobile/skins/S/w.gif", 'c', "/c/mobile/skins/S/w.gif"},
        {"/x/", 'a', "/a/"},
        {"/motorola/shared/picture/w.jpg", 'a', "/motorola/shared/picture/w.jpg"},
        {"//", 'a', "//"},
        {"c/mobile", 'a', "c/mobile"},
        {"", 'a', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithPartition(c.text, c.letter), c.expected) << c.text;
}

// An empty cell ends the line even when later cells are filled, so the third case loses its 3 and
// 4, and an empty first cell leaves a bare line end. Columns after the sixth are not written.
TEST(SkiFile, FormatsALineUpToItsFirstEmptyCell) {
    const struct {
        SkinDocument::Row row;
        std::string expected;
    } cases[] = {
        {{"4", "12", "255", "0", "128", "0", "Farben", "Screen", "Slot"}, "4 12 255 0 128 0\n"},
        {{"2", "30", "7", "", "", ""}, "2 30 7\n"},
        {{"1", "5", "1", "", "3", "4"}, "1 5 1\n"},
        {{"6", "1015", "/a/my  wall.jpg", "", "", ""}, "6 1015 /a/my  wall.jpg\n"},
        {{"", "5", "1", "", "", ""}, "\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSkiLine(c.row), c.expected);
}

TEST(SkiFile, WrittenTextGetsThePartitionOnTextRowsOnly) {
    SkinDocument document;
    document.AppendRows(3);
    // Row 0 has a path that fits the partition pattern but is not of type 6. Row 2 is of type 6,
    // but its text is not a phone path. So just row 1 may change.
    const SkinDocument::Row rows[] = {
        {"HEAD", "1", "/c/x", "", "", ""},
        {"6", "1015", "/c/mobile/picture/a b.jpg", "", "", ""},
        {"6", "900", "plain text", "", "", ""},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < SkinDocument::kColumnCount; ++c)
            document.SetCell(r, c, rows[r][static_cast<size_t>(c)]);
    EXPECT_EQ(FormatSkiText(document, 'a'), "HEAD 1 /c/x\n6 1015 /a/mobile/picture/a b.jpg\n6 900 plain text\n");
    // The document itself is left as it was.
    EXPECT_EQ(document.GetCell(1, 2), "/c/mobile/picture/a b.jpg");
}

TEST(SkinDocument, RowOperationsStayInsideTheDocument) {
    SkinDocument document;
    document.AppendRows(3);
    document.SetCell(0, 0, "a");
    document.SetCell(2, 8, "c");
    // Row 3 and, below, column 9 are one past the end; such writes change nothing.
    document.SetCell(3, 0, "outside");
    document.SetCell(0, 9, "outside");
    EXPECT_EQ(document.GetRowCount(), 3);
    EXPECT_EQ(document.GetCell(3, 0), "");
    EXPECT_EQ(document.GetCell(-1, 0), "");
    EXPECT_TRUE(document.InsertRows(1, 2));
    EXPECT_EQ(document.GetRowCount(), 5);
    // The two rows inserted before row 1 have moved the former row 2 to row 4.
    EXPECT_EQ(document.GetCell(4, 8), "c");
    EXPECT_FALSE(document.InsertRows(6, 1));
    EXPECT_FALSE(document.InsertRows(-1, 1));
    // Asks for rows 4 and 5 while 4 is the last. The call refuses altogether instead of deleting
    // the part that exists.
    EXPECT_FALSE(document.DeleteRows(4, 2));
    EXPECT_FALSE(document.DeleteRows(0, -1));
    EXPECT_EQ(document.GetRowCount(), 5);
    EXPECT_TRUE(document.DeleteRows(1, 3));
    EXPECT_EQ(document.GetRowCount(), 2);
    EXPECT_EQ(document.GetCell(0, 0), "a");
    EXPECT_EQ(document.GetCell(1, 8), "c");
    // Inserting at the row count appends, and inserting no rows counts as success.
    EXPECT_TRUE(document.InsertRows(2, 0));
    EXPECT_TRUE(document.InsertRows(2, 1));
    EXPECT_EQ(document.GetRowCount(), 3);
}

}  // namespace
