/*
 * Follows a screen's data through its stages: list rows build a table that maps a group and slot
 * to a document row and offset, ReadScreenValues fetches the cells behind these references, and
 * ApplyScreenToPreview copies the values into the part of the preview state that belongs to the
 * screen. The preview tests skip the document and start from FullScreen, whose numbers reveal the
 * slot they came from. States are compared through Fingerprint, so a stray write to a field listed
 * there fails too. The last tests cover wallpaper paths on the phone: partition, folder and file
 * name.
 */
#include "screen_table.h"

#include "skin_document.h"
#include "text_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the heading line in front of the rows, whose cells follow its order: in "1;2;;;3;9;T" the
// id is 2, structure and position are empty, the group is 3 and the slot is 9. The English cell at
// the end is left off in these tests.
TextTable SkiList(const std::string& rows) {
    TextTable table;
    table.LoadText("Typ;ID;Struktur;Position;Gruppe;Slot;Deutsch;English\r\n" + rows, ';', false, 0);
    return table;
}

// The index is the element id, the value its document row, and -1 stands for an element the skin
// does not have. Ids are used as indexes unchecked, so they must lie between 0 and kElementIdCount
// - 1.
std::array<int32_t, kElementIdCount> ElementRows(std::initializer_list<std::pair<int, int32_t>> rows) {
    std::array<int32_t, kElementIdCount> table;
    // A std::array declared without an initialiser holds indeterminate numbers, so without this
    // the ids not named would have random rows.
    table.fill(-1);
    for (const auto& [id, row] : rows)
        table[static_cast<size_t>(id)] = row;
    return table;
}

TEST(ScreenSlotTable, StartsEmptyAndAnswersGroupsOutsideWithAbsentSlots) {
    ScreenSlotTable table;
    for (int group : {-1, 0, 100, 254, 255, 1000})
        for (const SlotRef& slot : table.Group(group))
            EXPECT_EQ(slot, SlotRef{}) << group;
}

// One list row and the entry expected at a chosen group and slot. The expected reference is a
// document row followed by a column offset: 1 where the row has an id to step over, 0 for a
// sub-row, which has none. {0, 0} is the absent slot.
struct SlotCase {
    const char* what;
    std::string row;
    int group;
    int slot;
    SlotRef expected;
};

class SlotTableBuild : public testing::TestWithParam<SlotCase> {};

TEST_P(SlotTableBuild, EntryForOneSkiListRow) {
    const SlotCase& c = GetParam();
    ScreenSlotTable table;
    // Elements 2, 7, 2047 and 0 stand at document rows 10, 20, 30 and 5, and other ids are
    // missing. The expected rows of the cases come from these numbers.
    table.Build(SkiList(c.row + "\r\n"), ElementRows({{2, 10}, {7, 20}, {2047, 30}, {0, 5}}));
    EXPECT_EQ(table.Group(c.group)[static_cast<size_t>(c.slot)], c.expected) << c.what;
}

// A sub-row's place is the row of its structure plus its position: structure 7 at row 20 and
// position 2 give row 22. A missing element keeps row -1, but a sub-row of a missing structure
// must become absent, since -1 + 3 would name row 2. Where a group or slot is too large, the test
// looks at the nearest valid one, 254 for 255 and 15 for 16, to show that the row is dropped and
// not clamped.
INSTANTIATE_TEST_SUITE_P(
    Rows, SlotTableBuild,
    testing::Values(SlotCase{"element row", "1;2;;;3;9;T", 3, 9, {10, 1}},
                    SlotCase{"sub-row counts from its structure", "4;;7;2;5;10;S", 5, 10, {22, 0}},
                    SlotCase{"highest id and group", "4;2047;;;254;15;X", 254, 15, {30, 1}},
                    SlotCase{"id 0", "4;0;;;0;0;X", 0, 0, {5, 1}},
                    SlotCase{"element the skin lacks", "4;9;;;3;1;X", 3, 1, {-1, 1}},
                    SlotCase{"sub-row of a structure the skin lacks", "4;;9;3;3;1;X", 3, 1, {0, 0}},
                    SlotCase{"empty group is no slot", "1;2;;;;9;T", 0, 9, {0, 0}},
                    SlotCase{"group outside the table", "1;2;;;255;9;T", 254, 9, {0, 0}},
                    SlotCase{"negative group", "1;2;;;-1;9;T", 0, 9, {0, 0}},
                    SlotCase{"slot outside", "1;2;;;3;16;T", 3, 15, {0, 0}},
                    SlotCase{"id outside", "1;2048;;;3;9;T", 3, 9, {0, 0}},
                    SlotCase{"structure id outside", "1;;4000;1;3;9;T", 3, 9, {0, 0}}));

