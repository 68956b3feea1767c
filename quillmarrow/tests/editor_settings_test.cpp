/*
 * Writes settings through a SettingsStore and checks what ReadStartupSettings, CheckVersionInfo
 * and WriteCustomColours make of them. A store works on two files, the user's and a machine-wide
 * one, both in a scratch folder per test. Opening a second store on the same files stands for the
 * next run of the program.
 */
#include "editor_settings.h"
#include "settings_store.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <filesystem>
#include <vector>

namespace {

class EditorSettingsTest : public ::testing::Test {
protected:
    wxString User() const { return folder.File("user.conf"); }
    wxString Global() const { return folder.File("global.conf"); }

    wxInitializer wx;
    ScratchFolder folder;
};

TEST_F(EditorSettingsTest, CleanSettingsGiveTheDefaults)
{
    // Neither file has been written yet, so the values below are the built-in defaults.
    SettingsStore config(User(), Global());
    StartupSettings settings = ReadStartupSettings(config);
    EXPECT_EQ(settings.partition, "/a/");
    EXPECT_EQ(settings.language, 1);
    EXPECT_EQ(settings.mobile, 0);
    EXPECT_EQ(settings.borderColour, wxColour(255, 255, 255));
    EXPECT_EQ(settings.pictureEditorPath, "mspaint.exe");
    for (const wxColour& colour : settings.customColours)
        EXPECT_EQ(colour, wxColour(255, 255, 255));
}

TEST_F(EditorSettingsTest, StoredValuesAreReadBackInANewRun)
{
    {
        // The inner block closes this store before the next one opens, so the values read below
        // must come from the file.
        SettingsStore config(User(), Global());
        config.Write("StandardPartition", false);
        config.Write("Language", 0L);
        config.Write("Mobile", 1L);
        config.Write("/MarginColor/Red", 10L);
        config.Write("/MarginColor/Green", 20L);
        config.Write("/MarginColor/Blue", 30L);
        config.Write("ExternGifEditor", "/usr/bin/gimp");
        // Colour parts default one by one: with Blue alone stored as 7, custom colour 15 reads as
        // 255, 255, 7.
        config.Write("/ColorDialog/15Blue", 7L);
        config.Write("/ColorDialog/0Red", 1L);
    }
    SettingsStore config(User(), Global());
    StartupSettings settings = ReadStartupSettings(config);
    EXPECT_EQ(settings.partition, "/c/");
    EXPECT_EQ(settings.language, 0);
    EXPECT_EQ(settings.mobile, 1);
    EXPECT_EQ(settings.borderColour, wxColour(10, 20, 30));
    EXPECT_EQ(settings.pictureEditorPath, "/usr/bin/gimp");
    EXPECT_EQ(settings.customColours[15], wxColour(255, 255, 7));
    EXPECT_EQ(settings.customColours[0], wxColour(1, 255, 255));
}

TEST_F(EditorSettingsTest, MachineWideValuesApplyUntilTheUserSetsHisOwn)
{
    // The machine-wide file supplies Language and Blue; Red and Green appear in neither file and
    // stay at 255.
    WriteFileBytes(std::string(Global().fn_str()), "Language=0\n[MarginColor]\nBlue=0\n");
    SettingsStore config(User(), Global());
    StartupSettings settings = ReadStartupSettings(config);
    EXPECT_EQ(settings.language, 0);
    EXPECT_EQ(settings.borderColour, wxColour(255, 255, 0));
    config.Write("Language", 2L);
    // The first store is still open here, so its write must have reached the user's file at once.
    // The check after this one makes sure that the machine-wide file was left as it was.
    EXPECT_EQ(ReadStartupSettings(SettingsStore(User(), Global())).language, 2);
    EXPECT_EQ(ReadFileBytes(std::string(Global().fn_str())), "Language=0\n[MarginColor]\nBlue=0\n");
}

TEST_F(EditorSettingsTest, ColourPartsOutsideTheRangeAreClamped)
{
    SettingsStore config(User(), Global());
    // Numbers are clamped to 0 to 255, so -5 gives 0 and 300 gives 255. Text that is no number
    // counts as not set and gives the default 255.
    config.Write("/MarginColor/Red", -5L);
    config.Write("/MarginColor/Green", 300L);
    config.Write("/MarginColor/Blue", "not a number");
    EXPECT_EQ(ReadStartupSettings(config).borderColour, wxColour(0, 255, 255));
}

TEST_F(EditorSettingsTest, VersionCheckIgnoresTheLastNumberAlone)
{
    struct Case {
        const char* stored;  // nullptr: never stored
        const char* program;
        bool asks;
        const char* storedAfter;
    };
    const Case cases[] = {
        {nullptr, "1.0.0.0", true, "1.0.0.0"},
        {"000", "1.2.3.4", true, "1.2.3.4"},
        {"1.2.3.4", "1.2.3.5", false, "1.2.3.4"},
        {"1.2.3.4", "1.2.4.0", true, "1.2.4.0"},
        {"1.2.3.4", "2.0.0.0", true, "2.0.0.0"},
        {"1.2.3.4", "1.2.3.4", false, "1.2.3.4"},
        {"1.2.30.4", "1.2.3.4", true, "1.2.3.4"},
    };
    for (const Case& c : cases) {
        // The version stored by the case before would otherwise still be there, and the nullptr
        // case needs a file without one.
        std::filesystem::remove(std::string(User().fn_str()));
        SettingsStore config(User(), Global());
        if (c.stored)
            config.Write("VersionInfo", c.stored);
        // What is stored while the user is told: still the old version.
        std::vector<wxString> storedWhenTold;
        const auto tell = [&] { storedWhenTold.push_back(config.Read("VersionInfo", "000")); };
        EXPECT_EQ(CheckVersionInfo(config, c.program, tell), c.asks) << (c.stored ? c.stored : "-") << " " << c.program;
        // Comparing whole lists also checks the number of calls: one when the user is asked, none
        // otherwise.
        EXPECT_EQ(storedWhenTold, c.asks ? std::vector<wxString>{c.stored ? c.stored : "000"} : std::vector<wxString>{})
            << c.program;
        EXPECT_EQ(config.Read("VersionInfo", "000"), c.storedAfter) << c.program;
    }
}

TEST_F(EditorSettingsTest, CustomColoursAreStoredExceptInvalidOnes)
{
    SettingsStore config(User(), Global());
    config.Write("/ColorDialog/3Red", 11L);
    std::array<wxColour, 16> colours;
    for (int i = 0; i < 16; ++i)
        colours[i] = wxColour(i, i * 2, i * 3);
    // A default-constructed wxColour is invalid. Slot 3 must be skipped in writing, so its Red
    // keeps the 11 stored before and the other parts read as 255.
    colours[3] = wxColour();
    WriteCustomColours(config, colours);
    StartupSettings settings = ReadStartupSettings(SettingsStore(User(), Global()));
    EXPECT_EQ(settings.customColours[0], wxColour(0, 0, 0));
    EXPECT_EQ(settings.customColours[15], wxColour(15, 30, 45));
    EXPECT_EQ(settings.customColours[3], wxColour(11, 255, 255));
}

TEST(InstanceRecord, KeyNamesTheSlot)
{
    // The key ends in the slot number itself, counted from 0.
    EXPECT_EQ(InstanceRecordKey(0), "/Instances/Instance_0");
    EXPECT_EQ(InstanceRecordKey(9), "/Instances/Instance_9");
}

}  // namespace
