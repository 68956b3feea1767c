#include "captured_standard_error.h"
#include "compact_spin_ctrl.h"
#include "editor_controls.h"
#include "hostile_pictures.h"
#include "real_dialog_answerer.h"
#include "sample_skin_editor.h"
#include "shown_pixels.h"
#include "skin_test_support.h"
#include "unreadable_input.h"
#include "windows1252.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/utils.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Screen list items of the shipped Groups.csv.
constexpr int kTitleScreen = 2;

const wxColour kBackground(250, 240, 225);
const wxColour kTitleInk(90, 20, 20);
const wxColour kSecondInk(50, 30, 30);

// The E240 sample skin open as after New, its wallpaper gone so the preview
// shows texts on the plain background colour.
class ValueEditors : public SampleSkinEditor {
protected:
    ValueEditors() {
        fs::remove(folder.File("qmrSkins/E240/e240_wall.jpg"));
        Start();
    }

    // Chooses a type's page and selects the typed row of an element's line.
    int SelectElement(wxRadioButton* radio, wxGrid* grid, int row) {
        const int typed = SelectTypedRow(*frame, radio, grid, row);
        EXPECT_GE(typed, 0) << row;
        return typed;
    }
    // A spin changed by a person: its value, then its text event.
    void Spin(CompactSpinCtrl* spin, int value) {
        spin->SetValue(value);
        Type(spin);
    }
    std::string Line(int row) const { return SkiLineOf(frame->skinDocument, row); }
    std::vector<wxString> Captions() const {
        std::vector<wxString> captions;
        for (const auto& request : dialogs.requests)
            captions.push_back(request.caption);
        return captions;
    }
    // How many preview pixels inside the rectangle have exactly this colour.
    int CountColour(const PreviewRect& r, const wxColour& colour) const {
        const wxImage image = Preview();
        int count = 0;
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, image.GetHeight()); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, image.GetWidth()); ++x)
                count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                         image.GetBlue(x, y) == colour.Blue();
        return count;
    }
    PreviewRect TitleRect() const { return frame->previewState.title.rect; }
    PreviewRect SecondRect() const { return frame->previewState.secondText.rect; }
    // A picture file of the program folder's own, outside the working folder.
    std::string WritePicture(const std::string& name, const std::string& bytes) {
        const std::string path = folder.File("chosen/" + name);
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string WorkingFile(const std::string& name) const {
        return std::string(frame->workingFolder.fn_str()) + name;
    }
};

// A red picture as large as the E240 left softkey picture.
std::string RedPicture(bool gif, int width, int height) {
    return MakePicture(gif, width, height, 0xFF0000);
}

