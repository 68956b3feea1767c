/*
 * Builds real editor windows over a temporary program folder and checks what construction reads,
 * reports and writes back: version, language, model and colours. Later tests switch models, close
 * the window and remove working folders, some with other processes occupying instance slots. The
 * windows of a test share its settings, so making a second window stands for the next start of the
 * program. Message boxes are answered by script and their captions pile up until TakeCaptions
 * fetches and clears them, so a test takes them before the step it wants to watch.
 */
#include "compact_spin_ctrl.h"
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "file_version.h"
#include "gui_translator.h"
#include "instance_registry.h"
#include "object_list_ctrl.h"
#include "other_instance_process.h"
#include "settings_store.h"
#include "shared_colour_data.h"
#include "skin_editor_frame.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Caption of the box that sends the user to the options. The tests expect it after a new version
// and after a model or language setting that could not be used.
const char* const kCheckOptions = "Check your options!";

// One test's editor world: its own program folder (a copy of the shipped
// data), its own settings files and answered dialogs.
class EditorWindowTest : public ::testing::Test {
protected:
    // Both the program folder and the settings files have to be in place before a frame is made,
    // because its constructor already reads from them.
    EditorWindowTest()
    {
        ProgramDirectory = SetUpProgramDirectory();
        UseEditorSettingsFiles(folder.File("test-config/quillmarrow.conf"), folder.File("test-etc/quillmarrow.conf"));
    }
    ~EditorWindowTest() override
    {
        // Destroy only marks a top-level window for deletion; the idle pass after the loop deletes
        // it. Both happen before ProgramDirectory is cleared and while the folder and the dialogs
        // still exist.
        for (SkinEditorFrame* frame : frames)
            frame->Destroy();
        wxTheApp->ProcessIdle();
        ProgramDirectory.clear();
    }

    SkinEditorFrame* NewFrame()
    {
        // The destructor destroys each frame in this list, so a test that closes its window itself
        // must not get it from here.
        frames.push_back(new SkinEditorFrame(nullptr, 1, "Lacquerbench"));
        return frames.back();
    }
    wxConfigBase& Settings() { return *EditorSettings(); }
    // Every message box caption so far, and forgets them.
    std::vector<wxString> TakeCaptions() { return dialogs.TakeCaptions(); }
    // Adds a phone model made of the given skin.csv and a shipped symbols picture. The table is
    // written first because that also creates the folder, which copy_file would not do.
    void WriteModule(const std::string& name, const std::string& skinCsv)
    {
        WriteFileBytes(folder.File("qmrSkins/" + name + "/skin.csv"), skinCsv);
        fs::copy_file(TempProgramFolder::SourceDataFolder() + "/qmrSkins/E240/symbols.gif",
                      folder.File("qmrSkins/" + name + "/symbols.gif"));
    }
    int ModelIndexNamed(SkinEditorFrame* frame, const wxString& name)
    {
        // Tests look models up by name and do not rely on the order of the scan. An unknown name
        // gives -1, so a result of 0 or more means found.
        return frame->modelNames.Index(name);
    }

    TempProgramFolder folder;
    ScopedScriptedDialogs dialogs;
    std::vector<SkinEditorFrame*> frames;
};

