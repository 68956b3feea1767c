/*
 * Starts the whole editor application with different command lines and checks whether it opens a
 * window, which instance slot it takes and which boxes it shows. The fixture supplies a temporary
 * program folder, settings of its own and scripted dialogs; other instances are separate processes
 * that occupy slots. One test takes the scripted dialogs away and has a real message box answered
 * while a skin is loading.
 */
#include "editor_startup_fixture.h"

#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "file_associations.h"
#include "file_version.h"
#include "instance_registry.h"
#include "other_instance_process.h"
#include "program_directory.h"
#include "real_dialog_answerer.h"
#include "skin_editor_app.h"
#include "skin_editor_frame.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/grid.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

TEST_F(EditorStartupTest, EleventhInstanceIsRefusedBeforeAnyWindow)
{
    std::vector<std::unique_ptr<OtherInstanceProcess>> others;
    for (int slot = 0; slot < kInstanceSlotCount; ++slot) {
        // The list keeps the processes until the test ends; every slot has to be occupied when the
        // editor starts.
        others.push_back(std::make_unique<OtherInstanceProcess>(SlotFolder(), slot));
        ASSERT_TRUE(others.back()->Started());
    }
    // Counted before the start, because windows of the test program itself may already exist.
    const size_t windowsBefore = wxTopLevelWindows.size();
    EXPECT_FALSE(Start());
    EXPECT_EQ(Captions(), std::vector<wxString>{"To many instances!"});
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].text,
              "There are to many instances of quillmarrow running!\r\nApplication will be closed!");
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore);
    // Held gives -1 when this process has no slot.
    EXPECT_EQ(EditorInstanceSlots().Held(), -1);
}

TEST_F(EditorStartupTest, LowestFreeSlotIsTakenAndOnlyTheOnlyInstanceWritesAssociations)
{
    // Slots 1 and 2 are occupied, so the lowest free one is 0. Having slot 0 does not make this
    // the only instance, so the file associations must not be written.
    OtherInstanceProcess one(SlotFolder(), 1), two(SlotFolder(), 2);
    ASSERT_TRUE(Start());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->instanceSlot, 0);
    EXPECT_EQ(EditorInstanceSlots().Held(), 0);
    EXPECT_FALSE(AssociationsWritten());
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_EQ(Frame()->GetTitle().BeforeFirst(':'), "quillmarrow");
}

TEST_F(EditorStartupTest, OnlyInstanceRegistersTheFileTypes)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(AssociationsWritten());
    std::string entry = ReadFileBytes(std::string(UserDataHome().fn_str()) + "/applications/quillmarrow.desktop");
    // In a desktop entry %f stands for a single file; the line break in the search text checks
    // that it ends its line.
    EXPECT_NE(entry.find(" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("application/x-quillmarrow-skin;"), std::string::npos);
}

TEST_F(EditorStartupTest, ExitFreesTheSlotForTheNextEditor)
{
    ASSERT_TRUE(Start());
    // A second object on the same folder sees the slots as another process would.
    InstanceSlots probe(SlotFolder(), "quillmarrow_");
    EXPECT_TRUE(probe.IsTaken(0));
    // Leaving takes two steps: closing the window sets the record to None, and the application's
    // exit then frees the slot.
    editor.CloseFrame();
    EXPECT_EQ(EditorSettings()->Read(InstanceRecordKey(0), "?"), "None");
    editor.Exit();
    EXPECT_FALSE(probe.IsTaken(0));
}

TEST_F(EditorStartupTest, WithoutModulesOnlyTheInstallMessageIsShown)
{
    fs::remove_all(folder.File("qmrSkins"));
    // With no arguments, with a skin or with another file, the outcome must be the same, since the
    // missing modules end the start in every case.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"/skins/My.SKI"}, {"/skins/notes.txt"}}) {
        dialogs.requests.clear();
        EXPECT_FALSE(Start(arguments));
        ASSERT_EQ(Captions(), std::vector<wxString>{"Install module!"});
        EXPECT_TRUE(dialogs.requests[0].text.StartsWith("There is no module installed!\r\n"));
        EXPECT_TRUE(dialogs.requests[0].text.EndsWith("\r\n\r\nquillmarrow will be closed"));
        // Removes what a refused start left behind, so that the next round begins without its
        // windows.
        DestroyFrames();
    }
}

TEST_F(EditorStartupTest, OtherFileTypesEndWithTheInstallMessage)
{
    // The modules are present here; it is the file type that ends the start, with the same box.
    EXPECT_FALSE(Start({"/skins/picture.gif"}));
    EXPECT_EQ(Captions(), std::vector<wxString>{"Install module!"});
}

TEST_F(EditorStartupTest, SkinNamedOnTheCommandLineIsOpened)
{
    const std::string stock = TempProgramFolder::SourceDataFolder() + "/qmrSkins/E240/Moto.ski";
    const std::string skin = folder.File("My Skins/blue one.ski");
    WriteFileBytes(skin, ReadFileBytes(stock));
    // The shell split the unquoted path at its blanks.
    ASSERT_TRUE(Start({folder.File("My"), "Skins/blue", "one.ski"}));
    // Joined with single blanks, the three arguments give the path of blue one.ski inside My Skins
    // again.
    EXPECT_EQ(Frame()->skinFile.GetFullPath(), wxString(skin));
}

// The load shows a real box in the middle of the merge, under the
// progress dialogs of the template and the merge; pressing its OK must
// leave a whole editor behind.
TEST_F(EditorStartupTest, RealPictureBoxDuringTheOpenIsAnsweredAndTheEditorStarts)
{
    const std::string stock = TempProgramFolder::SourceDataFolder() + "/qmrSkins/E240/";
    const std::string skin = folder.File("skins/Broken.ski");
    std::string text = ReadFileBytes(stock + "Moto.ski");
    // The match starts at the line break before the element's line, so the search for the line's
    // end has to begin one character later.
    const size_t picture = text.find("\n5 7 ");
    ASSERT_NE(picture, std::string::npos);
    const size_t end = text.find('\n', picture + 1);
    // The replacement brings its own leading line break and leaves the closing one in place. The
    // third number becomes -1, which shows up again in the grid check below.
    text.replace(picture, end - picture, "\n5 7 -1 0 0");
    WriteFileBytes(skin, text);
    // The data files are copied under the skin's base name: Moto.dat becomes Broken.dat and
    // Moto1.dat becomes Broken1.dat.
    WriteFileBytes(folder.File("skins/Broken.dat"), ReadFileBytes(stock + "Moto.dat"));
    WriteFileBytes(folder.File("skins/Broken1.dat"), ReadFileBytes(stock + "Moto1.dat"));

    // Takes away the fixture's scripted dialogs, so the box in the middle of the load is a real
    // one.
    SetDialogs(nullptr);
    RealDialogAnswerer answerer;
    // The answer is queued before the start, because Start does not return until the box has been
    // closed.
    answerer.Queue(wxID_OK);
    ASSERT_TRUE(Start({skin}));
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].title, "Gif is not yet in Dat-File!");
    EXPECT_EQ(answerer.shown[0].message, "GifNr: 7\r\nDatNr: 0");
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_EQ(Frame()->skinFile.GetFullPath(), wxString(skin));
    EXPECT_EQ(Frame()->grdSki->GetCellValue(Frame()->elementTables.elementRow[7], 2), "-1");
    // Idle processing deletes windows that were marked for destruction, so a main window that had
    // been marked during the load would be gone after this.
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
    EXPECT_TRUE(Frame()->IsShown());
}

}  // namespace
