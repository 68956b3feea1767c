/*
 * Works the editor's screen property controls by simulated clicks, typing and button presses, then
 * compares the control, the cell in the skin document and the rendered preview. A base fixture
 * starts the editor. One fixture derived from it chooses wallpapers and another reads and writes a
 * screen's slots. Scripted answers have to be in place before the press that uses them, and the
 * list of dialog requests grows until a test clears it. Tests that touch slots focus a screen
 * first, because slots are looked up for the current screen.
 */
#include "compact_spin_ctrl.h"
#include "real_dialog_answerer.h"
#include "sample_skin_editor.h"

#include "editor_settings.h"
#include "hostile_pictures.h"
#include "skin_document.h"
#include "skin_test_support.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kWallpaperScreen = 0;
// An id that RowOf turns into a row, not a row number itself.
constexpr int kWallpaperPathId = 1015;

class ScreenProperties : public SampleSkinEditor {
protected:
    // Starting here means the frame exists before a derived fixture's constructor body or a test
    // uses it.
    ScreenProperties() { Start(); }

    // Reads the document rather than the text box, so a path that is only displayed does not pass
    // for one that was stored.
    std::string WallpaperCell() const { return frame->skinDocument.GetCell(RowOf(kWallpaperPathId), 2); }
};

TEST_F(ScreenProperties, WallpaperFolderRadiosWriteThePhonePathBack)
{
    FocusScreen(kWallpaperScreen);
    ASSERT_EQ(frame->edtWallLocal->GetValue(), "e240_wall.jpg");
    struct Case {
        wxRadioButton* radio;
        const char* partition;
        const char* path;
    };
    // The skin folder comes up with both partitions, which shows that its prefix follows
    // frame->partition, while the shared folder's path has no partition in it. No radio follows
    // itself in the list, so each click moves the selection.
    for (const Case& c : {Case{frame->radioSkinDir, "/a/", "/a/mobile/skins/Moto/e240_wall.jpg"},
                          Case{frame->radioSharedDir, "/a/", "/motorola/shared/picture/e240_wall.jpg"},
                          Case{frame->radioPictureDir, "/c/", "/c/mobile/picture/e240_wall.jpg"},
                          Case{frame->radioSkinDir, "/c/", "/c/mobile/skins/Moto/e240_wall.jpg"}}) {
        // Has to be set before the click, because the click builds the path from it.
        frame->partition = c.partition;
        Click(c.radio);
        EXPECT_EQ(frame->edtWallPhone->GetValue(), c.path);
        EXPECT_EQ(WallpaperCell(), c.path);
        EXPECT_TRUE(c.radio->GetValue()) << c.path;
    }
}

TEST_F(ScreenProperties, AnEditedPhonePathIsStoredAndPicksItsRadio)
{
    FocusScreen(kWallpaperScreen);
    // ChangeValue, unlike SetValue, sends no text event, so the edit takes effect through the Type
    // call that follows.
    frame->edtWallPhone->ChangeValue("/motorola/shared/picture/w.jpg");
    Type(frame->edtWallPhone);
    EXPECT_EQ(WallpaperCell(), "/motorola/shared/picture/w.jpg");
    EXPECT_TRUE(frame->radioSharedDir->GetValue());

    // This folder belongs to none of the three radios, so even the one picked by the previous path
    // has to go off.
    frame->edtWallPhone->ChangeValue("/a/other/w.jpg");
    Type(frame->edtWallPhone);
    EXPECT_EQ(WallpaperCell(), "/a/other/w.jpg");
    EXPECT_FALSE(frame->radioSharedDir->GetValue());
    EXPECT_FALSE(frame->radioSkinDir->GetValue());
    EXPECT_FALSE(frame->radioPictureDir->GetValue());
}

class WallpaperChooser : public ScreenProperties {
protected:
    WallpaperChooser() { FocusScreen(kWallpaperScreen); }