TEST_F(EditorWindowTest, FirstStartUsesDefaultsAndAsksToCheckTheOptionsOnce)
{
    SkinEditorFrame* frame = NewFrame();
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{kCheckOptions});
    // Three dots mean that a full version of four numbers has been stored in place of the default
    // 000.
    EXPECT_EQ(Settings().Read("VersionInfo", "000").Freq('.'), 3);
    EXPECT_TRUE(Settings().ReadBool("FontInstalled", false));
    EXPECT_EQ(frame->partition, "/a/");
    EXPECT_EQ(frame->translator->GetLanguage(), 1);
    EXPECT_EQ(frame->modelIndex, 0);
    EXPECT_EQ(frame->borderColour, wxColour(255, 255, 255));
    EXPECT_EQ(frame->pictureEditorPath, "mspaint.exe");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(SharedColourData.GetCustomColour(i), wxColour(255, 255, 255)) << i;
    for (const char* sub : {"ScreenShots", "qmrSkins", "qmrTmp", "Skins", "qmr"})
        EXPECT_TRUE(fs::is_directory(folder.File(sub))) << sub;
    EXPECT_FALSE(frame->noModule);
    EXPECT_EQ(frame->modelNames.size(), 2u);
    EXPECT_EQ(frame->modelFolders.size(), 2u);
    EXPECT_GE(ModelIndexNamed(frame, "E240 (240x320)"), 0);
    EXPECT_GE(ModelIndexNamed(frame, "V176 (176x220)"), 0);
    // The clock spins show the sample time of Text.csv.
    EXPECT_EQ(frame->spnClockHours->GetValue(), 10);
    EXPECT_EQ(frame->spnClockMinutes->GetValue(), 8);

    // The first window stored the version, so the second start has nothing to ask.
    NewFrame();
    EXPECT_TRUE(TakeCaptions().empty());
}

// A program ended while "Check your options!" is up must ask again at its
// next start: the settings file holds the new version only once the box is
// answered.
TEST_F(EditorWindowTest, TheVersionIsStoredOnlyOnceTheFirstStartBoxIsAnswered)
{
    // Reads the settings file at the moment a box is up, then lets the scripted dialogs answer as
    // usual. It reads the disk and not the settings object, since the file is what would survive
    // if the program ended there.
    struct FileAtBox : ScriptedDialogs {
        int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent) override
        {
            std::error_code ignored;
            // On a first start there may be no file yet; that counts as an empty one.
            settingsFile.push_back(fs::exists(path, ignored) ? ReadFileBytes(path) : std::string());
            return ScriptedDialogs::Message(text, caption, style, parent);
        }
        std::string path;
        std::vector<std::string> settingsFile;
    };
    const std::string newVersion = "VersionInfo=" + std::string(ProgramVersionString().utf8_str());
    for (const char* stored : {"", "0.9.0.0"}) {
        SCOPED_TRACE(stored);
        // The round before left the new version in this file, and with it no box would appear.
        fs::remove(folder.File("test-config/quillmarrow.conf"));
        if (*stored)
            Settings().Write("VersionInfo", stored);
        FileAtBox boxes;
        boxes.path = folder.File("test-config/quillmarrow.conf");
        SetDialogs(&boxes);
        NewFrame();
        // The fixture's dialogs are put back before the checks, because boxes is gone at the end
        // of the round.
        SetDialogs(&dialogs);
        ASSERT_EQ(boxes.TakeCaptions(), std::vector<wxString>{kCheckOptions});
        // Index 0 exists because the assertion above found exactly one box.
        EXPECT_EQ(boxes.settingsFile[0].find(newVersion), std::string::npos) << boxes.settingsFile[0];
        if (*stored)
            EXPECT_NE(boxes.settingsFile[0].find(std::string("VersionInfo=") + stored), std::string::npos);
        EXPECT_NE(ReadFileBytes(boxes.path).find(newVersion), std::string::npos);
    }
}

TEST_F(EditorWindowTest, StoredSettingsAreUsedInTheNextRun)
{
    Settings().Write("StandardPartition", false);
    Settings().Write("Language", 0L);
    // Only the stored part changes: the border becomes 255, 0, 255, and custom colour 2, with Red
    // as 3, becomes 3, 255, 255.
    Settings().Write("/MarginColor/Green", 0L);
    Settings().Write("ExternGifEditor", "gimp");
    Settings().Write("/ColorDialog/2Red", 3L);
    SkinEditorFrame* frame = NewFrame();
    EXPECT_EQ(frame->partition, "/c/");
    EXPECT_EQ(frame->translator->GetLanguage(), 0);
    EXPECT_EQ(frame->borderColour, wxColour(255, 0, 255));
    EXPECT_EQ(frame->pictureEditorPath, "gimp");
    EXPECT_EQ(SharedColourData.GetCustomColour(2), wxColour(3, 255, 255));
}

