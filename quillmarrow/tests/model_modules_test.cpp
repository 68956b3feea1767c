/*
 * Checks which subfolders count as modules, in what order they are listed, and which screen sizes
 * are accepted from the first row below the header of skin.csv. The tests write small tables into
 * a scratch folder and read them through ScanModelModules, or through LoadModelTable and
 * ReadModelScreen. Reading keeps the numbers as they stand; IsUsable then judges them, and Bounded
 * replaces those out of range by 0.
 */
#include "dialogs_seam.h"
#include "model_modules.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

class ModelModulesTest : public ::testing::Test {
protected:
    std::string Path(const std::string& relative) const { return root.File(relative); }

    ScratchFolder root;
};

TEST_F(ModelModulesTest, FoldersWithoutUsableSkinCsvAreNoModules)
{
    // A has no table, D has no row below its header, E is empty and the last entry is no folder.
    // That leaves B and C, whose file name is in capitals.
    WriteFileBytes(Path("A/Moto.ski"), "x\n");
    WriteFileBytes(Path("B/skin.csv"), "header\r\nV176;176;220;12;10\r\n");
    WriteFileBytes(Path("C/SKIN.CSV"), "header\r\nE398;176;220;12;10\r\n");
    WriteFileBytes(Path("D/skin.csv"), "header only\r\n");
    WriteFileBytes(Path("E/skin.csv"), "");
    WriteFileBytes(Path("notafolder.csv"), "header\r\nX;1;1;1;1\r\n");
    // Has to exist before the scan, which reports the empty file through a dialog.
    ScopedScriptedDialogs dialogs;
    std::vector<ModelModule> modules = ScanModelModules(root.Path());
    // The empty file reads as a Unix file where DOS line ends are expected.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "File Format!");
    std::map<wxString, wxString> byName;
    for (const ModelModule& module : modules)
        byName[module.name] = module.folder;
    // Counted on the list, because the map would merge two modules of the same name.
    EXPECT_EQ(modules.size(), 2u);
    EXPECT_EQ(byName["V176"], Path("B"));
    EXPECT_EQ(byName["E398"], Path("C"));
}

// The "Mobile" setting is an index into this list: it must not depend on
// the order a Linux file system happens to keep its folders in.
TEST_F(ModelModulesTest, ModulesAreListedByFolderNameIgnoringCase)
{
    const std::vector<std::string> folders = {"V300", "e240", "A100", "V176", "c650", "E398", "k1",  "V3",
                                              "L7",   "Z3",   "b5",   "V600", "E1",   "W220", "x12", "T720"};
    // Each module is named like its folder, so the names listed show the folder order.
    for (const std::string& folder : folders)
        WriteFileBytes(Path(folder + "/skin.csv"), "header\r\n" + folder + ";176;220;12;10\r\n");
    std::vector<wxString> listed;
    for (const ModelModule& module : ScanModelModules(root.Path()))
        listed.push_back(module.name);
    std::vector<wxString> expected(folders.begin(), folders.end());
    // Ignoring case puts e240 between E1 and E398. Digits compare as characters, so V176 comes
    // before V3, and V3 before V300.
    std::sort(expected.begin(), expected.end(), [](const wxString& a, const wxString& b) { return a.CmpNoCase(b) < 0; });
    EXPECT_EQ(listed, expected);
}

TEST_F(ModelModulesTest, MissingModuleFolderGivesNoModules)
{
    EXPECT_TRUE(ScanModelModules(Path("nothing-here")).empty());
}

TEST_F(ModelModulesTest, ScreenSizesFromRowZero)
{
    struct Case {
        const char* row;
        ModelScreen screen;
        bool usable;
    };
    // Width and height may go up to 640. Text that is no number and cells that are missing read as
    // 0, which is not usable either, while a number too large or negative is kept as read.
    const Case cases[] = {
        {"V176;176;220;12;10", {176, 220, 12, 10}, true},
        {"E240;240;320;14;12", {240, 320, 14, 12}, true},
        {"Bad;wide;tall;big;small", {0, 0, 0, 0}, false},
        {"Neg;-176;220;12;10", {-176, 220, 12, 10}, false},
        {"Huge;99999;220;12;10", {99999, 220, 12, 10}, false},
        {"Largest;640;640;12;10", {640, 640, 12, 10}, true},
        {"Wider;641;320;12;10", {641, 320, 12, 10}, false},
        {"Taller;240;2048;12;10", {240, 2048, 12, 10}, false},
        {"HugeFont;240;320;2049;10", {240, 320, 2049, 10}, false},
        {"Short;176", {176, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Overwrites the file of the case before, so each case is loaded into a new table.
        WriteFileBytes(Path("M/skin.csv"), std::string("header\r\n") + c.row + "\r\n");
        TextTable table;
        ASSERT_TRUE(LoadModelTable(Path("M"), table));
        ModelScreen screen = ReadModelScreen(table);
        EXPECT_EQ(screen.width, c.screen.width) << c.row;
        EXPECT_EQ(screen.height, c.screen.height) << c.row;
        EXPECT_EQ(screen.textFontSize, c.screen.textFontSize) << c.row;
        EXPECT_EQ(screen.softkeyFontSize, c.screen.softkeyFontSize) << c.row;
        EXPECT_EQ(screen.IsUsable(), c.usable) << c.row;
    }
}

TEST(ModelScreenTest, BoundedDropsSizesNoScreenHas)
{
    struct Case {
        ModelScreen read;
        ModelScreen bounded;
    };
    // Each value is judged on its own, sizes against 640 and fonts against 2048: {640, 641, 2048,
    // 2049} becomes {640, 0, 2048, 0}. The last case takes the largest and the smallest int.
    const Case cases[] = {
        {{176, 220, 12, 10}, {176, 220, 12, 10}},
        {{-176, 220, 12, 10}, {0, 220, 12, 10}},
        {{640, 641, 2048, 2049}, {640, 0, 2048, 0}},
        {{99999, 2048, 2049, -1}, {0, 0, 0, 0}},
        {{2147483647, -2147483647 - 1, 0, 2048}, {0, 0, 0, 2048}},
    };
    for (const Case& c : cases) {
        // The case is const, so Bounded has to return a new screen and leave the one read
        // unchanged.
        const ModelScreen bounded = c.read.Bounded();
        EXPECT_EQ(bounded.width, c.bounded.width) << c.read.width;
        EXPECT_EQ(bounded.height, c.bounded.height) << c.read.height;
        EXPECT_EQ(bounded.textFontSize, c.bounded.textFontSize) << c.read.textFontSize;
        EXPECT_EQ(bounded.softkeyFontSize, c.bounded.softkeyFontSize) << c.read.softkeyFontSize;
    }
}

}  // namespace