    // A picture of one colour, written where the user picks it.
    wxString Picture(const std::string& name, const std::string& bytes)
    {
        // The pictures folder is apart from the skin folder, so a fitted copy with the same name
        // can be told from the chosen file.
        const std::string path = folder.File("pictures/" + name);
        WriteFileBytes(path, bytes);
        return wxString::FromUTF8(path);
    }
    // A picture of one colour in a format only wx writes.
    wxString Picture(const std::string& name, wxBitmapType type, const wxColour& colour)
    {
        // 100 x 100 is not the screen's 240 x 320, so choosing this picture on the wallpaper
        // screen raises the resize question.
        wxImage picture(100, 100);
        picture.SetRGB(wxRect(0, 0, 100, 100), colour.Red(), colour.Green(), colour.Blue());
        // SaveFile does not create missing folders.
        fs::create_directories(folder.File("pictures"));
        const wxString path = wxString::FromUTF8(folder.File("pictures/" + name));
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a function returning wxString.
        EXPECT_TRUE(picture.SaveFile(path, type));
        return path;
    }
    void Choose(const wxString& path)
    {
        // Queues only the chooser's answer. A test that expects the resize question sets
        // messageAnswers before calling this.
        dialogs.fileAnswers = {{path}};
        Press(frame->btnWall);
    }
    // The preview's pixel in the middle of the screen, where only the
    // wallpaper is drawn.
    wxColour Middle() const
    {
        const wxImage preview = Preview();
        return wxColour(preview.GetRed(120, 260), preview.GetGreen(120, 260), preview.GetBlue(120, 260));
    }
    // The path ends in a separator, so callers append a file name directly.
    std::string SkinFolder() const { return std::string(frame->skinFile.GetPath(wxPATH_GET_SEPARATOR).utf8_str()); }
};

// JPEG compression shifts colours a little, so each channel may be off by up to 7: an expected red
// of 0x20 (32) accepts 25 to 39.
bool Near(const wxColour& a, const wxColour& b)
{
    return std::abs(a.Red() - b.Red()) < 8 && std::abs(a.Green() - b.Green()) < 8 && std::abs(a.Blue() - b.Blue()) < 8;
}

TEST_F(WallpaperChooser, AWallpaperOfTheScreensSizeIsShownWithoutAQuestion)
{
    // The space in the name has to survive unchanged into the text boxes and the document. The
    // colour 0x20A040 is red 0x20, green 0xA0 and blue 0x40, as checked below.
    const wxString chosen = Picture("wide wall.jpg", MakePicture(false, 240, 320, 0x20A040));
    Choose(chosen);
    ASSERT_EQ(dialogs.requests.size(), 1u);  // the chooser only
    EXPECT_EQ(frame->wallpaperFile.GetFullPath(), chosen);
    EXPECT_EQ(frame->edtWallLocal->GetValue(), "wide wall.jpg");
    EXPECT_EQ(frame->edtWallPhone->GetValue(), "/a/mobile/picture/wide wall.jpg");
    EXPECT_EQ(WallpaperCell(), "/a/mobile/picture/wide wall.jpg");
    EXPECT_TRUE(Near(Middle(), wxColour(0x20, 0xA0, 0x40)));
    // Despite its name, lastSkiFile also takes the path of a chosen picture.
    EXPECT_EQ(frame->lastSkiFile.GetFullPath(), chosen);
}

TEST_F(WallpaperChooser, AnotherSizeIsFittedIntoTheSkinFolderWhenTheUserSaysSo)
{
    struct Case {
        const char* name;
        bool gif;
    };
    for (const Case& c : {Case{"small.jpg", false}, Case{"small.gif", true}}) {
        const wxString chosen = Picture(c.name, MakePicture(c.gif, 176, 220, 0x3050C0));
        // With No the chosen file is used where it lies and nothing is written to the skin folder.
        // The second round repeats the choice with Yes.
        dialogs.messageAnswers = {wxNO};
        Choose(chosen);
        ASSERT_EQ(dialogs.requests.size(), 2u) << c.name;
        EXPECT_EQ(dialogs.requests[1].caption, "Resize wallpaper?");
        EXPECT_EQ(frame->wallpaperFile.GetFullPath(), chosen);
        EXPECT_FALSE(fs::exists(SkinFolder() + c.name));

        dialogs.requests.clear();
        dialogs.messageAnswers = {wxYES};
        Choose(chosen);
        const std::string fitted = SkinFolder() + c.name;
        EXPECT_EQ(frame->wallpaperFile.GetFullPath(), wxString::FromUTF8(fitted));
        // Loads the file from disk, so the size checked is that of the written copy and not of a
        // picture in memory.
        EXPECT_EQ(wxImage(wxString::FromUTF8(fitted)).GetSize(), wxSize(240, 320)) << c.name;
        EXPECT_TRUE(Near(Middle(), wxColour(0x30, 0x50, 0xC0))) << c.name;
        // The next case asserts exactly two requests, so those of this one must not be left in the
        // list.
        dialogs.requests.clear();
    }
}

