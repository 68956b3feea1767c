/*
 * Drives a real editor frame over a temporary program folder and checks that skin data reaches
 * both the preview and the property controls. The fixture loads a skin, builds the slot table,
 * prepares the screens and renders once. Tests then edit cells of the skin document or focus a
 * list item, and look at previewState, the controls or the pixels of previewBitmap. Writing a cell
 * changes nothing else by itself: a call such as PrepareScreens, SelectScreenOfRow or
 * RefreshCurrentScreen, or a focus event, has to carry it further.
 */
#include "compact_spin_ctrl.h"
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "object_list_ctrl.h"
#include "shown_pixels.h"
#include "skin_editor_frame.h"
#include "temp_program_folder.h"
#include "windows1252.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Screen list items of the shipped Groups.csv.
constexpr int kWallpaperScreen = 0;
// These are zero-based list indexes, while the slot table counts its groups from one: title screen
// 2 is group 3.
constexpr int kBackgroundScreen = 1;
constexpr int kTitleScreen = 2;
constexpr int kAnalogClockScreen = 4;
constexpr int kFirstSeparator = 12;
constexpr int kMenuLineScreen = 35;

// The editor with the E240 sample model's stock skin open, as after New.
class ScreenPreviewTest : public testing::Test {
protected:
    // The program directory and the settings paths point into the temporary folder before the
    // frame is made, so that it starts on the test's files. Slots need the loaded skin, and
    // PrepareScreens needs the slots, hence the order of the calls below.
    ScreenPreviewTest() {
        ProgramDirectory = SetUpProgramDirectory();
        UseEditorSettingsFiles(folder.File("test-config/quillmarrow.conf"), folder.File("test-etc/quillmarrow.conf"));
        frame = new SkinEditorFrame(nullptr, 1, "Lacquerbench");
        const int e240 = frame->modelNames.Index("E240 (240x320)");
        // A constructor can't use the ASSERT macros, so a failure here is recorded and the setup
        // carries on.
        EXPECT_GE(e240, 0);
        frame->SelectMobileModel(e240, false);
        EXPECT_TRUE(frame->OpenSkinTemplate("", false));
        frame->PrepareLoadedSkin();
        frame->BuildScreenSlotTable();
        frame->PrepareScreens();
        frame->SelectScreen(0, true, false, false, true);
        frame->RefreshPreview();
        // Requests recorded during setup are dropped, so a test sees only its own.
        dialogs.requests.clear();
    }
    // Destroy on a top-level window only queues the deletion, and the idle pass carries it out.
    // That has to happen while the program directory is still set and the temporary folder, a
    // member, still exists.
    ~ScreenPreviewTest() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        ProgramDirectory.clear();
    }

    // The screen list's item-focused event, as the list sends it.
    void FocusScreen(int index) {
        // ProcessEvent runs the handlers before it returns, so callers can check the result at
        // once. Focusing the screen that is already current works too, and tests use it to have
        // changed cells read again.
        wxListEvent event(wxEVT_LIST_ITEM_FOCUSED, ID_SCREEN_LIST);
        event.SetEventObject(frame->lstScreens);
        event.SetIndex(index);
        frame->lstScreens->GetEventHandler()->ProcessEvent(event);
    }

    // The grdSki row of an element id.
    int RowOf(int id) const { return frame->elementTables.elementRow[static_cast<size_t>(id)]; }
    // An element's values start at column 2 of its row, so four values fill columns 2 to 5. The
    // element must be present in the skin, as an absent one has row -1.
    void SetCells(int id, std::initializer_list<const char*> values) {
        int col = 2;
        for (const char* value : values)
            frame->skinDocument.SetCell(RowOf(id), col++, value);
    }

    wxImage Preview() const { return frame->previewBitmap.ConvertToImage(); }

    // How many preview pixels inside the rectangle have exactly this colour.
    int CountColour(const PreviewRect& r, const wxColour& colour) const {
        // The bitmap is converted once, before the loops. The rectangle must lie inside the image,
        // because the pixel getters don't clip. Blended pixels at the edges of letters don't
        // count, since all three channels have to match.
        const wxImage image = Preview();
        int count = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                         image.GetBlue(x, y) == colour.Blue();
        return count;
    }

    // Members are destroyed in reverse order, so the folder outlasts the scripted dialogs.
    TempProgramFolder folder;
    ScopedScriptedDialogs dialogs;
    SkinEditorFrame* frame = nullptr;
};

