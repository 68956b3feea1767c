/*
 * Parses semicolon-separated tables and checks what the lookup functions make of them: screen
 * labels and kinds, preview texts, type, slot and element names, and ski list rows. The earlier
 * tests load string literals into a TextTable and need no files. The last three go through
 * LoadDataTable on a temporary program folder, and two of them script the dialogs to see what gets
 * reported. Rows and languages count from 0, but the column a language stands in differs from
 * table to table, and so does the fallback for an empty cell.
 */
#include "data_tables.h"

#include "dialogs_seam.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

namespace {

// The last argument of LoadText is the number of leading lines to drop. With 0 the first line of
// the literal is row 0; tests whose text begins with a heading pass 1 themselves or count their
// rows from 1.
TextTable Table(const std::string& dosText)
{
    TextTable table;
    table.LoadText(dosText, ';', false, 0);
    return table;
}

// The cells are group number, kind code, then one name per language, so language n reads column n
// + 2: row 0 in language 1 gives cell 3, Wallpaper. Group numbers count from 1 and rows from 0.
// The second line ends in an empty cell, and the last one stops after its first name.
const char kGroups[] =
    "1;1;Hintergrundbild;Wallpaper;Fond\r\n"
    "2;0;Hintergrund;Background;\r\n"
    "3;-1;Trenner;Separator;X\r\n"
    "4;2;Uhr;Clock;Horloge\r\n"
    "5;7;Seltsam;Odd;Bizarre\r\n"
    "6;0;Nur deutsch\r\n";

struct LabelCase {
    int row;
    int language;
    std::string label;
    ScreenKind kind;
};

TEST(ScreenGroups, LabelsAndKindsByLanguage)
{
    const TextTable groups = Table(kGroups);
    // Row 2 has names of its own, yet its kind -1 puts dashes in their place in both languages.
    // Kind 7 stands for no known screen: the kind becomes Unknown while the label Odd is still
    // read from the row.
    const LabelCase cases[] = {
        {0, 0, "Hintergrundbild", ScreenKind::Wallpaper},
        {0, 1, "Wallpaper", ScreenKind::Wallpaper},
        {0, 2, "Fond", ScreenKind::Wallpaper},
        {1, 2, "Background", ScreenKind::Texts},     // empty cell: column 3
        {1, 7, "Background", ScreenKind::Texts},     // language beyond the row
        {2, 1, "----------", ScreenKind::Separator},
        {2, 0, "----------", ScreenKind::Separator},
        {3, 1, "Clock", ScreenKind::Clock},
        {4, 1, "Odd", ScreenKind::Unknown},
        {5, 2, "", ScreenKind::Texts},               // neither language nor fallback
        {6, 1, "", ScreenKind::Unknown},             // no such row
    };
    for (const LabelCase& c : cases) {
        EXPECT_EQ(ScreenLabel(groups, c.row, c.language), c.label) << "row " << c.row << " language " << c.language;
        EXPECT_EQ(ScreenKindOf(groups, c.row), c.kind) << "row " << c.row;
    }
}

TEST(ScreenGroups, ModelRowsReplaceTheirGroupsOnly)
{
    // The table is changed in place, so this test works on a copy that is not const.
    TextTable groups = Table(kGroups);
    TextTable model;
    model.LoadText(
        "Modell;Breite\r\n"
        "V176;176;220;10;9\r\n"
        "Gruppe;Art\r\n"
        "4;0;Uhrtext;Clock text\r\n"
        "1;-1;weg;gone\r\n"
        "0;0;null;zero\r\n"
        "40;0;zu weit;too far\r\n"
        "-3;0;negativ;negative\r\n"
        "x;0;kaputt;broken\r\n",
        ';', false, 1);
    ApplyModelScreenRows(groups, model);

    // Out-of-range numbers must not append lines either, so the count stays at 6.
    ASSERT_EQ(groups.GetLineCount(), 6);
    EXPECT_EQ(groups.GetLine(3), "4;0;Uhrtext;Clock text");
    // The whole line is replaced, kind included: group 4 goes from kind 2, Clock, to kind 0,
    // Texts.
    EXPECT_EQ(ScreenKindOf(groups, 3), ScreenKind::Texts);
    EXPECT_EQ(ScreenLabel(groups, 0, 1), "----------");
    EXPECT_EQ(groups.GetLine(1), "2;0;Hintergrund;Background;");
    EXPECT_EQ(groups.GetLine(5), "6;0;Nur deutsch");
}

TEST(ScreenGroups, ModelRowsBeforeRowTwoAreNotScreens)
{
    TextTable groups = Table(kGroups);
    // Row 0 (model data) and row 1 (heading) start with numbers too.
    TextTable model;
    model.LoadText("skip\r\n2;176;220\r\n3;x\r\n", ';', false, 1);
    ApplyModelScreenRows(groups, model);
    EXPECT_EQ(groups.GetLine(1), "2;0;Hintergrund;Background;");
    EXPECT_EQ(groups.GetLine(2), "3;-1;Trenner;Separator;X");
}

struct ClockCase {
    std::string text;
    int hours;
    int minutes;
};

TEST(PreviewTexts, ClockTimeParsing)
{
    // Hours and minutes are read separately around the first colon. A missing or unreadable part
    // gives 0, as in 12 or :45; blanks and trailing letters are ignored, so 23h:59m gives 23 and
    // 59. 7:5 means five minutes, not fifty, and a third part as in 1:2:3 is dropped.
    const ClockCase cases[] = {
        {"10:08", 10, 8}, {"7:5", 7, 5}, {" 9: 30", 9, 30}, {"12", 12, 0}, {":45", 0, 45},
        {"", 0, 0}, {"ab:cd", 0, 0}, {"1:2:3", 1, 2}, {"23h:59m", 23, 59},
    };
    for (const ClockCase& c : cases) {
        const ClockTime time = ParseClockTime(c.text);
        EXPECT_EQ(time.hours, c.hours) << "'" << c.text << "'";
        EXPECT_EQ(time.minutes, c.minutes) << "'" << c.text << "'";
    }
}

TEST(PreviewTexts, ColumnIsLanguagePlusOneWithoutFallback)
{
    TextTable texts;
    // Language n reads column n + 1, because column 0 only names the row. The second line has an
    // empty English cell, which must come back empty and not as the German Zeile.
    texts.LoadText("Vorschau;Deutsch;English\r\nTitel;Mein Titel;My title\r\nZweite;Zeile;\r\nUhrzeit;10:08;11:09\r\n",
                   ';', false, 1);
    EXPECT_EQ(PreviewText(texts, PreviewTextRow::Title, 0), "Mein Titel");
    EXPECT_EQ(PreviewText(texts, PreviewTextRow::Title, 1), "My title");
    EXPECT_EQ(PreviewText(texts, PreviewTextRow::SecondLine, 1), "");
    EXPECT_EQ(PreviewText(texts, PreviewTextRow::ClockTime, 1), "11:09");
    // This table stops after the clock row, so the softkey text has no row to come from and reads
    // as empty.
    EXPECT_EQ(PreviewText(texts, PreviewTextRow::RightSoftkey, 0), "");
}

TEST(ElementTables, NamesAndSkiListColumns)
{
    TextTable types;
    // Type names stand in column language + 1, so row 0 in language 1 gives cell 2, Colour.
    types.LoadText("Typ;Deutsch;English\r\nFarbe;Farbe;Colour\r\nZahl;Zahl;\r\n", ';', false, 1);
    EXPECT_EQ(TypeName(types, 0, 1), "Colour");
    EXPECT_EQ(TypeName(types, 1, 1), "");  // no fallback for types
    EXPECT_EQ(TypeName(types, 1, 0), "Zahl");

    TextTable slots;
    // Slot names use the same columns as type names but do fall back: language 2 finds cell 3
    // empty and takes cell 2, any.
    slots.LoadText("Slot;Deutsch;English;Fr\r\nirgendein;irgendein;any;\r\n", ';', false, 1);
    EXPECT_EQ(SlotName(slots, 0, 2), "any");  // column 2 is the fallback
    EXPECT_EQ(SlotName(slots, 0, 0), "irgendein");

    // Nothing is skipped here, so the heading is row 0 and the data starts at row 1. Counted from
    // 0, the cells used are ID 1, structure 2, position 3, group 4 and slot 5, and the names start
    // at column 6, so language 1 reads cell 7.
    const TextTable skiList = Table(
        "x;ID;Struktur;Position;Gruppe;Slot;Deutsch;English\r\n"
        ";630;;;2;1;Hintergrundfarbe;Background colour\r\n"
        ";;700;3;;;Eintrag drei;\r\n"
        ";abc;;;;;;\r\n");
    const SkiListRow element = ReadSkiListRow(skiList, 1);
    EXPECT_EQ(element.id, "630");
    EXPECT_EQ(element.group, "2");
    EXPECT_EQ(element.slot, 1);
    EXPECT_EQ(ElementName(skiList.GetCells(1), 1), "Background colour");
    const SkiListRow item = ReadSkiListRow(skiList, 2);
    // Ids and groups are kept as text, so an empty cell stays an empty string; structure, position
    // and slot are numbers, and an empty slot reads as 0.
    EXPECT_EQ(item.id, "");
    EXPECT_EQ(item.structureId, 700);
    EXPECT_EQ(item.itemPosition, 3);
    EXPECT_EQ(item.group, "");
    EXPECT_EQ(ElementName(skiList.GetCells(2), 0), "Eintrag drei");
    EXPECT_EQ(ElementName(skiList.GetCells(2), 1), "");
    const SkiListRow broken = ReadSkiListRow(skiList, 3);
    EXPECT_EQ(broken.slot, 0);
    EXPECT_EQ(ElementName(skiList.GetCells(3), 1), "");
    // A row past the end gives an empty record instead of failing.
    EXPECT_EQ(ReadSkiListRow(skiList, 9).id, "");
}

TEST(DataTableFiles, ShippedTablesLoadWithTheirSkipCounts)
{
    TempProgramFolder folder;
    ScopedScriptedDialogs dialogs;
    TextTable groups, skiList, text, types, groupTypes, translation;
    // Loading is asserted, not just expected, because the checks below index into these tables.
    ASSERT_TRUE(LoadDataTable(folder.Path(), DataTable::Groups, groups));
    ASSERT_TRUE(LoadDataTable(folder.Path(), DataTable::SkiList, skiList));
    ASSERT_TRUE(LoadDataTable(folder.Path(), DataTable::Text, text));
    ASSERT_TRUE(LoadDataTable(folder.Path(), DataTable::Types, types));
    ASSERT_TRUE(LoadDataTable(folder.Path(), DataTable::GroupTypes, groupTypes));
    ASSERT_TRUE(LoadDataTable(folder.Path(), DataTable::GuiTranslation, translation));
    // A true result is not enough: a table with wrong line ends also loads with true and is only
    // reported in a box, as the last test shows.
    EXPECT_TRUE(dialogs.requests.empty()) << "a shipped table has the wrong line ends";

    // Groups.csv rows stand in group order from 1 without gaps.
    ASSERT_GE(groups.GetLineCount(), 30);
    // Model rows find their line by group number minus one, so a gap or a swap here would send a
    // model's change to the wrong screen.
    for (int row = 0; row < groups.GetLineCount(); ++row)
        EXPECT_EQ(groups.GetNumber(row, 0), row + 1) << "Groups.csv row " << row;
    EXPECT_EQ(text.GetLineCount(), 5);
    const ClockTime time = ParseClockTime(PreviewText(text, PreviewTextRow::ClockTime, 1));
    EXPECT_LT(time.hours, 24);
    EXPECT_LT(time.minutes, 60);
    EXPECT_EQ(types.GetLineCount(), 7);
    EXPECT_GE(translation.GetColumnCount(0), 3);
}

TEST(DataTableFiles, FileNamesAreFoundWhateverTheirCase)
{
    TempProgramFolder folder;
    // The first line, h, is the heading that loading drops, which makes T;a;b the title row and b
    // its text in language 1.
    WriteFileBytes(folder.File("Data/TEXT.CSV"), "h\r\nT;a;b\r\n");
    // Without this the shipped Text.csv could answer in place of the upper-case one. Keeping the
    // two apart needs a file system that distinguishes case.
    std::remove(folder.File("Data/Text.csv").c_str());
    TextTable text;
    ASSERT_TRUE(LoadDataTable(folder.Path(), DataTable::Text, text));
    EXPECT_EQ(PreviewText(text, PreviewTextRow::Title, 1), "b");
}

TEST(DataTableFiles, MissingOrMalformedTablesAreReportedAndHarmless)
{
    TempProgramFolder folder;
    std::remove(folder.File("Data/Groups.csv").c_str());
    // The length is given because the data starts with a zero byte, where a string built from the
    // plain literal would end.
    WriteFileBytes(folder.File("Data/Types.csv"), std::string("\x00\xff\x01;;\x7f\n\n\x80;", 10));
    WriteFileBytes(folder.File("Data/Text.csv"), "no line end at all");

    // From here on message boxes are recorded instead of shown, so the test can go through the
    // reports without anybody to press a button.
    ScopedScriptedDialogs dialogs;
    TextTable groups;
    EXPECT_FALSE(LoadDataTable(folder.Path(), DataTable::Groups, groups));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].text.Contains("Groups.csv"));
    // The table that failed to load is still usable: lookups in it give an empty label and the
    // Unknown kind.
    EXPECT_EQ(ScreenLabel(groups, 0, 1), "");
    EXPECT_EQ(ScreenKindOf(groups, 0), ScreenKind::Unknown);

    TextTable types;
    // A malformed file is not a failure to load. The result is true, the box names the problem,
    // and the table ends up empty.
    EXPECT_TRUE(LoadDataTable(folder.Path(), DataTable::Types, types));
    EXPECT_EQ(dialogs.requests.back().caption, "File Format!");
    EXPECT_EQ(types.GetLineCount(), 0);  // the one data line is skipped, the rest unterminated
    EXPECT_EQ(TypeName(types, 0, 1), "");

    TextTable text;
    EXPECT_TRUE(LoadDataTable(folder.Path(), DataTable::Text, text));
    EXPECT_EQ(text.GetLineCount(), 0);
    // The chain holds for an empty table: the preview text is empty, and parsing an empty text
    // gives 0 hours.
    EXPECT_EQ(ParseClockTime(PreviewText(text, PreviewTextRow::ClockTime, 1)).hours, 0);
}

}  // namespace