TEST(ScreenSlotTable, LaterRowReplacesEarlierAndRebuildForgetsOldEntries) {
    ScreenSlotTable table;
    table.Build(SkiList("1;2;;;3;9;A\r\n1;7;;;3;9;B\r\n1;2;;;4;1;C\r\n"), ElementRows({{2, 10}, {7, 20}}));
    EXPECT_EQ(table.Group(3)[9], (SlotRef{20, 1}));
    EXPECT_EQ(table.Group(4)[1], (SlotRef{10, 1}));

    // Build has to start from an empty table each time, or entries of the former list would go on
    // pointing at rows of the former document.
    table.Build(SkiList("1;2;;;5;2;A\r\n"), ElementRows({{2, 11}}));
    EXPECT_EQ(table.Group(3)[9], SlotRef{});
    EXPECT_EQ(table.Group(4)[1], SlotRef{});
    EXPECT_EQ(table.Group(5)[2], (SlotRef{11, 1}));
}

TEST(ScreenSlotTable, RowsOfTheSampleSkiListLandInTheirScreens) {
    ScreenSlotTable table;
    // Title rectangle (id 2) is group 3 slot 9 in the shipped table.
    table.Build(SkiList("1;2;;;3;9;Titel Position\r\n5;7;;;5;0;Uhr analog Element\r\n"),
                ElementRows({{2, 40}, {7, 41}}));
    // Ties the constants to the numbers in the list: kSlotRectangle has to be 9 and
    // kSlotAnyElement 0.
    EXPECT_EQ(table.Group(3)[kSlotRectangle], (SlotRef{40, 1}));
    EXPECT_EQ(table.Group(5)[kSlotAnyElement], (SlotRef{41, 1}));
}

// currentScreen counts from 0 but groups count from 1, so screen 34 is group 35. An expected 0
// means that no group was found.
struct FindCase {
    const char* what;
    int row;
    int groupCount;
    int currentScreen;
    int expected;
};

class FindGroupOfRow : public testing::TestWithParam<FindCase> {};

// Row 50 is shown by groups 2 and 35 (slot 4 and slot 0), row 60 only by
// group 35 and row 70 only by group 31, row 80 by groups 40 (slot 0) and 3
// (slot 15).
TEST_P(FindGroupOfRow, PicksThePreviewScreenOrTheCurrentOne) {
    const FindCase& c = GetParam();
    ScreenSlotTable table;
    table.Build(SkiList("1;1;;;2;4;A\r\n1;1;;;35;0;A\r\n1;2;;;35;3;B\r\n1;3;;;31;1;C\r\n"
                        "1;4;;;40;0;D\r\n1;4;;;3;15;D\r\n"),
                ElementRows({{1, 50}, {2, 60}, {3, 70}, {4, 80}}));
    EXPECT_EQ(table.FindGroupOfRow(c.row, c.groupCount, c.currentScreen), c.expected) << c.what;
}

