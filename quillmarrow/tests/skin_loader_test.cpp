/*
 * Checks how a skin's text becomes rows of a SkinDocument and goes back to text. A template load
 * fills the document and the element tables, which map an id to its row; a merge then places a
 * skin file's lines into those rows by id, resizing structures and moving the map along. The
 * SkiList index has to be built before the template load, or no names are found. Loaded keeps that
 * order for most tests, which then compare cells, reports or saved text. The last tests cut saves
 * off on disk and check that ReadSkinFile gives one whole skin or none.
 */
#include "dialogs_seam.h"
#include "skin_loader.h"
#include "ski_file.h"
#include "file_step_faults.h"
#include "file_transaction.h"
#include "file_transaction_journal.h"
#include "skin_test_support.h"
#include "skin_writer.h"
#include "temp_program_folder.h"
#include "write_failures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records what a load asks of its surroundings; a picture's checksum is
// 1000 + its id so the tests can see where it went.
class RecordingObserver : public SkinLoadObserver {
public:
    // One call of ExtractPicture as it was made. The fields are kept as a copy, so a test can look
    // at them after the load has ended.
    struct Extraction {
        SkiFields fields;
        bool takeChecksum;
        bool fit;
    };
    std::vector<Extraction> extractions;
    std::vector<std::pair<int, std::string>> progress;

    void Progress(int position, const std::string& message) override { progress.emplace_back(position, message); }
    uint32_t ExtractPicture(const SkiFields& fields, bool takeChecksum, bool fit) override {
        extractions.push_back({fields, takeChecksum, fit});
        // fields[0] holds the type and fields[1] the id, so picture 40 gives 1040. A call that
        // asks for no checksum gets 0, which is also what an element without a picture has in the
        // table.
        return takeChecksum ? 1000 + static_cast<uint32_t>(ParseDecimal(fields[1])) : 0;
    }
};

// Data tables in German, English and French, read as the editor reads them.
struct NameTables {
    TextTable types = TableFromText(
        "Nr;DE;EN;FR\r\n0;Struktur;Structure;\r\n1;Rechteck;Rectangle;Rectangle\r\n2;Zahl;Number;Nombre\r\n"
        "3;Schalter;Switch;Bascule\r\n4;Farbe;Colour;Couleur\r\n5;Bild;Picture;Image\r\n6;Text;Text;Texte\r\n",
        ';', false, 1);
    TextTable groupTypes = TableFromText(
        "Nr;DE;EN;FR\r\n0;Hintergrund;Background;Fond\r\n1;Titel;Title;Titre\r\n2;Rahmen;Frame;\r\n", ';', false, 1);
    // The heading stays row 0 here, so id 10 is row 1. A row with an id names an element; the rows
    // with the structure's id in the next column name its sub-rows by position. Some French cells
    // are empty on purpose for the fallback to English, and the sub-row of 60 has neither an
    // English nor a French name.
    TextTable skiList = TableFromText(
        "x;id;struct;pos;group;slot;DE;EN;FR\r\n"
        ";10;;;;;Farbe zehn;Colour ten;Couleur dix\r\n"
        ";20;;;2;2;Struktur;Structure;Structure\r\n"
        ";;20;1;;;Erster;First;Premier\r\n"
        ";;20;2;;;Zweiter;Second;\r\n"
        ";;20;3;;;Dritter;Third;Troisieme\r\n"
        ";30;;;1;1;Zahl;Number;Nombre\r\n"
        ";40;;;;;Bild;Picture forty;\r\n"
        ";60;;;;;Liste;List;Liste\r\n"
        ";;60;1;;;Eins;;\r\n",
        ';', false, 0);
    TextTable groups = TableFromText(
        "head\r\nhead\r\n1;0;Haupt;Main;Principal\r\n2;0;Menue;Menu;\r\n", ';', false, 2);
    // Counts the name columns from the German one: 0 is DE, 1 is EN and 2 is FR.
    int language = 1;
    SkinNameTables Names() const { return {types, groupTypes, skiList, groups, language}; }
};

// The tests use fixed row numbers that follow from this text: the header is row 0, id 10 row 1,
// structure 20 row 2 with sub-rows 3 to 5, id 30 row 6, id 40 row 7, structure 60 row 8 with
// sub-row 9, id 1015 row 10 and id 1200 row 11. A line added or moved here shifts the numbers in
// many tests.
const char kTemplate[] =
    "HEAD 1 2 3\n"
    "4 10 255 0 0 0\n"
    "0 20 3\n"
    "1 1 2 3 4\n"
    "1 5 6 7 8\n"
    "1 9 10 11 12\n"
    "2 30 7\n"
    "5 40 0 10 0\n"
    "0 60 1\n"
    "4 1 1 1 1\n"
    "6 1015 /a/mobile/picture/wall.jpg\n"
    "3 1200 true\n";

// A document with its template loaded, ready to be merged into. Each test builds its own, so no
// rows or table entries carry over from one test to another.
struct Loaded {
    NameTables tables;
    SkinDocument document;
    SkinElementTables elements;
    RecordingObserver observer;

    explicit Loaded(const std::string& templateText = kTemplate, int language = 1) {
        tables.language = language;
        // Has to come before the load, which finds an element's names through this index.
        BuildSkiListIndex(tables.skiList, elements);
        LoadSkinTemplate(TableFromText(templateText), tables.Names(), document, elements, observer);
        // Forgets what the template load asked for, so the extractions and progress a test sees
        // come from its merges alone.
        observer.extractions.clear();
        observer.progress.clear();
    }

    // Merges into the document as it stands, so a second call builds on the rows the first one
    // left, shrunk or grown structures included.
    MergeResult Merge(const std::string& text, const MergeOptions& options = MergeOptions()) {
        return MergeSkin(TableFromText(text), options, document, elements, observer);
    }

    std::vector<std::string> Column(int col) const {
        std::vector<std::string> cells;
        for (int r = 0; r < document.GetRowCount(); ++r)
            cells.push_back(document.GetCell(r, col));
        return cells;
    }
    // The letter is the partition that phone paths get on saving: /c/mobile in the document is
    // written as /a/mobile, while a path under /motorola/shared stays as it is.
    std::string Text() const { return FormatSkiText(document, 'a'); }
};