TEST_F(EditorWindowTest, MobileOutOfRangeFallsBackToTheFirstModelAndIsStored)
{
    // With the current version stored there is no first-start box, so the one expected below comes
    // from the model setting.
    Settings().Write("VersionInfo", ProgramVersionString());
    // The folder holds two models, so 5 is past the end. The window takes model 0 and writes 0
    // back.
    Settings().Write("Mobile", 5L);
    SkinEditorFrame* frame = NewFrame();
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{kCheckOptions});
    EXPECT_EQ(frame->modelIndex, 0);
    EXPECT_EQ(Settings().ReadLong("Mobile", -1), 0);
    EXPECT_EQ(frame->stockSkinPath, frame->modelFolders[0] + "/Moto.ski");
}

TEST_F(EditorWindowTest, LanguageOutOfRangeIsReportedAndReset)
{
    Settings().Write("VersionInfo", ProgramVersionString());
    // The shipped table has languages 0 to 2; -1 and 3 lie just outside. Each is replaced by 1 in
    // the window and in the settings.
    for (long language : {-1L, 3L, 99L}) {
        Settings().Write("Language", language);
        SkinEditorFrame* frame = NewFrame();
        EXPECT_EQ(TakeCaptions(), std::vector<wxString>{kCheckOptions}) << language;
        EXPECT_EQ(frame->translator->GetLanguage(), 1);
        // The default of -5 would show up if the setting had been deleted instead of reset.
        EXPECT_EQ(Settings().ReadLong("Language", -5), 1);
    }
}

// A table that cannot be read says nothing about the setting: it is kept,
// and the next start with the table back is in the stored language.
TEST_F(EditorWindowTest, MissingTranslationTableLeavesTheLanguageSettingAlone)
{
    Settings().Write("VersionInfo", ProgramVersionString());
    const std::string table = folder.File("Data/GuiTranslation.csv");
    const std::string bytes = ReadFileBytes(table);
    fs::remove(table);
    // Without the table neither value can be checked. Language 2 is used as it stands; -1 cannot
    // be used, so the window runs in 1, yet the stored -1 is left alone.
    for (long language : {2L, -1L}) {
        Settings().Write("Language", language);
        SkinEditorFrame* frame = NewFrame();
        // The table's reader reports the missing file.
        EXPECT_EQ(TakeCaptions(), (std::vector<wxString>{"Error", kCheckOptions})) << language;
        EXPECT_EQ(frame->translator->GetLanguage(), language < 0 ? 1 : language);
        EXPECT_EQ(Settings().ReadLong("Language", -5), language);
    }
    // With nothing stored, the start must not create an entry from the language it fell back to.
    Settings().DeleteEntry("Language");
    NewFrame();
    EXPECT_EQ(TakeCaptions(), (std::vector<wxString>{"Error", kCheckOptions}));
    EXPECT_FALSE(Settings().HasEntry("Language"));

    WriteFileBytes(table, bytes);
    // With the table back, the stored language is used and no box appears.
    Settings().Write("Language", 2L);
    EXPECT_EQ(NewFrame()->translator->GetLanguage(), 2);
    EXPECT_TRUE(TakeCaptions().empty());
}

TEST_F(EditorWindowTest, FoldersWithoutSkinCsvAreNoModels)
{
    fs::remove_all(folder.File("qmrSkins"));
    // Folder A has a skin but no skin.csv and must not be listed, so B becomes model 0.
    WriteFileBytes(folder.File("qmrSkins/A/Moto.ski"), "x\n");
    // The row under the heading gives the model's name in its first cell and the screen width in
    // the second.
    WriteModule("B", "Modell;Breite;Hoehe;a;b\r\nB-Phone;176;220;10;9\r\n");
    SkinEditorFrame* frame = NewFrame();
    ASSERT_EQ(frame->modelNames.size(), 1u);
    EXPECT_EQ(frame->modelNames[0], "B-Phone");
    EXPECT_EQ(frame->modelFolders[0], folder.File("qmrSkins/B"));
    EXPECT_EQ(frame->modelIndex, 0);
    EXPECT_EQ(frame->screenWidth, 176);
}