TEST_F(ValueEditors, EveryKindOfChangeReachesTheGridsTheEditorAndThePreview) {
    ASSERT_FALSE(frame->wallpaperLoaded);
    // Colour: the title's ink becomes blue.
    const int ink = RowOf(101);
    const int colourRow = SelectElement(frame->rdColorCtrl, frame->grdColor, ink);
    ASSERT_GT(CountColour(TitleRect(), kTitleInk), 20);
    colours.answers = {wxColour(0, 0, 255)};
    Press(frame->btnColorChoose);
    EXPECT_EQ(colours.startColours, std::vector<wxColour>{kTitleInk});
    EXPECT_EQ(Line(ink), "4 101 0 0 255 0");
    EXPECT_EQ(frame->grdColor->GetCellValue(colourRow, 5), "255");
    EXPECT_EQ(frame->grdColor->GetCellBackgroundColour(colourRow, 2), wxColour(0, 0, 255));
    EXPECT_EQ(frame->btnColorChoose->GetBackgroundColour(), wxColour(0, 0, 255));
    EXPECT_EQ(CountColour(TitleRect(), kTitleInk), 0);
    EXPECT_GT(CountColour(TitleRect(), wxColour(0, 0, 255)), 20);

    // Transparency: the ink becomes invisible, its white ring stays.
    Spin(frame->spnColorX, 255);
    EXPECT_EQ(Line(ink), "4 101 0 0 255 255");
    EXPECT_EQ(frame->grdColor->GetCellValue(colourRow, 6), "255");
    EXPECT_EQ(frame->spnColorX->GetValue(), 255);
    EXPECT_EQ(CountColour(TitleRect(), wxColour(0, 0, 255)), 0);
    EXPECT_GT(CountColour(TitleRect(), *wxWHITE), 20);

    // Number: the title's outline count 0 takes its rings away.
    const int count = RowOf(300);
    const int numberRow = SelectElement(frame->rdNumCtrl, frame->grdNumber, count);
    EXPECT_EQ(frame->edtNumCtrl->GetValue(), "2");
    frame->edtNumCtrl->SetValue("0");
    EXPECT_EQ(Line(count), "2 300 0");
    EXPECT_EQ(frame->grdNumber->GetCellValue(numberRow, 2), "0");
    EXPECT_EQ(frame->edtNumCtrl->GetValue(), "0");
    EXPECT_EQ(CountColour(TitleRect(), *wxWHITE), 0);

    // Switch: the second text's outline goes off.
    const int outline = RowOf(403);
    ASSERT_GT(CountColour(SecondRect(), *wxWHITE), 20);
    const int switchRow = SelectElement(frame->rdBoolCtrl, frame->grdBool, outline);
    EXPECT_TRUE(frame->chkBoolCtrl->GetValue());
    Click(frame->chkBoolCtrl, false);
    EXPECT_EQ(Line(outline), "3 403 false");
    EXPECT_EQ(frame->grdBool->GetCellValue(switchRow, 2), "false");
    EXPECT_EQ(frame->grdBool->GetCellBackgroundColour(switchRow, 2), wxColour(255, 100, 100));
    EXPECT_FALSE(frame->chkBoolCtrl->GetValue());
    EXPECT_EQ(CountColour(SecondRect(), *wxWHITE), 0);

    // Rectangle: the second text moves down, its size locked.
    const int rect = RowOf(3);  // 2 48 237 70
    const int rectRow = SelectElement(frame->rdRectCtrl, frame->grdRect, rect);
    const PreviewRect before = SecondRect();
    ASSERT_GT(CountColour(before, kSecondInk), 20);
    Spin(frame->spnRectTop, 150);
    EXPECT_EQ(Line(rect), "1 3 2 150 237 172");
    EXPECT_EQ(frame->grdRect->GetCellValue(rectRow, 5), "172");
    EXPECT_EQ(frame->grdRect->GetCellValue(rectRow, 7), "23");
    EXPECT_EQ(frame->spnRectBottom->GetValue(), 172);
    EXPECT_EQ(frame->spnRectHeight->GetValue(), 23);
    EXPECT_EQ(SecondRect(), MakeRect(2, 150, 237, 172));
    EXPECT_EQ(CountColour(before, kSecondInk), 0);
    EXPECT_GT(CountColour(SecondRect(), kSecondInk), 20);

    // Structure count: structure 120 gets a fourth item; everything after it
    // moves one row and the preview stays as it was.
    const wxImage shown = Preview();
    const int header = RowOf(120);
    const int later = RowOf(121);
    const int rows = frame->grdSki->GetNumberRows();
    SelectElement(frame->rdStructCtrl, frame->grdStruct, header);
    Press(frame->btnAddStruItem);
    EXPECT_EQ(frame->grdSki->GetNumberRows(), rows + 1);
    EXPECT_EQ(Line(header), "0 120 4");
    EXPECT_EQ(Line(header + 4), Line(header + 3));
    EXPECT_EQ(RowOf(121), later + 1);
    const int structRow = frame->FindGridRowByLine(header + 1, 1, frame->grdStruct);
    EXPECT_EQ(frame->grdStruct->GetCellValue(structRow, 2), "4");
    EXPECT_EQ(frame->edtStructCtrl->GetValue(), "4");
    ASSERT_EQ(frame->currentItemGrid, frame->grdColor);
    EXPECT_EQ(frame->grdColor->GetNumberRows(), 4);
    EXPECT_EQ(frame->grdColor->GetGridCursorRow(), 3);
    EXPECT_EQ(frame->grdSki->GetGridCursorRow(), header + 4);
    EXPECT_TRUE(Preview().IsOk());
    EXPECT_EQ(memcmp(Preview().GetData(), shown.GetData(), 240 * 320 * 3), 0);
    EXPECT_EQ(frame->programmaticUpdate, 0);

    // Picture: the left softkey picture becomes red.
    const int picture = RowOf(630);
    const int pictureRow = SelectElement(frame->Bilder, frame->grdGif, picture);
    const int width = frame->pictureViewBitmap->GetBitmap().GetWidth();
    const int height = frame->pictureViewBitmap->GetBitmap().GetHeight();
    const std::string red = RedPicture(true, width, height);
    dialogs.fileAnswers = {{WritePicture("red.gif", red)}};
    Press(frame->btnGifChange);
    EXPECT_EQ(Captions(), std::vector<wxString>{"Select Picture"});
    EXPECT_EQ(ReadFileBytes(WorkingFile("630.gif")), red);
    EXPECT_EQ(frame->grdGif->GetCellValue(pictureRow, 0), "630.gif");
    EXPECT_EQ(frame->txtWidth->GetLabel(), wxString::Format("%d", width));
    EXPECT_EQ(frame->pictureViewBitmap->GetBitmap().ConvertToImage().GetRed(1, 1), 255);
    const PreviewRect softkey = frame->previewState.leftSoftkeyPicture[kNormal];
    EXPECT_GT(CountColour({softkey.x, softkey.y, width, height}, *wxRED), width * height / 2);
}