TEST(SkinTemplate, FillsRowsTablesAndNames) {
    Loaded loaded;
    const SkinDocument& d = loaded.document;
    ASSERT_EQ(d.GetRowCount(), 12);
    // The header's words fill columns 0 to 5 at most; columns 6 to 8 are for names, and the header
    // gets none.
    EXPECT_EQ(d.GetRow(0), (SkinDocument::Row{"HEAD", "1", "2", "3", "", "", "", "", ""}));
    EXPECT_EQ(d.GetRow(1), (SkinDocument::Row{"4", "10", "255", "0", "0", "0", "Colour", "Colour ten", ""}));
    // An element on a screen: screen name and slot name; its sub-rows take
    // the screen name and their own names.
    EXPECT_EQ(d.GetRow(2), (SkinDocument::Row{"0", "20", "3", "", "", "", "Structure", "Menu", "Frame"}));
    EXPECT_EQ(d.GetRow(3), (SkinDocument::Row{"1", "1", "2", "3", "4", "", "Rectangle", "Menu", "First"}));
    EXPECT_EQ(d.GetRow(5), (SkinDocument::Row{"1", "9", "10", "11", "12", "", "Rectangle", "Menu", "Third"}));
    EXPECT_EQ(d.GetRow(6), (SkinDocument::Row{"2", "30", "7", "", "", "", "Number", "Main", "Title"}));
    EXPECT_EQ(d.GetRow(8), (SkinDocument::Row{"0", "60", "1", "", "", "", "Structure", "List", ""}));
    EXPECT_EQ(d.GetRow(9), (SkinDocument::Row{"4", "1", "1", "1", "1", "", "Colour", "List", ""}));
    EXPECT_EQ(d.GetRow(10), (SkinDocument::Row{"6", "1015", "/a/mobile/picture/wall.jpg", "", "", "", "Text", "", ""}));
    // No SkiList row: no names.
    EXPECT_EQ(d.GetRow(11), (SkinDocument::Row{"3", "1200", "true", "", "", "", "Switch", "", ""}));

    const SkinElementTables& e = loaded.elements;
    EXPECT_EQ(e.elementRow[10], 1);
    EXPECT_EQ(e.elementRow[20], 2);
    EXPECT_EQ(e.elementRow[30], 6);
    EXPECT_EQ(e.elementRow[40], 7);
    EXPECT_EQ(e.elementRow[60], 8);
    EXPECT_EQ(e.elementRow[1015], 10);
    EXPECT_EQ(e.elementRow[1200], 11);
    // Header and sub-row first values are no ids.
    EXPECT_EQ(e.elementRow[1], -1);
    EXPECT_EQ(e.elementRow[9], -1);
    EXPECT_EQ(e.elementRow[0], -1);
    // Id 40 is the template's one picture, so it alone got a checksum from the observer, 1000 +
    // 40.
    EXPECT_EQ(e.pictureChecksum[40], 1040u);
    EXPECT_EQ(e.pictureChecksum[10], 0u);
}

// Names follow a language switch as a load in that language gives them;
// rows whose element SkiList.csv lacks keep the names they have, and so
// do the header's cells.
TEST(SkinTemplate, RenamedRowsAreThoseOfALoadInTheNewLanguage) {
    Loaded loaded(kTemplate, 1);
    loaded.document.SetCell(10, 7, "kept");
    loaded.document.SetCell(0, 7, "header");
    Loaded french(kTemplate, 2);
    loaded.tables.language = 2;
    RenameSkinRows(loaded.tables.Names(), loaded.elements, loaded.document);
    for (int col = 6; col <= 8; ++col) {
        std::vector<std::string> expected = french.Column(col);
        // Row 10 is id 1015, which has no SkiList row, and row 0 is the header. The French load
        // leaves this cell blank in both, so the texts that renaming must not touch are put into
        // the expectation by hand.
        if (col == 7) {
            expected[10] = "kept";
            expected[0] = "header";
        }
        EXPECT_EQ(loaded.Column(col), expected) << col;
    }
    EXPECT_EQ(loaded.document.GetCell(4, 8), "Second");  // no French name: the fallback column
}

TEST(SkinTemplate, EmptyNamesOfALanguageFallBackToLanguageOne) {
    Loaded loaded(kTemplate, 2);
    const SkinDocument& d = loaded.document;
    // Types.csv has no fallback.
    EXPECT_EQ(d.GetCell(2, 6), "");
    EXPECT_EQ(d.GetCell(1, 6), "Couleur");
    // Group 2, slot type 2 and the second sub-row have no French name and take the English one,
    // not the German one that stands first in their rows.
    EXPECT_EQ(d.GetRow(2)[7], "Menu");
    EXPECT_EQ(d.GetRow(2)[8], "Frame");
    EXPECT_EQ(d.GetRow(3)[8], "Premier");
    EXPECT_EQ(d.GetRow(4)[8], "Second");
    EXPECT_EQ(d.GetRow(6)[7], "Principal");
    EXPECT_EQ(d.GetRow(6)[8], "Titre");
    EXPECT_EQ(d.GetRow(7)[7], "Picture forty");
    EXPECT_EQ(d.GetRow(1)[7], "Couleur dix");
}

TEST(SkinTemplate, ScreenSlotAndTypeNumbersOutsideTheirTablesNameNothing) {
    // Group and slot are looked up apart from each other: group 3 names no screen, yet slot 1
    // beside it still gives Title. Numbers too large for an int are among the cases and must find
    // nothing rather than wrap round to a valid row.
    const struct {
        const char* group;
        const char* slot;
        const char* screen;
        const char* slotName;
    } cases[] = {
        {"2", "1", "Menu", "Title"},
        {"1", "x", "Main", "Background"},  // a slot that is no number reads as 0
        {"1", "", "Main", "Background"},
        {"3", "1", "", "Title"},
        {"0", "3", "", ""},
        {"-2147483648", "-1", "", ""},
        {"99999999999", "2147483647", "", ""},
    };
    for (const auto& c : cases) {
        NameTables tables;
        // Replaces the row of id 10 before the index is built, so the same element is loaded with
        // each pair of numbers.
        tables.skiList.SetLine(1, std::string(";10;;;") + c.group + ";" + c.slot + ";Farbe;Colour;Couleur");
        SkinDocument document;
        SkinElementTables elements;
        RecordingObserver observer;
        BuildSkiListIndex(tables.skiList, elements);
        LoadSkinTemplate(TableFromText("HEAD\n4 10 1 2 3 4\n"), tables.Names(), document, elements, observer);
        EXPECT_EQ(document.GetCell(1, 7), c.screen) << c.group;
        EXPECT_EQ(document.GetCell(1, 8), c.slotName) << c.slot;
    }

    // A type has to be plain digits to get a name: 06 reads as 6 and gives Text, while +1 gives
    // nothing although type 1 is Rectangle.
    const struct {
        const char* type;
        const char* name;
    } types[] = {{"6", "Text"}, {"06", "Text"}, {"7", ""}, {"-1", ""}, {"+1", ""}, {"99999999999", ""}, {"x", ""}};
    for (const auto& t : types) {
        Loaded loaded(std::string("HEAD\n") + t.type + " 1999 1\n");
        EXPECT_EQ(loaded.document.GetCell(1, 6), t.name) << t.type;
    }
}