// Groups are tried in ascending order up to groupCount. One that feeds no preview, such as 31 or
// 35, counts only while it is the current screen: row 60 gives 0 with screen 0 but 35 with screen
// 34. With groupCount 34, group 35 is out of reach even as the current one. Rows 0 and -1 must be
// refused outright, because absent slots store row 0 and missing elements store -1, so a plain
// comparison could match them.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindGroupOfRow,
    testing::Values(FindCase{"first group in order wins", 50, 60, 0, 2},
                    FindCase{"first group wins even when another is current", 50, 60, 34, 2},
                    FindCase{"group beyond the preview when it is not current", 60, 60, 0, 0},
                    FindCase{"group beyond the preview when it is current", 60, 60, 34, 35},
                    FindCase{"group 31 feeds no preview", 70, 60, 0, 0},
                    FindCase{"group 31 when current", 70, 60, 30, 31},
                    FindCase{"groups past the list are not searched", 60, 34, 34, 0},
                    FindCase{"lower group number wins over lower slot", 80, 60, 0, 3},
                    FindCase{"row shown by no screen", 99, 60, 0, 0},
                    FindCase{"row 0 of an absent slot names nothing", 0, 60, 0, 0},
                    FindCase{"row -1 of a missing element names nothing", -1, 60, 0, 0}));