TEST_F(WallpaperChooser, ABitmapIsFittedAsJpegDataUnderItsOwnName)
{
    dialogs.messageAnswers = {wxYES};
    Choose(Picture("wall.bmp", wxBITMAP_TYPE_BMP, wxColour(200, 30, 30)));
    const std::string fitted = SkinFolder() + "wall.bmp";
    // These three bytes open a JPEG file, so the data is JPEG although the name still ends in
    // .bmp. wxImage detects the format from the content, which is why the next check can load it.
    EXPECT_EQ(ReadFileBytes(fitted).substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(wxImage(wxString::FromUTF8(fitted)).GetSize(), wxSize(240, 320));
    EXPECT_TRUE(Near(Middle(), wxColour(200, 30, 30)));
}

TEST_F(WallpaperChooser, WhatIsNoPictureChangesNothing)
{
    const wxImage before = Preview();
    Choose(Picture("notes.jpg", "this is text"));
    // The chooser and the error message: the resize question is not reached.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].caption, "Not a picture!");
    EXPECT_EQ(frame->edtWallLocal->GetValue(), "e240_wall.jpg");
    EXPECT_EQ(WallpaperCell(), "/a/mobile/picture/e240_wall.jpg");
    // Three bytes per pixel make 230400 bytes. The temporary returned by Preview() lives until the
    // end of the full expression, so its data stays valid during the comparison.
    EXPECT_TRUE(std::equal(before.GetData(), before.GetData() + 240 * 320 * 3, Preview().GetData()));

    // A picture whose header claims more than any wallpaper is not read.
    dialogs.requests.clear();
    // Decoded at three bytes per pixel, 60000 x 60000 would take 10.8 billion bytes, so the
    // refusal has to rest on the size given in the header.
    Choose(Picture("huge.jpg", ClaimingJpeg(60000, 60000)));
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].caption, "Not a picture!");
    EXPECT_TRUE(dialogs.requests[1].text.StartsWith("The picture huge.jpg is not read: it is 60000 x 60000 pixels"))
        << dialogs.requests[1].text;
    EXPECT_EQ(frame->edtWallLocal->GetValue(), "e240_wall.jpg");
}

TEST_F(WallpaperChooser, APictureThatCannotBeFittedIsShownAsItIsAndTheUserIsTold)
{
    const wxString chosen = Picture("wall.png", wxBITMAP_TYPE_PNG, wxColour(10, 200, 10));
    dialogs.messageAnswers = {wxYES};
    Choose(chosen);
    // The chooser, the resize question answered with Yes, and the message that fitting failed. The
    // choice still stands, with the picture at its own 100 x 100.
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[2].caption, "Wallpaper not resized!");
    EXPECT_FALSE(fs::exists(SkinFolder() + "wall.png"));
    EXPECT_EQ(frame->wallpaperFile.GetFullPath(), chosen);
    EXPECT_TRUE(frame->wallpaperLoaded);
    EXPECT_EQ(frame->wallpaperPicture.GetSize(), wxSize(100, 100));
}

TEST_F(WallpaperChooser, OnAnotherScreenOnlyThePhonePathChanges)
{
    // Replaces the wallpaper screen focused by the fixture's constructor.
    FocusScreen(1);
    const wxImage before = Preview();
    const wxFileName wallpaper = frame->wallpaperFile;
    Choose(Picture("other.jpg", MakePicture(false, 176, 220)));
    // On the wallpaper screen a 176 x 220 picture would raise the resize question. Here the
    // chooser is the only dialog.
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(frame->edtWallLocal->GetValue(), "other.jpg");
    EXPECT_EQ(frame->wallpaperFile, wallpaper);
    EXPECT_TRUE(std::equal(before.GetData(), before.GetData() + 240 * 320 * 3, Preview().GetData()));
}