TEST(SkinTemplate, ExtractsStockPicturesWithChecksumAndReportsProgress) {
    NameTables tables;
    SkinDocument document;
    SkinElementTables elements;
    RecordingObserver observer;
    BuildSkiListIndex(tables.skiList, elements);
    LoadSkinTemplate(TableFromText(kTemplate), tables.Names(), document, elements, observer);
    ASSERT_EQ(observer.extractions.size(), 1u);
    EXPECT_EQ(observer.extractions[0].fields, (SkiFields{"5", "40", "0", "10", "0", ""}));
    EXPECT_TRUE(observer.extractions[0].takeChecksum);
    EXPECT_FALSE(observer.extractions[0].fit);
    // A template load reports each of the 12 rows, the header included, with positions counted
    // from 1. Row 1 is therefore reported at position 2 and the last row at 12.
    ASSERT_EQ(observer.progress.size(), 12u);
    EXPECT_EQ(observer.progress[1], std::make_pair(2, std::string("ID: 10  Type: 4")));
    EXPECT_EQ(observer.progress[11], std::make_pair(12, std::string("ID: 1200  Type: 3")));
}

TEST(SkinTemplate, ReloadingResetsRowsChecksumsAndPictureTypes) {
    Loaded loaded;
    // The emptied working folder holds no picture of the last skin.
    loaded.elements.pictureType[40] = ".jpg";
    LoadSkinTemplate(TableFromText("HEAD\n4 10 1 2 3 4\n"), loaded.tables.Names(), loaded.document,
                     loaded.elements, loaded.observer);
    EXPECT_EQ(loaded.document.GetRowCount(), 2);
    EXPECT_EQ(loaded.elements.elementRow[10], 1);
    // Id 40 is missing from the second template. If its old entry, row 7, were left, it would
    // point past the end of a document that now has two rows.
    EXPECT_EQ(loaded.elements.elementRow[40], -1);
    EXPECT_EQ(loaded.elements.pictureChecksum[40], 0u);
    EXPECT_EQ(loaded.elements.pictureType[40], "");
}

TEST(SkinTemplate, BadIdsAndCountsStayInTheDocumentWithoutTableEntries) {
    Loaded loaded(
        "HEAD\n"
        "4 5000 1 2 3 4\n"
        "4 -3 1 2 3 4\n"
        "0 20 -2\n"
        "4 10 1 2 3 4\n"
        "0 60 99\n"
        "2 30 7\n");
    EXPECT_EQ(loaded.document.GetRowCount(), 7);
    EXPECT_EQ(loaded.document.GetCell(1, 1), "5000");
    // A negative or overlong count takes no sub-rows: the next lines stay elements.
    EXPECT_EQ(loaded.elements.elementRow[10], 4);
    EXPECT_EQ(loaded.elements.elementRow[30], 6);
    // Ids 5000 and -3 have rows in the document but no place in the table. Apart from the four ids
    // left out here, which the text does place, no entry may be set.
    for (int id = 0; id < kElementIdCount; ++id)
        if (id != 10 && id != 20 && id != 30 && id != 60) {
            EXPECT_EQ(loaded.elements.elementRow[static_cast<size_t>(id)], -1) << id;
        }
}

TEST(SkiListIndex, LastRowOfAnIdCountsAndBadIdsAreSkipped) {
    const TextTable skiList = TableFromText(
        "head;1;\r\n;5;\r\n;;5;1\r\n;7\r\n;5;\r\n;4000;\r\n;-1;\r\n;x;\r\n", ';', false, 0);
    SkinElementTables tables;
    // Fills the index with stale rows first. Without a reset at the start of the build, id 1 would
    // still show row 3 below instead of -1.
    tables.skiListRow.fill(3);
    BuildSkiListIndex(skiList, tables);
    // Id 5 stands in rows 1 and 4, and the later row stays. The 5 in row 2 is in the column for a
    // sub-row's structure, so it is not taken as an id.
    EXPECT_EQ(tables.skiListRow[5], 4);
    EXPECT_EQ(tables.skiListRow[7], 3);
    // Row 0 is a header, never read.
    EXPECT_EQ(tables.skiListRow[1], -1);
    int set = 0;
    for (int32_t row : tables.skiListRow)
        set += row >= 0;
    EXPECT_EQ(set, 2);
}

TEST(SkinMerge, OwnFileReadsBackToTheSameBytes) {
    Loaded loaded;
    const MergeResult result = loaded.Merge(kTemplate);
    EXPECT_TRUE(result.reported.empty());
    // The bytes can match because the one phone path in the template already carries the partition
    // /a/ that Text() asks for.
    EXPECT_EQ(loaded.Text(), kTemplate);
}

// A file written by the editor reads back to the same document and is
// written out again byte for byte; only the partition of phone paths follows
// the setting.
TEST(SkinMerge, WrittenFilesReadBackUnchanged) {
    // The first text is read and the second is what saving must give. They differ where a path
    // takes the set partition and where a header has more than six fields, of which the first six
    // are kept.
    const struct {
        const char* name;
        std::string file;
        std::string written;
    } cases[] = {
        {"every type", kTemplate, kTemplate},
        {"picture with a kept last field", "H 1\n5 40 0 10 0 x9\n5 41 -1 0\n", "H 1\n5 40 0 10 0 x9\n5 41 -1 0\n"},
        {"empty structure", "H\n0 20 0\n2 30 7\n", "H\n0 20 0\n2 30 7\n"},
        {"texts with spaces and partitions", "H\n6 1015 /c/mobile/skins/My Skin/w p.gif\n6 1016 no path here\n6 1017\n",
         "H\n6 1015 /a/mobile/skins/My Skin/w p.gif\n6 1016 no path here\n6 1017\n"},
        {"shared picture folder", "H\n6 1015 /motorola/shared/picture/w.jpg\n",
         "H\n6 1015 /motorola/shared/picture/w.jpg\n"},
        {"8-bit bytes", "H\n6 900 Gr\xFC\xDF \x80\x81\xFF\n", "H\n6 900 Gr\xFC\xDF \x80\x81\xFF\n"},
        {"header of more than six fields", "A B C D E F G H\n2 30 1\n", "A B C D E F\n2 30 1\n"},
    };
    for (const auto& c : cases) {
        // The file serves as its own template, so each of its elements has a row of the right type
        // and nothing is left to report.
        Loaded loaded(c.file);
        const MergeResult result = loaded.Merge(c.file);
        EXPECT_TRUE(result.reported.empty()) << c.name;
        EXPECT_EQ(loaded.Text(), c.written) << c.name;
        // And once more: the written file is a fixed point.
        Loaded again(c.written);
        again.Merge(c.written);
        EXPECT_EQ(again.Text(), c.written) << c.name;
    }
}

