// Consistency of the data shipped in quillmarrow/data: the tables, the model
// modules and their archives are edited by hand or regenerated, and the
// editor trusts them blindly, so anything that can drift apart is pinned here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Has to match the end of each archive byte for byte, since the archive test compares everything
// after the last picture with it.
const std::string kCreatorText = "Created with Brellmar's quillmarrow(Lacquerbench)";

// The environment variable wins over the folder given at build time, and the relative path comes
// last. Each result ends in a slash, because callers append names directly.
std::string DataFolder()
{
    if (const char* source = std::getenv("P2K_SOURCE_DIR"))
        return std::string(source) + "/quillmarrow/data/";
#ifdef QUILLMARROW_SOURCE_DATA_DIR
    return std::string(QUILLMARROW_SOURCE_DATA_DIR) + "/";
#else
    // Works only when the tests are started from the folder that contains quillmarrow.
    return "quillmarrow/data/";
#endif
}

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps CR and LF as stored, which the line end tests need, and keeps byte offsets
    // true to the picture lines.
    std::ifstream in(path, std::ios::binary);
    // This does not stop the caller: an unreadable file is reported here and then treated as an
    // empty one.
    EXPECT_TRUE(in.good()) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines as the editor's table reader keeps them: cut at LF (dropping a CR
// before it), the first skip lines discarded, empty lines dropped.
std::vector<std::string> KeptLines(const std::string& bytes, int skip)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Text after the last LF never becomes a line: "a\nb" yields only "a". This is why the line
    // end tests insist on a final newline.
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Skipping counts every raw line, empty ones too, so an empty line inside the heading uses
        // up one of the skips.
        if (skip > 0)
            --skip;
        else if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> TableRows(const std::string& relative, int skip)
{
    return KeptLines(ReadBytes(DataFolder() + relative), skip);
}

// ';' cells: every separator ends a cell, but trailing empty cells do not count.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    // Trimming the separators at the end first makes "a;;b;;" come out as "a", "" and "b": gaps
    // inside a row keep their place while those at the end vanish.
    size_t last = line.find_last_not_of(';');
    // A line of nothing but separators, or an empty one, still gives one empty cell, so the result
    // always has a first element.
    if (last == std::string::npos)
        return {""};
    std::string kept = line.substr(0, last + 1);
    size_t start = 0;
    for (size_t sep; (sep = kept.find(';', start)) != std::string::npos; start = sep + 1)
        cells.push_back(kept.substr(start, sep - start));
    cells.push_back(kept.substr(start));
    return cells;
}

// Rows and columns outside the table read as an empty cell, so callers can treat a row that is too
// short like one with a blank in it.
std::string Cell(const std::vector<std::string>& rows, size_t row, size_t col)
{
    if (row >= rows.size())
        return "";
    std::vector<std::string> cells = Cells(rows[row]);
    return col < cells.size() ? cells[col] : "";
}

std::vector<std::string> Fields(const std::string& line)
{
    std::istringstream in(line);
    // Splits at any run of whitespace, so several blanks between two fields do not create an empty
    // one.
    return std::vector<std::string>(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
}

bool IsDecimal(const std::string& text)
{
    // The sign is skipped only if something follows it, so "-5" passes while "-", "+5" and the
    // empty text fail.
    size_t digits = text.size() > 1 && text[0] == '-' ? 1 : 0;
    return digits < text.size() && std::all_of(text.begin() + digits, text.end(), ::isdigit);
}

// Sub-rows carry no id in the file, so id and subIndex together tell where such a row belongs.
struct SkiLine {
    std::vector<std::string> fields;
    int id = -1;       // the structure's id for a sub-row
    int subIndex = 0;  // 1 for a structure's first sub-row
    int number = 0;    // position among the kept lines, 1 for the header
};

// Element lines of a stock skin, sub-rows attributed to their structure.
std::vector<SkiLine> ReadSki(const std::string& path)
{
    std::vector<SkiLine> result;
    std::vector<std::string> lines = KeptLines(ReadBytes(path), 0);
    // pending is the number of sub-rows the current structure still expects, and sub counts those
    // already taken.
    int pending = 0, structure = -1, sub = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        SkiLine line;
        line.fields = Fields(lines[i]);
        // The header is number 1, so the first element gets number 2; failure messages use this
        // number.
        line.number = static_cast<int>(i) + 1;
        if (pending > 0) {
            // While rows are owed, a line is taken as a sub-row whatever its first field says.
            // After "0 500 3" the next three lines become sub-rows 1 to 3 of id 500.
            --pending;
            line.id = structure;
            line.subIndex = ++sub;
        } else {
            // A line too short to have an id gets -1, which the check for rising ids then rejects.
            line.id = line.fields.size() > 1 ? std::atoi(line.fields[1].c_str()) : -1;
            if (!line.fields.empty() && line.fields[0] == "0" && line.fields.size() > 2) {
                // A count that is no number reads as 0, so the structure gets no sub-rows and the
                // next line is taken as an element again.
                pending = std::atoi(line.fields[2].c_str());
                structure = line.id;
                sub = 0;
            }
        }
        result.push_back(line);
    }
    // A count larger than the lines left would otherwise go unnoticed, as the loop simply ends.
    EXPECT_EQ(pending, 0) << path << ": a structure runs past the end of the file";
    return result;
}

