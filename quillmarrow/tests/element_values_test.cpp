/*
 * Edits skin rows held in a SkinDocument and compares them as text: DocumentOf parses one line
 * into one row, an edit addresses cells by row and column, and Lines turns the rows back into
 * lines. The structure tests pair the document with SkinElementTables, whose elementRow gives the
 * row of an element ID and has to shift whenever an item row is added or deleted above it. The two
 * RectangleSpins tests need no document and check the arithmetic between edges, width and height.
 */
#include "element_values.h"
#include "rectangle_spins.h"
#include "skin_test_support.h"
#include "ski_file.h"

#include <gtest/gtest.h>

namespace {

// Columns 7 and 8 are written after the parsed fields and carry the row number, so a copied row
// still shows where it came from: row 5 holds "name5" and "item5".
SkinDocument DocumentOf(const std::vector<std::string>& lines) {
    SkinDocument document;
    document.AppendRows(static_cast<int>(lines.size()));
    for (size_t r = 0; r < lines.size(); ++r) {
        const SkiFields fields = ReadSkiFields(TableFromText(lines[r] + "\n").GetCells(0));
        for (int c = 0; c < kSkiFieldCount; ++c)
            document.SetCell(static_cast<int>(r), c, fields[static_cast<size_t>(c)]);
        document.SetCell(static_cast<int>(r), 7, "name" + std::to_string(r));
        document.SetCell(static_cast<int>(r), 8, "item" + std::to_string(r));
    }
    return document;
}

// The names in columns 7 and 8 do not appear in these lines, so a test that cares about them has
// to look at GetCell or GetRow.
std::vector<std::string> Lines(const SkinDocument& document) {
    std::vector<std::string> lines;
    for (int r = 0; r < document.GetRowCount(); ++r)
        lines.push_back(SkiLineOf(document, r));
    return lines;
}

TEST(ElementValues, DecimalValuesAreWhatThePhoneReads) {
    // Leading zeros are accepted, and the last two values are the ends of the signed 32-bit range.
    for (const char* good : {"0", "-5", "007", "2147483647", "-2147483648"})
        EXPECT_TRUE(IsDecimalValue(good)) << good;
    // A plus sign or a space on either side is enough to refuse a value. 2147483648 and
    // -2147483649 lie one step outside the range, and the twenty digits do not fit 64 bits either,
    // so a value must not wrap round into range.
    for (const char* bad : {"", "-", "+5", " 5", "5 ", "1e3", "abc", "12a", "2147483648", "-2147483649",
                            "99999999999999999999"})
        EXPECT_FALSE(IsDecimalValue(bad)) << bad;
}

TEST(ElementValues, WritesGoToTheValueColumnsOfLinesAndItems) {
    // Element lines hold their ID in column 1 and values from column 2; the item lines below a
    // structure header have no ID, so their values start in column 1.
    SkinDocument d = DocumentOf({"SKIN 1 X", "4 12 1 2 3 40", "0 20 1", "4 5 6 7 8", "1 30 0 0 9 9",
                                 "3 32 true", "0 33 1", "3 true", "2 31 5"});
    // The third argument is the column before the first value: 1 fills columns 2 to 4 of an
    // element line, 0 fills columns 1 to 3 of an item line.
    WriteColour(d, 1, 1, {10, 20, 30});
    WriteColour(d, 3, 0, {255, 0, 128});
    // Here the argument is the column itself, so 99 lands just behind the three colour values.
    WriteDecimal(d, 3, 4, 99);
    WriteRectangle(d, 4, 1, {1, 2, 3, 4});
    // A switch takes no column argument: the same call has to find column 2 in "3 32 true" and
    // column 1 in the item "3 true".
    WriteSwitch(d, 5, false);
    WriteSwitch(d, 7, false);
    EXPECT_TRUE(WriteNumber(d, 8, 1, "-12"));
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"SKIN 1 X", "4 12 10 20 30 40", "0 20 1", "4 255 0 128 99",
                                                  "1 30 1 2 3 4", "3 32 false", "0 33 1", "3 false", "2 31 -12"}));
    EXPECT_EQ(SwitchColumn(d, 5), 2);
    EXPECT_EQ(SwitchColumn(d, 7), 1);
}