TEST(SkinMerge, PlacesValuesByIdAndTypeAndRebuildsTexts) {
    Loaded loaded;
    // The lines come in another order than the template's, with another header. Values must find
    // their rows by id, not by position in the file.
    const MergeResult result = loaded.Merge(
        "OTHER HEADER\n"
        "3 1200   false\n"
        "4 10 1 2 3 4\n"
        "6 1015 /c/mobile/picture/my   wall paper.jpg\n"
        "2 30 9\n");
    EXPECT_TRUE(result.reported.empty());
    EXPECT_EQ(result.lineCount, 5);
    EXPECT_EQ(loaded.document.GetRow(1), (SkinDocument::Row{"4", "10", "1", "2", "3", "4", "Colour", "Colour ten", ""}));
    EXPECT_EQ(loaded.document.GetCell(6, 2), "9");
    // Spaces in a path split it into fields, and the merge joins them again with one space each,
    // so three spaces become one. The document still holds /c/ here; the partition changes only in
    // the text that is saved.
    EXPECT_EQ(loaded.document.GetCell(10, 2), "/c/mobile/picture/my wall paper.jpg");
    EXPECT_EQ(loaded.document.GetCell(11, 2), "false");
    // The header stays the template's; the wallpaper path takes the partition.
    const std::string text = loaded.Text();
    EXPECT_EQ(text.substr(0, text.find('\n')), "HEAD 1 2 3");
    EXPECT_NE(text.find("6 1015 /a/mobile/picture/my wall paper.jpg\n"), std::string::npos);
    ASSERT_EQ(loaded.observer.progress.size(), 4u);
    EXPECT_EQ(loaded.observer.progress[0], std::make_pair(2, std::string("ID: 1200  Type: 3")));
}

TEST(SkinMerge, FirstLineIsAlwaysTheHeader) {
    Loaded loaded;
    // The first line would be a good line for id 10, but it is passed over unread: row 1 keeps the
    // template's 255, and the second line is placed.
    const MergeResult result = loaded.Merge("4 10 9 9 9 9\n2 30 1\n");
    EXPECT_TRUE(result.reported.empty());
    EXPECT_EQ(loaded.document.GetCell(1, 2), "255");
    EXPECT_EQ(loaded.document.GetCell(6, 2), "1");
}

TEST(SkinMerge, GrowingStructureInsertsRowsAndMovesLaterElements) {
    Loaded loaded;
    const MergeResult result = loaded.Merge(
        "H\n"
        "0 20 5\n"
        "1 0 0 1 1\n"
        "1 2 2 3 3\n"
        "1 4 4 5 5\n"
        "1 6 6 7 7\n"
        "1 8 8 9 9\n"
        "2 30 8\n");
    EXPECT_TRUE(result.reported.empty());
    // Structure 20 goes from three sub-rows to five, so two rows are inserted after row 5 and 12
    // rows become 14.
    ASSERT_EQ(loaded.document.GetRowCount(), 14);
    EXPECT_EQ(loaded.document.GetCell(2, 2), "5");
    const std::vector<std::string> expectedFirst = {"0", "2", "4", "6", "8"};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(loaded.document.GetCell(3 + s, 0), "1");
        EXPECT_EQ(loaded.document.GetCell(3 + s, 1), expectedFirst[static_cast<size_t>(s)]);
    }
    // Template names stay on the first three sub-rows; inserted ones have none.
    EXPECT_EQ(loaded.document.GetCell(5, 8), "Third");
    EXPECT_EQ(loaded.document.GetCell(6, 8), "");
    // Entries above the inserted rows stay, and those below move by two: id 30 from row 6 to 8, id
    // 1200 from 11 to 13. Without that shift the file's line for id 30 would land in a sub-row.
    EXPECT_EQ(loaded.elements.elementRow[10], 1);
    EXPECT_EQ(loaded.elements.elementRow[20], 2);
    EXPECT_EQ(loaded.elements.elementRow[30], 8);
    EXPECT_EQ(loaded.elements.elementRow[40], 9);
    EXPECT_EQ(loaded.elements.elementRow[1200], 13);
    EXPECT_EQ(loaded.document.GetCell(8, 2), "8");
    // The saved text has exactly the file's five sub-rows.
    EXPECT_NE(loaded.Text().find("0 20 5\n1 0 0 1 1\n1 2 2 3 3\n1 4 4 5 5\n1 6 6 7 7\n1 8 8 9 9\n2 30 8\n"),
              std::string::npos);
}

TEST(SkinMerge, ShrinkingStructureDeletesItsLastRows) {
    Loaded loaded;
    const MergeResult result = loaded.Merge("H\n0 20 1\n1 7 7 7 7\n5 40 3 4 0\n");
    EXPECT_TRUE(result.reported.empty());
    // Going from three sub-rows to one deletes rows 4 and 5. Later elements move up by two, id 30
    // from row 6 to 4 and id 1200 from 11 to 9.
    ASSERT_EQ(loaded.document.GetRowCount(), 10);
    EXPECT_EQ(loaded.document.GetRow(3)[1], "7");
    EXPECT_EQ(loaded.document.GetCell(4, 1), "30");
    EXPECT_EQ(loaded.elements.elementRow[30], 4);
    EXPECT_EQ(loaded.elements.elementRow[40], 5);
    EXPECT_EQ(loaded.elements.elementRow[1200], 9);
    EXPECT_EQ(loaded.document.GetCell(5, 2), "3");
    ASSERT_EQ(loaded.observer.extractions.size(), 1u);
    // A picture placed by a merge is extracted without asking for a checksum; the template load is
    // what asks for one.
    EXPECT_FALSE(loaded.observer.extractions[0].takeChecksum);
    EXPECT_FALSE(loaded.observer.extractions[0].fit);
    // Emptied entirely.
    const MergeResult empty = loaded.Merge("H\n0 20 0\n2 30 1\n");
    EXPECT_TRUE(empty.reported.empty());
    EXPECT_EQ(loaded.document.GetRowCount(), 9);
    EXPECT_EQ(loaded.document.GetCell(3, 1), "30");
    EXPECT_EQ(loaded.document.GetCell(3, 2), "1");
    EXPECT_EQ(loaded.elements.elementRow[30], 3);
}

TEST(SkinMerge, StructureSubRowsAreTakenByPositionWhateverTheyHold) {
    Loaded loaded;
    // The three lines after the structure look like element lines of ids 10
    // and 30; they are sub-rows all the same, and the wrong type is reported.
    const MergeResult result = loaded.Merge("H\n0 20 3\n1 10 2 3 4\n2 30\n1 30 1 1 1\n");
    ASSERT_EQ(result.reported.size(), 1u);
    // The line number counts the header, and SubID is the sub-row's position from 1. The item is
    // the line's six fields joined by single spaces, so the four empty fields after 30 show as
    // four spaces.
    EXPECT_EQ(result.reported[0], "Type: 2  Line: 4  ID: 20  SubID: 2  Item: 2 30    \r\n");
    EXPECT_EQ(loaded.document.GetCell(3, 1), "10");
    // The refused line uses up its position without changing the row there: row 4 keeps the
    // template's 5, and the third line still goes to row 5 instead of moving up.
    EXPECT_EQ(loaded.document.GetCell(4, 1), "5");
    EXPECT_EQ(loaded.document.GetCell(5, 1), "30");
    EXPECT_EQ(loaded.document.GetCell(1, 2), "255");
}

TEST(SkinMerge, StructureTheTemplateLacksIsReportedOnceAndItsRowsSkipped) {
    Loaded loaded;
    // The count of 2 belongs to the unknown structure, so the next two lines are skipped with it.
    // The line for id 10 among them is well formed, but it is a sub-row by position and must not
    // reach row 1.
    const MergeResult result = loaded.Merge("H\n0 77 2\n4 10 9 9 9 9\n2 30 5\n2 30 6\n");
    ASSERT_EQ(result.reported.size(), 1u);
    EXPECT_EQ(result.reported[0], "Type: 0  Line: 2  ID: 77  SubID: 0  Item: 0 77 2   \r\n");
    EXPECT_EQ(loaded.document.GetCell(1, 2), "255");
    EXPECT_EQ(loaded.document.GetCell(6, 2), "6");
}