SkinDocument Document(const std::vector<std::vector<std::string>>& rows) {
    SkinDocument document;
    // The rows have to exist first, because SetCell ignores places outside the document.
    document.AppendRows(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            document.SetCell(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    return document;
}

TEST(ReadScreenValues, ReadsEachSlotFromItsOffsetAndLeavesAbsentSlotsEmpty) {
    // The first value sits in column 1 + offset. An element row has its type and id in columns 0
    // and 1, so its values start at column 2, while those of a sub-row start at column 1.
    const SkinDocument document = Document({
        {"header"},
        {"2", "100", "300", "-1", "256", "40"},    // element colour: 300 and -1 wrap
        {"2", "30", "20", "10", "5"},              // sub-row colour, values from column 1
        {"1", "101", "3", "4", "200", "50"},       // rectangle
        {"3", "102", "16"},                        // number
        {"4", "103", "true"},                      // switch
        {"4", "104", "True"},                      // only "true" is on
        {"6", "105", "/a/mobile/picture/w.jpg"},  // string
    });
    ScreenSlots slots{};
    slots[kSlotTextColour] = {1, 1};
    slots[kSlotOutlineColour1] = {2, 0};
    slots[kSlotRectangle] = {3, 1};
    slots[kSlotAlignment] = {4, 1};
    slots[kSlotOutlineOn] = {5, 1};
    slots[kSlotUnderline] = {6, 1};
    slots[kSlotWallpaper] = {7, 1};
    slots[kSlotOutlineColour2] = {-1, 1};

    const ScreenValues v = ReadScreenValues(document, slots);
    // Colour parts are taken modulo 256: 300 becomes 44, -1 becomes 255 and 256 becomes 0. The
    // fourth number is the transparency.
    EXPECT_EQ(v[kSlotTextColour].Colour(), (RgbColour{44, 255, 0}));
    EXPECT_EQ(v[kSlotTextColour].Transparency(), 40);
    EXPECT_EQ(v[kSlotOutlineColour1].Colour(), (RgbColour{30, 20, 10}));
    EXPECT_EQ(v[kSlotOutlineColour1].Transparency(), 5);
    // The cells hold left, top, right and bottom with the last pixel included, so 3 to 200 gives a
    // width of 198 and 4 to 50 a height of 47.
    EXPECT_EQ(v[kSlotRectangle].Rect(), (PreviewRect{3, 4, 198, 47}));
    EXPECT_EQ(v[kSlotAlignment].numbers[0], 16);
    EXPECT_TRUE(v[kSlotOutlineOn].Switch());
    EXPECT_FALSE(v[kSlotUnderline].Switch());
    EXPECT_EQ(v[kSlotWallpaper].text, "/a/mobile/picture/w.jpg");

    // The first slot refers to a missing element, the other three were never assigned. Both kinds
    // must answer with a neutral value, so that they can be read without looking at present first.
    for (int slot : {kSlotOutlineColour2, kSlotOutlineCount, kSlotHourColour, kSlotAnyElement}) {
        const SlotValue& absent = v[static_cast<size_t>(slot)];
        EXPECT_FALSE(absent.present) << slot;
        EXPECT_EQ(absent.Colour(), RgbColour{}) << slot;
        EXPECT_EQ(absent.Rect(), PreviewRect{}) << slot;
        EXPECT_FALSE(absent.Switch()) << slot;
    }
}

// Every value of the preview state, in a fixed order, to see what changed.
std::vector<int> Fingerprint(const PreviewState& s) {
    // A field that is not added to this list can change without a test noticing, so a new member
    // of PreviewState needs an entry here as well.
    std::vector<int> out;
    const auto colour = [&out](const RgbColour& c) { out.insert(out.end(), {c.red, c.green, c.blue}); };
    const auto rect = [&out](const PreviewRect& r) { out.insert(out.end(), {r.x, r.y, r.width, r.height}); };
    const auto style = [&](const TextStyle& t) {
        for (size_t i = 0; i < 3; ++i) {
            colour(t.colours[i]);
            out.push_back(t.transparencies[i]);
        }
        out.insert(out.end(), {t.outlineCount, t.outlineOn ? 1 : 0});
    };
    const auto placement = [&](const TextPlacement& p) {
        rect(p.rect);
        out.push_back(p.alignment);
    };
    for (const TextStyle* t : {&s.titleStyle, &s.secondTextStyle, &s.digitalClockStyle, &s.softkeyStyle[0],
                               &s.softkeyStyle[1]})
        style(*t);
    for (const TextPlacement* p : {&s.title, &s.secondText, &s.digitalClock, &s.leftSoftkeyText[0],
                                   &s.leftSoftkeyText[1], &s.rightSoftkeyText[0], &s.rightSoftkeyText[1]})
        placement(*p);
    for (const auto* pair : {&s.leftSoftkeyPicture, &s.rightSoftkeyPicture, &s.middleSoftkeyPicture, &s.joyUp,
                             &s.joyDown, &s.joyLeft, &s.joyRight})
        for (const PreviewRect& r : *pair)
            rect(r);
    for (const RgbColour* c : {&s.backgroundColour, &s.hourColour, &s.hourShadowColour, &s.minuteColour,
                               &s.minuteShadowColour})
        colour(*c);
    out.insert(out.end(), {s.hourTransparency, s.hourShadowTransparency, s.minuteTransparency,
                           s.minuteShadowTransparency, s.hourLength, s.minuteLength});
    rect(s.clockRect);
    return out;
}

// A screen whose every slot holds distinct values.
ScreenValues FullScreen() {
    // Slot s holds 10s + 1, 10s + 2, 10s + 30 and 10s + 40, so slot 9 gives 91, 92, 120 and 130.
    // Read as edges they form a proper rectangle, with right and bottom beyond left and top. Even
    // slot 15 reaches only 190, so no colour wraps at 256.
    ScreenValues v;
    for (size_t slot = 0; slot < v.size(); ++slot) {
        v[slot].present = true;
        const int base = static_cast<int>(slot) * 10;
        v[slot].numbers = {base + 1, base + 2, base + 30, base + 40};
        // Makes the slot read as switched on as well.
        v[slot].text = "true";
    }
    return v;
}

TEST(ApplyScreenToPreview, ScreensThatFeedNothingChangeNothing) {
    const PreviewState before;
    for (int index : {0, 12, 15, 20, 21, 30, 31, 100, -1}) {
        PreviewState state;
        ApplyScreenToPreview(index, FullScreen(), state);
        EXPECT_EQ(Fingerprint(state), Fingerprint(before)) << index;
    }
}

TEST(ApplyScreenToPreview, TextScreensKeepStyleRectangleAndAlignment) {
    const ScreenValues v = FullScreen();
    // Slots 1 to 3 supply the colours with their first three numbers and the transparencies 50, 60
    // and 70 with their fourth. 41 is the first number of slot 4, and slot 5 supplies the switch.
    const TextStyle expectedStyle{{RgbColour{11, 12, 40}, RgbColour{21, 22, 50}, RgbColour{31, 32, 60}},
                                  {50, 60, 70},
                                  41,
                                  true};
    // The edges come from slot 9, the alignment from slot 6.
    const TextPlacement expectedPlacement{MakeRect(91, 92, 120, 130), 61};
    struct Case {
        int index;
        TextStyle PreviewState::*style;
        TextPlacement PreviewState::*placement;
    };
    for (const Case& c : {Case{2, &PreviewState::titleStyle, &PreviewState::title},
                          Case{3, &PreviewState::secondTextStyle, &PreviewState::secondText},
                          Case{5, &PreviewState::digitalClockStyle, &PreviewState::digitalClock}}) {
        PreviewState state;
        ApplyScreenToPreview(c.index, v, state);
        // Starts from a default state and sets just the two targets, so anything else the call
        // wrote makes the comparison fail.
        PreviewState expected;
        expected.*c.style = expectedStyle;
        expected.*c.placement = expectedPlacement;
        EXPECT_EQ(Fingerprint(state), Fingerprint(expected)) << c.index;
    }
}

TEST(ApplyScreenToPreview, EachScreenSetsItsOwnPartOnly) {
    const ScreenValues v = FullScreen();
    const PreviewRect rect = MakeRect(91, 92, 120, 130);
    const TextPlacement placement{rect, 61};
    struct Case {
        int index;
        // A plain function pointer, to which only lambdas without captures convert. That is why
        // the rectangle and the placement are handed in as parameters.
        void (*expect)(PreviewState&, const PreviewRect&, const TextPlacement&);
    };
    // Neighbouring indexes such as 8 and 9 fill elements 0 and 1 of the same member. The gaps at
    // 12, 15, 20 and 21 are screens that feed nothing.
    const Case cases[] = {
        {1, [](PreviewState& s, const PreviewRect&, const TextPlacement&) { s.backgroundColour = {11, 12, 40}; }},
        {4,
         [](PreviewState& s, const PreviewRect& r, const TextPlacement&) {
             // Slots 10 and 11 hold the hour hand's colour and shadow and slot 12 its length;
             // slots 13, 14 and 15 do the same for the minute hand. Slot 13 thus gives the colour
             // 131, 132, 160 and the transparency 170.
             s.hourColour = {101, 102, 130};
             s.hourTransparency = 140;
             s.hourShadowColour = {111, 112, 140};
             s.hourShadowTransparency = 150;
             s.minuteColour = {131, 132, 160};
             s.minuteTransparency = 170;
             s.minuteShadowColour = {141, 142, 170};
             s.minuteShadowTransparency = 180;
             s.hourLength = 121;
             s.minuteLength = 151;
             s.clockRect = r;
         }},
        {8, [](PreviewState& s, const PreviewRect&, const TextPlacement& p) { s.leftSoftkeyText[0] = p; }},
        {9, [](PreviewState& s, const PreviewRect&, const TextPlacement& p) { s.leftSoftkeyText[1] = p; }},
        {10, [](PreviewState& s, const PreviewRect&, const TextPlacement& p) { s.rightSoftkeyText[0] = p; }},
        {11, [](PreviewState& s, const PreviewRect&, const TextPlacement& p) { s.rightSoftkeyText[1] = p; }},
        {13, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.leftSoftkeyPicture[0] = r; }},
        {14, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.leftSoftkeyPicture[1] = r; }},
        {16, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.rightSoftkeyPicture[0] = r; }},
        {17, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.rightSoftkeyPicture[1] = r; }},
        {18, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.middleSoftkeyPicture[0] = r; }},
        {19, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.middleSoftkeyPicture[1] = r; }},
        {22, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.joyUp[0] = r; }},
        {23, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.joyUp[1] = r; }},
        {24, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.joyDown[0] = r; }},
        {25, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.joyDown[1] = r; }},
        {26, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.joyLeft[0] = r; }},
        {27, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.joyLeft[1] = r; }},
        {28, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.joyRight[0] = r; }},
        {29, [](PreviewState& s, const PreviewRect& r, const TextPlacement&) { s.joyRight[1] = r; }},
    };
    for (const Case& c : cases) {
        PreviewState state;
        ApplyScreenToPreview(c.index, v, state);
        PreviewState expected;
        c.expect(expected, rect, placement);
        EXPECT_EQ(Fingerprint(state), Fingerprint(expected)) << c.index;
    }
}

