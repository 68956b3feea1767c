/*
 * Covers the counted colour table and the search for colours in a skin document, both without a
 * window. Table tests feed in texts, sort, and compare the rows as strings. Document tests build
 * rows from cells, look up the colour elements, and let a planned shift be written back by a
 * helper, because planning itself leaves the document as it was. Colours are identified by their
 * exact texts throughout, while swatches and shifts work on numbers.
 */
#include "colour_table.h"
#include "element_values.h"
#include "skin_colours.h"
#include "skin_document.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Repeated texts in the list raise the count of their row instead of adding another one, which is
// how the tests set up counts.
ColourTable TableOf(std::initializer_list<ColourTexts> colours)
{
    ColourTable table;
    for (const ColourTexts& texts : colours)
        table.AddColour(texts);
    return table;
}

// Flattens each row to one string, such as "255 0 0 x2", so a single comparison checks order,
// texts and counts together.
std::vector<std::string> RowsOf(const ColourTable& table)
{
    std::vector<std::string> rows;
    for (int i = 0; i < table.GetRowCount(); ++i) {
        const ColourTableRow& row = table.Row(i);
        rows.push_back(row.texts.red + " " + row.texts.green + " " + row.texts.blue + " x" +
                       std::to_string(row.count));
    }
    return rows;
}

using Rows = std::vector<std::string>;

TEST(ColourTable, CountsEachDistinctColourAndSortsByCountOrByColour)
{
    ColourTable table = TableOf({{"255", "0", "0"}, {"0", "0", "255"}, {"255", "0", "0"}});
    EXPECT_EQ(RowsOf(table), (Rows{"255 0 0 x2", "0 0 255 x1"}));
    // Blue has hue 240 and red hue 0, so blue moves to the front although it occurs less often;
    // sorting by count puts red first again.
    table.SortColourTable(kSortByColour);
    EXPECT_EQ(RowsOf(table), (Rows{"0 0 255 x1", "255 0 0 x2"}));
    table.SortColourTable(kSortByCount);
    EXPECT_EQ(RowsOf(table), (Rows{"255 0 0 x2", "0 0 255 x1"}));
}

TEST(ColourTable, ByColourMeansDescendingHueThenSaturationThenValueWithGreysLast)
{
    ColourTable table = TableOf({{"128", "128", "128"},  // grey: no hue
                                 {"0", "0", "0"},        // black: hue 0, value 0
                                 {"255", "0", "0"},      // hue 0, saturation 1, value 255
                                 {"128", "0", "0"},      // hue 0, saturation 1, value 128
                                 {"255", "128", "128"},  // hue 0, saturation 0.5
                                 {"0", "255", "0"},      // hue 120
                                 {"255", "255", "255"},  // white: no hue, value 255
                                 {"0", "0", "255"}});    // hue 240
    table.SortColourTable(kSortByColour);
    // Saturation outranks value, so 128 0 0 stands before the brighter 255 128 128. Black shares
    // hue 0 with the reds but has saturation 0, which places it behind them and still ahead of the
    // colours without a hue. Of those, white precedes grey by its value, 255 against 128.
    EXPECT_EQ(RowsOf(table), (Rows{"0 0 255 x1", "0 255 0 x1", "255 0 0 x1", "128 0 0 x1", "255 128 128 x1",
                                   "0 0 0 x1", "255 255 255 x1", "128 128 128 x1"}));
}

TEST(ColourTable, EqualRowsKeepTheirOrder)
{
    ColourTable table = TableOf({{"1", "1", "1"}, {"2", "2", "2"}, {"3", "3", "3"}, {"2", "2", "2"}});
    table.SortColourTable(kSortByCount);
    // The rows 1 1 1 and 3 3 3 both count 1 and stay in the order they were added; only 2 2 2,
    // with count 2, moves ahead. This needs a stable sort.
    EXPECT_EQ(RowsOf(table), (Rows{"2 2 2 x2", "1 1 1 x1", "3 3 3 x1"}));
}