struct Model {
    // Ends in a slash, so file names can be appended directly.
    std::string folder;
    // The lines of skin.csv after its heading: row 0 describes the model itself, and the rows from
    // 2 on describe screens.
    std::vector<std::string> skinRows;
};

std::vector<Model> Models()
{
    std::vector<Model> models;
    // Subfolders without a skin.csv are passed over. If qmrSkins itself is missing, the iterator
    // throws and the test fails.
    for (const auto& entry : fs::directory_iterator(DataFolder() + "qmrSkins"))
        if (entry.is_directory() && fs::exists(entry.path() / "skin.csv"))
            models.push_back({entry.path().string() + "/", KeptLines(ReadBytes((entry.path() / "skin.csv").string()), 1)});
    // Directory order is unspecified; sorting makes the order of models, and of failures, the same
    // on each run.
    std::sort(models.begin(), models.end(), [](const Model& a, const Model& b) { return a.folder < b.folder; });
    return models;
}

// The shared tables have fixed names, while the table of each model is found by scanning, so a new
// model is covered without a change here.
std::vector<std::string> DataTableFiles()
{
    std::vector<std::string> files;
    for (const char* name : {"Groups.csv", "SkiList.csv", "Text.csv", "Types.csv", "GroupTypes.csv", "GuiTranslation.csv"})
        files.push_back(DataFolder() + "Data/" + name);
    for (const Model& m : Models())
        files.push_back(m.folder + "skin.csv");
    return files;
}

// Structure id or element id -> SkiList row (sub-rows: keyed by id and position).
struct SkiListIndex {
    std::vector<std::string> rows;
    std::map<int, size_t> byId;
    explicit SkiListIndex(std::vector<std::string> r) : rows(std::move(r))
    {
        // Row 0 is the heading. If an id occurred twice the later row would win here; a separate
        // test demands that ids are unique.
        for (size_t k = 1; k < rows.size(); ++k)
            if (!Cell(rows, k, 1).empty())
                byId[std::atoi(Cell(rows, k, 1).c_str())] = k;
    }
};

// compare() takes no more than the string holds, so a picture shorter than three bytes is merely
// unequal.
bool IsGif(const std::string& bytes) { return bytes.compare(0, 3, "GIF") == 0; }
// Looks at the start only; the archive test checks the end of the picture separately.
bool IsJpeg(const std::string& bytes) { return bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0; }

std::pair<int, int> GifSize(const std::string& gif)
{
    // Without the cast a byte above 127 could turn negative and spoil the shifts.
    auto u = [&](size_t i) { return static_cast<unsigned char>(gif[i]); };
    // Width and height are stored low byte first: F0 00 40 01 means 240 by 320. The string must
    // hold at least ten bytes.
    return {u(6) | u(7) << 8, u(8) | u(9) << 8};
}

// The first row of the translation table sets the number of languages that all other tables are
// measured by. With an empty table at() throws, so the test fails instead of passing with no
// languages.
int LanguageCount() { return static_cast<int>(Cells(TableRows("Data/GuiTranslation.csv", 0).at(0)).size()); }

}  // namespace

TEST(SampleDataTest, DataTablesEndEveryLineWithCrLf)
{
    for (const std::string& path : DataTableFiles()) {
        std::string bytes = ReadBytes(path);
        // Needed before taking the last two bytes, as the start position would wrap around in a
        // shorter file.
        ASSERT_GE(bytes.size(), 2u) << path;
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << path << ": the last line would be lost";
        for (size_t i = 0; i < bytes.size(); ++i) {
            // LF and CR are checked in both directions, so a lone one of either kind fails, even
            // in the middle of a cell.
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << path << ": bare LF at byte " << i;
            }
            if (bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << path << ": bare CR at byte " << i;
            }
        }
    }
}