TEST_F(WallpaperChooser, CancelChangesNothing)
{
    // Pressed directly instead of through Choose, so no file answer is queued and the chooser
    // counts as cancelled.
    Press(frame->btnWall);
    EXPECT_EQ(frame->edtWallLocal->GetValue(), "e240_wall.jpg");
    EXPECT_EQ(WallpaperCell(), "/a/mobile/picture/e240_wall.jpg");
}

// The real file chooser and boxes, answered as a person at the screen would.
TEST_F(WallpaperChooser, RealChooserAndQuestionsFitTheWallpaperOrSayWhyNot)
{
    // Without the scripted dialogs the editor opens real ones, so the checks below use
    // answerer.shown and not dialogs.requests.
    SetDialogs(nullptr);
    RealDialogAnswerer answerer;
    const wxString small = Picture("small.jpg", MakePicture(false, 176, 220, 0x3050C0));
    // Answers are queued in the order the dialogs appear, and before the press that opens them.
    answerer.Queue(RealDialogAnswerer::ChooseFile(small));
    answerer.Queue(wxID_YES);
    Press(frame->btnWall);
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[0].title, "Select Picture");
    EXPECT_EQ(answerer.shown[1].title, "Resize wallpaper?");
    EXPECT_EQ(wxImage(frame->wallpaperFile.GetFullPath()).GetSize(), wxSize(240, 320));

    answerer.Queue(RealDialogAnswerer::ChooseFile(Picture("notes.gif", "text")));
    answerer.Queue(wxID_OK);
    Press(frame->btnWall);
    // The list keeps the first round's two dialogs, so this round's are at indexes 2 and 3.
    ASSERT_EQ(answerer.shown.size(), 4u);
    EXPECT_EQ(answerer.shown[3].title, "Not a picture!");
    EXPECT_EQ(frame->edtWallLocal->GetValue(), "small.jpg");
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    // The size is compared first, so that std::equal does not run past the end of a smaller b.
    // Only the RGB data is compared, not an alpha channel.
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

TEST_F(ScreenProperties, EveryPreviewOptionRedrawsThePreview)
{
    for (wxCheckBox* option : {frame->chkUmrandung, frame->chkLayout, frame->chkClock, frame->chkShowSoftkeys,
                               frame->chkJoyUp, frame->chkJoyDown, frame->chkJoyLeft, frame->chkJoyRight,
                               frame->chkSoftLeft, frame->chkSoftMiddle, frame->chkSoftRight}) {
        const wxImage before = Preview();
        const bool state = option->GetValue();
        // Flipping the current state works whatever the option's default is. Setting it back
        // afterwards has to restore the same pixels and leaves the next option an unchanged start.
        Click(option, !state);
        EXPECT_FALSE(SamePixels(Preview(), before)) << option->GetName();
        Click(option, state);
        EXPECT_TRUE(SamePixels(Preview(), before)) << option->GetName();
    }
}

TEST_F(ScreenProperties, HiddenSoftkeysDisableTheJoystickStates)
{
    Click(frame->chkShowSoftkeys, false);
    for (wxCheckBox* joystick : {frame->chkJoyUp, frame->chkJoyDown, frame->chkJoyLeft, frame->chkJoyRight})
        EXPECT_FALSE(joystick->IsEnabled()) << joystick->GetName();
    Click(frame->chkShowSoftkeys, true);
    for (wxCheckBox* joystick : {frame->chkJoyUp, frame->chkJoyDown, frame->chkJoyLeft, frame->chkJoyRight})
        EXPECT_TRUE(joystick->IsEnabled()) << joystick->GetName();
}

TEST_F(ScreenProperties, SoftkeyStatesShowTheAlternatePictures)
{
    const auto shown = [this](const char* file) {
        // The expected picture goes through wxBitmap and back, as the editor's own does, so that
        // the conversion itself cannot cause a difference.
        return wxBitmap(wxImage(frame->workingFolder + file)).ConvertToImage();
    };
    // If both files looked the same, the checks below would pass without the switch doing
    // anything.
    ASSERT_FALSE(SamePixels(shown("632.gif"), shown("633.gif")));
    Click(frame->chkSoftMiddle, true);
    EXPECT_TRUE(SamePixels(frame->picture632.ConvertToImage(), shown("633.gif")));
    Click(frame->chkSoftMiddle, false);
    EXPECT_TRUE(SamePixels(frame->picture632.ConvertToImage(), shown("632.gif")));
}