TEST_F(EditorWindowTest, NoModuleStopsTheConstructionAfterTheScan)
{
    fs::remove_all(folder.File("qmrSkins"));
    SkinEditorFrame* frame = NewFrame();
    EXPECT_TRUE(frame->noModule);
    EXPECT_TRUE(frame->modelNames.empty());
    // Construction stopped before the translator was made, so code that meets a window with
    // noModule set must not count on it.
    EXPECT_EQ(frame->translator, nullptr);
    // The folder was removed above, so construction has created it again before giving up.
    EXPECT_TRUE(fs::is_directory(folder.File("qmrSkins")));
}

TEST_F(EditorWindowTest, SwitchingTheModelLaysTheWindowOutForItsScreen)
{
    SkinEditorFrame* frame = NewFrame();
    const int e240 = ModelIndexNamed(frame, "E240 (240x320)");
    const int v176 = ModelIndexNamed(frame, "V176 (176x220)");
    // The second argument says whether to check for other instances that have the model's stock
    // skin open. The result is false when the user declines the switch.
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    EXPECT_EQ(frame->screenWidth, 240);
    EXPECT_EQ(frame->screenHeight, 320);
    EXPECT_EQ(frame->textFontSize, 12);
    EXPECT_EQ(frame->softkeyFontSize, 11);
    EXPECT_EQ(frame->stockSkinPath, folder.File("qmrSkins/E240/Moto.ski"));
    EXPECT_TRUE(frame->symbolsPicture.IsOk());
    EXPECT_EQ(frame->pnlPreview->GetPosition(), wxPoint(5, 5));
    EXPECT_EQ(frame->pnlPreview->GetSize(), wxSize(240, 320));

    // Here the check is on, but no other instance is running, so the switch goes ahead without a
    // question.
    ASSERT_TRUE(frame->SelectMobileModel(v176, true));
    EXPECT_EQ(frame->modelIndex, v176);
    EXPECT_EQ(frame->screenWidth, 176);
    EXPECT_EQ(frame->screenHeight, 220);
    EXPECT_EQ(frame->textFontSize, 10);
    EXPECT_EQ(frame->softkeyFontSize, 9);
    EXPECT_EQ(frame->stockSkinPath, folder.File("qmrSkins/V176/Moto.ski"));
    EXPECT_EQ(frame->modelSkinTable.GetCell(0, 0), "V176 (176x220)");
    // The smaller screen sits in the middle of the smallest layout.
    EXPECT_EQ(frame->pnlPreview->GetPosition(), wxPoint((240 - 176) / 2 + 5, (320 - 220) / 2 + 5));
    // The preview has the model's own size, 176 by 220. Its position works out as 64 / 2 + 5 = 37
    // across and 100 / 2 + 5 = 55 down.
    EXPECT_EQ(frame->pnlPreview->GetSize(), wxSize(176, 220));
    // "Mobile" is the options dialog's to write.
    EXPECT_EQ(Settings().ReadLong("Mobile", -1), -1);
}