TEST_F(ValueEditors, TheTypedGridFollowsEditsMadeThroughTheScreenControls) {
    FocusScreen(kTitleScreen);
    const int ink = RowOf(101);
    const int typed = SelectElement(frame->rdColorCtrl, frame->grdColor, ink);
    colours.answers = {wxColour(1, 2, 3)};
    Press(frame->btnColor);
    EXPECT_EQ(Line(ink), "4 101 1 2 3 0");
    EXPECT_EQ(frame->grdColor->GetCellValue(typed, 3), "1");
    EXPECT_EQ(frame->btnColorChoose->GetBackgroundColour(), wxColour(1, 2, 3));
    EXPECT_EQ(frame->btnColor->GetBackgroundColour(), wxColour(1, 2, 3));
    EXPECT_EQ(frame->previewState.titleStyle.colours[0], (RgbColour{1, 2, 3}));

    // The position panel edits the title's rectangle.
    Spin(frame->spnPositionLeft, 12);
    EXPECT_EQ(Line(RowOf(2)), "1 2 12 22 247 46");
    EXPECT_EQ(frame->spnPositionRight->GetValue(), 247);
    EXPECT_EQ(TitleRect(), MakeRect(12, 22, 247, 46));
    const int rect = frame->FindGridRowByLine(RowOf(2) + 1, 1, frame->grdRect);
    EXPECT_EQ(frame->grdRect->GetCellValue(rect, 2), "12");
    EXPECT_TRUE(frame->controlsReady);

    // Cancel in the colour chooser changes nothing.
    const std::string text = FormatSkiText(frame->skinDocument, 'a');
    colours.answers = {wxColour()};
    Press(frame->btnColor);
    EXPECT_EQ(FormatSkiText(frame->skinDocument, 'a'), text);
}