TEST_F(ScreenProperties, TheClockTimeRedrawsThePreview)
{
    for (CompactSpinCtrl* spin : {frame->spnClockHours, frame->spnClockMinutes}) {
        const wxImage before = Preview();
        // Takes 5, or 7 if the spin already holds 5, so the time really changes.
        spin->SetValue(spin->GetValue() == 5 ? 7 : 5);
        Type(spin);
        EXPECT_FALSE(SamePixels(Preview(), before)) << spin->GetId();
    }
}

constexpr int kTitleScreen = 2;
constexpr int kAnalogClockScreen = 4;

class PropertyPanels : public ScreenProperties {
protected:
    // The current screen's slot's value k (1 to 4) as grdSki holds it.
    std::string SlotValue(int slot, int k) const
    {
        // k counts from 1, so a slot's first value is one column after valueOffset. In a colour
        // slot 1 to 3 are red, green and blue, and 4 is the transparency.
        const SlotRef& ref = frame->currentSlots[static_cast<size_t>(slot)];
        return frame->skinDocument.GetCell(ref.row, ref.valueOffset + k);
    }
    // Sets a spin as a person types into it.
    void TypeInto(CompactSpinCtrl* spin, int value)
    {
        spin->SetValue(value);
        Type(spin);
    }
};