TEST_F(EditorWindowTest, ModelScreenRowsReplaceGroupLines)
{
    SkinEditorFrame* frame = NewFrame();
    const int e240 = ModelIndexNamed(frame, "E240 (240x320)");
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    // E240's skin.csv renames group 6 and turns group 35 into a separator.
    EXPECT_EQ(frame->lstScreens->GetItemText(5), "Digital clock (large)");
    // List lines count from 0 and groups from 1, so group 6 is item 5 and group 35 is item 34.
    EXPECT_EQ(frame->lstScreens->GetItemText(34), "----------");
    EXPECT_EQ(frame->lstScreens->GetItemCount(), frame->groupsTable.GetLineCount());
    // Switching the model also selects the first screen, and the object label follows that
    // selection.
    EXPECT_EQ(frame->lstScreens->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(frame->txtObject->GetLabel(), frame->lstScreens->GetItemText(0));
}

TEST_F(EditorWindowTest, DamagedScreenSizesAreReportedAndTheEditorGoesOn)
{
    struct Case {
        const char* modelRow;
        int textFontSize;
    };
    // Unreadable, negative and oversized measures all lead to a screen of 0 by 0. The text font
    // size comes from the fourth cell and is read regardless: x gives 0, and 12 stays 12.
    const Case cases[] = {
        {"Bad-Phone;wide;tall;x;y", 0},
        // Sizes no phone has must not size the window or the preview.
        {"Huge-Phone;99999999;-320;12;10", 12},
        // Far beyond the phones' screens: the window would outgrow the display.
        {"Wall-Phone;2048;2048;12;10", 12},
    };
    Settings().Write("VersionInfo", ProgramVersionString());
    for (const Case& c : cases) {
        // Only the damaged module is left, so the window has no other model to choose.
        fs::remove_all(folder.File("qmrSkins"));
        WriteModule("Bad", std::string("Modell;Breite;Hoehe;a;b\r\n") + c.modelRow + "\r\n");
        SkinEditorFrame* frame = NewFrame();
        EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Model module damaged!"}) << c.modelRow;
        EXPECT_EQ(frame->modelNames.size(), 1u);
        // With a screen of 0 the window falls back on 240 by 320, which makes the client area 835
        // by 675.
        EXPECT_EQ(frame->screenWidth, 0) << c.modelRow;
        EXPECT_EQ(frame->screenHeight, 0) << c.modelRow;
        EXPECT_EQ(frame->textFontSize, c.textFontSize) << c.modelRow;
        // The window keeps its smallest layout.
        EXPECT_EQ(frame->GetClientSize(), wxSize(240 + 595, 2 * 320 + 35)) << c.modelRow;
    }
}

TEST_F(EditorWindowTest, ModelSwitchAsksWhenAnotherInstanceHasTheStockSkinOpen)
{
    SkinEditorFrame* frame = NewFrame();
    const int e240 = ModelIndexNamed(frame, "E240 (240x320)");
    const int v176 = ModelIndexNamed(frame, "V176 (176x220)");
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));
    // Drops the first-start caption, so that the next check sees the warning alone.
    TakeCaptions();

    OtherInstanceProcess other(wxString(InstanceSlots::DefaultFolder("quillmarrow")), 6);
    ASSERT_TRUE(other.Started());
    // A conflict takes both parts: a process that occupies slot 6, and a record for slot 6 naming
    // the V176 stock skin.
    Settings().Write(InstanceRecordKey(6), wxString(folder.File("qmrSkins/V176/Moto.ski")));

    dialogs.messageAnswers.push_back(wxNO);
    // After a No the switch returns false before anything changes, so model and screen width are
    // still those of E240.
    EXPECT_FALSE(frame->SelectMobileModel(v176, true));
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Warning! Skin is opened several times!"});
    EXPECT_EQ(frame->modelIndex, e240);
    EXPECT_EQ(frame->screenWidth, 240);

    // Without the check the switch goes ahead silently.
    EXPECT_TRUE(frame->SelectMobileModel(v176, false));
    EXPECT_TRUE(TakeCaptions().empty());
    // Goes back to E240, so that the switch after the Yes really changes the model.
    ASSERT_TRUE(frame->SelectMobileModel(e240, false));

    dialogs.messageAnswers.push_back(wxYES);
    EXPECT_TRUE(frame->SelectMobileModel(v176, true));
    EXPECT_EQ(frame->modelIndex, v176);
    EXPECT_EQ(frame->screenWidth, 176);
    Settings().Write(InstanceRecordKey(6), "None");
}

