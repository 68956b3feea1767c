/*
 * Drives a live editor frame through its toolbar and the controls around its preview, and checks
 * what reaches the document, the grids, the disk and the dialogs. Tests that need a document call
 * OpenStockSkin first, then act with ClickTool for a tool or with Click for any other control.
 * Both the frame and the temporary folder come from the base fixture, and the tests read the
 * frame's members directly. PATH, the dialog layer and the instance record reach beyond one frame,
 * so the tests that change them do so in a fixed order.
 */
#include "editor_frame_test.h"
#include "editor_program_directory.h"
#include "gui_translator.h"
#include "editor_settings.h"
#include "import_dialog.h"
#include "instance_registry.h"
#include "instance_slots.h"
#include "other_instance_process.h"
#include "real_dialog_answerer.h"
#include "object_list_ctrl.h"
#include "skin_editor_frame.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ToolbarTest : public EditorFrameTest {
protected:
    // ASSERT_TRUE returns from this helper on failure, so PrepareLoadedSkin does not run on a skin
    // that did not open.
    void OpenStockSkin() {
        ASSERT_TRUE(frame->OpenSkinTemplate("", true));
        frame->PrepareLoadedSkin();
    }
    // Setting a check box from code sends no event, so tests set the value first and then call
    // this with the event type. The handlers run before it returns, and the result can be checked
    // on the next line.
    void Click(wxWindow* control, wxEventType type) {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
};

TEST_F(ToolbarTest, ToolsStandInOrderWithTheLightSkinBoxAndFollowTheLanguage) {
    wxToolBar* toolBar = frame->toolBar;
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(frame->GetToolBar(), toolBar);
    EXPECT_EQ(toolBar->GetId(), ID_TOOLBAR);
    EXPECT_TRUE(toolBar->HasFlag(wxTB_VERTICAL));
    EXPECT_TRUE(toolBar->HasFlag(wxTB_TEXT));
    EXPECT_EQ(toolBar->GetToolBitmapSize(), wxSize(16, 16));
    // An entry of -1 stands for a separator. The light skin box is a control at position 7, with
    // three separators after it, which makes 15 entries.
    const int order[] = {ID_TOOL_NEW,  ID_TOOL_OPEN,  ID_TOOL_RELOAD, ID_TOOL_SAVE, ID_TOOL_SAVE_AS, ID_TOOL_CREATE_PACKAGE,
                         ID_TOOL_INSTALL, ID_CHKLIGHTSKIN, -1, -1, -1, ID_TOOL_IMPORT, ID_TOOL_FONT_FIX,
                         ID_TOOL_OPTIONS, ID_TOOL_ABOUT};
    // The loop below indexes the table by the bar's own count, so a differing count has to end the
    // test here.
    ASSERT_EQ(toolBar->GetToolsCount(), sizeof order / sizeof order[0]);
    for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
        if (order[i] < 0)
            EXPECT_TRUE(tool->IsSeparator()) << i;
        else
            EXPECT_EQ(tool->GetId(), order[i]) << i;
    }
    EXPECT_EQ(toolBar->GetToolByPos(7)->GetControl(), frame->chkLightSkin);
    EXPECT_EQ(frame->chkLightSkin->GetName(), "check");
    EXPECT_TRUE(frame->chkLightSkin->GetValue()) << "checked at start-up";
    EXPECT_EQ(toolBar->GetToolShortHelp(ID_TOOL_FONT_FIX), "Font-Fix E815, V980...");
    EXPECT_EQ(toolBar->GetToolLongHelp(ID_TOOL_FONT_FIX), "Font-Fix E815, V980, V975...");

    // The German literals are split because a hex escape swallows every hex digit that follows:
    // the f of "ffnen" and the b of "ber" would otherwise become part of the character code.
    const struct {
        int language;
        const char* open;
        const char* about;
        const char* lightSkin;
    } languages[] = {
        {0, "\xC3\x96" "ffnen", "\xC3\x9C" "ber", "Light-Skin"},
        {1, "Open", "About", "Light-Skin"},
        {2, "Ouvrir", "\xC3\x80 propos", "Skin all\xC3\xA9g\xC3\xA9"},
    };
    // The box starts checked, so only the opposite state can show that a rebuild carries the value
    // over instead of setting the default again.
    frame->chkLightSkin->SetValue(false);
    for (const auto& language : languages) {
        frame->translator->SetLanguage(language.language);
        frame->BuildToolBar();
        // BuildToolBar may put another bar in place, so the pointer is fetched again before it is
        // used.
        toolBar = frame->toolBar;
        EXPECT_EQ(frame->GetToolBar(), toolBar);
        EXPECT_EQ(toolBar->GetToolsCount(), sizeof order / sizeof order[0]);
        EXPECT_EQ(toolBar->FindById(ID_TOOL_OPEN)->GetLabel(), wxString::FromUTF8(language.open));
        EXPECT_EQ(toolBar->GetToolShortHelp(ID_TOOL_ABOUT), wxString::FromUTF8(language.about));
        EXPECT_EQ(frame->chkLightSkin->GetLabel(), wxString::FromUTF8(language.lightSkin));
        EXPECT_FALSE(frame->chkLightSkin->GetValue()) << "the box keeps its state across rebuilds";
        EXPECT_GE(frame->chkLightSkin->GetSize().x, frame->chkLightSkin->GetBestSize().x)
            << "the label is not cut off";
    }
}