TEST(SkinMerge, ElementOfTheWrongTypeOrUnknownIdIsReported) {
    Loaded loaded;
    // Id 10 has a row, but of type 4; ids 11 and 0 have none in the template.
    const MergeResult result = loaded.Merge("H\n2 10 5\n4 11 1 2 3 4\n4 0 1 2 3 4\n");
    ASSERT_EQ(result.reported.size(), 3u);
    EXPECT_EQ(result.reported[0], "Type: 2  Line: 2  ID: 10  SubID: 0  Item: 2 10 5   \r\n");
    EXPECT_EQ(result.reported[1], "Type: 4  Line: 3  ID: 11  SubID: 0  Item: 4 11 1 2 3 4\r\n");
    EXPECT_EQ(result.reported[2], "Type: 4  Line: 4  ID: 0  SubID: 0  Item: 4 0 1 2 3 4\r\n");
    // The type is compared before anything is written, so a refused line changes neither the type
    // nor the values of the row.
    EXPECT_EQ(loaded.document.GetCell(1, 0), "4");
    EXPECT_EQ(loaded.document.GetCell(1, 2), "255");
}

TEST(SkinMerge, ImportTakesOnlyItsTypeAndNeverResizes) {
    Loaded loaded;
    const std::string text =
        "H\n"
        "4 10 1 2 3 4\n"
        "0 20 5\n"
        "1 0 0 1 1\n1 2 2 3 3\n1 4 4 5 5\n1 6 6 7 7\n1 8 8 9 9\n"
        "0 60 3\n"
        "4 5 5 5 5\n4 6 6 6 6\n4 7 7 7 7\n"
        "2 30 8\n"
        "4 999 1 2 3 4\n";
    MergeOptions options;
    options.importMode = true;
    // Only lines of this type are wanted, as elements or as sub-rows. Lines of other types are
    // passed over without a report, which is why structure 20 and id 30 keep their values.
    options.importType = "4";
    const MergeResult result = loaded.Merge(text, options);
    EXPECT_EQ(loaded.document.GetRowCount(), 12);
    EXPECT_EQ(loaded.document.GetCell(1, 2), "1");
    EXPECT_EQ(loaded.document.GetCell(2, 2), "3");
    EXPECT_EQ(loaded.document.GetCell(3, 1), "1");
    EXPECT_EQ(loaded.document.GetCell(6, 2), "7");
    EXPECT_EQ(loaded.document.GetCell(8, 2), "1");
    EXPECT_EQ(loaded.document.GetRow(9)[1], "5");
    EXPECT_EQ(loaded.document.GetCell(9, 4), "5");
    // Sub-rows beyond the template's count and unknown ids are not placed.
    EXPECT_EQ(result.reported.size(), 3u);
    EXPECT_TRUE(loaded.observer.extractions.empty());
}

TEST(SkinMerge, PictureImportFitsOnlyWhenAsked) {
    // The flag only changes what the observer is told. Fitted or not, the row takes the file's
    // values, and the colour line is passed over since the import is for type 5.
    for (bool fit : {false, true}) {
        Loaded loaded;
        MergeOptions options;
        options.importMode = true;
        options.importType = "5";
        options.fitPictures = fit;
        const MergeResult result = loaded.Merge("H\n4 10 1 2 3 4\n5 40 20 30 1\n", options);
        EXPECT_TRUE(result.reported.empty());
        EXPECT_EQ(loaded.document.GetCell(1, 2), "255");
        EXPECT_EQ(loaded.document.GetRow(7)[4], "1");
        ASSERT_EQ(loaded.observer.extractions.size(), 1u);
        EXPECT_EQ(loaded.observer.extractions[0].fit, fit);
        EXPECT_FALSE(loaded.observer.extractions[0].takeChecksum);
    }
    // Fitting belongs to imports only.
    Loaded opened;
    MergeOptions open;
    open.fitPictures = true;
    opened.Merge("H\n5 40 20 30 1\n", open);
    ASSERT_EQ(opened.observer.extractions.size(), 1u);
    EXPECT_FALSE(opened.observer.extractions[0].fit);
}

// Lines from strangers: none may leave a row half-filled or move rows of
// other elements; each is reported and the rest still loads.
TEST(SkinMerge, BadLinesAreReportedAndTheRestLoads) {
    const struct {
        const char* name;
        std::string lines;
        // A bad line is reported once, and its neighbours are still read. In the case of the short
        // rectangle the other two sub-rows repeat the template's values, so the saved text stays
        // the same although they were placed.
        size_t reported;
    } cases[] = {
        {"too few fields", "4 10 1 2 3\n", 1},
        {"rectangle sub-row too short", "0 20 3\n1 1 2 3\n1 5 6 7 8\n1 9 10 11 12\n", 1},
        {"id not plain decimal", "4 +10 1 2 3 4\n", 1},
        {"id in hex", "4 0xA 1 2 3 4\n", 1},
        {"id beyond 2047", "4 2048 1 2 3 4\n", 1},
        {"negative id", "4 -10 1 2 3 4\n", 1},
        {"type not a digit", "x 10 1 2 3 4\n", 1},
        {"negative structure count", "0 20 -3\n", 1},
        {"structure count not decimal", "0 20 3x\n", 1},
        // Its would-be sub-row is then an element line of an unknown id.
        {"structure count beyond the lines", "0 20 2000000000\n1 1 1 1 1\n", 2},
        {"structure count missing", "0 20\n", 1},
        {"picture without length", "5 40 0\n", 1},
        {"picture sub-row", "0 60 1\n5 40 0 10 0\n", 1},
    };
    for (const auto& c : cases) {
        Loaded loaded;
        const std::string before = loaded.Text();
        // The good line at the end shows that reading went on: in each case id 30 has to take 55,
        // whatever came before it.
        const MergeResult result = loaded.Merge("H\n" + c.lines + "2 30 55\n");
        EXPECT_EQ(result.reported.size(), c.reported) << c.name;
        std::string expected = before;
        // The 7 is the length of the replaced line with its line end. This one line is the only
        // difference allowed between the text before and after the merge.
        expected.replace(expected.find("2 30 7\n"), 7, "2 30 55\n");
        EXPECT_EQ(loaded.Text(), expected) << c.name;
        // An empty type cell would mean that a row was inserted for a sub-row and never filled.
        // The header in row 0 is left out.
        for (int r = 1; r < loaded.document.GetRowCount(); ++r)
            EXPECT_FALSE(loaded.document.GetCell(r, 0).empty()) << c.name << " row " << r;
    }
}

