/*
 * Tests, without any window, how document rows become the rows of the typed grids. DocumentOf
 * turns .ski lines into a document, DistributeElements sorts its rows by element type, with -1 for
 * all types or one type alone, and the results are compared cell by cell. Most cases share kSkin,
 * where an element's line number is its row plus one. The smaller helpers tested here read a
 * structure's id and the place of the values back out of a typed row's first cell.
 */
#include "skin_test_support.h"
#include "ski_file.h"
#include "typed_rows.h"

#include <gtest/gtest.h>

namespace {

using Cells = std::vector<std::string>;

// A document of .ski lines, names put into columns 7 and 8 as "n<row>" and
// "s<row>".
SkinDocument DocumentOf(const std::vector<std::string>& lines) {
    SkinDocument document;
    document.AppendRows(static_cast<int>(lines.size()));
    for (size_t r = 0; r < lines.size(); ++r) {
        // A line end is added so that each string is read as one complete row of a table.
        const TextTable line = TableFromText(lines[r] + "\n");
        const SkiFields fields = ReadSkiFields(line.GetCells(0));
        const int row = static_cast<int>(r);
        for (int c = 0; c < kSkiFieldCount; ++c)
            document.SetCell(row, c, fields[static_cast<size_t>(c)]);
        // Columns count from 0 here. The made-up type name, such as "type4", lets a test see which
        // line a structure row took its item type from.
        document.SetCell(row, 6, "type" + fields[0]);
        document.SetCell(row, 7, "n" + std::to_string(r));
        document.SetCell(row, 8, "s" + std::to_string(r));
    }
    return document;
}

const std::vector<std::string> kSkin = {
    "SKIN 1 E240 240 320 Lacquerbench",  // line 1
    "4 12 1 2 3 40",                     // 2: colour
    "0 20 3",                            // 3: structure of three colour items
    "4 255 0 256",                       // 4
    "4 0 0 255 7",                       // 5
    "4 9 9 9 9",                         // 6
    "1 30 10 20 29 39",                  // 7: rectangle
    "2 31 -5",                           // 8: number
    "3 32 true",                         // 9: switch
    "0 33 2",                            // 10: structure of switch items
    "3 false",                           // 11
    "3 true",                            // 12
    "5 7 0 522 1",                       // 13: picture
    "6 40 /a/mobile/picture/x.jpg",      // 14: text, no typed grid
    "5 0630 522 99",                     // 15: picture without archive number
};

TEST(TypedRows, EachGridHoldsTheRowsOfItsTypeInOrderWithTheirLines) {
    SkinElementTables tables;
    // The table gives the file ending for a picture id and is keyed by number, so the entry for
    // 630 also serves the line that spells it 0630.
    tables.pictureType[7] = ".gif";
    tables.pictureType[630] = ".jpg";
    const auto grids = DistributeElements(DocumentOf(kSkin), -1, tables);

    EXPECT_EQ(grids[kColourElement][0].cells, (Cells{"12", "2", "", "1", "2", "3", "40", "n1", "s1"}));
    // Item lines have no id, so their values begin one field earlier and the first cell names
    // structure 20. The absent fourth value stays an empty cell.
    EXPECT_EQ(grids[kColourElement][1].cells, (Cells{"- 20", "4", "", "255", "0", "256", "", "n3", "s3"}));
    EXPECT_EQ(grids[kColourElement][2].cells, (Cells{"- 20", "5", "", "0", "0", "255", "7", "n4", "s4"}));
    ASSERT_EQ(grids[kColourElement].size(), 4u);
    // The swatch takes each value's low 8 bits.
    EXPECT_EQ(grids[kColourElement][0].marker, (RgbColour{1, 2, 3}));
    // The blue value 256 has low bits of 0, so the swatch is pure red while the cell still shows
    // 256.
    EXPECT_EQ(grids[kColourElement][1].marker, (RgbColour{255, 0, 0}));

    ASSERT_EQ(grids[kStructureElement].size(), 2u);
    // Id, line, item count, item type with its name, then the structure's name. The item type
    // comes from the line after the header.
    EXPECT_EQ(grids[kStructureElement][0].cells, (Cells{"20", "3", "3", "4", "type4", "n2"}));
    EXPECT_EQ(grids[kStructureElement][1].cells, (Cells{"33", "10", "2", "3", "type3", "n9"}));

    ASSERT_EQ(grids[kRectangleElement].size(), 1u);
    EXPECT_EQ(grids[kRectangleElement][0].cells,
              (Cells{"30", "7", "10", "20", "29", "39", "20", "20", "n6", "s6"}));
    ASSERT_EQ(grids[kNumberElement].size(), 1u);
    EXPECT_EQ(grids[kNumberElement][0].cells, (Cells{"31", "8", "-5", "n7", "s7"}));

    ASSERT_EQ(grids[kSwitchElement].size(), 3u);
    EXPECT_EQ(grids[kSwitchElement][0].cells, (Cells{"32", "9", "true", "n8", "s8"}));
    EXPECT_EQ(grids[kSwitchElement][1].cells, (Cells{"- 33", "11", "false", "n10", "s10"}));
    EXPECT_EQ(grids[kSwitchElement][0].marker, (RgbColour{100, 255, 100}));
    EXPECT_EQ(grids[kSwitchElement][1].marker, (RgbColour{255, 100, 100}));

    ASSERT_EQ(grids[kPictureElement].size(), 2u);
    // The second value goes to the last number column and the third is put after "DAT ". For "5 7
    // 0 522 1" these are 522 and 1; the other picture has only two values, so nothing follows "DAT
    // ".
    EXPECT_EQ(grids[kPictureElement][0].cells, (Cells{"7.gif", "13", "DAT 1", "522", "n12", "s12"}));
    // The picture file is named by the plain id, however the line spells it.
    EXPECT_EQ(grids[kPictureElement][1].cells, (Cells{"630.jpg", "15", "DAT ", "99", "n14", "s14"}));
    for (int type = 0; type < kElementTypeCount; ++type)
        for (const TypedRow& row : grids[static_cast<size_t>(type)])
            EXPECT_EQ(row.cells.size(), static_cast<size_t>(TypedColumnCount(type))) << type;
}

// Width and height are right - left + 1 and bottom - top + 1 even where the
// values reach the ends of the int range (values out of it read clamped).
TEST(TypedRows, RectangleSizesOfExtremeValuesAreExact) {
    // From 0 to 2147483647 is 2147483648 wide, one more than a 32-bit int holds, so the sizes need
    // wider arithmetic. In the fourth case 99999999999 reads as 2147483647, and 2147483647 + 1 + 1
    // gives 2147483649.
    const struct {
        const char* line;
        const char* width;
        const char* height;
    } cases[] = {
        {"1 30 0 0 2147483647 2147483647", "2147483648", "2147483648"},
        {"1 30 -2147483648 -2147483648 2147483647 2147483647", "4294967296", "4294967296"},
        {"1 30 2147483647 2147483647 -2147483648 -2147483648", "-4294967294", "-4294967294"},
        {"1 30 -1 0 99999999999 -99999999999", "2147483649", "-2147483647"},
        {"1 30 5 6 5 6", "1", "1"},
    };
    for (const auto& c : cases) {
        // The first line of a document is not an element, so the rectangle has to be on the
        // second.
        const auto grids = DistributeElements(DocumentOf({"SKIN", c.line}), kRectangleElement, SkinElementTables());
        ASSERT_EQ(grids[kRectangleElement].size(), 1u) << c.line;
        EXPECT_EQ(grids[kRectangleElement][0].cells[6], c.width) << c.line;
        EXPECT_EQ(grids[kRectangleElement][0].cells[7], c.height) << c.line;
    }
}

TEST(TypedRows, OneTypeFillsOnlyItsGridAndItemsStillNameTheirStructure) {
    const auto grids = DistributeElements(DocumentOf(kSkin), kSwitchElement, SkinElementTables());
    for (int type = 0; type < kElementTypeCount; ++type)
        EXPECT_EQ(grids[static_cast<size_t>(type)].empty(), type != kSwitchElement) << type;
    // The header of structure 33 goes into no grid here, yet the rows are still walked past it, so
    // its items know their id.
    EXPECT_EQ(grids[kSwitchElement][2].cells[0], "- 33");
}

TEST(TypedRows, RowTypesAndIdCells) {
    const SkinDocument document = DocumentOf(kSkin);
    // One entry for each line of kSkin. The first line and the text of type 6 give -1, as neither
    // has a typed grid.
    const int types[] = {-1, 4, 0, 4, 4, 4, 1, 2, 3, 0, 3, 3, 5, -1, 5};
    for (int row = 0; row < document.GetRowCount(); ++row)
        EXPECT_EQ(TypedGridTypeOf(document, row), types[row]) << row;
    // A row past the end is answered with -1 as well.
    EXPECT_EQ(TypedGridTypeOf(document, 99), -1);

    EXPECT_TRUE(IsItemIdCell("- 20"));
    EXPECT_FALSE(IsItemIdCell("20"));
    EXPECT_FALSE(IsItemIdCell(""));
    EXPECT_EQ(StructureIdOfIdCell("- 20"), "20");
    // The blank after the dash is optional when the id is read back, while a cell without a dash
    // gives an empty id.
    EXPECT_EQ(StructureIdOfIdCell("-20"), "20");
    EXPECT_EQ(StructureIdOfIdCell("20"), "");
    // The first value stands in column offset + 1: column 1 for an item, which has no id, and
    // column 2 for an element with one.
    EXPECT_EQ(ValueOffsetOfIdCell("- 20"), 0);
    EXPECT_EQ(ValueOffsetOfIdCell("20"), 1);
}

TEST(TypedRows, AnEmptiedStructureHasNoItemType) {
    // Its next line is another element, here a structure header.
    const SkinDocument document = DocumentOf({"SKIN 1 X", "0 20 0", "0 21 1", "4 1 2 3 4"});
    const auto grids = DistributeElements(document, kStructureElement, SkinElementTables());
    ASSERT_EQ(grids[kStructureElement].size(), 2u);
    // With a count of 0 the item type and its name stay empty, although the next line has type 0.
    EXPECT_EQ(grids[kStructureElement][0].cells, (Cells{"20", "2", "0", "", "", "n1"}));
    EXPECT_EQ(grids[kStructureElement][1].cells, (Cells{"21", "3", "1", "4", "type4", "n2"}));
}

TEST(TypedRows, RowMadeAgainForAnItemKeepsItsStructure) {
    SkinDocument document = DocumentOf(kSkin);
    document.SetCell(4, 4, "200");
    // One row alone does not tell which structure it belongs to, so the id is taken from the old
    // first cell and passed in. Column 4 is an item's fourth value, so the 7 becomes 200 and
    // nothing else changes.
    EXPECT_EQ(MakeTypedRow(document, 4, StructureIdOfIdCell("- 20"), SkinElementTables()).cells,
              (Cells{"- 20", "5", "", "0", "0", "255", "200", "n4", "s4"}));
}

}  // namespace
