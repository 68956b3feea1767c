/*
 * Checks that ApplyFontFixTable brings rectangles that are too low up to a minimum height and
 * leaves the others alone. Each test writes a small skin as text, the fixture loads it into a
 * SkinDocument and notes where the elements start, and the fix then edits that document in place
 * so that single cells can be compared.
 */
#include "font_fix.h"
#include "skin_test_support.h"

#include <gtest/gtest.h>

namespace {

// A document of .ski lines whose element rows are set by id.
struct FontFixDocument {
    // Row 0 is the header. A row starting with 0 opens a structure whose third field counts its
    // sub-rows, so "0 3 3" sets elementRow[3] and the next three rows are skipped, because their
    // second field is a coordinate and no id. Ids without a row keep -1.
    explicit FontFixDocument(const std::string& ski) {
        elementRow.fill(-1);
        const TextTable table = TableFromText(ski);
        document.AppendRows(table.GetLineCount());
        int pending = 0;
        for (int r = 0; r < table.GetLineCount(); ++r) {
            const SkiFields fields = ReadSkiFields(table.GetCells(r));
            for (int c = 0; c < kSkiFieldCount; ++c)
                document.SetCell(r, c, fields[static_cast<size_t>(c)]);
            if (r == 0 || pending-- > 0)
                continue;
            elementRow[static_cast<size_t>(std::stoi(fields[1]))] = r;
            pending = fields[0] == "0" ? std::stoi(fields[2]) : 0;
        }
    }
    SkinDocument document;
    std::array<int32_t, kElementIdCount> elementRow;
};

TEST(FontFix, MakesRectanglesExactlyTheMinimumAroundTheirMiddleInsideTheScreen) {
    // Top and bottom are columns 3 and 5. 100 to 110 lacks 11 of 21, so 5 go above and 6 below. 5
    // to 10 would start at -3 and is shifted to 0; 210 to 215 would end at 223 and is shifted to
    // end at 219.
    const struct {
        const char* rect;
        const char* fixed;
    } cases[] = {
        {"1 2 7 100 50 110", "1 2 7 95 50 116"},
        {"1 2 7 5 50 10", "1 2 7 0 50 21"},
        {"1 2 7 210 50 215", "1 2 7 198 50 219"},
        {"1 2 7 100 50 121", "1 2 7 100 50 121"},  // already 21 high
        {"1 2 7 100 50 120", "1 2 7 100 50 121"},  // 20 grows to 21, the odd pixel below
    };
    for (const auto& c : cases) {
        FontFixDocument skin(std::string("SKIN\n") + c.rect + "\n");
        ApplyFontFixTable(skin.document, skin.elementRow, 220);
        std::string line;
        for (int col = 0; col < 6; ++col)
            line += (col ? " " : "") + skin.document.GetCell(1, col);
        EXPECT_EQ(line, c.fixed) << c.rect;
    }
}

TEST(FontFix, WidensEachSubRowOfAStructureAndUsesEveryMinimumOfTheTable) {
    FontFixDocument skin("SKIN\n"
                         "0 3 3\n"
                         "1 0 10 50 12\n"
                         "1 0 20 50 22\n"
                         "1 0 30 50 60\n"
                         "1 570 0 100 50 110\n"
                         "1 574 0 100 50 110\n"
                         "1 5 0 100 50 101\n");
    ApplyFontFixTable(skin.document, skin.elementRow, 320);
    // Sub-rows carry no id, so top and bottom move to columns 2 and 4: 10 to 12 lacks 19 and
    // becomes 1 to 22.
    EXPECT_EQ(skin.document.GetCell(2, 2), "1");
    EXPECT_EQ(skin.document.GetCell(2, 4), "22");
    EXPECT_EQ(skin.document.GetCell(3, 2), "11");
    EXPECT_EQ(skin.document.GetCell(4, 2), "30") << "30 to 60 is high enough";
    EXPECT_EQ(skin.document.GetCell(2, 1), "0") << "left stays";
    // These two elements have larger minimums: a height of 10 grows to 23 here and to 25 for
    // element 574.
    EXPECT_EQ(skin.document.GetCell(5, 3), "94");
    EXPECT_EQ(skin.document.GetCell(5, 5), "117");
    EXPECT_EQ(skin.document.GetCell(6, 3), "93");
    EXPECT_EQ(skin.document.GetCell(6, 5), "118");
    EXPECT_EQ(skin.document.GetCell(7, 3), "100") << "element 5 is not in the table";
}

}  // namespace