TEST_F(EditorWindowTest, ClosingStoresCustomColoursAndReleasesTheRecord)
{
    // Made without NewFrame because closing destroys the window, and the fixture must not destroy
    // it a second time.
    SkinEditorFrame* frame = new SkinEditorFrame(nullptr, 1, "Lacquerbench");
    frame->instanceSlot = 4;
    Settings().Write(InstanceRecordKey(4), "/skins/open.ski");
    // Custom colour 5 is made invalid below, so closing has to skip it and this 77 must survive.
    Settings().Write("/ColorDialog/5Green", 77L);
    SharedColourData.SetCustomColour(1, wxColour(1, 2, 3));
    SharedColourData.SetCustomColour(5, wxColour());
    // Closing removes the working folder together with the file in it, so both paths point into
    // the test's own folder.
    frame->workingFolder = wxString(folder.File("gifs/"));
    frame->skinFile = wxFileName(folder.File("open.ski"));
    WriteFileBytes(folder.File("gifs/1.gif"), "GIF89a");

    frame->Close();
    // Events still queued by the close are handled first; the idle pass then deletes the window.
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();

    EXPECT_EQ(Settings().Read(InstanceRecordKey(4), "?"), "None");
    EXPECT_EQ(Settings().ReadLong("/ColorDialog/1Red", 0), 1);
    EXPECT_EQ(Settings().ReadLong("/ColorDialog/1Green", 0), 2);
    EXPECT_EQ(Settings().ReadLong("/ColorDialog/1Blue", 0), 3);
    EXPECT_EQ(Settings().ReadLong("/ColorDialog/5Green", 0), 77);
    // Colour 0 was not touched, so the white it had from the defaults is written out. The 0 given
    // as default would show a missing entry.
    EXPECT_EQ(Settings().ReadLong("/ColorDialog/0Red", 0), 255);
    EXPECT_FALSE(fs::exists(folder.File("gifs")));
}

}  // namespace

namespace {

// Adds an open skin and its working folder to the editor window. Slot 0 is only set as a number
// here, while the other processes in these tests really occupy theirs.
class EditorInstancesTest : public EditorWindowTest {
protected:
    EditorInstancesTest()
    {
        frame = NewFrame();
        frame->instanceSlot = 0;
        frame->skinFile = wxFileName(folder.File("Skins/Blue/Blue.ski"));
        WriteFileBytes(folder.File("Skins/Blue/gifs/1.gif"), "GIF89a");
        // A hidden file stands in the folder as well: a removal that passed over it could not
        // delete the folder.
        WriteFileBytes(folder.File("Skins/Blue/gifs/.hidden"), "x");
        TakeCaptions();
    }
    wxString Gifs() const { return folder.File("Skins/Blue/gifs/"); }
    wxString SlotFolder() const { return InstanceSlots::DefaultFolder("quillmarrow"); }