TEST(ColourTable, TextsAreComparedExactlyAndShownModulo256)
{
    ColourTable table = TableOf({{"7", "0", "0"}, {"07", "0", "0"}, {"300", "-1", "abc"}});
    ASSERT_EQ(table.GetRowCount(), 3);
    // "07" has a row of its own after "7", although both show the same swatch.
    EXPECT_EQ(table.FindColourRow({"07", "0", "0"}), 1);
    EXPECT_EQ(table.FindColourRow({"7", "0", "1"}), -1);
    EXPECT_EQ(table.Row(0).swatch, table.Row(1).swatch);
    // Swatches wrap modulo 256: 300 gives 44 and -1 gives 255. A text that is no number counts as
    // 0.
    EXPECT_EQ(table.Row(2).swatch, (RgbColour{44, 255, 0}));
}

TEST(ColourTable, AnEmptyTableSortsToNothing)
{
    ColourTable table;
    table.SortColourTable(kSortByColour);
    table.SortColourTable(kSortByCount);
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_TRUE(table.Swatches().empty());
}

TEST(ColourTexts, ValidOnlyAsPlainDecimalsUpTo255)
{
    EXPECT_TRUE((ColourTexts{"0", "128", "255"}.IsValid()));
    // The faulty text stands in red, then green, then blue, so a check that skipped a channel
    // would fail here. Too large, signed, empty and exponent forms are all refused.
    for (const ColourTexts& texts : {ColourTexts{"256", "0", "0"}, ColourTexts{"0", "-1", "0"},
                                     ColourTexts{"0", "0", ""}, ColourTexts{"0", "0", "1e2"}})
        EXPECT_FALSE(texts.IsValid()) << texts.red << " " << texts.green << " " << texts.blue;
}

// A skin document from its rows' cells.
SkinDocument DocumentOf(std::initializer_list<std::vector<std::string>> rows)
{
    SkinDocument document;
    // The rows are added before any cell is written, so each SetCell has a row to go to. Rows may
    // differ in length, since only the cells given are set.
    document.AppendRows(static_cast<int>(rows.size()));
    int row = 0;
    for (const std::vector<std::string>& cells : rows) {
        for (size_t col = 0; col < cells.size(); ++col)
            document.SetCell(row, static_cast<int>(col), cells[col]);
        ++row;
    }
    return document;
}

std::vector<std::string> ColoursOf(const SkinDocument& document)
{
    std::vector<std::string> colours;
    for (const ColourElement& element : FindColourElements(document)) {
        // Keeps the texts as written, so an out-of-range "300" stays visible instead of turning
        // into 44.
        const ColourTexts texts = ReadColourTexts(document, element);
        colours.push_back(texts.red + " " + texts.green + " " + texts.blue);
    }
    return colours;
}

// Element rows carry their id in column 1 and a transparency in column 5;
// the sub-rows of structure 120 start their values in column 1.
SkinDocument SampleDocument()
{
    // Row 2 opens structure 120, and rows 3 and 4 are its sub-rows without ids. Row 1 contains 255
    // but has type 2, so it must not be taken for a colour. The last row is a colour with a red
    // value out of range.
    return DocumentOf({{"4", "100", "255", "0", "0", "0"},
                       {"2", "101", "255"},
                       {"0", "120", "2"},
                       {"4", "255", "0", "0", "128"},
                       {"4", "0", "0", "255", "7"},
                       {"4", "102", "255", "0", "0", "200"},
                       {"4", "103", "300", "0", "0", "0"}});
}

TEST(SkinColours, ElementRowsAndSubRowsAreFoundWithTheirValueOffsets)
{
    const SkinDocument document = SampleDocument();
    // Each pair is a row and its value offset, with red in the column after the offset: {0, 1} has
    // it in column 2, {3, 0} in column 1.
    EXPECT_EQ(FindColourElements(document),
              (std::vector<ColourElement>{{0, 1}, {3, 0}, {4, 0}, {5, 1}, {6, 1}}));
    EXPECT_EQ(ColoursOf(document), (Rows{"255 0 0", "255 0 0", "0 0 255", "255 0 0", "300 0 0"}));
}

// Writes a shift's new colours, as the main window does.
void Apply(SkinDocument& document, const ColourShiftPlan& plan)
{
    // Refused elements are not among the changes, so their texts stay as they are.
    for (const ColourChange& change : plan.changes)
        WriteColour(document, change.element.row, change.element.valueOffset, change.colour);
}