TEST_F(ValueEditors, StructureItemsOfOtherTypesAndTheirValueColumns) {
    // A colour item's transparency is its fourth value, in column 4.
    const int item = RowOf(121) + 3;  // "4 90 60 60 128"
    SelectElement(frame->rdStructCtrl, frame->grdStruct, RowOf(121));
    const int typed = frame->FindGridRowByLine(item + 1, 1, frame->grdColor);
    ClickGridRow(frame->grdColor, typed);
    EXPECT_EQ(frame->spnColorX->GetValue(), 128);
    Spin(frame->spnColorX, 7);
    EXPECT_EQ(Line(item), "4 90 60 60 7");
    EXPECT_EQ(frame->grdColor->GetCellValue(typed, 6), "7");

    // A switch item keeps its two fields.
    const int on = RowOf(415) + 1;  // "3 true"
    SelectElement(frame->rdStructCtrl, frame->grdStruct, RowOf(415));
    ASSERT_EQ(frame->currentItemGrid, frame->grdBool);
    EXPECT_EQ(frame->grdBool->GetNumberRows(), 2);
    EXPECT_TRUE(frame->chkBoolCtrl->GetValue());
    Click(frame->chkBoolCtrl, false);
    EXPECT_EQ(Line(on), "3 false");
    EXPECT_EQ(frame->grdBool->GetCellBackgroundColour(0, 2), wxColour(255, 100, 100));

    // Deleting the shown item: one row less, everything after moves up.
    const int later = RowOf(1019);
    Press(frame->btnDelStruItem);
    EXPECT_EQ(Line(RowOf(415)), "0 415 1");
    EXPECT_EQ(Line(RowOf(415) + 1), "3 false");
    EXPECT_EQ(RowOf(1019), later - 1);
    EXPECT_EQ(frame->edtStructCtrl->GetValue(), "1");
    EXPECT_EQ(frame->grdBool->GetNumberRows(), 1);
}

TEST_F(ValueEditors, WhatCannotBeStoredIsRefusedAndChangesNothing) {
    const std::string text = FormatSkiText(frame->skinDocument, 'a');
    // A number that is none.
    const int count = RowOf(310);
    SelectElement(frame->rdNumCtrl, frame->grdNumber, count);
    for (const char* typed : {"", "-", "2x", "1.5", "99999999999"}) {
        frame->edtNumCtrl->SetValue(typed);
        EXPECT_EQ(Line(count), "2 310 26") << typed;
        EXPECT_EQ(frame->edtNumCtrl->GetBackgroundColour(), wxColour(255, 200, 200)) << typed;
    }
    frame->edtNumCtrl->SetValue("-3");
    EXPECT_EQ(Line(count), "2 310 -3");
    EXPECT_NE(frame->edtNumCtrl->GetBackgroundColour(), wxColour(255, 200, 200));
    frame->edtNumCtrl->SetValue("26");
    EXPECT_EQ(FormatSkiText(frame->skinDocument, 'a'), text);

    // A rectangle pushed beyond the spins' range: the spins go back.
    const int rect = RowOf(23);  // 142 293 238 318
    SelectElement(frame->rdRectCtrl, frame->grdRect, rect);
    Spin(frame->spnRectLeft, 950);
    EXPECT_EQ(Line(rect), "1 23 142 293 238 318");
    EXPECT_EQ(frame->spnRectLeft->GetValue(), 142);
    EXPECT_EQ(frame->spnRectRight->GetValue(), 238);

    // A rectangle with a value that is no number is not rewritten.
    frame->skinDocument.SetCell(rect, 3, "x");
    frame->DistributeElementsToGrids(kRectangleElement);
    SelectElement(frame->rdRectCtrl, frame->grdRect, rect);
    dialogs.requests.clear();
    Spin(frame->spnRectRight, 200);
    EXPECT_EQ(Captions(), std::vector<wxString>{"Error"});
    EXPECT_EQ(Line(rect), "1 23 142 x 238 318");
    EXPECT_EQ(frame->spnRectRight->GetValue(), 238);

    // No items below 0.
    const int header = RowOf(415);
    SelectElement(frame->rdStructCtrl, frame->grdStruct, header);
    Press(frame->btnDelStruItem);
    Press(frame->btnDelStruItem);
    EXPECT_EQ(Line(header), "0 415 0");
    dialogs.requests.clear();
    Press(frame->btnDelStruItem);
    EXPECT_EQ(Captions(), std::vector<wxString>{"Structure"});
    EXPECT_EQ(Line(header), "0 415 0");
    EXPECT_EQ(frame->grdStruct->GetCellValue(frame->grdStruct->GetGridCursorRow(), 2), "0");

    // No add to an emptied structure whose model has no item for it either
    // (here no stock skin, which its read tells).
    frame->stockSkinPath = folder.File("missing/Moto.ski");
    Press(frame->btnAddStruItem);
    EXPECT_EQ(Captions(), (std::vector<wxString>{"Structure", "Error", "Structure"}));
    EXPECT_EQ(Line(header), "0 415 0");
}