TEST(SkinMerge, ExtraFieldsAreDroppedAndTheLinePlaced) {
    Loaded loaded;
    // Each line is cut to the width of its type: three fields for a number, six for a colour
    // element, five for a rectangle sub-row. Too many fields are no error, while too few are.
    const MergeResult result = loaded.Merge("H\n2 30 9 8 7\n4 10 1 2 3 4 5 6\n0 20 3 3\n1 1 2 3 4 5\n1 1 1 1 1\n1 2 2 2 2\n");
    EXPECT_TRUE(result.reported.empty());
    EXPECT_EQ(loaded.document.GetRow(6), (SkinDocument::Row{"2", "30", "9", "", "", "", "Number", "Main", "Title"}));
    EXPECT_EQ(loaded.document.GetCell(1, 5), "4");
    EXPECT_EQ(loaded.document.GetRow(3)[5], "");
    EXPECT_EQ(loaded.document.GetCell(3, 4), "4");
}

TEST(SkinMerge, GrownStructureKeepsNoUnfilledRows) {
    Loaded loaded;
    // Five sub-rows announced, the fourth and fifth of the wrong type.
    const MergeResult result = loaded.Merge(
        "H\n0 20 5\n1 0 0 1 1\n1 2 2 3 3\n1 4 4 5 5\n2 6\n4 8 8 9 9\n2 30 8\n");
    EXPECT_EQ(result.reported.size(), 2u);
    EXPECT_EQ(loaded.document.GetRowCount(), 12);
    // The count cell holds the three sub-rows that are there, not the five announced. With 5 in
    // it, the next load would swallow the rows of ids 30 and 40 as sub-rows.
    EXPECT_EQ(loaded.document.GetCell(2, 2), "3");
    EXPECT_EQ(loaded.elements.elementRow[30], 6);
    EXPECT_EQ(loaded.document.GetCell(6, 2), "8");
    for (int r = 1; r < loaded.document.GetRowCount(); ++r)
        EXPECT_FALSE(loaded.document.GetCell(r, 0).empty()) << r;

    // A template structure without sub-rows takes the file's first sub-row type.
    Loaded empty("HEAD\n0 20 0\n2 30 7\n");
    const MergeResult grown = empty.Merge("H\n0 20 2\n4 1 2 3 4\n4 5 6 7 8\n2 30 1\n");
    EXPECT_TRUE(grown.reported.empty());
    EXPECT_EQ(empty.Text(), "HEAD\n0 20 2\n4 1 2 3 4\n4 5 6 7 8\n2 30 1\n");
}

// The text a load of file over the template gives, saved.
std::string SavedAfterLoad(const std::string& templateText, const std::string& file) {
    // A new document for each call, so that only the text links one load with the next.
    Loaded loaded(templateText);
    loaded.Merge(file);
    return loaded.Text();
}

// A load and save of any file the reader takes gives the same document on
// the next load: the saved text is a fixed point, and no line of it ends in
// CR LF, which would make the next load read it as a DOS file.
void ExpectSavedTextIsAFixedPoint(const std::string& templateText, const std::string& file, const std::string& name) {
    const std::string saved = SavedAfterLoad(templateText, file);
    // The saved text is merged over the same template as the file was. A difference means that the
    // first save wrote something the reader takes in another way, such as a count that does not
    // match its rows.
    EXPECT_EQ(SavedAfterLoad(templateText, saved), saved) << name << "\nfile:\n" << file;
    EXPECT_EQ(saved.find("\r\n"), std::string::npos) << name;
}

TEST(SkinMerge, SavedSkinsLoadBackToTheSameDocument) {
    // A lone CR counts as a blank, so "2 30 \r 8" has three fields. A structure emptied in
    // mid-file still takes only its former type: rectangles are accepted, numbers refused and the
    // count stays 0. A refused sub-row among added ones leaves no gap; the last rectangle closes
    // up and the count becomes 4.
    const struct {
        const char* name;
        std::string file;
        std::string saved;  // after the template's header
    } cases[] = {
        {"cr ending the last field", "H\n4 10 1 2 3 4\r\n", "4 10 1 2 3 4\n"},
        {"cr between fields", "H\n4 10 1\r2 3 4\n", "4 10 1 2 3 4\n"},
        {"cr alone between fields", "H\n2 30 \r 8\n", "2 30 8\n"},
        {"cr ending a text", "H\n6 1015 /c/x y.jpg \r\n", "6 1015 /a/x y.jpg\n"},
        {"structure emptied, then grown by another type",
         "H\n0 20 0\n0 20 2\n2 5\n2 6\n", "0 20 0\n2 30 7\n"},
        {"structure emptied, then grown by its own type",
         "H\n0 20 0\n0 20 2\n1 5 5 5 5\n1 6 6 6 6\n", "0 20 2\n1 5 5 5 5\n1 6 6 6 6\n2 30 7\n"},
        {"structure grown, then shrunk", "H\n0 20 4\n1 1 1 1 1\n1 2 2 2 2\n1 3 3 3 3\n1 4 4 4 4\n0 20 1\n1 9 9 9 9\n",
         "0 20 1\n1 9 9 9 9\n2 30 7\n"},
        {"grown rows of another type than the last", "H\n0 20 5\n1 1 1 1 1\n1 2 2 2 2\n1 3 3 3 3\n4 4 4 4 4\n1 5 5 5 5\n",
         "0 20 4\n1 1 1 1 1\n1 2 2 2 2\n1 3 3 3 3\n1 5 5 5 5\n2 30 7\n"},
    };
    for (const auto& c : cases) {
        const std::string saved = SavedAfterLoad(kTemplate, c.file);
        // Only the part around the structure or line in question is given, so it is searched for
        // in the whole text.
        EXPECT_NE(saved.find(c.saved), std::string::npos) << c.name << ":\n" << saved;
        ExpectSavedTextIsAFixedPoint(kTemplate, c.file, c.name);
    }
}

// Files made of the lines a stranger's skin might hold, in any order: every
// one saves to a fixed point.
TEST(SkinMerge, RandomSkinsSaveToAFixedPoint) {
    const char* const types[] = {"0", "1", "2", "3", "4", "5", "6", "9", "x"};
    const char* const ids[] = {"10", "20", "30", "40", "60", "1015", "1200", "020", "77", "4000", ""};
    const char* const values[] = {"0", "1", "2", "3", "5", "-1", "true", "a\rb", "7\r", "\r", "/c/p q", "99999999999"};
    // The plain space is listed three times among six, so about half of the separators are
    // ordinary and the rest are doubled blanks or contain a CR.
    const char* const separators[] = {" ", " ", " ", "  ", "\r", " \r"};
    // The fixed seed gives the same files on each run, so the number in a failure message leads
    // back to the same file.
    std::mt19937 random(20240518);
    // The list is taken by reference so that it stays an array. Taken by value it would become a
    // pointer, for which std::size does not compile.
    const auto pick = [&random](const auto& list) { return list[random() % std::size(list)]; };
    for (int file = 0; file < 3000; ++file) {
        std::string text = "H\n";
        const int lines = 1 + static_cast<int>(random() % 12);
        for (int l = 0; l < lines; ++l) {
            std::string line = pick(types);
            // About one line in three has no id after its type, as sub-rows have none. Whether it
            // is read as a sub-row still depends on the counts before it.
            const bool subRow = random() % 3 == 0;
            if (!subRow)
                line += std::string(pick(separators)) + pick(ids);
            for (int v = static_cast<int>(random() % 6); v > 0; --v)
                line += std::string(pick(separators)) + pick(values);
            text += line + "\n";
        }
        ExpectSavedTextIsAFixedPoint(kTemplate, text, "random file " + std::to_string(file));
        // Stops at the first file that fails, so that its text is not buried under those of the
        // files after it.
        if (HasFailure())
            break;
    }
}