TEST(SampleDataTest, DataTablesAreWindows1252NotUtf8)
{
    // These five bytes have no character in Windows-1252, so finding one means the file is in some
    // other encoding.
    const std::string undefined = "\x81\x8D\x8F\x90\x9D";
    for (const std::string& path : DataTableFiles()) {
        std::string bytes = ReadBytes(path);
        for (size_t i = 0; i < bytes.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(bytes[i]);
            ASSERT_EQ(undefined.find(bytes[i]), std::string::npos) << path << ": byte " << i;
            // In UTF-8 the Latin-1 letters become C2 or C3 followed by a byte from 80 to BF: ü,
            // for instance, is C3 BC where Windows-1252 has the single byte FC.
            bool utf8Pair = (c == 0xC3 || c == 0xC2) && i + 1 < bytes.size() &&
                            (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80;
            ASSERT_FALSE(utf8Pair) << path << ": UTF-8 sequence at byte " << i;
        }
    }
    std::string gui = ReadBytes(DataFolder() + "Data/GuiTranslation.csv");
    // The literal is split because a hex escape takes in all hex digits that follow, and the f
    // after \xD6 is one.
    EXPECT_NE(gui.find("\xD6" "ffnen;"), std::string::npos) << "\"Öffnen\" as one byte per umlaut";
    EXPECT_NE(gui.find("Schlie\xDF" "en;"), std::string::npos);
}

TEST(SampleDataTest, StockSkinsEndEveryLineWithLfAlone)
{
    for (const Model& m : Models()) {
        std::string bytes = ReadBytes(m.folder + "Moto.ski");
        ASSERT_FALSE(bytes.empty()) << m.folder;
        EXPECT_EQ(bytes.back(), '\n') << m.folder << ": the last line would be lost";
        EXPECT_EQ(bytes.find('\r'), std::string::npos) << m.folder;
        // The reader would drop an empty line silently, and the line numbers reported by ReadSki
        // would then no longer match the file.
        EXPECT_EQ(bytes.find("\n\n"), std::string::npos) << m.folder << ": empty lines are dropped on reading";
    }
}

TEST(SampleDataTest, GuiTranslationHasOneCellPerLanguageOnEveryRow)
{
    std::vector<std::string> rows = TableRows("Data/GuiTranslation.csv", 0);
    ASSERT_GE(LanguageCount(), 3) << "German, English and at least one more";
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells = Cells(rows[r]);
        // Cells() drops blanks at the end, so a missing last translation shows up as a count that
        // is too low; the loop below finds blanks further left.
        EXPECT_EQ(static_cast<int>(cells.size()), LanguageCount()) << "row " << r << ": " << rows[r];
        for (const std::string& cell : cells)
            EXPECT_FALSE(cell.empty()) << "row " << r << ": " << rows[r];
    }
}

// A label is looked up in the column of the language it shows or in column 1,
// first row wins: another row holding the same text there would steal it.
TEST(SampleDataTest, GuiTranslationLookupFindsEachRowItself)
{
    std::vector<std::string> rows = TableRows("Data/GuiTranslation.csv", 0);
    for (int from = 0; from < LanguageCount(); ++from) {
        for (size_t r = 1; r < rows.size(); ++r) {
            std::string text = Cell(rows, r, from);
            // Repeats the lookup for the text of row r. The row matches itself, so the search
            // stops there at the latest, and stopping earlier means another row holds the same
            // text in this column or in column 1.
            size_t first = 1;
            while (first < rows.size() && Cell(rows, first, from) != text && Cell(rows, first, 1) != text)
                ++first;
            EXPECT_EQ(first, r) << "language " << from << " text \"" << text << "\"";
        }
    }
}