TEST_F(ScreenPreviewTest, LoadFillsThePreviewStateFromTheSkin) {
    const PreviewState& s = frame->previewState;
    EXPECT_EQ(s.backgroundColour, (RgbColour{250, 240, 225}));
    // The arguments are the left, top, right and bottom edges, the same four numbers that the
    // position controls show for the title.
    EXPECT_EQ(s.title.rect, MakeRect(2, 22, 237, 46));
    EXPECT_EQ(s.title.alignment, 0);
    EXPECT_EQ(s.titleStyle.colours[0], (RgbColour{90, 20, 20}));
    EXPECT_EQ(s.titleStyle.colours[2], (RgbColour{200, 120, 120}));
    EXPECT_EQ(s.titleStyle.transparencies[2], 128);
    EXPECT_EQ(s.titleStyle.outlineCount, 2);
    EXPECT_TRUE(s.titleStyle.outlineOn);
    EXPECT_EQ(s.secondText.rect, MakeRect(2, 48, 237, 70));
    EXPECT_EQ(s.clockRect, MakeRect(75, 95, 164, 184));
    EXPECT_EQ(s.hourLength, 26);
    EXPECT_EQ(s.minuteLength, 38);
    EXPECT_EQ(s.hourShadowTransparency, 100);
    EXPECT_EQ(s.digitalClock.rect, MakeRect(140, 76, 237, 98));
    EXPECT_EQ(s.digitalClock.alignment, 16);
    // Softkey styles come from sub-rows of the structures 120 and 121.
    EXPECT_EQ(s.softkeyStyle[kNormal].colours[0], (RgbColour{255, 255, 255}));
    EXPECT_EQ(s.softkeyStyle[kAlternate].colours[0], (RgbColour{255, 240, 200}));
    EXPECT_EQ(s.softkeyStyle[kAlternate].colours[2], (RgbColour{90, 60, 60}));
    EXPECT_TRUE(s.softkeyStyle[kNormal].outlineOn);
    EXPECT_FALSE(s.softkeyStyle[kAlternate].outlineOn);
    EXPECT_EQ(s.leftSoftkeyText[kNormal].rect, MakeRect(2, 292, 98, 317));
    EXPECT_EQ(s.rightSoftkeyText[kAlternate].rect, MakeRect(142, 293, 238, 318));
    EXPECT_EQ(s.leftSoftkeyPicture[kNormal], MakeRect(0, 290, 99, 319));
    EXPECT_EQ(s.joyRight[kAlternate], MakeRect(128, 298, 135, 310));
    EXPECT_TRUE(frame->wallpaperLoaded);
    EXPECT_EQ(frame->wallpaperFile.GetFullName(), "e240_wall.jpg");
}

TEST_F(ScreenPreviewTest, AfterPrepareScreensTheCurrentScreensSlotsStay) {
    // The current screen is set directly, without a focus event, so the slots found below can only
    // come from PrepareScreens. It must leave those of the current screen in currentSlots,
    // whatever other screens it has gone through.
    frame->currentScreen = kTitleScreen;
    frame->PrepareScreens();
    const ScreenSlots& title = frame->screenSlots.Group(kTitleScreen + 1);
    EXPECT_EQ(frame->currentSlots[kSlotRectangle], title[kSlotRectangle]);
    EXPECT_EQ(frame->currentSlots[kSlotRectangle].row, RowOf(2));
    EXPECT_EQ(frame->currentSlots[kSlotRectangle].valueOffset, 1);
}

