/*
 * Runs the import dialog on an editor with a sample skin open and checks what each of its four
 * buttons takes over from a second skin: everything, the colours, the pictures as they are, or the
 * pictures fitted in size. The answer to the file selector is queued first, then the button is
 * pressed inside the modal loop. Afterwards grid cells, files in the working folder and the
 * written report are compared with the state before. The skins belong to different models, so
 * elements that only one of them has matter too.
 */
#include "import_dialog.h"

#include "editor_program_directory.h"
#include "gui_translator.h"
#include "picture_extraction.h"
#include "real_dialog_answerer.h"
#include "sample_skin_editor.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/grid.h>

namespace {

// The E240 sample's stock skin open as after New; the skin to import from
// is the V176 sample's stock skin, whose colours and pictures differ.
class ImportDialogTest : public SampleSkinEditor {
protected:
    // The editor is started here so that a test body can note cells and pictures before it
    // imports.
    ImportDialogTest() { Start(); }
    // A closed dialog only waits on wxPendingDelete. The idle pass deletes it while the base class
    // still exists, since a derived destructor runs first.
    ~ImportDialogTest() override { wxTheApp->ProcessIdle(); }

    // Answers the file selector with file and presses button while the
    // dialog runs modally, as the import command shows it.
    void Import(wxButton* (ImportDialog::*button), const wxString& file) {
        // An empty name queues an answer without files, which stands for a cancelled selector. It
        // has to be queued before ShowModal, as pressing the button asks for it.
        dialogs.fileAnswers.push_back(file.empty() ? std::vector<wxString>{} : std::vector<wxString>{file});
        auto* dialog = new ImportDialog(frame, 1, "Import");
        RealDialogAnswerer answerer;
        answerer.Queue([this, dialog, button](wxDialog&) {
            Press(dialog->*button);
            return wxID_CANCEL;
        });
        dialog->ShowModal();
        // The dialog has to destroy itself after the import. Only its pointer is looked up here;
        // the object is deleted in a later idle pass.
        EXPECT_TRUE(wxPendingDelete.Member(dialog)) << "the dialog did not close";
    }
    // Looks cells up by element ID, so the tests do not depend on row numbers.
    wxString Cell(int id, int column) const { return frame->grdSki->GetCellValue(RowOf(id), column); }
    // Gives the raw bytes, so two pictures are equal only if their files are identical.
    std::string Picture(const std::string& file) const {
        return ReadFileBytes(std::string(frame->workingFolder.fn_str()) + file);
    }
    std::vector<wxString> Captions() const {
        std::vector<wxString> captions;
        for (const auto& request : dialogs.requests)
            captions.push_back(request.caption);
        return captions;
    }

    const wxString other = folder.File("qmrSkins/V176/Moto.ski");
};

TEST_F(ImportDialogTest, ButtonsAreTranslatedAndFitInEveryLanguage) {
    const char* const fitted[] = {"Bilder aus Skin (anpassen)", "Pictures from skin (fit)",
                                  "Images du skin (ajust\u00e9es)"};
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        frame->translator->SetLanguage(language);
        // Made after the language is set, so the dialog has to take over the current language when
        // it is built.
        auto* dialog = new ImportDialog(frame, 1, "Import");
        EXPECT_EQ(dialog->btnPixSkin->GetLabel(), wxString::FromUTF8(fitted[language]));
        const struct {
            wxButton* button;
            int id;
            int y;
        } buttons[] = {{dialog->btnImportSkiFile, 1010, 5},
                       {dialog->btnImportColors, 1006, 35},
                       {dialog->btnPixImportNoResize, 1009, 65},
                       {dialog->btnPixSkin, 1007, 95}};
        for (const auto& b : buttons) {
            EXPECT_EQ(b.button->GetId(), b.id);
            EXPECT_EQ(b.button->GetPosition(), wxPoint(5, b.y));
            EXPECT_GE(b.button->GetSize().x, 160);
            EXPECT_LE(b.button->GetBestSize().x, b.button->GetSize().x) << "clipped: " << b.button->GetLabel();
            // GetRight is the last pixel inside the button: at x 5 with a width of 160 it is 164.
            EXPECT_LE(b.button->GetRect().GetRight(), dialog->GetClientSize().x) << b.button->GetLabel();
        }
        // This dialog was never run, so it does not close itself. The idle pass removes it before
        // the next language's one is made.
        dialog->Destroy();
        wxTheApp->ProcessIdle();
    }
}