TEST(ApplyScreenToPreview, SoftkeyStylesTakeNoRectangle) {
    for (int index : {6, 7}) {
        PreviewState state;
        ApplyScreenToPreview(index, FullScreen(), state);
        const TextStyle& style = state.softkeyStyle[static_cast<size_t>(index - 6)];
        EXPECT_EQ(style.colours[0], (RgbColour{11, 12, 40}));
        EXPECT_EQ(style.transparencies[2], 70);
        EXPECT_EQ(style.outlineCount, 41);
        EXPECT_TRUE(style.outlineOn);
        // 7 - index is the other of the two styles, which must keep its default.
        EXPECT_EQ(state.softkeyStyle[static_cast<size_t>(7 - index)].outlineCount, 0);
        // FullScreen has a rectangle in slot 9, but these screens must not pass it on.
        EXPECT_EQ(state.leftSoftkeyText[0].rect, PreviewRect{});
    }
}

TEST(ApplyScreenToPreview, AbsentSlotsStoreZeroBlackFalseAndTheEmptyRectangle) {
    for (int index : {1, 2, 4, 6, 9, 13, 29}) {
        PreviewState state;
        // Fills the fields so that the second call has something to overwrite. If absent slots
        // were skipped, the values of the screen before would remain in the preview.
        ApplyScreenToPreview(index, FullScreen(), state);
        ApplyScreenToPreview(index, ScreenValues{}, state);
        EXPECT_EQ(Fingerprint(state), Fingerprint(PreviewState{})) << index;
    }
}

