// The editor's steps of the road: it makes a skin and its package, a second
// editor installs the package on the phone, and it opens the copy that the
// manager saved from the phone. The editor starts as the program starts it,
// its windows are driven through their handlers, and its boxes are answered
// by the dialogs seam or, for its own dialogs, on the screen.
#include "road.h"

#include "compact_spin_ctrl.h"
#include "dialogs_seam.h"
#include "editor_app_under_test.h"
#include "editor_controls.h"
#include "package_dialog.h"
#include "picture_extraction.h"
#include "real_dialog_answerer.h"
#include "scripted_colours.h"
#include "ski_file.h"
#include "skin_editor_frame.h"
#include "skin_test_support.h"
#include "zip_package.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The second test builds the package dialog's title from this text, "Road for E240 (240x320)", and
// the wallpaper is expected at the size it names.
const wxString kModel = "E240 (240x320)";
// Choosing this colour must yield kChangedInkLine in the skin document, so the two constants
// change together.
const wxColour kInk(0, 0, 255);
// The picture itself is drawn in kPictureColour. This value is what CountNear looks for in the
// preview, so the two have to agree within Near's tolerance. The same holds for kGreen and
// kWallpaperColour.
const wxColour kRed(0xFF, 0, 0);
const wxColour kGreen(0x20, 0xA0, 0x40);

std::string SavedSkin(const std::string& file)
{
    return RoadPath(kSavedSkinFolder) + file;
}

// The picture the editor fitted, as the first step made it.
std::string FittedPicture()
{
    return RoadPath("made/630.gif");
}

// Where the create-package command put the package.
std::string PackagePath()
{
    return EditorFolderPath("qmr/") + kSkinName + ".qmr";
}

// The phone paths of the saved skin's files with the saved files they must
// hold: the skin file, its archives and the wallpaper.
std::map<std::string, std::string> SavedSkinOnPhone()
{
    std::map<std::string, std::string> files;
    const std::string skin = kSkinName;
    // The iterator does not descend, so the pictures under "gifs" are passed over and only files
    // directly in the saved folder can match.
    for (const auto& entry : fs::directory_iterator(RoadPath(kSavedSkinFolder))) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start of the name, so this is a prefix test:
        // an archive may carry more text between the skin's name and ".dat".
        const bool archive = name.rfind(skin, 0) == 0 && entry.path().extension() == ".dat";
        if (name == skin + ".ski" || archive)
            files[kPhoneSkinFolder + name] = entry.path().string();
    }
    // The wallpaper lands in the phone's picture folder and not beside the skin, so it is added
    // apart from the loop.
    files[std::string(kPhonePictureFolder) + kWallpaperName] = SavedSkin(kWallpaperName);
    return files;
}

// Each channel may differ by at most 11. Against kRed, (250, 5, 5) is near, while (243, 0, 0) is
// off by 12 and is not.
bool Near(const wxColour& a, const wxColour& b)
{
    return std::abs(a.Red() - b.Red()) < 12 && std::abs(a.Green() - b.Green()) < 12 &&
           std::abs(a.Blue() - b.Blue()) < 12;
}