TEST(SampleDataTest, GuiTranslationHoldsEveryBuiltInLabel)
{
    // Umlauts are written as single Windows-1252 bytes to match the table. Where the next letter
    // could be read as a hex digit, as in "\xDC" "ber", the literal is split to end the escape.
    const char* const labels[] = {
        // toolbar and screen list
        "Neu", "\xD6" "ffnen", "Neu Laden", "Speichern", "Speichern unter", "qmr erzeugen", "Installieren",
        "Light-Skin", "Importieren", "Font-Fix", "Einstellungen", "\xDC" "ber", "gruppierte Elemente",
        // main window
        "Farbe", "sortieren nach:", "Anzahl", "Farbraum", "Beschreibung der einzelnen Elemente der SKI:",
        "An/Aus boolean", "Transparenz", "Zahlenwert", "H\xF6he", "Breite", "Gif Verzeichnis", "Gif \xE4ndern",
        "Gif editieren", "Links", "Rechts", "Unten", "Oben", "sperren", "SKI", "Bilder", "Farben",
        "Position/Gr\xF6\xDF" "e", "Boolean An/Aus", "Zahlenwerte", "Strukturen", "Element l\xF6schen",
        "Element hinzuf\xFCgen", "Hintergrundbild", "Rand zeigen", "Layout zentriert", "Softkeys Joystick",
        "Joystick oben", "Joystick unten", "Joystick links", "Joystick rechts", "Uhr Analog/Digital", "Verz.",
        "jpg Qualit\xE4t", "Screenshot", "Bild ausw\xE4hlen", "in picture Verzeichnis", "in Skin Verzeichnis",
        "in /motorola/shared/picture/ (E815)", "Zeigerl\xE4nge", "Stundenzeiger", "Schattenfarbe",
        "Minutenzeiger", "Unterstrichen", "Farbe Umrandung 1", "Farbe Umrandung 2", "Ausrichtung", "Umrandung",
        "Position", "Abmessungen sperren",
        // grid column labels
        "Name", "Zeile", "Dat", "Gr\xF6\xDF" "e", "ID", "--", "Rot", "Gr\xFCn", "Blau", "Trans", "Wert", "Typ",
        "An/Aus",
        // create-package and import dialogs
        "Autoren Name:", "Screenshot w\xE4hlen", "Screenshot erzeugen", "Extra Text:", "Create qmr", "Skin / MODs",
        "Farben aus Skin", "Bilder aus Skin", "Bilder aus Skin (anpassen)", "Import",
        // colour space dialog
        "HSB Color Space - Farbraum", "Farbton", "S\xE4ttigung", "Helligkeit", "\xDC" "bernehmen",
        "Zur\xFC" "cksetzen", "Abbrechen",
        // options dialog
        "Sprache", "Modell", "Rand Farbe", "Schlie\xDF" "en", "externen GIF Editor w\xE4hlen",
        "p2kc Installationsdatei speichern", "p2kc in \xFC" "bergeordneten Ordner", "p2kc in Skin Ordner",
        "Dateien vor Verzeichnis l\xF6schen", "Verzeichnis direkt l\xF6schen", "neu erzeugen und l\xF6schen",
        "P2KCommander Dummyfile", "/a  standard", "/c i398 + E1 ROKR", "Skin Partition",
    };
    std::vector<std::string> rows = TableRows("Data/GuiTranslation.csv", 0);
    for (const char* label : labels) {
        bool found = false;
        // Columns 0 and 1 both count, since a built-in label may be written in either language.
        for (size_t r = 1; r < rows.size() && !found; ++r)
            found = Cell(rows, r, 0) == label || Cell(rows, r, 1) == label;
        EXPECT_TRUE(found) << "no row for \"" << label << "\"";
    }
}

TEST(SampleDataTest, GroupsAreNumberedWithoutGapsAndNamedInEveryLanguage)
{
    // The table has two heading lines, so the first row kept is group 1.
    std::vector<std::string> groups = TableRows("Data/Groups.csv", 2);
    ASSERT_GE(groups.size(), 30u) << "the preview reads the first 30 screens";
    const std::set<std::string> kinds = {"-1", "0", "1", "2"};
    for (size_t r = 0; r < groups.size(); ++r) {
        // Numbers start at 1 while screens are indexed from 0: screen 4 of the preview is the row
        // numbered 5.
        EXPECT_EQ(Cell(groups, r, 0), std::to_string(r + 1)) << groups[r];
        EXPECT_EQ(kinds.count(Cell(groups, r, 1)), 1u) << groups[r];
        // Names begin in column 2, after the number and the kind.
        for (int language = 0; language < LanguageCount(); ++language)
            EXPECT_FALSE(Cell(groups, r, language + 2).empty()) << groups[r];
    }
}

// The preview takes what it draws from fixed screen indexes.
TEST(SampleDataTest, PreviewScreensHaveTheirKinds)
{
    std::vector<std::string> groups = TableRows("Data/Groups.csv", 2);
    EXPECT_EQ(Cell(groups, 0, 1), "1") << "screen 0 is the wallpaper";
    EXPECT_EQ(Cell(groups, 4, 1), "2") << "screen 4 is the analog clock";
    // The list leaves out 12, 15, 20 and 21 among the first 30 screens, so their kind is not fixed
    // by this test; 0 and 4 are checked above.
    for (int s : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 28, 29})
        EXPECT_EQ(Cell(groups, s, 1), "0") << "screen " << s;
}

TEST(SampleDataTest, SmallTablesHaveOneNamedRowPerEntry)
{
    struct Case {
        const char* file;
        int skip;
        size_t rows;
    } cases[] = {{"Data/Types.csv", 1, 7}, {"Data/GroupTypes.csv", 1, 16}, {"Data/Text.csv", 1, 5}};
    for (const Case& c : cases) {
        std::vector<std::string> rows = TableRows(c.file, c.skip);
        // Fatal, because the clock text below is taken from a fixed row that must exist.
        ASSERT_EQ(rows.size(), c.rows) << c.file;
        for (size_t r = 0; r < rows.size(); ++r)
            for (int language = 0; language < LanguageCount(); ++language)
                EXPECT_FALSE(Cell(rows, r, language + 1).empty()) << c.file << " row " << r;
    }
    std::vector<std::string> text = TableRows("Data/Text.csv", 1);
    for (int language = 0; language < LanguageCount(); ++language) {
        // Row 2 of the text table holds the sample time. Both sides of its colon must be whole
        // numbers in each language, so "12:34" passes and "12:" does not.
        std::string clock = Cell(text, 2, language + 1);
        size_t colon = clock.find(':');
        ASSERT_NE(colon, std::string::npos) << clock;
        EXPECT_TRUE(IsDecimal(clock.substr(0, colon)) && IsDecimal(clock.substr(colon + 1))) << clock;
    }
}