TEST_F(PropertyPanels, EverySpinWritesItsSlotAndRedrawsThePreview)
{
    struct Case {
        int screen;
        CompactSpinCtrl* spin;
        int slot;
        // 4 for a transparency, 1 for a slot holding a single number.
        int k;
        bool drawn;  // the renderer uses the value
    };
    const Case cases[] = {
        {kTitleScreen, frame->spinTranparenz, kSlotTextColour, 4, true},
        {kTitleScreen, frame->spnOutline1Transparency, kSlotOutlineColour1, 4, true},
        {kTitleScreen, frame->spnOutline2Transparency, kSlotOutlineColour2, 4, true},
        {kTitleScreen, frame->spnOutlineCount, kSlotOutlineCount, 1, true},
        {kAnalogClockScreen, frame->spnHourColourTransparency, kSlotHourColour, 4, false},
        {kAnalogClockScreen, frame->spnHourShadowTransparency, kSlotHourShadow, 4, false},
        {kAnalogClockScreen, frame->spnMinuteColourTransparency, kSlotMinuteColour, 4, false},
        {kAnalogClockScreen, frame->spnMinuteShadowTransparency, kSlotMinuteShadow, 4, false},
        {kAnalogClockScreen, frame->spnHourHandLength, kSlotHourLength, 1, true},
        {kAnalogClockScreen, frame->spnMinuteHandLength, kSlotMinuteLength, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spin " << c.spin->GetId());
        // Comes before the preview and the spin are read, since both depend on the screen in
        // focus.
        FocusScreen(c.screen);
        const wxImage before = Preview();
        // 1, or 0 if the spin already holds 1, so the typed value differs from the stored one.
        const int value = c.spin->GetValue() == 1 ? 0 : 1;
        TypeInto(c.spin, value);
        EXPECT_EQ(SlotValue(c.slot, c.k), std::to_string(value));
        // Checks both directions: a value the renderer does not use has to leave the preview
        // identical.
        EXPECT_EQ(SamePixels(Preview(), before), !c.drawn);
    }
}

TEST_F(PropertyPanels, SpinsSetWhileAScreenLoadsWriteNothing)
{
    FocusScreen(kTitleScreen);
    const std::string before = SlotValue(kSlotTextColour, 4);
    // Puts the editor in the state it has while a screen loads, when a changed spin must not reach
    // the document.
    frame->controlsReady = false;
    TypeInto(frame->spinTranparenz, 201);
    frame->controlsReady = true;
    EXPECT_EQ(SlotValue(kSlotTextColour, 4), before);
}

TEST_F(PropertyPanels, EveryColourButtonWritesItsSlotAndRedrawsThePreview)
{
    struct Case {
        int screen;
        wxBitmapButton* button;
        int slot;
    };
    const Case cases[] = {
        {kTitleScreen, frame->btnColor, kSlotTextColour},
        {kTitleScreen, frame->btnColorOut1, kSlotOutlineColour1},
        {kTitleScreen, frame->btnColorOut2, kSlotOutlineColour2},
        {kAnalogClockScreen, frame->btnClockHClr, kSlotHourColour},
        {kAnalogClockScreen, frame->btnClockHShw, kSlotHourShadow},
        {kAnalogClockScreen, frame->btnClockMClr, kSlotMinuteColour},
        {kAnalogClockScreen, frame->btnClockMShw, kSlotMinuteShadow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->GetName());
        FocusScreen(c.screen);
        const wxImage before = Preview();
        // Choosing a colour may replace only the first three values, so the fourth is kept for
        // comparison.
        const std::string transparency = SlotValue(c.slot, 4);
        colours.answers = {wxColour(1, 254, 3)};
        Press(c.button);
        EXPECT_EQ(SlotValue(c.slot, 1) + " " + SlotValue(c.slot, 2) + " " + SlotValue(c.slot, 3), "1 254 3");
        EXPECT_EQ(SlotValue(c.slot, 4), transparency);
        EXPECT_EQ(c.button->GetBackgroundColour(), wxColour(1, 254, 3));
        EXPECT_FALSE(SamePixels(Preview(), before));
    }
    // A cancelled choice changes nothing.
    Press(frame->btnClockMShw);
    // The 1 is the red part written by the loop's last case, which used this same button and left
    // its screen in focus. No colour answer is queued for this press.
    EXPECT_EQ(SlotValue(kSlotMinuteShadow, 1), "1");
}

TEST_F(PropertyPanels, TheUnderlineSwitchIsWrittenBack)
{
    FocusScreen(kTitleScreen);
    // Both states are tried, so at least one click changes the switch. The document holds the
    // words true and false.
    for (bool state : {true, false}) {
        Click(frame->chkUnderline, state);
        EXPECT_EQ(SlotValue(kSlotUnderline, 1), state ? "true" : "false");
    }
}

// A stand-in editor that writes each argument it gets on a line of its own.
std::string MakeRecordingEditor(const ScratchFolder& folder)
{
    // The space in the program's name shows whether the editor's path is kept as one word when it
    // is launched.
    const std::string program = folder.File("picture editor");
    // The output goes next to the script, to its own path plus .args. A picture path split at a
    // space would show up as extra lines.
    WriteFileBytes(program, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n");
    // The script can only be launched with execute permission.
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

TEST_F(ScreenProperties, ThePictureEditorGetsTheShownPictureOrTheUserIsTold)
{
    frame->picturePath = frame->workingFolder + "632.gif";
    frame->pictureEditorPath = wxString::FromUTF8(folder.File("no such editor"));
    Press(frame->btnExtGifEditor);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "Error");
    EXPECT_TRUE(dialogs.requests[0].text.Contains("no such editor"));

    const std::string editor = MakeRecordingEditor(folder);
    frame->pictureEditorPath = wxString::FromUTF8(editor);
    Press(frame->btnExtGifEditor);
    // The editor runs as a separate process, so its output is polled for, 200 times 10 ms or about
    // two seconds at most, while events are still handled.
    for (int i = 0; i < 200 && !fs::exists(editor + ".args"); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    // The shell creates the output file before the loop writes to it, so the file can exist while
    // still empty.
    wxMilliSleep(20);
    EXPECT_EQ(ReadFileBytes(editor + ".args"), std::string(frame->picturePath.utf8_str()) + "\n");
    // Still the one message from the failed launch: a successful start reports nothing.
    EXPECT_EQ(dialogs.requests.size(), 1u);

    // The Windows default opens the picture with the desktop's program: the
    // message names that, not a Windows program the user does not have.
    frame->pictureEditorPath = kDefaultPictureEditor;
    wxString path;
    wxGetEnv("PATH", &path);
    // With no programs to be found on PATH, launching the desktop's opener fails and the message
    // appears.
    wxSetEnv("PATH", wxString::FromUTF8(folder.File("empty")));
    Press(frame->btnExtGifEditor);
    // Restored before the ASSERT, which would leave the test on failure and pass the changed PATH
    // on to later tests in the same process.
    wxSetEnv("PATH", path);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(dialogs.requests[1].text.Contains("xdg-open")) << dialogs.requests[1].text;
    EXPECT_FALSE(dialogs.requests[1].text.Contains(kDefaultPictureEditor)) << dialogs.requests[1].text;
}

}  // namespace
