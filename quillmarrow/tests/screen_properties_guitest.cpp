#include "sample_skin_editor.h"

#include "skin_document.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kWallpaperScreen = 0;
constexpr int kWallpaperPathId = 1015;

class ScreenProperties : public SampleSkinEditor {
protected:
    ScreenProperties() { Start(); }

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
    for (const Case& c : {Case{frame->radioSkinDir, "/a/", "/a/mobile/skins/Moto/e240_wall.jpg"},
                          Case{frame->radioSharedDir, "/a/", "/motorola/shared/picture/e240_wall.jpg"},
                          Case{frame->radioPictureDir, "/c/", "/c/mobile/picture/e240_wall.jpg"},
                          Case{frame->radioSkinDir, "/c/", "/c/mobile/skins/Moto/e240_wall.jpg"}}) {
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
    frame->edtWallPhone->ChangeValue("/motorola/shared/picture/w.jpg");
    Type(frame->edtWallPhone);
    EXPECT_EQ(WallpaperCell(), "/motorola/shared/picture/w.jpg");
    EXPECT_TRUE(frame->radioSharedDir->GetValue());

    frame->edtWallPhone->ChangeValue("/a/other/w.jpg");
    Type(frame->edtWallPhone);
    EXPECT_EQ(WallpaperCell(), "/a/other/w.jpg");
    EXPECT_FALSE(frame->radioSharedDir->GetValue());
    EXPECT_FALSE(frame->radioSkinDir->GetValue());
    EXPECT_FALSE(frame->radioPictureDir->GetValue());
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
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
        return wxBitmap(wxImage(frame->workingFolder + file)).ConvertToImage();
    };
    ASSERT_FALSE(SamePixels(shown("632.gif"), shown("633.gif")));
    Click(frame->chkSoftMiddle, true);
    EXPECT_TRUE(SamePixels(frame->picture632.ConvertToImage(), shown("633.gif")));
    Click(frame->chkSoftMiddle, false);
    EXPECT_TRUE(SamePixels(frame->picture632.ConvertToImage(), shown("632.gif")));
}

TEST_F(ScreenProperties, TheClockTimeRedrawsThePreview)
{
    for (wxSpinCtrl* spin : {frame->spnClockHours, frame->spnClockMinutes}) {
        const wxImage before = Preview();
        spin->SetValue(spin->GetValue() == 5 ? 7 : 5);
        Type(spin);
        EXPECT_FALSE(SamePixels(Preview(), before)) << spin->GetId();
    }
}

// A stand-in editor that writes each argument it gets on a line of its own.
std::string MakeRecordingEditor(const ScratchFolder& folder)
{
    const std::string program = folder.File("picture editor");
    WriteFileBytes(program, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n");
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
    for (int i = 0; i < 200 && !fs::exists(editor + ".args"); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    wxMilliSleep(20);
    EXPECT_EQ(ReadFileBytes(editor + ".args"), std::string(frame->picturePath.utf8_str()) + "\n");
    EXPECT_EQ(dialogs.requests.size(), 1u);
}

}  // namespace