TEST_F(ScreenPreviewTest, PreviewShowsWallpaperAndTitleInItsColour) {
    const wxImage preview = Preview();
    // The size is asserted because the pixel reads below rely on it.
    ASSERT_EQ(preview.GetWidth(), 240);
    ASSERT_EQ(preview.GetHeight(), 320);
    // The wallpaper covers the background, frame included.
    wxImage wallpaper;
    ASSERT_TRUE(wallpaper.LoadFile(frame->wallpaperFile.GetFullPath()));
    // The points lie outside the title, the clocks and the softkeys, so the wallpaper alone
    // decides their colour. The first is the corner where the frame would show if there were no
    // wallpaper.
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(120, 250), wxPoint(230, 200)}) {
        EXPECT_EQ(preview.GetRed(p.x, p.y), wallpaper.GetRed(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(preview.GetBlue(p.x, p.y), wallpaper.GetBlue(p.x, p.y)) << p.x << "," << p.y;
    }
    // The title's ink is opaque, its first ring opaque white.
    EXPECT_GT(CountColour(frame->previewState.title.rect, wxColour(90, 20, 20)), 20);
    EXPECT_GT(CountColour(frame->previewState.title.rect, wxColour(255, 255, 255)), 20);
}

TEST_F(ScreenPreviewTest, WithoutWallpaperTheBackgroundColourAndBlackFrameShow) {
    // Clearing the flag is enough, as RefreshPreview draws from the present state and doesn't load
    // the wallpaper again.
    frame->wallpaperLoaded = false;
    frame->RefreshPreview();
    const wxImage preview = Preview();
    EXPECT_EQ(wxColour(preview.GetRed(0, 0), preview.GetGreen(0, 0), preview.GetBlue(0, 0)), *wxBLACK);
    // Column 239 is the last of 240, so this is the right side of the frame. The point after it
    // lies between the clock, which ends at row 184, and the softkeys, which start at 290.
    EXPECT_EQ(wxColour(preview.GetRed(239, 150), preview.GetGreen(239, 150), preview.GetBlue(239, 150)), *wxBLACK);
    EXPECT_EQ(wxColour(preview.GetRed(120, 230), preview.GetGreen(120, 230), preview.GetBlue(120, 230)),
              wxColour(250, 240, 225));
}

TEST_F(ScreenPreviewTest, BordersFollowTheirCheckBox) {
    const PreviewRect title = frame->previewState.title.rect;
    frame->borderColour = wxColour(255, 0, 255);
    frame->RefreshPreview();
    // The rectangle is one pixel high and so covers just the top edge of the title. Magenta must
    // be absent there before the box is ticked, or the second count would prove nothing.
    EXPECT_EQ(CountColour(PreviewRect{title.x, title.y, title.width, 1}, frame->borderColour), 0);
    // SetValue sends no event, so the preview has to be refreshed by hand.
    frame->chkUmrandung->SetValue(true);
    frame->RefreshPreview();
    EXPECT_GT(CountColour(PreviewRect{title.x, title.y, title.width, 1}, frame->borderColour), title.width / 2);
}

TEST_F(ScreenPreviewTest, FocusingTheTitleLoadsItsControls) {
    FocusScreen(kTitleScreen);
    EXPECT_EQ(frame->currentScreen, kTitleScreen);
    EXPECT_EQ(frame->txtObject->GetLabel(), frame->lstScreens->GetItemText(kTitleScreen));
    EXPECT_TRUE(frame->pnlTextProperties->IsShown());
    EXPECT_FALSE(frame->pnlWallpaper->IsShown());
    EXPECT_FALSE(frame->pnlClock->IsShown());
    EXPECT_TRUE(frame->pnlPosition->IsShown());
    EXPECT_EQ(frame->btnColor->GetBackgroundColour(), wxColour(90, 20, 20));
    EXPECT_EQ(frame->btnColorOut2->GetBackgroundColour(), wxColour(200, 120, 120));
    EXPECT_EQ(frame->spnOutline2Transparency->GetValue(), 128);
    EXPECT_EQ(frame->spnOutlineCount->GetValue(), 2);
    // This is how the title's alignment value 0 appears in the list.
    EXPECT_EQ(frame->cboxAlign->GetValue(), "Zentriert");
    EXPECT_TRUE(frame->chkOutline->GetValue());
    EXPECT_TRUE(frame->chkOutline->IsEnabled());
    EXPECT_FALSE(frame->chkUnderline->GetValue());
    EXPECT_EQ(frame->spnPositionLeft->GetValue(), 2);
    EXPECT_EQ(frame->spnPositionTop->GetValue(), 22);
    EXPECT_EQ(frame->spnPositionRight->GetValue(), 237);
    EXPECT_EQ(frame->spnPositionBottom->GetValue(), 46);
    // Both edges belong to the rectangle: the width is 237 - 2 + 1 = 236 and the height 46 - 22 +
    // 1 = 25.
    EXPECT_EQ(frame->spnPositionWidth->GetValue(), 236);
    EXPECT_EQ(frame->spnPositionHeight->GetValue(), 25);
    // Loading the controls must leave this flag set again.
    EXPECT_TRUE(frame->controlsReady);
}

TEST_F(ScreenPreviewTest, PresentSlotsShowTheirControlsAndAbsentOnesHide) {
    FocusScreen(kBackgroundScreen);
    EXPECT_TRUE(frame->pnlTextProperties->IsShown());
    EXPECT_TRUE(frame->btnColor->IsShown());
    EXPECT_TRUE(frame->stFarbe->IsShown());
    EXPECT_EQ(frame->btnColor->GetBackgroundColour(), wxColour(250, 240, 225));
    // The casts give the list one element type. IsShown tells a control's own state, so these are
    // hidden one by one while their panel stays visible.
    for (wxWindow* hidden : {static_cast<wxWindow*>(frame->btnColorOut1), static_cast<wxWindow*>(frame->btnColorOut2),
                             static_cast<wxWindow*>(frame->spnOutlineCount), static_cast<wxWindow*>(frame->cboxAlign),
                             static_cast<wxWindow*>(frame->chkUnderline), static_cast<wxWindow*>(frame->chkOutline),
                             static_cast<wxWindow*>(frame->pnlPosition)})
        EXPECT_FALSE(hidden->IsShown()) << hidden->GetName();
    EXPECT_FALSE(frame->chkOutline->IsEnabled());
}

TEST_F(ScreenPreviewTest, ClockScreenShowsTheClockPanelAndHandLengths) {
    FocusScreen(kAnalogClockScreen);
    EXPECT_TRUE(frame->pnlClock->IsShown());
    EXPECT_FALSE(frame->pnlTextProperties->IsShown());
    EXPECT_FALSE(frame->pnlWallpaper->IsShown());
    EXPECT_EQ(frame->spnHourHandLength->GetValue(), 26);
    EXPECT_EQ(frame->spnMinuteHandLength->GetValue(), 38);
    EXPECT_EQ(frame->btnClockMClr->GetBackgroundColour(), wxColour(0, 90, 200));
    EXPECT_EQ(frame->spnMinuteShadowTransparency->GetValue(), 100);
    // The clock runs from column 75 to 164, both included, which makes 90.
    EXPECT_EQ(frame->spnPositionWidth->GetValue(), 90);
}

TEST_F(ScreenPreviewTest, SeparatorHidesAllFourPanels) {
    // The title shows the text and position panels first, so the separator really has something to
    // hide.
    FocusScreen(kTitleScreen);
    FocusScreen(kFirstSeparator);
    for (wxPanel* panel : {frame->pnlTextProperties, frame->pnlWallpaper, frame->pnlClock, frame->pnlPosition})
        EXPECT_FALSE(panel->IsShown()) << panel->GetId();
}

TEST_F(ScreenPreviewTest, ScreenWithoutSlotsHidesEveryPropertyControl) {
    // Screen 35 of the list (group 36, a menu line) shows a colour and a
    // rectangle that is a sub-row of structure 1019; a skin lacking both
    // leaves it without slots.
    frame->elementTables.elementRow[147] = -1;
    // A row of -1 marks an element the skin doesn't have. The slot table was built from the old
    // rows, so it must be built again before the screen is focused.
    frame->elementTables.elementRow[1019] = -1;
    frame->BuildScreenSlotTable();
    FocusScreen(35);
    EXPECT_TRUE(frame->pnlTextProperties->IsShown());
    for (wxWindow* hidden : {static_cast<wxWindow*>(frame->btnColor), static_cast<wxWindow*>(frame->spinTranparenz),
                             static_cast<wxWindow*>(frame->btnColorOut1), static_cast<wxWindow*>(frame->cboxAlign),
                             static_cast<wxWindow*>(frame->chkOutline), static_cast<wxWindow*>(frame->pnlPosition)})
        EXPECT_FALSE(hidden->IsShown()) << hidden->GetName();
}

TEST_F(ScreenPreviewTest, WallpaperScreenShowsPathNameAndFolder) {
    // Setup already selected the wallpaper screen, so the test leaves it and comes back.
    FocusScreen(kTitleScreen);
    FocusScreen(kWallpaperScreen);
    EXPECT_TRUE(frame->pnlWallpaper->IsShown());
    EXPECT_FALSE(frame->pnlTextProperties->IsShown());
    EXPECT_FALSE(frame->pnlPosition->IsShown());
    EXPECT_EQ(frame->edtWallPhone->GetValue(), "/a/mobile/picture/e240_wall.jpg");
    EXPECT_EQ(frame->edtWallLocal->GetValue(), "e240_wall.jpg");
    EXPECT_TRUE(frame->radioPictureDir->GetValue());
    EXPECT_FALSE(frame->radioSkinDir->GetValue());
    EXPECT_FALSE(frame->radioSharedDir->GetValue());
}

TEST_F(ScreenPreviewTest, WallpaperOnAnotherPartitionShowsTheConfiguredOne) {
    // The cell names partition /c/, but the control must show the path with the frame's own
    // partition: /c/mobile/picture/ becomes /a/mobile/picture/. The folder radio is still found.
    SetCells(1015, {"/c/mobile/picture/e240_wall.jpg"});
    FocusScreen(kWallpaperScreen);
    EXPECT_EQ(frame->partition, "/a/");
    EXPECT_EQ(frame->edtWallPhone->GetValue(), "/a/mobile/picture/e240_wall.jpg");
    EXPECT_TRUE(frame->radioPictureDir->GetValue());

    SetCells(1015, {"/motorola/shared/picture/e240_wall.jpg"});
    FocusScreen(kWallpaperScreen);
    EXPECT_TRUE(frame->radioSharedDir->GetValue());
    EXPECT_FALSE(frame->radioPictureDir->GetValue());

    SetCells(1015, {"/a/mobile/skins/Moto/e240_wall.jpg"});
    FocusScreen(kWallpaperScreen);
    EXPECT_TRUE(frame->radioSkinDir->GetValue());
}

// A wallpaper outside the three standard folders checks none of their
// radios, whichever of them was checked before.
TEST_F(ScreenPreviewTest, WallpaperOutsideTheStandardFoldersChecksNoFolderRadio) {
    // The order of the steps matters. Each path that matches no folder follows one that checked a
    // radio or another that matches none, so a radio left over from the step before would be
    // noticed. Picture, skin and shared folder each get such a successor.
    const struct {
        const char* path;
        bool picture;
        bool skin;
        bool shared;
    } steps[] = {
        {"/a/mobile/picture/e240_wall.jpg", true, false, false},
        {"/a/elsewhere/e240_wall.jpg", false, false, false},
        {"/a/mobile/skins/Moto/e240_wall.jpg", false, true, false},
        {"e240_wall.jpg", false, false, false},
        {"/motorola/shared/picture/e240_wall.jpg", false, false, true},
        {"", false, false, false},
        {"/a/mobile/picture/e240_wall.jpg", true, false, false},
    };
    for (const auto& step : steps) {
        SetCells(1015, {step.path});
        FocusScreen(kWallpaperScreen);
        EXPECT_EQ(frame->radioPictureDir->GetValue(), step.picture) << step.path;
        EXPECT_EQ(frame->radioSkinDir->GetValue(), step.skin) << step.path;
        EXPECT_EQ(frame->radioSharedDir->GetValue(), step.shared) << step.path;
        EXPECT_FALSE(frame->radioNoStandardDir->IsShown());
    }
}

TEST_F(ScreenPreviewTest, StoreWallpaperPhonePathWritesTheSlotsCell) {
    FocusScreen(kWallpaperScreen);
    // ChangeValue sends no text event, so the cell is written by the explicit call below and not
    // by a handler.
    frame->edtWallPhone->ChangeValue("/a/mobile/picture/other.jpg");
    frame->StoreWallpaperPhonePath();
    EXPECT_EQ(frame->skinDocument.GetCell(RowOf(1015), 2), "/a/mobile/picture/other.jpg");
}

TEST_F(ScreenPreviewTest, WallpaperNamesThatAreNoPlainFileAreNotRead) {
    const std::string skinFolder(frame->skinFile.GetPath().fn_str());
    // The folder sub really exists next to the skin, so the last path names something that is
    // there but is no file.
    fs::create_directories(skinFolder + "/sub");
    for (const char* path :
         {"/a/mobile/picture/..", "/a/mobile/picture/", "/a/x\\..\\e240_wall.jpg", "/a/mobile/picture/sub"}) {
        SetCells(1015, {path});
        // A cleared file name rules out that the old wallpaper is kept because its name matches.
        // The flag starts as true, so finding it false shows that PrepareScreens reset it.
        frame->wallpaperFile.Clear();
        frame->wallpaperLoaded = true;
        frame->PrepareScreens();
        EXPECT_FALSE(frame->wallpaperLoaded) << path;
    }
}

TEST_F(ScreenPreviewTest, MissingWallpaperClearsItAndTheSameNameIsNotReadAgain) {
    SetCells(1015, {"/a/mobile/picture/missing.jpg"});
    frame->PrepareScreens();
    EXPECT_FALSE(frame->wallpaperLoaded);

    // Named again, the wallpaper that went missing is read again.
    SetCells(1015, {"/a/mobile/picture/e240_wall.jpg"});
    frame->PrepareScreens();
    ASSERT_TRUE(frame->wallpaperLoaded);

    // A wallpaper of the same name chosen elsewhere keeps showing.
    const wxString elsewhere = folder.File("e240_wall.jpg");
    // Only the bare name equals the one in the cell. Had PrepareScreens looked the file up again,
    // the full path would no longer be the one set here.
    frame->wallpaperFile = wxFileName(elsewhere);
    frame->wallpaperLoaded = true;
    frame->PrepareScreens();
    EXPECT_EQ(frame->wallpaperFile.GetFullPath(), elsewhere);
}

TEST_F(ScreenPreviewTest, EditedTitleColourReachesThePreview) {
    // The first three values are red, green and blue. The current screen is still the wallpaper,
    // so the edit has to reach the title through its row.
    SetCells(101, {"0", "0", "255", "0"});
    frame->SelectScreenOfRow(RowOf(101));
    EXPECT_EQ(frame->previewState.titleStyle.colours[0], (RgbColour{0, 0, 255}));
    EXPECT_GT(CountColour(frame->previewState.title.rect, wxColour(0, 0, 255)), 20);
    // None of the old ink may remain, which shows that the preview was drawn afresh and not
    // painted over.
    EXPECT_EQ(CountColour(frame->previewState.title.rect, wxColour(90, 20, 20)), 0);
    EXPECT_TRUE(frame->propertiesShowHide);
}

TEST_F(ScreenPreviewTest, EditOfAScreenBeyondThePreviewReloadsOnlyWhenItIsCurrent) {
    const PreviewRect title = frame->previewState.title.rect;
    // The first sub-row of structure 1019, a rectangle, is shown by screen
    // 35 only.
    const int row = RowOf(1019) + 1;
    // SetCells doesn't fit here: it looks up an element's row and starts at column 2, while the
    // values of a sub-row start at column 1.
    const auto setRect = [this, row](std::initializer_list<const char*> values) {
        int col = 1;
        for (const char* value : values)
            frame->skinDocument.SetCell(row, col++, value);
    };
    setRect({"5", "6", "7", "8"});
    frame->SelectScreenOfRow(row);
    // The wallpaper screen is current, so the controls must not take over the edited rectangle.
    EXPECT_NE(frame->spnPositionLeft->GetValue(), 5);

    FocusScreen(kMenuLineScreen);
    EXPECT_EQ(frame->spnPositionLeft->GetValue(), 5);
    setRect({"15", "16", "27", "28"});
    frame->SelectScreenOfRow(row);
    EXPECT_EQ(frame->spnPositionLeft->GetValue(), 15);
    // The width follows from the new edges, 27 - 15 + 1 = 13, and the title's rectangle stays as
    // it was.
    EXPECT_EQ(frame->spnPositionWidth->GetValue(), 13);
    EXPECT_EQ(frame->previewState.title.rect, title);
    EXPECT_TRUE(frame->propertiesShowHide);
}

TEST_F(ScreenPreviewTest, RefreshCurrentScreenRereadsItIntoThePreview) {
    FocusScreen(kTitleScreen);
    SetCells(2, {"10", "100", "200", "140"});
    // The preview state is a copy of the skin's values and keeps the old rectangle until the
    // refresh.
    EXPECT_EQ(frame->previewState.title.rect, MakeRect(2, 22, 237, 46));
    frame->RefreshCurrentScreen();
    EXPECT_EQ(frame->previewState.title.rect, MakeRect(10, 100, 200, 140));
    EXPECT_GT(CountColour(frame->previewState.title.rect, wxColour(90, 20, 20)), 20);
}

TEST_F(ScreenPreviewTest, ScreenshotsAreNumberedAndGapsReused) {
    const std::string shots = folder.File("ScreenShots/");
    fs::create_directories(shots);
    // RefreshPreview saves a picture while screenshotRequest is set and doesn't clear the flag
    // itself, so the lambda resets it. Otherwise the plain refresh at the end of the test would
    // save one more.
    const auto shoot = [this] {
        frame->screenshotRequest = true;
        frame->RefreshPreview();
        frame->screenshotRequest = false;
        return std::string(frame->lastScreenshot.fn_str());
    };
    EXPECT_EQ(shoot(), shots + "Moto.jpg");
    EXPECT_EQ(shoot(), shots + "Moto1.jpg");
    EXPECT_EQ(shoot(), shots + "Moto2.jpg");
    // With Moto1.jpg gone, the next shot takes the lowest free number, 1, and not 3.
    fs::remove(shots + "Moto1.jpg");
    EXPECT_EQ(shoot(), shots + "Moto1.jpg");

    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(shots + "Moto.jpg", wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(saved.GetWidth(), 240);
    EXPECT_EQ(saved.GetHeight(), 320);

    // Without a request nothing is saved; Moto3.jpg would be the next free name.
    frame->RefreshPreview();
    EXPECT_FALSE(fs::exists(shots + "Moto3.jpg"));
}

TEST_F(ScreenPreviewTest, ScreenshotQualityFollowsTheSlider) {
    const std::string shots = folder.File("ScreenShots/");
    fs::create_directories(shots);
    // The flag stays set for both refreshes, so they save Moto.jpg at quality 100 and Moto1.jpg at
    // quality 5. The picture is the same, so the difference in size comes from the slider.
    frame->screenshotRequest = true;
    frame->sldQuali->SetValue(100);
    frame->RefreshPreview();
    frame->sldQuali->SetValue(5);
    frame->RefreshPreview();
    EXPECT_GT(fs::file_size(shots + "Moto.jpg"), 2 * fs::file_size(shots + "Moto1.jpg"));
}

TEST_F(ScreenPreviewTest, FailedScreenshotLeavesNoPath) {
    // Without its folder the file can't be written, and RefreshPreview is expected not to create
    // the folder. The path must then be empty, so that it never names a picture that wasn't saved.
    fs::remove_all(folder.File("ScreenShots"));
    frame->screenshotRequest = true;
    frame->RefreshPreview();
    EXPECT_TRUE(frame->lastScreenshot.empty());
}

TEST_F(ScreenPreviewTest, AnotherModelRendersAtItsScreenSize) {
    // Changing the model takes the same steps as the fixture's setup. Slots and preview state
    // still belong to the old skin until they have been run.
    ASSERT_TRUE(frame->SelectMobileModel(frame->modelNames.Index("V176 (176x220)"), false));
    ASSERT_TRUE(frame->OpenSkinTemplate("", false));
    frame->PrepareLoadedSkin();
    frame->BuildScreenSlotTable();
    frame->PrepareScreens();
    frame->RefreshPreview();
    EXPECT_EQ(frame->previewBitmap.GetWidth(), 176);
    EXPECT_EQ(frame->previewBitmap.GetHeight(), 220);
    EXPECT_EQ(frame->wallpaperFile.GetFullName(), "v176_wall.jpg");
    const PreviewRect title = frame->previewState.title.rect;
    EXPECT_GT(title.width, 0);
    // The sum is the first column past the title, so it may equal the screen width. This also
    // keeps the pixel count below inside the bitmap.
    EXPECT_LE(title.x + title.width, 176);
    const RgbColour ink = frame->previewState.titleStyle.colours[0];
    EXPECT_GT(CountColour(title, wxColour(ink.red, ink.green, ink.blue)), 10);
}

TEST_F(ScreenPreviewTest, ThePreviewPanelPaintsTheBitmap) {
    frame->wallpaperLoaded = false;
    frame->RefreshPreview();
    // The other tests read the bitmap in memory, but this one needs the window on the display.
    frame->Show();
    frame->Raise();
    const wxImage preview = Preview();
    // Gives the share of equal pixels in whole tenths, rounded down: 95 of 100 gives 9, 89 gives
    // 8. Every third pixel in both directions is compared, within the area both images have, and
    // an empty image gives 0 instead of a division by zero.
    const auto sameShare = [&](const wxImage& shown) {
        int same = 0, all = 0;
        for (int y = 0; y < std::min(shown.GetHeight(), preview.GetHeight()); y += 3)
            for (int x = 0; x < std::min(shown.GetWidth(), preview.GetWidth()); x += 3, ++all)
                same += shown.GetRed(x, y) == preview.GetRed(x, y) && shown.GetGreen(x, y) == preview.GetGreen(x, y) &&
                        shown.GetBlue(x, y) == preview.GetBlue(x, y);
        return all ? same * 10 / all : 0;
    };
    // What the screen shows where the panel is, read back from the display.
    const wxImage shown = ShownPixels(frame->pnlPreview, [&](const wxImage& image) { return sameShare(image) >= 9; });
    EXPECT_GE(sameShare(shown), 9);
}

}  // namespace