// Rows for a structure's sub-rows enter the document only once placed, so
// a structure of many sub-rows that do not fit never grows the document and
// is read in time linear in its rows.
TEST(SkinMerge, SubRowsThatDoNotFitNeverEnterTheDocument) {
    // Looks at the document while the merge is running, each time progress is reported. Rows
    // inserted and taken out again before the end would not show in the final row count.
    class RowWatch : public RecordingObserver {
    public:
        // Holds a reference, so the document has to outlive the observer.
        explicit RowWatch(const SkinDocument& document) : document_(document) {}
        void Progress(int, const std::string&) override { largest = std::max(largest, document_.GetRowCount()); }
        int largest = 0;

    private:
        const SkinDocument& document_;
    };
    Loaded loaded;
    const int before = loaded.document.GetRowCount();
    // Announces 200001 sub-rows: one rectangle that fits and 200000 numbers that do not.
    std::string text = "H\n0 20 200001\n1 1 1 1 1\n";
    for (int i = 0; i < 200000; ++i)
        text += "2 5\n";
    RowWatch watch(loaded.document);
    // Calls MergeSkin directly because Loaded::Merge would pass its own observer and not the
    // watching one.
    const MergeResult result = MergeSkin(TableFromText(text), MergeOptions(), loaded.document, loaded.elements, watch);
    EXPECT_EQ(result.reported.size(), 200000u);
    // The largest count starts at 0, so reaching the old row count also shows that progress was
    // reported at all.
    EXPECT_EQ(watch.largest, before);
    EXPECT_EQ(loaded.document.GetRowCount(), before);
    // The count stays 3 although only one line fitted: refused lines at positions 2 and 3 leave
    // the template's rows there as they are, and those further on get no row.
    EXPECT_EQ(loaded.document.GetCell(2, 2), "3");
    EXPECT_EQ(loaded.document.GetCell(3, 1), "1");
    EXPECT_EQ(loaded.elements.elementRow[30], 6);
}

TEST(SkinMerge, TemplateWithIdsOutOfOrderKeepsRowsRight) {
    Loaded loaded("HEAD\n2 30 7\n0 20 1\n4 1 1 1 1\n4 10 1 1 1 1\n");
    // Here id 30 stands before structure 20 and id 10 after it. The two inserted rows must move id
    // 10 from row 4 to 6 and leave id 30 at row 1, so entries have to be shifted by their row and
    // not by their id.
    const MergeResult result = loaded.Merge("H\n0 20 3\n4 1 1 1 1\n4 2 2 2 2\n4 3 3 3 3\n2 30 5\n4 10 9 9 9 9\n");
    EXPECT_TRUE(result.reported.empty());
    EXPECT_EQ(loaded.Text(), "HEAD\n2 30 5\n0 20 3\n4 1 1 1 1\n4 2 2 2 2\n4 3 3 3 3\n4 10 9 9 9 9\n");
}

TEST(SkinMerge, CrLfFileIsReadAfterTheLineEndBox) {
    Loaded loaded;
    // Has to stand before LoadText, which brings up a message box for CR LF text; the box is
    // recorded here instead of shown.
    ScopedScriptedDialogs dialogs;
    TextTable table;
    table.LoadText("H\r\n2 30 12\r\n4 10 1 2 3 4\r\n", ' ', true, 0);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "File Format!");
    const MergeResult result = MergeSkin(table, MergeOptions(), loaded.document, loaded.elements, loaded.observer);
    EXPECT_TRUE(result.reported.empty());
    // The values end their lines in the file, so a CR left over from the line end would show up in
    // these cells.
    EXPECT_EQ(loaded.document.GetCell(6, 2), "12");
    EXPECT_EQ(loaded.document.GetCell(1, 5), "4");
}

TEST(SkinMerge, TruncatedFileLosesItsUnendedLastLineOnly) {
    Loaded loaded;
    // The last line has no line end and is dropped before its fields are looked at. That is why it
    // is not reported as too short and not counted.
    const MergeResult result = loaded.Merge("H\n2 30 12\n4 10 1 2");
    EXPECT_TRUE(result.reported.empty());
    EXPECT_EQ(result.lineCount, 2);
    EXPECT_EQ(loaded.document.GetCell(6, 2), "12");
    EXPECT_EQ(loaded.document.GetCell(1, 2), "255");
}

// Whoever opens a skin whose save was cut off, window or not, reads the old
// skin or the new one whole: the skin layer finishes or undoes the save
// before it reads the .ski, and nothing hidden is left.
TEST(SkinFileRead, ASaveCutOffIsFinishedOrUndoneBeforeTheSkinIsRead) {
    ScratchFolder folder;
    ScopedScriptedDialogs dialogs;
    SkinSaveSettings settings;
    settings.skinFile = folder.File("skins/Summer.ski");
    settings.partition = "/a/";
    SkinSavePlan plan;
    plan.skiText = "SKIN new\n5 7 0 12 0\n";
    plan.archives = {{"Summer.dat", "new pictures"}};
    std::map<bool, int> opens;
    // Each round cuts the save off one step later, until it runs through without being cut. That
    // last round is checked like the others and then ends the loop.
    for (int step = 1;; ++step) {
        // Both files are written anew, since the round before may have left the new skin in place.
        WriteFileBytes(settings.skinFile, "SKIN old\n5 7 0 3 0\n");
        WriteFileBytes(folder.File("skins/Summer.dat"), "old");
        const CutOff cut = RunCutOffAtStep(step, [&] { WriteSkinFiles(plan, settings, SkinSaveFiles()); });
        TextTable ski;
        // Set to something on purpose: a read without trouble has to empty the text, not just
        // leave it alone.
        std::string unfinishedSave = "left from before";
        ASSERT_TRUE(ReadSkinFile(settings.skinFile, ski, unfinishedSave)) << "cut off at step " << step;
        EXPECT_EQ(unfinishedSave, "") << "cut off at step " << step;
        // The second word of the header tells which skin was opened. The picture line and the
        // archive must then belong to the same one.
        const bool isNew = ski.GetCell(0, 1) == "new";
        EXPECT_EQ(ski.GetLine(1), isNew ? "5 7 0 12 0" : "5 7 0 3 0") << "cut off at step " << step;
        EXPECT_EQ(ReadFileBytes(folder.File("skins/Summer.dat")), isNew ? "new pictures" : "old")
            << "cut off at step " << step;
        EXPECT_EQ(HiddenEntries(folder.File("skins")), std::set<std::string>{}) << "cut off at step " << step;
        ++opens[isNew];
        if (cut == CutOff::Finished)
            break;
    }
    // Both outcomes have to occur, or the loop would have tested only one of them. The uncut round
    // counts as new, so more than one means that at least one save cut off was finished by the
    // open.
    EXPECT_GT(opens[false], 5);
    EXPECT_GT(opens[true], 1);
    EXPECT_TRUE(dialogs.requests.empty());

    // A journal that cannot be read is told, and the skin read as it lies.
    fs::create_directories(folder.File("skins/.Summer.ski.journal"));
    TextTable ski;
    std::string unfinishedSave;
    ASSERT_TRUE(ReadSkinFile(settings.skinFile, ski, unfinishedSave));
    EXPECT_NE(unfinishedSave.find(".Summer.ski.journal\" is no journal"), std::string::npos) << unfinishedSave;
    EXPECT_EQ(ski.GetCell(0, 1), "new");
}