TEST_F(ValueEditors, ReplacedPicturesAreCheckedFittedAndNeverLost) {
    const int row = RowOf(634);
    const int typed = SelectElement(frame->Bilder, frame->grdGif, row);
    const std::string old = ReadFileBytes(WorkingFile("634.gif"));
    const wxString width = frame->txtWidth->GetLabel();
    const wxString height = frame->txtHeight->GetLabel();

    // Neither GIF nor JPEG, or cut short: refused.
    const std::string cut = RedPicture(true, 30, 30);
    for (const std::string& chosen : {WritePicture("p.bmp", "BM\x36\x00\x00\x00"),
                                      WritePicture("cut.gif", cut.substr(0, cut.size() - 5))}) {
        dialogs.requests.clear();
        dialogs.fileAnswers = {{chosen}};
        Press(frame->btnGifChange);
        EXPECT_EQ(Captions(), (std::vector<wxString>{"Select Picture", "Select Picture"})) << chosen;
        EXPECT_EQ(ReadFileBytes(WorkingFile("634.gif")), old);
    }

    // Another size: cancelled, then inserted as it is, then fitted as a JPEG
    // that takes the GIF's place.
    const std::string big = RedPicture(false, 60, 50);
    const std::string chosen = WritePicture("big.JPG", big);
    dialogs.requests.clear();
    dialogs.fileAnswers = {{chosen}, {chosen}};
    dialogs.choiceAnswers = {-1, 1};
    Press(frame->btnGifChange);
    EXPECT_EQ(ReadFileBytes(WorkingFile("634.gif")), old);
    Press(frame->btnGifChange);
    EXPECT_EQ(Captions(), (std::vector<wxString>{"Select Picture", "Wrong Dimensions", "Select Picture",
                                                 "Wrong Dimensions"}));
    EXPECT_EQ(dialogs.requests[1].text, "Wrong Dimensions!");
    EXPECT_FALSE(fs::exists(WorkingFile("634.gif")));
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ReadPictureSize(WorkingFile("634.jpg"), w, h));
    EXPECT_EQ(wxString::Format("%d", w), width);
    EXPECT_EQ(wxString::Format("%d", h), height);
    EXPECT_EQ(frame->elementTables.pictureType[634], ".jpg");
    EXPECT_EQ(frame->grdGif->GetCellValue(typed, 0), "634.jpg");
    EXPECT_EQ(frame->picturePath, frame->workingFolder + "634.jpg");

    // A fit that fails leaves the picture it was to replace.
    const std::string fitted = ReadFileBytes(WorkingFile("634.jpg"));
    frame->pictureFitter = [](PictureKind, const std::string&, const std::string&, int, int, int) { return false; };
    dialogs.requests.clear();
    dialogs.fileAnswers = {{WritePicture("small.gif", RedPicture(true, 3, 3))}};
    dialogs.choiceAnswers = {1};
    Press(frame->btnGifChange);
    EXPECT_EQ(Captions(), (std::vector<wxString>{"Select Picture", "Wrong Dimensions", "Error"}));
    EXPECT_EQ(ReadFileBytes(WorkingFile("634.jpg")), fitted);
    EXPECT_FALSE(fs::exists(WorkingFile("634.gif")));
}