TEST(SampleDataTest, SkiListRowsNameValidScreensAndSlots)
{
    SkiListIndex list(TableRows("Data/SkiList.csv", 0));
    size_t groupCount = TableRows("Data/Groups.csv", 2).size();
    // Pairs of group and slot seen so far; insert() reports false when a pair comes up a second
    // time.
    std::set<std::pair<int, int>> taken;
    std::set<std::string> ids;
    for (size_t k = 1; k < list.rows.size(); ++k) {
        const std::string& row = list.rows[k];
        std::string id = Cell(list.rows, k, 1), group = Cell(list.rows, k, 4), slot = Cell(list.rows, k, 5);
        // The first column is the element type, a single digit from 0 to 6.
        EXPECT_TRUE(Cell(list.rows, k, 0).size() == 1 && Cell(list.rows, k, 0)[0] >= '0' && Cell(list.rows, k, 0)[0] <= '6') << row;
        // A row without an id is a sub-row and must name its structure in column 2 and its
        // position there in column 3. Any other row needs an id from 1 to 2047 that no earlier row
        // has used.
        if (id.empty())
            EXPECT_TRUE(IsDecimal(Cell(list.rows, k, 2)) && IsDecimal(Cell(list.rows, k, 3))) << row;
        else
            EXPECT_TRUE(IsDecimal(id) && std::atoi(id.c_str()) > 0 && std::atoi(id.c_str()) < 2048 && ids.insert(id).second) << row;
        // Names begin in column 6, after the type, id, structure, position, group and slot.
        for (int language = 0; language < LanguageCount(); ++language)
            EXPECT_FALSE(Cell(list.rows, k, language + 6).empty()) << row;
        // A row may belong to no group, and then it has no slot to check.
        if (group.empty())
            continue;
        int g = std::atoi(group.c_str()), s = std::atoi(slot.c_str());
        EXPECT_TRUE(g >= 1 && g <= static_cast<int>(groupCount) && IsDecimal(slot) && s >= 0 && s <= 15) << row;
        EXPECT_TRUE(taken.insert({g, s}).second) << "a second element for group " << g << " slot " << s;
    }
}

TEST(SampleDataTest, ModelsHaveSizesFontsAndDistinctNames)
{
    std::vector<Model> models = Models();
    ASSERT_GE(models.size(), 2u);
    std::set<std::string> names;
    std::set<std::pair<int, int>> sizes;
    size_t groupCount = TableRows("Data/Groups.csv", 2).size();
    for (const Model& m : models) {
        ASSERT_FALSE(m.skinRows.empty()) << m.folder;
        EXPECT_TRUE(names.insert(Cell(m.skinRows, 0, 0)).second) << m.folder;
        // The first two of these columns are the width and height of the screen; all four must be
        // whole numbers above zero.
        for (int col = 1; col <= 4; ++col)
            EXPECT_TRUE(IsDecimal(Cell(m.skinRows, 0, col)) && std::atoi(Cell(m.skinRows, 0, col).c_str()) > 0) << m.folder;
        sizes.insert({std::atoi(Cell(m.skinRows, 0, 1).c_str()), std::atoi(Cell(m.skinRows, 0, 2).c_str())});
        const std::set<std::string> kinds = {"-1", "0", "1", "2"};
        // Row 0 was checked above and row 1 is passed over, so the screen rows start at index 2.
        // Column 0 gives the group number, counted from 1.
        for (size_t r = 2; r < m.skinRows.size(); ++r) {
            int g = std::atoi(Cell(m.skinRows, r, 0).c_str());
            EXPECT_TRUE(g >= 1 && g <= static_cast<int>(groupCount)) << m.folder << ": " << m.skinRows[r];
            EXPECT_EQ(kinds.count(Cell(m.skinRows, r, 1)), 1u) << m.folder << ": " << m.skinRows[r];
            EXPECT_FALSE(Cell(m.skinRows, r, 3).empty()) << m.folder << ": no fallback name in " << m.skinRows[r];
        }
        for (const char* file : {"Moto.ski", "Moto.dat", "symbols.gif"})
            EXPECT_TRUE(fs::exists(m.folder + file)) << m.folder << file;
        EXPECT_TRUE(IsGif(ReadBytes(m.folder + "symbols.gif"))) << m.folder;
    }
    // The set removes duplicates, so two models with the same screen size count once.
    EXPECT_GE(sizes.size(), 2u) << "model switching needs two screen sizes";
}