TEST_F(ImportDialogTest, ColoursOfAnotherModelChangeOnlyTheColoursBothShare) {
    const wxString rect = Cell(2, 2);
    const std::string picture = Picture("7.gif");
    Import(&ImportDialog::btnImportColors, other);
    // Element 100 is a colour with its channels in columns 2 to 4. Element 2 and the picture 7.gif
    // are no colours and must stay as they were.
    EXPECT_EQ(Cell(100, 2) + " " + Cell(100, 3) + " " + Cell(100, 4), "235 235 240");
    EXPECT_EQ(Cell(2, 2), rect);
    EXPECT_EQ(Picture("7.gif"), picture);
    EXPECT_EQ(ReadFileBytes(folder.File("ErrorItems.txt")), "No Errors\r\nAll items are loaded!");
    // The file selector is the only dialog expected: an import without errors writes its report
    // but shows no message.
    EXPECT_TRUE(Captions() == std::vector<wxString>{wxString::FromUTF8("Ski Datei \u00f6ffnen")});
    EXPECT_EQ(frame->lastSkiFile.GetFullPath(), other);
}

TEST_F(ImportDialogTest, PicturesAreTakenOverAsTheyAre) {
    const wxString colour = Cell(100, 2);
    Import(&ImportDialog::btnPixImportNoResize, other);
    // The picture has to equal the first 381 bytes of the other skin's data file, so it may not be
    // decoded and written anew on the way.
    EXPECT_EQ(Picture("7.gif"), ReadFileBytes(folder.File("qmrSkins/V176/Moto.dat")).substr(0, 381));
    EXPECT_EQ(Cell(100, 2), colour);
}

TEST_F(ImportDialogTest, FittedPicturesTakeTheSizeOfThoseTheyReplace) {
    int width = 0;
    int height = 0;
    // Measured before the import, which replaces 7.gif in the working folder.
    ASSERT_TRUE(ReadPictureSize(std::string(frame->workingFolder.fn_str()) + "7.gif", width, height));
    const std::string before = Picture("7.gif");
    Import(&ImportDialog::btnPixSkin, other);
    int fittedWidth = 0;
    int fittedHeight = 0;
    ASSERT_TRUE(ReadPictureSize(std::string(frame->workingFolder.fn_str()) + "7.gif", fittedWidth, fittedHeight));
    EXPECT_EQ(fittedWidth, width);
    EXPECT_EQ(fittedHeight, height);
    // The size would also match if nothing had been imported; the changed bytes show that the
    // picture was replaced.
    EXPECT_NE(Picture("7.gif"), before);
}

TEST_F(ImportDialogTest, ASkinOfAnotherModelIsMergedWholeAndItsUnplacedElementsReported) {
    const wxString skinFile = frame->skinFile.GetFullPath();
    Import(&ImportDialog::btnImportSkiFile, other);
    EXPECT_EQ(Cell(100, 2), "235");
    EXPECT_EQ(Cell(2, 2) + " " + Cell(2, 3), "2 18");
    // A merge changes the contents, not which skin file is open.
    EXPECT_EQ(frame->skinFile.GetFullPath(), skinFile);
    // Element 67 is one of the V176 sample's elements the E240 sample lacks.
    const std::string report = ReadFileBytes(folder.File("ErrorItems.txt"));
    // rfind with position 0 can only match at the very start, so this tests for a prefix.
    EXPECT_EQ(report.rfind("RowCount: ", 0), 0u) << report;
    EXPECT_NE(report.find("  ID: 67  SubID: 0  Item: 1 67 "), std::string::npos) << report;
    EXPECT_EQ(Captions().back(), "Could not load some items!");
}

TEST_F(ImportDialogTest, ACancelledSelectorClosesTheDialogAndForgetsTheLastSkin) {
    const wxString colour = Cell(100, 2);
    Import(&ImportDialog::btnImportColors, "");
    EXPECT_EQ(Cell(100, 2), colour);
    // The cancelled choice replaces the remembered path with an empty one.
    EXPECT_EQ(frame->lastSkiFile.GetFullPath(), "");
}

}  // namespace