TEST(ElementValues, RefusedEditsChangeNothing) {
    SkinDocument d = DocumentOf({"SKIN 1 X", "2 31 5", "0 20 2", "4 1 2 3 4", "4 1 2 3 4", "1 30 0 x 9 9"});
    const std::vector<std::string> before = Lines(d);
    for (const char* typed : {"", "-", "five", "5.5", "99999999999"})
        EXPECT_FALSE(WriteNumber(d, 1, 1, typed)) << typed;
    // A count below 0, beyond the rows that follow, or no number.
    for (const char* typed : {"-1", "5", "", "two", "+1"})
        EXPECT_FALSE(WriteStructureCount(d, 2, typed)) << typed;
    EXPECT_FALSE(WriteStructureCount(d, 1, "1"));  // no structure header
    // Compared once after all the refusals, so an edit that wrote a cell before refusing would
    // show here.
    EXPECT_EQ(Lines(d), before);

    // Three rows follow the header in row 2, so 3 is the highest count accepted. Rows are counted
    // whatever their type: the third is the rectangle.
    EXPECT_TRUE(WriteStructureCount(d, 2, "3"));
    EXPECT_EQ(d.GetCell(2, 2), "3");
    EXPECT_TRUE(HoldsDecimalValues(d, 3, 0, 4));
    // Four values behind column 1 are columns 2 to 5, and column 3 holds "x".
    EXPECT_FALSE(HoldsDecimalValues(d, 5, 1, 4));
}

// The element rows of a skin: colour 12, structure 20 with three items,
// rectangle 30 after it.
struct StructureSkin {
    SkinDocument document = DocumentOf({"SKIN 1 X", "4 12 1 2 3 40", "0 20 3", "4 1 1 1 1", "4 2 2 2 2",
                                        "4 3 3 3 3", "1 30 0 0 9 9"});
    SkinElementTables tables;
    StructureSkin() {
        // These rows are set by hand and must match the lines above: header 20 in row 2, its items
        // in rows 3 to 5, so rectangle 30 is in row 6. Items have no entry of their own.
        tables.elementRow[12] = 1;
        tables.elementRow[20] = 2;
        tables.elementRow[30] = 6;
    }
};

TEST(ElementValues, AddedItemCopiesTheLastItemAndMovesTheRowsBehind) {
    StructureSkin s;
    ASSERT_EQ(AddStructureItem(s.document, s.tables, 2), StructureItemEdit::Done);
    // The new row goes in behind the last item, at 2 + 3 + 1 = 6, and the header's count rises
    // from 3 to 4.
    EXPECT_EQ(Lines(s.document), (std::vector<std::string>{"SKIN 1 X", "4 12 1 2 3 40", "0 20 4", "4 1 1 1 1",
                                                          "4 2 2 2 2", "4 3 3 3 3", "4 3 3 3 3", "1 30 0 0 9 9"}));
    // The copy keeps column 7 of its source, row 5, but column 8 is emptied.
    EXPECT_EQ(s.document.GetCell(6, 7), "name5");
    EXPECT_EQ(s.document.GetCell(6, 8), "");
    // Only rows at or behind the insertion move: 12 and 20 stay, 30 goes from 6 to 7.
    EXPECT_EQ(s.tables.elementRow[12], 1);
    EXPECT_EQ(s.tables.elementRow[20], 2);
    EXPECT_EQ(s.tables.elementRow[30], 7);
}

TEST(ElementValues, DeletedItemGoesAndTheRowsBehindMoveUp) {
    StructureSkin s;
    ASSERT_EQ(DeleteStructureItem(s.document, s.tables, 2, 4), StructureItemEdit::Done);
    EXPECT_EQ(Lines(s.document), (std::vector<std::string>{"SKIN 1 X", "4 12 1 2 3 40", "0 20 2", "4 1 1 1 1",
                                                          "4 3 3 3 3", "1 30 0 0 9 9"}));
    EXPECT_EQ(s.tables.elementRow[30], 5);
    EXPECT_EQ(s.tables.elementRow[20], 2);
}