struct PartitionCase {
    std::string path;
    std::string partition;
    std::string expected;
};

class StandardPartition : public testing::TestWithParam<PartitionCase> {};

TEST_P(StandardPartition, ReplacesTheLetterOfAOneLetterPartition) {
    EXPECT_EQ(ApplyStandardPartition(GetParam().path, GetParam().partition), GetParam().expected);
}

// A replacement needs a slash, one character and another slash at the start, whatever the
// character is: "/x/" becomes "/a/". "/c" lacks the second slash, "a/b/c.jpg" the first, and
// "/motorola/" has more than one letter between them, so these come back unchanged, as does a path
// given with an empty partition.
INSTANTIATE_TEST_SUITE_P(
    Paths, StandardPartition,
    testing::Values(PartitionCase{"/c/mobile/picture/w.jpg", "/a/", "/a/mobile/picture/w.jpg"},
                    PartitionCase{"/a/mobile/picture/w.jpg", "/c/", "/c/mobile/picture/w.jpg"},
                    PartitionCase{"/x/", "/a/", "/a/"},
                    PartitionCase{"/motorola/shared/picture/w.jpg", "/a/", "/motorola/shared/picture/w.jpg"},
                    PartitionCase{"a/b/c.jpg", "/a/", "a/b/c.jpg"}, PartitionCase{"/c", "/a/", "/c"},
                    PartitionCase{"", "/a/", ""}, PartitionCase{"/c/w.jpg", "", "/c/w.jpg"}));

struct LocationCase {
    std::string path;
    std::string partition;
    WallpaperLocation expected;
};

class WallpaperLocations : public testing::TestWithParam<LocationCase> {};

TEST_P(WallpaperLocations, FolderBeforeTheLastSlashDecides) {
    EXPECT_EQ(WallpaperLocationOf(GetParam().path, GetParam().partition, "Alpha"), GetParam().expected);
}