// A committed journal naming Sample.ski as a new file that had no old one,
// of bytes it does not hold: undoing it would delete the skin. The open
// deletes nothing, says which journal to move away, and reads nothing while
// the journal stands, as its files may be part old, part new.
TEST(SkinFileRead, AJournalOfBytesTheSkinDoesNotHoldDeletesNothing) {
    ScratchFolder folder;
    const std::string ski = folder.File("Sample.ski");
    WriteFileBytes(ski, "SKIN\n5 7 0 3 0\n");
    WriteFileBytes(folder.File("Sample.dat"), "GIF");
    JournalPlan plan;
    // The journal has to lie under the name that the open looks for beside the skin.
    plan.journal = JournalBeside(ski);
    JournalMove move;
    move.target = ski;
    move.temporary = folder.File(".Sample.ski.new.Ab12Cd");
    move.backup = folder.File(".Sample.ski.old.Ab12Cd");
    // Sample.ski holds 15 bytes, so neither this size nor the checksum can be taken for its own.
    // The temporary and backup files named above are not created either, which leaves nothing to
    // finish or undo the move with.
    move.size = 5;
    move.checksum = 12345;
    plan.moves.push_back(move);
    WriteFileBytes(plan.journal, CommitRecords(plan, std::string()));
    TextTable table;
    std::string unfinishedSave;
    EXPECT_FALSE(ReadSkinFile(ski, table, unfinishedSave));
    EXPECT_EQ(unfinishedSave, "\"" + ski + "\" does not hold what \"" + plan.journal +
                                  "\" records for it, so the change cut off can be neither finished nor undone. "
                                  "Nothing was changed; move the journal away to go on.\r\n\r\nThe skin's files "
                                  "may be part old, part new, so the skin is not opened.");
    EXPECT_EQ(ReadFileBytes(ski), "SKIN\n5 7 0 3 0\n");
    // Does what the message asks for. With the journal gone, the same files open normally and the
    // text is emptied again.
    fs::remove(plan.journal);
    ASSERT_TRUE(ReadSkinFile(ski, table, unfinishedSave));
    EXPECT_EQ(unfinishedSave, "");
    EXPECT_EQ(table.GetLine(1), "5 7 0 3 0");
}

// A save cut off in its moves, and the folder read-only at the next open:
// the open can neither finish nor undo it. It reads nothing while the
// skin's files are part old, part new (the old .ski over the new archive
// would show other pictures, and a later save would write that mix), says
// why and what to do, and reads the skin whole once the folder is writable.
TEST(SkinFileRead, ASaveThatCannotBeFinishedOrUndoneOpensNoMix) {
    ScratchFolder folder;
    const std::string skins = folder.File("skins/");
    SkinSaveSettings settings;
    settings.skinFile = skins + "Summer.ski";
    settings.partition = "/a/";
    SkinSavePlan plan;
    plan.skiText = "SKIN new\n5 7 0 12 0\n";
    plan.archives = {{"Summer.dat", "new pictures"}};
    int mixes = 0;
    // Counts renames only, so the cuts fall between the moves of the files. The loop ends when the
    // save has fewer renames than the number asked for.
    for (int rename = 1;; ++rename) {
        WriteFileBytes(settings.skinFile, "SKIN old\n5 7 0 3 0\n");
        WriteFileBytes(skins + "Summer.dat", "old");
        if (RunCutOffAtStep(rename, [&] { WriteSkinFiles(plan, settings, SkinSaveFiles()); }, "rename") ==
            CutOff::Finished)
            break;
        const bool oldSki = fs::exists(settings.skinFile) && ReadFileBytes(settings.skinFile) != plan.skiText;
        const bool oldDat = fs::exists(skins + "Summer.dat") && ReadFileBytes(skins + "Summer.dat") == "old";
        // A file that was moved aside with nothing yet in its place counts as mixed too, not only
        // one already replaced by the new one.
        const bool mixed = !(oldSki && oldDat);
        TextTable ski;
        std::string unfinishedSave;
        bool read = false;
        {
            // The folder is read-only for this one open. The block ends before the next open,
            // which needs to write there again.
            ScopedReadOnlyFolder readOnly(skins);
            // If the folder were still writable, the open would simply repair the save, and the
            // checks below would test nothing.
            ASSERT_TRUE(readOnly.Ok());
            read = ReadSkinFile(settings.skinFile, ski, unfinishedSave);
        }
        // An open that cannot repair the save still reads the skin when both files are the old
        // ones. The text about what failed is set in either case.
        EXPECT_EQ(read, !mixed) << "cut off at rename " << rename;
        EXPECT_NE(unfinishedSave.find("Could not "), std::string::npos) << unfinishedSave;
        if (mixed) {
            ++mixes;
            // A refused open hands back an empty table, so a caller cannot go on with the lines of
            // half a skin.
            EXPECT_EQ(ski.GetLineCount(), 0);
            EXPECT_NE(unfinishedSave.find("\r\n\r\nThe skin's files are part old, part new, so the skin is not "
                                          "opened.\r\nMake the folder \"" + skins +
                                          "\" writable and open the skin again."),
                      std::string::npos)
                << unfinishedSave;
        } else {
            EXPECT_EQ(ski.GetCell(0, 1), "old");
        }

        // Writable again, the next open puts the old skin back whole.
        ASSERT_TRUE(ReadSkinFile(settings.skinFile, ski, unfinishedSave)) << "cut off at rename " << rename;
        EXPECT_EQ(unfinishedSave, "");
        // The save is undone in each round, even where the new archive was already in place, so
        // both files have to be the old ones again.
        EXPECT_EQ(ski.GetCell(0, 1), "old") << "cut off at rename " << rename;
        EXPECT_EQ(ReadFileBytes(skins + "Summer.dat"), "old");
        EXPECT_EQ(HiddenEntries(skins), std::set<std::string>{});
    }
    EXPECT_EQ(mixes, 3) << "the archive aside, the new one in, the .ski aside";
}

}  // namespace