TEST(SampleDataTest, StockSkinLinesHaveTheirTypesFieldsInIdOrder)
{
    for (const Model& m : Models()) {
        std::vector<std::string> lines = KeptLines(ReadBytes(m.folder + "Moto.ski"), 0);
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(Fields(lines[0]).size(), 6u) << "header line";
        // Starting at 0 makes the first id at least 1.
        int lastId = 0;
        for (const SkiLine& line : ReadSki(m.folder + "Moto.ski")) {
            const std::vector<std::string>& f = line.fields;
            ASSERT_FALSE(f.empty());
            ASSERT_TRUE(f[0].size() == 1 && f[0][0] >= '0' && f[0][0] <= '6') << m.folder << " line " << line.number;
            // The check above allows just one digit, so this gives 0 to 6 and the array below is
            // indexed within bounds.
            int type = f[0][0] - '0';
            if (line.subIndex > 0) {
                // Indexed by type. A sub-row has no id field and is therefore one field shorter
                // than an element of the same type: 5 instead of 6 for a rectangle, 2 instead of 3
                // for types 2 and 3. Entry 0 only fills the place, as a structure cannot be a
                // sub-row.
                static const size_t subFields[] = {0, 5, 2, 2, 5};
                ASSERT_TRUE(type >= 1 && type <= 4) << m.folder << " line " << line.number;
                EXPECT_EQ(f.size(), subFields[type]) << m.folder << " line " << line.number;
                // Sub-rows repeat the id of their structure, so the check for rising ids below
                // would fail on them.
                continue;
            }
            EXPECT_GT(line.id, lastId) << m.folder << " line " << line.number << ": ids must rise";
            EXPECT_LT(line.id, 2048);
            lastId = line.id;
            // Types 3 and 6 hold words or a path and are exempt; in the others each field after
            // the type is a number.
            for (size_t i = 1; i < f.size() && type != 3 && type != 6; ++i)
                EXPECT_TRUE(IsDecimal(f[i])) << m.folder << " line " << line.number;
            switch (type) {
            case 0: EXPECT_EQ(f.size(), 3u); break;
            case 1: case 4: EXPECT_EQ(f.size(), 6u) << m.folder << " line " << line.number; break;
            case 2: EXPECT_EQ(f.size(), 3u); break;
            case 3: EXPECT_TRUE(f.size() == 3 && (f[2] == "true" || f[2] == "false")); break;
            // The number of the archive is optional in a picture line, so shorter lines are valid
            // too.
            case 5: EXPECT_TRUE(f.size() >= 4 && f.size() <= 6) << m.folder << " line " << line.number; break;
            case 6: EXPECT_GE(f.size(), 3u); break;
            }
        }
    }
}

TEST(SampleDataTest, EveryStockSkinElementIsListedForItsType)
{
    SkiListIndex list(TableRows("Data/SkiList.csv", 0));
    for (const Model& m : Models()) {
        for (const SkiLine& line : ReadSki(m.folder + "Moto.ski")) {
            auto found = list.byId.find(line.id);
            // Fatal, because the end of the map must not be dereferenced on the next line.
            ASSERT_NE(found, list.byId.end()) << m.folder << " id " << line.id;
            // For a structure in row 40, its third sub-row must be in row 43. For a plain element
            // subIndex is 0 and the row is its own.
            size_t k = found->second + line.subIndex;
            EXPECT_EQ(Cell(list.rows, k, 0), line.fields[0]) << m.folder << " line " << line.number;
            if (line.subIndex > 0) {
                // The row reached by counting must also name this structure and position, which
                // catches a sub-row missing from the list or out of order.
                EXPECT_EQ(Cell(list.rows, k, 2), std::to_string(line.id)) << m.folder << " line " << line.number;
                EXPECT_EQ(Cell(list.rows, k, 3), std::to_string(line.subIndex)) << m.folder << " line " << line.number;
            }
        }
    }
}