// Every test gets a fresh fixture, so what one test hands to the next lies in files: the first
// leaves the saved skin, the fitted picture and the package, and the others read them. The tests
// therefore depend on their order, and the third also on the manager's save from the phone.
class EditorRoad : public ::testing::Test {
protected:
    // For tests that expect a window to stay open. Those that expect the editor to end after
    // installing call editor.Start themselves, since it returns false there.
    void Start(const std::vector<std::string>& arguments)
    {
        ASSERT_TRUE(editor.Start(arguments)) << FirstCaption();
        frame = editor.Frame();
        ASSERT_NE(frame, nullptr);
    }
    wxString FirstCaption() const { return dialogs.requests.empty() ? wxString() : dialogs.requests[0].caption; }
    // The captions come in the order the boxes were shown, so comparing the whole list checks
    // their number and order too. Requests pile up until they are cleared, hence the clear after
    // each step.
    std::vector<wxString> Captions() const
    {
        std::vector<wxString> captions;
        for (const auto& request : dialogs.requests)
            captions.push_back(request.caption);
        return captions;
    }
    void ClickTool(int id) { frame->toolBar->OnLeftClick(id, false); }
    // Maps an element id to its row in the skin document; the id must be a valid index into the
    // table.
    int RowOf(int id) const { return frame->elementTables.elementRow[static_cast<size_t>(id)]; }
    // Formats the row afresh on each call, so it shows an edit as soon as the handler has run. The
    // last character, the line end, is dropped to allow comparison with the bare line constants.
    std::string Line(int id) const
    {
        std::string line = FormatSkiLine(frame->skinDocument.GetRow(RowOf(id)));
        line.pop_back();
        return line;
    }
    // The name is appended directly, so workingFolder has to end with a separator.
    std::string WorkingFile(const std::string& name) const { return std::string(frame->workingFolder.fn_str()) + name; }
    // How many preview pixels inside the rectangle are near the colour.
    int CountNear(const PreviewRect& r, const wxColour& colour) const
    {
        const wxImage image = frame->previewBitmap.ConvertToImage();
        int count = 0;
        // The rectangle is clipped to the image, because reading a pixel outside it is not
        // allowed; parts beyond the edge simply count as nothing.
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, image.GetHeight()); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, image.GetWidth()); ++x)
                count += Near(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), colour);
        return count;
    }
    // The package dialog answered with its Install button.
    static RealDialogAnswerer::Answer PressInstall()
    {
        // The cast is unchecked, so this answer may be queued only where the next dialog shown is
        // the package dialog.
        return [](wxDialog& shown) {
            PressButton(static_cast<PackageDialog&>(shown).btnInstall);
            return wxID_CANCEL;
        };
    }

    // Members are destroyed in reverse order, so the scripted dialogs and colours are in place
    // before the editor exists and outlast it. Keep them declared above it.
    ScopedScriptedDialogs dialogs;
    ScopedScriptedColours colours;
    EditorAppUnderTest editor;
    // Borrowed from the editor and null until the fixture's Start succeeds; the install tests
    // never set it.
    SkinEditorFrame* frame = nullptr;
};