    SkinEditorFrame* frame = nullptr;
};

TEST_F(EditorInstancesTest, RecordFollowsTheOpenSkinAndIsReleasedAtTheEnd)
{
    EXPECT_TRUE(frame->RegisterInstanceSkin());
    EXPECT_EQ(Settings().Read(InstanceRecordKey(0), "?"), wxString(folder.File("Skins/Blue/Blue.ski")));
    frame->ReleaseInstanceSlot();
    EXPECT_EQ(Settings().Read(InstanceRecordKey(0), "?"), "None");

    // A window without a slot keeps out of every record.
    frame->instanceSlot = -1;
    Settings().Write(InstanceRecordKey(0), "/other.ski");
    EXPECT_TRUE(frame->RegisterInstanceSkin());
    frame->ReleaseInstanceSlot();
    EXPECT_EQ(Settings().Read(InstanceRecordKey(0), "?"), "/other.ski");
}

TEST_F(EditorInstancesTest, OnlyInstanceAndSkinOfOtherInstances)
{
    EXPECT_TRUE(frame->IsOnlyInstance());
    // This process holds a slot but has no skin recorded, so the editor is no longer alone while
    // its skin is still free.
    OtherInstanceProcess other(SlotFolder(), 3);
    ASSERT_TRUE(other.Started());
    EXPECT_FALSE(frame->IsOnlyInstance());
    EXPECT_TRUE(frame->IsSkinFreeOfOtherInstances(frame->skinFile));
    Settings().Write(InstanceRecordKey(3), wxString(folder.File("Skins/Blue/Blue.ski")));
    EXPECT_FALSE(frame->IsSkinFreeOfOtherInstances(frame->skinFile));
    // Paths are compared with their case: blue.ski is a different file from Blue.ski.
    EXPECT_TRUE(frame->IsSkinFreeOfOtherInstances(wxFileName(folder.File("Skins/Blue/blue.ski"))));
    // A record of a slot nobody holds is stale.
    Settings().Write(InstanceRecordKey(3), "None");
    // The skin is now recorded for slot 4, which no process occupies, and slot 3 says None, so
    // nothing blocks it.
    Settings().Write(InstanceRecordKey(4), wxString(folder.File("Skins/Blue/Blue.ski")));
    EXPECT_TRUE(frame->IsSkinFreeOfOtherInstances(frame->skinFile));
}

TEST_F(EditorInstancesTest, WorkingFolderIsRemovedWithItsFiles)
{
    frame->RemoveWorkingFolder(Gifs());
    EXPECT_FALSE(fs::exists(folder.File("Skins/Blue/gifs")));
    EXPECT_TRUE(TakeCaptions().empty());
    // A folder that is gone already is nothing to do.
    frame->RemoveWorkingFolder(Gifs());
    EXPECT_TRUE(TakeCaptions().empty());
}

TEST_F(EditorInstancesTest, WorkingFolderOfASkinOpenElsewhereStays)
{
    OtherInstanceProcess other(SlotFolder(), 8);
    ASSERT_TRUE(other.Started());
    // Another running instance has this skin open and may be using the same files, so the removal
    // must leave the folder alone.
    Settings().Write(InstanceRecordKey(8), wxString(folder.File("Skins/Blue/Blue.ski")));
    frame->RemoveWorkingFolder(Gifs());
    EXPECT_TRUE(fs::exists(folder.File("Skins/Blue/gifs/1.gif")));
    Settings().Write(InstanceRecordKey(8), "None");
}

TEST_F(EditorInstancesTest, WorkingFolderRemovalNeverFollowsLinks)
{
    WriteFileBytes(folder.File("outside/keep.gif"), "keep");
    // Deleting the link must remove the link itself and leave the file it points to.
    fs::create_symlink(folder.File("outside/keep.gif"), folder.File("Skins/Blue/gifs/2.gif"));
    frame->RemoveWorkingFolder(Gifs());
    // symlink_status looks at the path itself, so a link left there would count even if its target
    // were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.File("Skins/Blue/gifs"))));
    EXPECT_EQ(ReadFileBytes(folder.File("outside/keep.gif")), "keep");

    // The folder was removed above, which frees its name for a link to the outside folder. The
    // removal must not go through that link and empty the target.
    fs::create_directory_symlink(folder.File("outside"), folder.File("Skins/Blue/gifs"));
    frame->RemoveWorkingFolder(Gifs());
    EXPECT_EQ(ReadFileBytes(folder.File("outside/keep.gif")), "keep");
}

TEST_F(EditorInstancesTest, TitleNamesModelAndSkin)
{
    frame->UpdateTitle();
    // The skin appears by its base name, Blue for Blue.ski, without folder or extension.
    EXPECT_EQ(frame->GetTitle(), "quillmarrow: " + frame->modelNames[frame->modelIndex] + " - Blue");
}

}  // namespace