TEST_F(ValueEditors, WithoutAReadablePictureThereIsNoSizeToFitTo) {
    const int row = RowOf(632);
    WriteFileBytes(WorkingFile("632.gif"), "GIF89a cut");
    SelectElement(frame->Bilder, frame->grdGif, row);
    EXPECT_EQ(Captions(), std::vector<wxString>{"Error"});
    EXPECT_EQ(frame->txtWidth->GetLabel(), "0");
    EXPECT_EQ(frame->pictureViewBitmap, nullptr);

    dialogs.requests.clear();
    const std::string picture = RedPicture(true, 8, 9);
    dialogs.fileAnswers = {{WritePicture("any.gif", picture)}};
    Press(frame->btnGifChange);
    EXPECT_EQ(Captions(), std::vector<wxString>{"Select Picture"});
    EXPECT_EQ(ReadFileBytes(WorkingFile("632.gif")), picture);
    EXPECT_EQ(frame->txtWidth->GetLabel(), "8");
}

// A picture whose header claims 26000 x 26000 pixels is refused unread,
// with a box that names it and what it claims.
TEST_F(ValueEditors, APictureClaimingTooManyPixelsIsRefusedNamed) {
    WriteFileBytes(WorkingFile("632.gif"), ClaimingGif(26000, 26000));
    SelectElement(frame->Bilder, frame->grdGif, RowOf(632));
    ASSERT_EQ(Captions(), std::vector<wxString>{"Error"});
    EXPECT_TRUE(dialogs.requests[0].text.StartsWith("The picture 632.gif is not read: it is 26000 x 26000 pixels"))
        << dialogs.requests[0].text;
    EXPECT_EQ(frame->txtWidth->GetLabel(), "0");
    EXPECT_EQ(frame->pictureViewBitmap, nullptr);

    // Nor is one chosen to replace a picture.
    SelectElement(frame->Bilder, frame->grdGif, RowOf(630));
    const std::string before = ReadFileBytes(WorkingFile("630.gif"));
    dialogs.requests.clear();
    dialogs.fileAnswers = {{WritePicture("huge.gif", ClaimingGif(1, 1, 300000))}};
    Press(frame->btnGifChange);
    EXPECT_EQ(Captions(), (std::vector<wxString>{"Select Picture", "Select Picture"}));
    EXPECT_TRUE(dialogs.requests.back().text.StartsWith("The picture is not read: it has 300000 frames"))
        << dialogs.requests.back().text;
    EXPECT_EQ(ReadFileBytes(WorkingFile("630.gif")), before);
}

// A picture chosen to replace one that is a pipe, a link to one or larger
// than any archive holds neither holds the editor up nor is read: a box
// names it and says why.
TEST_F(ValueEditors, AChosenPictureThatIsNoFileOrTooLargeIsRefusedNamed) {
    SelectElement(frame->Bilder, frame->grdGif, RowOf(630));
    const std::string before = ReadFileBytes(WorkingFile("630.gif"));
    const std::string chosen = folder.File("pictures/chosen.gif");
    for (const UnreadableInput kind : kUnreadableInputs) {
        const auto guard = PutUnreadableInput(kind, chosen, kMaxDatArchiveBytes);
        dialogs.requests.clear();
        dialogs.fileAnswers = {{chosen}};
        Press(frame->btnGifChange);
        EXPECT_EQ(Captions(), (std::vector<wxString>{"Select Picture", "Select Picture"})) << NameOf(kind);
        EXPECT_EQ(dialogs.requests.back().text,
                  "Could not read the picture: " + WhyUnreadable(kind, "64 MiB") + ".\r\n" + chosen);
        EXPECT_EQ(ReadFileBytes(WorkingFile("630.gif")), before) << NameOf(kind);
        EXPECT_TRUE(!guard || !guard->Released()) << NameOf(kind);
    }
}