// The folder must match in full: a subfolder of the picture folder gives None, and so does
// "alpha", because case counts. Picture and skin folders include the partition, so
// /c/mobile/picture is found for "/c/" but not for "/a/".
INSTANTIATE_TEST_SUITE_P(
    Paths, WallpaperLocations,
    testing::Values(LocationCase{"/a/mobile/picture/w.jpg", "/a/", WallpaperLocation::PictureFolder},
                    LocationCase{"/c/mobile/picture/w.jpg", "/a/", WallpaperLocation::None},
                    LocationCase{"/c/mobile/picture/w.jpg", "/c/", WallpaperLocation::PictureFolder},
                    LocationCase{"/a/mobile/skins/Alpha/w.jpg", "/a/", WallpaperLocation::SkinFolder},
                    LocationCase{"/a/mobile/skins/alpha/w.jpg", "/a/", WallpaperLocation::None},
                    LocationCase{"/motorola/shared/picture/w.jpg", "/a/", WallpaperLocation::SharedFolder},
                    LocationCase{"/a/mobile/picture/sub/w.jpg", "/a/", WallpaperLocation::None},
                    LocationCase{"w.jpg", "/a/", WallpaperLocation::None}));

TEST(WallpaperFolders, EachStandardFolderIsFoundAgainInAPathBuiltFromIt) {
    EXPECT_EQ(WallpaperFolderOf(WallpaperLocation::SkinFolder, "/c/", "My Skin"), "/c/mobile/skins/My Skin");
    EXPECT_EQ(WallpaperFolderOf(WallpaperLocation::None, "/a/", "Alpha"), "");
    // Both functions must agree on the folder names, or a location chosen for a path would not be
    // recognised when that path is read back.
    for (WallpaperLocation location :
         {WallpaperLocation::PictureFolder, WallpaperLocation::SkinFolder, WallpaperLocation::SharedFolder}) {
        const std::string path = WallpaperFolderOf(location, "/a/", "Alpha") + "/w.jpg";
        EXPECT_EQ(WallpaperLocationOf(path, "/a/", "Alpha"), location) << path;
    }
}

TEST(WallpaperFileNames, AChosenNameReplacesTheOneAfterTheLastSlash) {
    EXPECT_EQ(WithWallpaperFileName("/a/mobile/picture/old.jpg", "new.gif"), "/a/mobile/picture/new.gif");
    EXPECT_EQ(WithWallpaperFileName("/a/mobile/picture/", "new.gif"), "/a/mobile/picture/new.gif");
    // Without a slash the folder part is empty, yet the separator is still written.
    EXPECT_EQ(WithWallpaperFileName("old.jpg", "new.gif"), "/new.gif");
}

struct NameCase {
    std::string path;
    std::string expected;
};

class WallpaperNames : public testing::TestWithParam<NameCase> {};

TEST_P(WallpaperNames, OnlyOnePlainFileNameIsLookedUp) {
    EXPECT_EQ(WallpaperFileName(GetParam().path), GetParam().expected);
}

// The name becomes empty when it is more or less than one plain file: ".", "..", a name with a
// backslash or one with a NUL. The explicit length 9 keeps the characters behind the NUL, which a
// string made from the bare literal would lose.
INSTANTIATE_TEST_SUITE_P(
    Paths, WallpaperNames,
    testing::Values(NameCase{"/a/mobile/picture/w.jpg", "w.jpg"}, NameCase{"w.jpg", "w.jpg"},
                    NameCase{"/a/mobile/picture/Wall paper.JPG", "Wall paper.JPG"},
                    NameCase{"/a/mobile/picture/", ""}, NameCase{"", ""}, NameCase{"/a/..", ""},
                    NameCase{"/a/.", ""}, NameCase{"..\\..\\secret.jpg", ""},
                    NameCase{"/a/x\\..\\w.jpg", ""}, NameCase{std::string("/a/w\0.jpg", 9), ""}));

}  // namespace