TEST(ElementValues, ItemEditsOutsideTheStructureAreRefused) {
    StructureSkin s;
    const std::vector<std::string> before = Lines(s.document);
    // The items are rows 3 to 5, so the header itself and row 6 just behind them are both refused.
    EXPECT_EQ(DeleteStructureItem(s.document, s.tables, 2, 2), StructureItemEdit::NoItem);
    EXPECT_EQ(DeleteStructureItem(s.document, s.tables, 2, 6), StructureItemEdit::NoItem);
    EXPECT_EQ(DeleteStructureItem(s.document, s.tables, 1, 2), StructureItemEdit::NoStructure);
    EXPECT_EQ(AddStructureItem(s.document, s.tables, 6), StructureItemEdit::NoStructure);
    EXPECT_EQ(AddStructureItem(s.document, s.tables, -1), StructureItemEdit::NoStructure);
    EXPECT_EQ(Lines(s.document), before);
    EXPECT_EQ(s.tables.elementRow[30], 6);

    // Down to no items, then neither a delete below 0 nor an add without an
    // item to copy.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(DeleteStructureItem(s.document, s.tables, 2, 3), StructureItemEdit::Done);
    EXPECT_EQ(s.document.GetCell(2, 2), "0");
    EXPECT_EQ(DeleteStructureItem(s.document, s.tables, 2, 3), StructureItemEdit::NoItem);
    EXPECT_EQ(AddStructureItem(s.document, s.tables, 2), StructureItemEdit::NoItem);
    EXPECT_EQ(s.document.GetCell(2, 2), "0");
    EXPECT_EQ(s.tables.elementRow[30], 3);
    // A count claiming more rows than follow is no sound structure.
    s.document.SetCell(2, 2, "9");
    EXPECT_EQ(AddStructureItem(s.document, s.tables, 2), StructureItemEdit::NoStructure);
}

TEST(ElementValues, AnEmptiedStructureTakesTheFirstItemItIsGiven) {
    StructureSkin stock;
    SkinDocument::Row first;
    // The lookup takes an element ID, not a row: 20 leads to header row 2, and the first item is
    // the row behind it.
    ASSERT_TRUE(FindFirstStructureItem(stock.document, stock.tables, 20, first));
    EXPECT_EQ(first, stock.document.GetRow(3));
    for (int id : {12, 30, 0, -1, 2048})
        EXPECT_FALSE(FindFirstStructureItem(stock.document, stock.tables, id, first)) << id;

    StructureSkin s;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(DeleteStructureItem(s.document, s.tables, 2, 3), StructureItemEdit::Done);
    SkinDocument::Row none;
    EXPECT_FALSE(FindFirstStructureItem(s.document, s.tables, 20, none));
    ASSERT_TRUE(FindFirstStructureItem(stock.document, stock.tables, 20, first));
    // Without the given row this add would return NoItem, as there is no last item to copy.
    ASSERT_EQ(AddStructureItem(s.document, s.tables, 2, &first), StructureItemEdit::Done);
    EXPECT_EQ(Lines(s.document),
              (std::vector<std::string>{"SKIN 1 X", "4 12 1 2 3 40", "0 20 1", "4 1 1 1 1", "1 30 0 0 9 9"}));
    EXPECT_EQ(s.document.GetRow(3), first);  // its names too
    EXPECT_EQ(s.tables.elementRow[30], 4);
    // A structure with items copies its last one, whatever it is given.
    ASSERT_EQ(AddStructureItem(s.document, s.tables, 2, &stock.document.GetRow(5)), StructureItemEdit::Done);
    EXPECT_EQ(Lines(s.document), (std::vector<std::string>{"SKIN 1 X", "4 12 1 2 3 40", "0 20 2", "4 1 1 1 1",
                                                          "4 1 1 1 1", "1 30 0 0 9 9"}));
}