// The rectangle page draws the edited rectangle in its own panel.
TEST_F(ValueEditors, TheRectanglePreviewPaintsTheRectangle) {
    SelectElement(frame->rdRectCtrl, frame->grdRect, RowOf(30));  // 75 95 164 184
    frame->Show();
    frame->Raise();
    const auto colourAt = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const wxImage shown = ShownPixels(frame->pnlRectPreview, [&](const wxImage& image) {
        return colourAt(image, 120, 140) == wxColour(200, 200, 200);
    });
    const auto at = [&](int x, int y) { return colourAt(shown, x, y); };
    EXPECT_EQ(at(75, 95), wxColour(255, 0, 0));
    EXPECT_EQ(at(120, 140), wxColour(200, 200, 200));
    EXPECT_EQ(at(30, 30), wxColour(128, 128, 128));
}

// The replacement path with the real question box, answered as a person
// answers it, and the real colour dialog cancelled.
TEST_F(ValueEditors, RealBoxesOfTheReplacementAndTheColourChoice) {
    SelectElement(frame->Bilder, frame->grdGif, RowOf(630));
    const std::string chosen = WritePicture("big.gif", RedPicture(true, 70, 10));
    // Real boxes for all but the file chooser.
    class RealBoxes : public ScriptedDialogs {
    public:
        explicit RealBoxes(Dialogs& real) : real_(real) {}
        int Message(const wxString& t, const wxString& c, long s, wxWindow* p) override { return real_.Message(t, c, s, p); }
        int ChooseOne(const wxString& m, const wxString& c, const std::vector<wxString>& ch, wxWindow* p) override {
            return real_.ChooseOne(m, c, ch, p);
        }

    private:
        Dialogs& real_;
    };
    SetDialogs(nullptr);
    RealBoxes boxes(CurrentDialogs());
    boxes.fileAnswers = {{chosen}};
    SetDialogs(&boxes);
    RealDialogAnswerer answerer;
    wxSize list;
    answerer.Queue([&list](wxDialog& dialog) {
        for (int i = 0; i < 20; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        for (wxWindow* child : dialog.GetChildren())
            if (dynamic_cast<wxListBox*>(child))
                list = child->GetSize();
        static_cast<wxSingleChoiceDialog&>(dialog).SetSelection(1);
        return wxID_OK;
    });
    {
        // GTK complained of the question's list at every showing.
        CapturedStandardError captured;
        Press(frame->btnGifChange);
        EXPECT_EQ(captured.Text(), "");
    }
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].title, "Wrong Dimensions");
    EXPECT_GE(list.x, 200);
    EXPECT_GE(list.y, 150);
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ReadPictureSize(WorkingFile("630.gif"), w, h));
    EXPECT_EQ(wxString::Format("%d", w), frame->txtWidth->GetLabel());
    EXPECT_NE(w, 70);

    SetColourDialogRunner(nullptr);
    const int ink = RowOf(101);
    SelectElement(frame->rdColorCtrl, frame->grdColor, ink);
    answerer.Queue(wxID_CANCEL);
    Press(frame->btnColorChoose);
    EXPECT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(Line(ink), "4 101 90 20 20 0");

    // A refused item edit tells so in a real box.
    const int header = RowOf(1019);
    SelectElement(frame->rdStructCtrl, frame->grdStruct, header);
    Press(frame->btnDelStruItem);
    Press(frame->btnDelStruItem);
    answerer.Queue(wxID_OK);
    Press(frame->btnDelStruItem);
    ASSERT_EQ(answerer.shown.size(), 3u);
    EXPECT_EQ(answerer.shown[2].title, "Structure");
    EXPECT_EQ(Line(header), "0 1019 0");
    SetDialogs(&dialogs);
}

}  // namespace