TEST_F(ToolbarTest, TheToolBarStandsLeftOfTheWindowsControls) {
    // The frame must be shown and its pending events handled before the screen rectangles mean
    // anything.
    frame->Show();
    wxYield();
    const wxRect bar = frame->toolBar->GetScreenRect();
    const wxRect main = frame->pnlMain->GetScreenRect();
    // GetRight is the last pixel inside the rectangle, not the first one after it.
    EXPECT_LE(bar.GetRight(), main.GetLeft());
    EXPECT_GE(bar.GetHeight(), frame->toolBar->GetToolsCount() * 16);
    EXPECT_EQ(frame->GetClientSize(), wxSize(835, 675));
    frame->Hide();
}

TEST_F(ToolbarTest, FontFixWidensTheTableRectanglesAndEndsOnTheFirstScreen) {
    OpenStockSkin();
    // Element 2 of the stock skin is 24 high, 3 only 22; make 3 too low.
    frame->skinDocument.SetCell(Row(3), 3, "100");
    // Rows 100 to 110 are 11 high. The tool makes them 95 to 116, which is 22, so the 11 added
    // rows are split into 5 above and 6 below.
    frame->skinDocument.SetCell(Row(3), 5, "110");
    // Starting on the third screen makes the final check for screen 0 depend on the tool and not
    // on the state after opening.
    frame->currentScreen = 2;
    frame->lstScreens->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ClickTool(ID_TOOL_FONT_FIX);
    EXPECT_EQ(frame->skinDocument.GetCell(Row(3), 3), "95");
    EXPECT_EQ(frame->skinDocument.GetCell(Row(3), 5), "116");
    EXPECT_EQ(frame->skinDocument.GetCell(Row(2), 3), "22") << "high enough already";
    EXPECT_EQ(frame->grdSki->GetCellValue(Row(3), 3), "95");
    // Document rows count from 0 and the line numbers in column 1 from 1, hence the + 1.
    const int rectRow = frame->FindGridRowByLine(Row(3) + 1, 1, frame->grdRect);
    ASSERT_GE(rectRow, 0);
    EXPECT_EQ(frame->grdRect->GetCellValue(rectRow, 3), "95") << "the rectangle grid is filled anew";
    EXPECT_EQ(frame->grdRect->GetCellValue(rectRow, 7), "22") << "height 116 - 95 + 1";
    EXPECT_EQ(frame->currentScreen, 0);
    EXPECT_EQ(frame->lstScreens->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
}

TEST_F(ToolbarTest, ScreenshotButtonWritesANumberedPicture) {
    OpenStockSkin();
    const std::string shots = folder.File("ScreenShots/");
    // A picture left from before would take the plain name and shift the numbers expected below.
    fs::remove_all(shots);
    fs::create_directories(shots);
    Click(frame->btnScreenshot, wxEVT_BUTTON);
    Click(frame->btnScreenshot, wxEVT_BUTTON);
    EXPECT_TRUE(fs::exists(shots + "Moto.jpg"));
    EXPECT_TRUE(fs::exists(shots + "Moto1.jpg"));
    // The request is already cleared when the click returns, so the picture was written during the
    // click.
    EXPECT_FALSE(frame->screenshotRequest);
    EXPECT_EQ(frame->lastScreenshot, wxString(shots + "Moto1.jpg"));
}

TEST_F(ToolbarTest, FolderButtonsOpenTheFoldersOnTheDesktop) {
    OpenStockSkin();
    // A stand-in for the desktop's opener that notes its arguments, each
    // run in a file of its own, so two runs side by side cannot mix.
    const std::string bin = folder.File("bin/");
    // The arguments go to a .part file that is then renamed, so the polling loop below, which
    // reads only .args files, cannot meet a half-written one.
    WriteFileBytes(bin + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.$$.part\" && mv \"$0.$$.part\" \"$0.$$.args\"\n");
    fs::permissions(bin + "xdg-open", fs::perms::owner_all);
    wxString path;
    wxGetEnv("PATH", &path);
    // The folder goes in front, so its xdg-open is found before the desktop's own.
    wxSetEnv("PATH", wxString(bin) + ":" + path);
    Click(frame->btnScreenDir, wxEVT_BUTTON);
    Click(frame->btnOpenDir, wxEVT_BUTTON);
    // PATH belongs to the whole process, so it is put back before the wait and the checks.
    wxSetEnv("PATH", path);
    // Both openers run on their own; a loaded machine may take a while.
    std::string args;
    // Waits at most 3000 times 10 ms, about 30 seconds. Each pass collects the text anew, and two
    // line ends mean that both openers have reported.
    for (int i = 0; i < 3000; ++i) {
        args.clear();
        for (const auto& entry : fs::directory_iterator(bin))
            if (entry.path().extension() == ".args")
                args += ReadFileBytes(entry.path().string());
        if (std::count(args.begin(), args.end(), '\n') >= 2)
            break;
        wxMilliSleep(10);
    }
    // The line end is part of the search, so a longer path that merely begins with this folder
    // does not match.
    EXPECT_NE(args.find(folder.File("ScreenShots/") + "\n"), std::string::npos) << args;
    EXPECT_NE(args.find(frame->workingFolder.ToStdString() + "\n"), std::string::npos) << args;
}

TEST_F(ToolbarTest, JoystickBoxesRedrawThePreview) {
    OpenStockSkin();
    frame->chkShowSoftkeys->SetValue(true);
    frame->RefreshPreview();
    for (wxCheckBox* box : {frame->chkJoyUp, frame->chkJoyDown, frame->chkJoyLeft, frame->chkJoyRight}) {
        // Taken anew for each box, because the boxes before it stay checked and have already
        // changed the picture.
        const wxImage shown = frame->previewBitmap.ConvertToImage();
        box->SetValue(true);
        Click(box, wxEVT_CHECKBOX);
        const wxImage after = frame->previewBitmap.ConvertToImage();
        EXPECT_NE(memcmp(shown.GetData(), after.GetData(), static_cast<size_t>(after.GetWidth() * after.GetHeight() * 3)),
                  0)
            << box->GetName();
    }
}

TEST_F(ToolbarTest, AlignmentAndOutlineWriteTheirSlotsOfTheShownScreen) {
    OpenStockSkin();
    int screen = -1;
    // Takes the first screen that has both slots. List items count from 0 and slot groups from 1,
    // hence Group(i + 1).
    for (int i = 0; i < frame->lstScreens->GetItemCount() && screen < 0; ++i) {
        const ScreenSlots& slots = frame->screenSlots.Group(i + 1);
        if (slots[kSlotAlignment].IsPresent() && slots[kSlotOutlineOn].IsPresent())
            screen = i;
    }
    ASSERT_GE(screen, 0);
    frame->currentScreen = screen;
    frame->SelectScreen(screen, true, false, false, true);
    // The slot gives a row and an offset, and the value stands in column offset + 1: column 2 for
    // an offset of 1, column 1 for an offset of 0.
    const SlotRef alignment = frame->currentSlots[kSlotAlignment];
    const SlotRef outline = frame->currentSlots[kSlotOutlineOn];
    const struct {
        const char* label;
        const char* value;
    } choices[] = {{"Links", "32"}, {"Zentriert", "0"}, {"Rechts", "16"}};
    for (const auto& choice : choices) {
        // A choice of the user: the box shows it and tells its new text.
        frame->cboxAlign->SetStringSelection(choice.label);
        Click(frame->cboxAlign, wxEVT_TEXT);
        EXPECT_EQ(frame->skinDocument.GetCell(alignment.row, alignment.valueOffset + 1), choice.value) << choice.label;
    }

    // The start value is read from the document and then inverted, so the test works whichever way
    // the skin has it.
    const bool on = frame->skinDocument.GetCell(outline.row, outline.valueOffset + 1) == "true";
    frame->chkOutline->SetValue(!on);
    Click(frame->chkOutline, wxEVT_CHECKBOX);
    EXPECT_EQ(frame->skinDocument.GetCell(outline.row, outline.valueOffset + 1), on ? "false" : "true");
}

TEST_F(ToolbarTest, ImportAndCreatePackageToolsShowTheirBoxesOnTheScreen) {
    OpenStockSkin();
    SetDialogs(nullptr);
    RealDialogAnswerer answerer;
    bool importShown = false;
    // Queued before the click, because a modal dialog keeps ClickTool from returning until it is
    // answered.
    answerer.Queue([&importShown](wxDialog& shown) {
        importShown = dynamic_cast<ImportDialog*>(&shown) != nullptr;
        return wxID_CANCEL;
    });
    ClickTool(ID_TOOL_IMPORT);
    EXPECT_TRUE(importShown);

    // Another running editor has the skin open: No ends the command before its dialog.
    frame->instanceSlot = 0;
    // The other process holds slot 4 while this frame counts as slot 0. The record written under
    // key 4 then names this frame's own skin file, which brings up the warning.
    OtherInstanceProcess other(wxString(InstanceSlots::DefaultFolder("quillmarrow")), 4);
    ASSERT_TRUE(other.Started());
    frame->config->Write(InstanceRecordKey(4), frame->skinFile.GetFullPath());
    answerer.Queue(wxID_NO);
    ClickTool(ID_TOOL_CREATE_PACKAGE);
    // Reset before the assertions, since a failing one leaves the test at once.
    frame->config->Write(InstanceRecordKey(4), "None");
    // One box from the import and one from the package command: after No, no further dialog came.
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[1].title, "Warning! Saving confirmation!");
    EXPECT_TRUE(fs::is_empty(folder.File("qmr")));
}

}  // namespace