TEST(RectangleSpins, EachSpinMovesTheOthersByTheLock) {
    struct Case {
        RectSpin changed;
        bool locked;
        RectSpinValues before;  // the changed spin already holds its new value
        RectSpinValues after;
    };
    // Edges are inclusive, so width is right - left + 1: left 15 with width 20 gives right 34, and
    // right 29 gives width 15. Changing the width moves the right edge with or without the lock.
    const Case cases[] = {
        // Left 10 -> 15 with width 20: locked the right edge follows, else the width.
        {RectSpin::Left, true, {15, 0, 29, 9, 20, 10}, {15, 0, 34, 9, 20, 10}},
        {RectSpin::Left, false, {15, 0, 29, 9, 20, 10}, {15, 0, 29, 9, 15, 10}},
        {RectSpin::Right, true, {10, 0, 39, 9, 20, 10}, {20, 0, 39, 9, 20, 10}},
        {RectSpin::Right, false, {10, 0, 39, 9, 20, 10}, {10, 0, 39, 9, 30, 10}},
        {RectSpin::Top, true, {0, 5, 9, 9, 10, 10}, {0, 5, 9, 14, 10, 10}},
        {RectSpin::Top, false, {0, 5, 9, 9, 10, 10}, {0, 5, 9, 9, 10, 5}},
        {RectSpin::Bottom, true, {0, 0, 9, 19, 10, 10}, {0, 10, 9, 19, 10, 10}},
        {RectSpin::Bottom, false, {0, 0, 9, 19, 10, 10}, {0, 0, 9, 19, 10, 20}},
        {RectSpin::Width, true, {10, 0, 29, 9, 5, 10}, {10, 0, 14, 9, 5, 10}},
        {RectSpin::Width, false, {10, 0, 29, 9, 5, 10}, {10, 0, 14, 9, 5, 10}},
        {RectSpin::Height, false, {0, 10, 9, 19, 10, 3}, {0, 10, 9, 12, 10, 3}},
    };
    for (const Case& c : cases) {
        RectSpinValues v = c.before;
        ASSERT_TRUE(ApplyRectSpinChange(v, c.changed, c.locked)) << static_cast<int>(c.changed);
        // Flattened in the order of the fields, so the value number in a failure message runs from
        // 0 for left to 5 for height.
        const int got[] = {v.left, v.top, v.right, v.bottom, v.width, v.height};
        const int want[] = {c.after.left, c.after.top, c.after.right, c.after.bottom, c.after.width,
                            c.after.height};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], want[i]) << static_cast<int>(c.changed) << " locked " << c.locked << " value " << i;
    }
}

TEST(RectangleSpins, ChangesThatLeaveTheRangeAreRefused) {
    const struct {
        RectSpin changed;
        bool locked;
        RectSpinValues before;
    } cases[] = {
        {RectSpin::Left, true, {990, 0, 999, 9, 20, 10}},     // right would be 1009
        {RectSpin::Right, true, {10, 0, 5, 9, 20, 10}},       // left would be -14
        {RectSpin::Left, false, {50, 0, 20, 9, 20, 10}},      // width would be -29
        {RectSpin::Width, false, {0, 0, 9, 9, 0, 10}},        // right would be -1
        {RectSpin::Height, true, {0, 900, 9, 909, 10, 200}},  // bottom would be 1099
    };
    for (const auto& c : cases) {
        // A refusal leaves the values as passed in, with the changed spin still at its refused new
        // value; a caller that wants the old value back has to restore it.
        RectSpinValues v = c.before;
        EXPECT_FALSE(ApplyRectSpinChange(v, c.changed, c.locked)) << static_cast<int>(c.changed);
        EXPECT_EQ(v.left, c.before.left);
        EXPECT_EQ(v.right, c.before.right);
        EXPECT_EQ(v.width, c.before.width);
        EXPECT_EQ(v.bottom, c.before.bottom);
    }
    const GridRect rect{3, 4, 12, 24};
    // Both edges count: 12 - 3 + 1 = 10 and 24 - 4 + 1 = 21, and the way back must give bottom 24
    // again.
    const RectSpinValues v = RectSpinValuesOf(rect);
    EXPECT_EQ(v.width, 10);
    EXPECT_EQ(v.height, 21);
    EXPECT_EQ(RectOfSpins(v).bottom, 24);
}

}  // namespace