TEST(SkinColours, TheElementsOfAColourAreFoundByItsTexts)
{
    const SkinDocument document = SampleDocument();
    // Element rows and sub-rows are found alike, in row order, and their differing transparencies
    // (0, 128, 200) play no part.
    EXPECT_EQ(FindColourElementsWith(document, {"255", "0", "0"}),
              (std::vector<ColourElement>{{0, 1}, {3, 0}, {5, 1}}));
    // Out of range: found by its own texts, not by the colour it shows.
    EXPECT_EQ(FindColourElementsWith(document, {"300", "0", "0"}), (std::vector<ColourElement>{{6, 1}}));
    EXPECT_TRUE(FindColourElementsWith(document, {"44", "0", "0"}).empty());
    // A number element with the same texts is no colour.
    EXPECT_TRUE(FindColourElementsWith(document, {"255", "", ""}).empty());
}

TEST(SkinColours, AShiftAndItsReverseGiveTheColoursBackWithinOneStep)
{
    SkinDocument document = DocumentOf({{"4", "1", "250", "240", "225", "0"},
                                        {"4", "2", "90", "20", "20", "0"},
                                        {"4", "3", "200", "120", "120", "128"},
                                        {"4", "4", "0", "90", "200", "0"},
                                        {"4", "5", "150", "130", "130", "100"},
                                        {"4", "6", "128", "128", "128", "0"},
                                        {"4", "7", "0", "0", "0", "255"}});
    // Copied before the first shift is written, as there would be nothing to compare with
    // afterwards.
    const SkinDocument original = document;
    const ColourShiftPlan there = PlanColourShift(document, {180, 0, 0});
    EXPECT_EQ(there.changes.size(), 7u);
    // 250 240 225 has hue 60 * (240 - 225) / 25 = 36, and 180 more is 216. There blue takes the
    // maximum 250, red the minimum 225, and green lies between at 250 - 25 * 0.6 = 235.
    EXPECT_EQ(there.changes[0].colour, (RgbColour{225, 235, 250}));
    Apply(document, there);
    // The reverse is planned from the document already shifted, so the rounding of both steps is
    // included.
    Apply(document, PlanColourShift(document, {-180, 0, 0}));
    for (const ColourElement& element : FindColourElements(document)) {
        const RgbColour back = ReadColourTexts(document, element).Colour();
        const RgbColour before = ReadColourTexts(original, element).Colour();
        EXPECT_NEAR(back.red, before.red, 1) << element.row;
        EXPECT_NEAR(back.green, before.green, 1) << element.row;
        EXPECT_NEAR(back.blue, before.blue, 1) << element.row;
        EXPECT_EQ(document.GetCell(element.row, 5), original.GetCell(element.row, 5));
    }
}

TEST(SkinColours, ShiftsPastTheEndsAreClampedAndBadValuesRefused)
{
    // 720 degrees is two full turns and would change nothing if it wrapped round; a limit of 180
    // turns red into cyan, which tells the two apart.
    const ColourShiftPlan plan = PlanColourShift(SampleDocument(), {720, 0, 0});
    EXPECT_EQ(plan.refused, (std::vector<ColourElement>{{6, 1}}));
    ASSERT_EQ(plan.changes.size(), 4u);
    // 720 degrees acts as the largest shift, 180.
    for (size_t i : {0u, 1u, 3u})
        EXPECT_EQ(plan.changes[i].colour, (RgbColour{0, 255, 255})) << i;
    // Index 2 is the sub-row with blue: hue 240 + 180 = 420, which is 60 on the circle, yellow.
    EXPECT_EQ(plan.changes[2].colour, (RgbColour{255, 255, 0}));

    const SkinDocument black = DocumentOf({{"4", "1", "0", "0", "0", "0"}});
    // Black has hue 0. Saturation stops at its maximum and the value rises from 0 to 100, which
    // gives a pure dark red.
    EXPECT_EQ(PlanColourShift(black, {0, 9999, 100}).changes[0].colour, (RgbColour{100, 0, 0}));
    EXPECT_EQ(PlanColourShift(black, {0, 0, -9999}).changes[0].colour, (RgbColour{0, 0, 0}));
}

TEST(SkinColours, ASkinWithoutColoursChangesNothing)
{
    const SkinDocument document = DocumentOf({{"2", "1", "5"}, {"3", "2", "true"}});
    EXPECT_TRUE(FindColourElements(document).empty());
    const ColourShiftPlan plan = PlanColourShift(document, {90, 10, 10});
    EXPECT_TRUE(plan.changes.empty());
    EXPECT_TRUE(plan.refused.empty());
}

}  // namespace