TEST_F(EditorRoad, MakesASkinAndItsPackage)
{
    Start({});
    EXPECT_EQ(Captions(), std::vector<wxString>{"Check your options!"}) << "the first start says so";
    dialogs.requests.clear();
    ASSERT_EQ(frame->modelNames[frame->modelIndex], kModel);
    EXPECT_EQ(frame->skinFile.GetFullPath(), frame->stockSkinPath);

    // The title's ink becomes blue.
    ASSERT_GE(SelectTypedRow(*frame, frame->rdColorCtrl, frame->grdColor, RowOf(kInkId)), 0);
    // Answers are queued before the button is pressed, because the handler asks for them while it
    // runs.
    colours.answers = {kInk};
    PressButton(frame->btnColorChoose);
    EXPECT_EQ(Line(kInkId), kChangedInkLine);

    // The second text moves down.
    ASSERT_GE(SelectTypedRow(*frame, frame->rdRectCtrl, frame->grdRect, RowOf(kRectangleId)), 0);
    frame->spnRectTop->SetValue(kMovedTop);
    // The event is sent by hand to stand for the user's typing; it is what makes the editor take
    // over the new value.
    SendTextEvent(frame->spnRectTop);
    EXPECT_EQ(Line(kRectangleId), kMovedRectangleLine);

    // The left softkey picture is replaced by a red one of twice its size,
    // fitted when the editor asks.
    ASSERT_GE(SelectTypedRow(*frame, frame->Bilder, frame->grdGif, RowOf(kPictureId)), 0);
    long width = 0;
    long height = 0;
    // The size comes from the labels of the selected picture, so the test needs no fixed numbers:
    // a picture of 40x16 would get a replacement of 80x32.
    ASSERT_TRUE(frame->txtWidth->GetLabel().ToLong(&width) && frame->txtHeight->GetLabel().ToLong(&height));
    const std::string red = RoadPath("chosen/red.gif");
    WriteBytes(red, MakePicture(true, int(width) * 2, int(height) * 2, kPictureColour));
    dialogs.fileAnswers = {{red}};
    // Answers the "Wrong Dimensions" box with the choice that fits the picture to the old size, as
    // the size check below confirms.
    dialogs.choiceAnswers = {1};
    PressButton(frame->btnGifChange);
    EXPECT_EQ(Captions(), (std::vector<wxString>{"Select Picture", "Wrong Dimensions"}));
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ReadPictureSize(WorkingFile("630.gif"), w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    dialogs.requests.clear();

    // A wallpaper of another size, fitted to the screen.
    FocusScreenItem(*frame, 0);
    const std::string wallpaper = RoadPath(std::string("chosen/") + kWallpaperName);
    // Half the screen's width and height, so the editor has to enlarge it to 240x320.
    WriteBytes(wallpaper, MakePicture(false, 120, 160, kWallpaperColour));
    dialogs.fileAnswers = {{wallpaper}};
    dialogs.messageAnswers = {wxYES};
    PressButton(frame->btnWall);
    EXPECT_EQ(Captions(), (std::vector<wxString>{"Select Picture", "Resize wallpaper?"}));
    EXPECT_EQ(wxImage(frame->wallpaperFile.GetFullPath()).GetSize(), wxSize(240, 320));
    EXPECT_EQ(frame->edtWallPhone->GetValue(), std::string("/a/mobile/picture/") + kWallpaperName);
    dialogs.requests.clear();

    // Saved as a new skin in a folder of its own.
    fs::create_directories(RoadPath(kSavedSkinFolder));
    dialogs.fileAnswers = {{SavedSkin("Road.ski")}};
    ClickTool(ID_TOOL_SAVE_AS);
    EXPECT_EQ(Captions(), std::vector<wxString>{"Skin speichern unter.."});
    dialogs.requests.clear();
    const std::string text = FileBytes(SavedSkin("Road.ski"));
    // The line ends on both sides make each search match a whole line, not a part of a longer one.
    for (const std::string& line : {std::string(kChangedInkLine), std::string(kMovedRectangleLine),
                                   std::string("6 1015 /a/mobile/picture/") + kWallpaperName})
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line;
    EXPECT_EQ(wxImage(wxString(SavedSkin(kWallpaperName))).GetSize(), wxSize(240, 320));
    EXPECT_EQ(FileBytes(SavedSkin("gifs/630.gif")), FileBytes(WorkingFile("630.gif")));
    // The working folder goes with the editor; the fitted picture is kept
    // for the step that opens the skin again.
    WriteBytes(FittedPicture(), FileBytes(WorkingFile("630.gif")));

    // The package, with a screenshot of the preview.
    RealDialogAnswerer answerer;
    answerer.Queue(CreatePackageAnswer("Road tester", "Blue title, red softkey"));
    ClickTool(ID_TOOL_CREATE_PACKAGE);
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_TRUE(dialogs.requests.empty()) << FirstCaption();
    ASSERT_TRUE(fs::exists(PackagePath()));
    ZipPackage package(PackagePath(), RoadPath("package-check/"));
    ASSERT_TRUE(package.Extract());
    // Skin files and wallpaper lie together in the package's "skin/" folder, so only the file name
    // of each saved path is used.
    for (const auto& [phone, saved] : SavedSkinOnPhone())
        EXPECT_EQ(FileBytes(package.ExtractionFolder() + "skin/" + fs::path(saved).filename().string()),
                  FileBytes(saved))
            << phone;
    package.RemoveExtracted();

    // Closed here and not left to the fixture, so that the check after it catches any box shown on
    // closing.
    editor.CloseFrame();
    EXPECT_TRUE(dialogs.requests.empty()) << FirstCaption();
}

TEST_F(EditorRoad, ASecondEditorInstallsThePackageOnThePhone)
{
    RealDialogAnswerer answerer;
    answerer.Queue(PressInstall());
    EXPECT_FALSE(editor.Start({PackagePath()})) << "the editor ends after installing";
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].title, "Road for " + kModel);
    EXPECT_TRUE(dialogs.requests.empty()) << FirstCaption() << (dialogs.requests.empty() ? "" : dialogs.requests[0].text);
    EXPECT_TRUE(DifferingPhoneFiles(SavedSkinOnPhone()).empty());
    // One less because the wallpaper is in the picture folder: a skin file, two archives and a
    // wallpaper would make four entries, three of them here.
    EXPECT_EQ(Tree(PhonePath(kPhoneSkinFolder)).size(), SavedSkinOnPhone().size() - 1) << "nothing else";
    EXPECT_TRUE(Tree(EditorFolderPath("qmrTmp")).empty()) << "the extraction is gone";
}