TEST(SampleDataTest, StructuresOfEveryItemTypeAndEveryElementTypeArePresent)
{
    std::vector<Model> models = Models();
    ASSERT_FALSE(models.empty());
    for (const Model& m : models) {
        // Types of sub-rows are collected apart from those of elements, since only types 1 to 4
        // may occur inside a structure.
        std::set<std::string> types, itemTypes;
        for (const SkiLine& line : ReadSki(m.folder + "Moto.ski"))
            (line.subIndex > 0 ? itemTypes : types).insert(line.fields[0]);
        // Equality works both ways: an absent type fails just as an unknown one does.
        EXPECT_EQ(types, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6"})) << m.folder;
        EXPECT_EQ(itemTypes, (std::set<std::string>{"1", "2", "3", "4"})) << m.folder;
    }
}

// Every picture lies whole inside its archive, GIF or JPEG, back to back in
// line order, and the archive ends with the creator text right after them.
TEST(SampleDataTest, PictureLinesMatchTheirArchives)
{
    for (const Model& m : Models()) {
        // End of the last picture in each archive. A name not seen yet starts at 0, so the first
        // picture of an archive must begin at its first byte.
        std::map<std::string, long> ends;
        bool sawJpeg = false, sawGif = false;
        for (const SkiLine& line : ReadSki(m.folder + "Moto.ski")) {
            if (line.fields[0] != "5" || line.subIndex > 0)
                continue;
            std::string number = line.fields.size() > 4 ? line.fields[4] : "";
            // A missing number and "0" both mean Moto.dat, while "1" means Moto1.dat.
            std::string archive = "Moto" + (number == "0" ? "" : number) + ".dat";
            std::string bytes = ReadBytes(m.folder + archive);
            long offset = std::atol(line.fields[2].c_str()), length = std::atol(line.fields[3].c_str());
            // Fatal, because substr() throws for an offset beyond the end, and a length running
            // over the end would be cut without notice.
            ASSERT_TRUE(offset >= 0 && length > 0 && offset + length <= static_cast<long>(bytes.size()))
                << m.folder << " line " << line.number;
            // A picture at 0 with length 500 must be followed by one at 500; a gap or an overlap
            // fails.
            EXPECT_EQ(offset, ends[archive]) << m.folder << " line " << line.number << ": not right after the last picture";
            ends[archive] = offset + length;
            std::string picture = bytes.substr(offset, length);
            if (IsGif(picture)) {
                sawGif = true;
                // 3B is the byte that closes a GIF, so a length that is too small shows here.
                EXPECT_EQ(picture.back(), '\x3B') << m.folder << " line " << line.number << ": GIF cut short";
            } else {
                sawJpeg = true;
                EXPECT_TRUE(IsJpeg(picture)) << m.folder << " line " << line.number;
                // FF D9 is the end marker of a JPEG.
                EXPECT_EQ(picture.substr(picture.size() - 2), "\xFF\xD9") << m.folder << " line " << line.number;
            }
        }
        // The sample data has to hold both formats, or one of the branches above would go unused
        // for this model.
        EXPECT_TRUE(sawGif && sawJpeg) << m.folder;
        for (const auto& [archive, end] : ends) {
            std::string bytes = ReadBytes(m.folder + archive);
            // Nothing may stand between the last picture and the creator text, nor anything after
            // that text.
            EXPECT_EQ(bytes.substr(end), kCreatorText) << m.folder << archive;
        }
    }
}

// The preview loads these ids from the working folder as GIF and places them
// at the rectangles of their screens; each picture must be as large as that.
TEST(SampleDataTest, PreviewPicturesAreGifsOfTheirScreenRectangles)
{
    const int previewIds[] = {7, 630, 631, 632, 633, 634, 635, 865, 869, 873, 877, 916, 920, 924, 928};
    SkiListIndex list(TableRows("Data/SkiList.csv", 0));
    for (const Model& m : Models()) {
        // Holds whole elements only. Sub-rows share the id of their structure and would overwrite
        // it here.
        std::map<int, SkiLine> byId;
        for (const SkiLine& line : ReadSki(m.folder + "Moto.ski"))
            if (line.subIndex == 0)
                byId[line.id] = line;
        // The preview pictures are all cut from this one archive, without consulting the number in
        // their lines.
        std::string dat = ReadBytes(m.folder + "Moto.dat");
        for (int id : previewIds) {
            ASSERT_EQ(byId.count(id), 1u) << m.folder << " lacks picture " << id;
            const SkiLine& line = byId[id];
            ASSERT_EQ(line.fields[0], "5");
            std::string picture = dat.substr(std::atol(line.fields[2].c_str()), std::atol(line.fields[3].c_str()));
            ASSERT_TRUE(IsGif(picture)) << m.folder << " picture " << id;
            std::string group = Cell(list.rows, list.byId.at(id), 4);
            // Picture and rectangle are linked through the element list: the rectangle is the
            // element in slot 9 of the same group. If none is found the -1 stays, and the lookup
            // below reports it as missing.
            int rectId = -1;
            for (size_t k = 1; k < list.rows.size(); ++k)
                if (Cell(list.rows, k, 4) == group && Cell(list.rows, k, 5) == "9")
                    rectId = std::atoi(Cell(list.rows, k, 1).c_str());
            ASSERT_EQ(byId.count(rectId), 1u) << m.folder << " lacks the rectangle of picture " << id;
            const std::vector<std::string>& r = byId[rectId].fields;
            auto size = GifSize(picture);
            // Both corners belong to the rectangle, hence the + 1: from 0 to 239 makes 240
            // columns. Fields 2 to 5 are left, top, right and bottom.
            EXPECT_EQ(size.first, std::atoi(r[4].c_str()) - std::atoi(r[2].c_str()) + 1) << m.folder << " picture " << id;
            EXPECT_EQ(size.second, std::atoi(r[5].c_str()) - std::atoi(r[3].c_str()) + 1) << m.folder << " picture " << id;
        }
    }
}

TEST(SampleDataTest, RectanglesLieOnTheModelsScreen)
{
    for (const Model& m : Models()) {
        // Width and height of the screen are in columns 1 and 2 of the first row.
        int width = std::atoi(Cell(m.skinRows, 0, 1).c_str()), height = std::atoi(Cell(m.skinRows, 0, 2).c_str());
        for (const SkiLine& line : ReadSki(m.folder + "Moto.ski")) {
            if (line.fields[0] != "1")
                continue;
            // A sub-row lacks the id, so its coordinates begin one field earlier than those of a
            // whole element.
            size_t first = line.subIndex > 0 ? 1 : 2;
            int left = std::atoi(line.fields[first].c_str()), top = std::atoi(line.fields[first + 1].c_str());
            int right = std::atoi(line.fields[first + 2].c_str()), bottom = std::atoi(line.fields[first + 3].c_str());
            // The corners are inclusive, so on a screen 240 wide the right edge may be 239 at
            // most; a rectangle of a single pixel is allowed.
            EXPECT_TRUE(left >= 0 && left <= right && right < width && top >= 0 && top <= bottom && bottom < height)
                << m.folder << " line " << line.number;
        }
    }
}

TEST(SampleDataTest, WallpaperLinePointsAtAFileInTheModelFolder)
{
    for (const Model& m : Models()) {
        std::string path;
        // If several lines matched, the last one would count.
        for (const SkiLine& line : ReadSki(m.folder + "Moto.ski"))
            if (line.fields[0] == "6" && line.id == 1015)
                path = line.fields[2];
        ASSERT_FALSE(path.empty()) << m.folder << " has no wallpaper line";
        // rfind() with position 0 can match only at the very start, which makes it a test for a
        // prefix.
        EXPECT_TRUE(path.rfind("/a/mobile/picture/", 0) == 0 || path.rfind("/c/mobile/picture/", 0) == 0) << path;
        // The path is one on the phone, so only the name after the last slash is looked for in the
        // folder of the model.
        std::string name = path.substr(path.rfind('/') + 1);
        ASSERT_TRUE(fs::exists(m.folder + name)) << m.folder << name;
        std::string bytes = ReadBytes(m.folder + name);
        EXPECT_TRUE(IsJpeg(bytes) || IsGif(bytes)) << m.folder << name;
    }
}

TEST(SampleDataTest, BuiltInPicturesHaveTheirSizes)
{
    struct Case {
        const char* name;
        const char* size;
    } cases[] = {
        {"window_icon", "32 32"},          {"start_picture", "240 320"},
        {"tool_new", "16 15"},             {"tool_open", "16 15"},
        {"tool_save", "16 15"},            {"tool_reload", "16 16"},
        {"tool_create_package", "16 16"},  {"tool_install", "16 16"},
        {"tool_import", "16 16"},          {"tool_font_fix", "16 16"},
        {"tool_options", "16 16"},
    };
    for (const Case& c : cases) {
        // An XPM is C source, so the array name and the first string can be found by plain text
        // search.
        std::string xpm = ReadBytes(DataFolder() + "pictures/" + c.name + ".xpm");
        EXPECT_NE(xpm.find(std::string("static const char* const ") + c.name + "_xpm[]"), std::string::npos) << c.name;
        // The pattern is 8 characters long, so values + 8 is the first character inside the
        // quotes. It contains a bare LF, so a file with CR LF at this place would not match.
        size_t values = xpm.find("[] = {\n\"");
        ASSERT_NE(values, std::string::npos) << c.name;
        // The blank after the size is part of the comparison, so "16 15" is not taken for the
        // start of "16 150".
        EXPECT_EQ(xpm.compare(values + 8, std::string(c.size).size() + 1, std::string(c.size) + " "), 0) << c.name;
    }
}

TEST(SampleDataTest, StandInFontShipsWithItsLicense)
{
    std::string font = ReadBytes(DataFolder() + "fonts/DejaVuSansCondensed-Bold.ttf");
    ASSERT_GE(font.size(), 4u);
    // The length is given because the signature begins with a zero byte, at which a plain C string
    // would already end.
    EXPECT_EQ(font.substr(0, 4), std::string("\0\1\0\0", 4)) << "TrueType signature";
    // Looks for one word of the license text, so an empty or swapped file fails as well as a
    // missing one.
    EXPECT_NE(ReadBytes(DataFolder() + "fonts/DejaVu-LICENSE").find("Bitstream"), std::string::npos);
}