TEST_F(EditorRoad, OpensTheCopySavedFromThePhoneWithEveryChange)
{
    const std::string copy = RoadPath(kFromPhoneFolder) + kSkinName + "/" + kSkinName + ".ski";
    Start({copy});
    EXPECT_TRUE(dialogs.requests.empty()) << FirstCaption();
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(copy));

    const int ink = SelectTypedRow(*frame, frame->rdColorCtrl, frame->grdColor, RowOf(kInkId));
    ASSERT_GE(ink, 0);
    EXPECT_EQ(frame->grdColor->GetCellBackgroundColour(ink, 2), kInk);
    EXPECT_GT(CountNear(frame->previewState.title.rect, kInk), 20);

    const int rectangle = SelectTypedRow(*frame, frame->rdRectCtrl, frame->grdRect, RowOf(kRectangleId));
    ASSERT_GE(rectangle, 0);
    EXPECT_EQ(frame->grdRect->GetCellValue(rectangle, 3), wxString::Format("%d", kMovedTop));
    EXPECT_EQ(frame->previewState.secondText.rect.y, kMovedTop);

    const int picture = SelectTypedRow(*frame, frame->Bilder, frame->grdGif, RowOf(kPictureId));
    ASSERT_GE(picture, 0);
    EXPECT_EQ(frame->grdGif->GetCellValue(picture, 0), "630.gif");
    EXPECT_EQ(FileBytes(WorkingFile("630.gif")), FileBytes(FittedPicture()));
    ASSERT_NE(frame->pictureViewBitmap, nullptr);
    EXPECT_EQ(frame->pictureViewBitmap->GetBitmap().ConvertToImage().GetRed(1, 1), 255);
    const PreviewRect softkey = frame->previewState.leftSoftkeyPicture[0];
    // 40x16 pixels would need more than 320 red ones.
    EXPECT_GT(CountNear(softkey, kRed), softkey.width * softkey.height / 2);

    EXPECT_EQ(frame->wallpaperFile.GetFullPath(), wxString(RoadPath(kFromPhoneFolder) + kSkinName + "/" + kWallpaperName));
    // The square has 1600 pixels, so more than three quarters of them must be green.
    EXPECT_GT(CountNear({100, 240, 40, 40}, kGreen), 1200) << "the wallpaper shows in the middle of the screen";
    EXPECT_TRUE(dialogs.requests.empty()) << FirstCaption();
}

TEST_F(EditorRoad, APhoneGoneDuringThePackageInstallIsToldAndAnotherInstallMends)
{
    // Set before the editor starts and removed right after, so that the second install below runs
    // without the failure.
    setenv("P2K_PHONE_FAIL", DisconnectHalfWay(SavedSkinOnPhone()).c_str(), 1);
    {
        RealDialogAnswerer answerer;
        answerer.Queue(PressInstall());
        EXPECT_FALSE(editor.Start({PackagePath()}));
        unsetenv("P2K_PHONE_FAIL");
    }
    EXPECT_FALSE(PhonePluggedIn());
    // An ASSERT, because the next line reads the first request.
    ASSERT_EQ(Captions(), std::vector<wxString>{"Install failed!"});
    const wxString told = dialogs.requests[0].text;
    const auto differing = DifferingPhoneFiles(SavedSkinOnPhone());
    EXPECT_FALSE(differing.empty()) << "the phone went away in the middle";
    // The phone paths in the map have no leading slash, while the box shows one. Only files that
    // differ must be named; whether the box names others is not checked.
    for (const auto& [phone, saved] : differing)
        EXPECT_NE(told.Find("/" + phone), wxNOT_FOUND) << phone << " is not named in: " << told;

    PlugInPhone();
    dialogs.requests.clear();
    EditorAppUnderTest again;
    RealDialogAnswerer answerer;
    answerer.Queue(PressInstall());
    EXPECT_FALSE(again.Start({PackagePath()}));
    EXPECT_TRUE(dialogs.requests.empty()) << FirstCaption();
    EXPECT_TRUE(DifferingPhoneFiles(SavedSkinOnPhone()).empty());
}

}  // namespace
