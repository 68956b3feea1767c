/*
 * Runs the create-package dialog inside a started editor, from its labels and first values to the
 * finished package. Some tests make the dialog directly and press its buttons, then look at what
 * it left in the settings and in the main frame. The last two go through the toolbar command, with
 * an answer queued beforehand for the modal dialog, and check the package file or the refusal.
 * File choosers and messages are answered and recorded by the base fixture's dialogs object.
 */
#include "create_package_dialog.h"

#include "editor_controls.h"
#include "editor_program_directory.h"
#include "gui_translator.h"
#include "real_dialog_answerer.h"
#include "sample_skin_editor.h"
#include "unreadable_input.h"
#include "zip_package.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <filesystem>

#include <dlfcn.h>
#include <map>

namespace fs = std::filesystem;

namespace {

// Holds at most one current dialog besides the editor. A test that deletes the dialog itself must
// clear or replace the pointer, since the destructor looks at it again.
class CreatePackageDialogTest : public SampleSkinEditor {
protected:
    CreatePackageDialogTest() { Start(); }
    ~CreatePackageDialogTest() override {
        if (dialog && !dialog->IsBeingDeleted())
            dialog->Destroy();
        // Carries out the deletion that Destroy only scheduled, while the base fixture has not yet
        // been taken down.
        wxTheApp->ProcessIdle();
    }
    void Make() { dialog = new CreatePackageDialog(frame, 1, "Create qmr"); }
    // Opens a copy of the stock skin as "blue" in the folder it returns.
    std::string OpenBlueSkin() {
        // The skin is copied to a folder of its own, so saving it leaves the stock files alone.
        // The archives are renamed together with the .ski because their names follow the skin's:
        // blue.ski goes with blue.dat and blue1.dat. The wallpaper keeps its name.
        const std::string skins = folder.File("skins/");
        const std::string stock = folder.File("qmrSkins/E240/");
        fs::create_directories(skins);
        for (const auto& [from, to] : std::map<std::string, std::string>{
                 {"Moto.ski", "blue.ski"}, {"Moto.dat", "blue.dat"}, {"Moto1.dat", "blue1.dat"},
                 {"e240_wall.jpg", "e240_wall.jpg"}})
            fs::copy_file(stock + from, skins + to);
        EXPECT_TRUE(frame->OpenSkinTemplate(skins + "blue.ski", true));
        frame->MergeSkiFile(skins + "blue.ski", false, false, "", false);
        frame->PrepareLoadedSkin();
        frame->chkLightSkin->SetValue(false);
        // Drops what opening the skin may have asked, so a test can count its own requests from
        // zero.
        dialogs.requests.clear();
        return skins;
    }
    // Presses button inside the dialog's own modal run; the code it ends with.
    int PressWhileShown(wxWindow* button) {
        // The action must be queued before ShowModal, which returns only when the dialog ends. The
        // code passed back is the one the pressed button ended the dialog with: the create test
        // gets 1 although the queued action returns wxID_CANCEL.
        RealDialogAnswerer answerer;
        answerer.Queue([this, button](wxDialog&) {
            Press(button);
            return wxID_CANCEL;
        });
        return dialog->ShowModal();
    }

    CreatePackageDialog* dialog = nullptr;
};

// Every label of the dialog in every shipped language fits its control.
TEST_F(CreatePackageDialogTest, LabelsAreTranslatedAndFitInEveryLanguage) {
    const struct {
        int language;
        const char* author;
        const char* create;
    } languages[] = {
        {0, "Autoren Name:", "qmr erzeugen"},
        {1, "Author name:", "Create qmr"},
        {2, "Auteur :", "Cr\u00e9er un qmr"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        // The language is set before the dialog is made, and each language gets a new dialog, so
        // the labels read below were made under that language.
        frame->translator->SetLanguage(l.language);
        Make();
        EXPECT_EQ(dialog->WxStaticText1->GetLabel(), wxString::FromUTF8(l.author));
        EXPECT_EQ(dialog->btnCreateqmr->GetLabel(), wxString::FromUTF8(l.create));
        for (wxWindow* control : dialog->GetChildren()) {
            if (!dynamic_cast<wxStaticText*>(control) && !dynamic_cast<wxButton*>(control))
                continue;
            // A label needs just the width of its text, while a button's best size also counts the
            // room around its caption.
            const int needed = dynamic_cast<wxStaticText*>(control)
                                   ? control->GetTextExtent(control->GetLabel()).x
                                   : control->GetBestSize().x;
            EXPECT_LE(needed, control->GetSize().x) << control->GetName() << " \"" << control->GetLabel() << "\"";
        }
        EXPECT_EQ(dialog->edtAuthor->GetPosition(), wxPoint(105, 52));
        // The text field starts at x = 105 and GetRight is the last column inside a rectangle, so
        // 104 is the furthest a label may reach.
        for (wxWindow* label : {static_cast<wxWindow*>(dialog->WxStaticText1), static_cast<wxWindow*>(dialog->WxStaticText2)})
            EXPECT_LE(label->GetRect().GetRight(), 104) << "label runs under the text field";
        // All three steps are needed: the idle pass really deletes the dialog, and the null
        // pointer keeps the destructor from touching it if a later check ends the test early.
        dialog->Destroy();
        wxTheApp->ProcessIdle();
        dialog = nullptr;
    }
}

TEST_F(CreatePackageDialogTest, StartsWithTheAuthorSettingAndTheLastScreenshot) {
    // Set before Make, because the new dialog is expected to show it from the start.
    frame->lastScreenshot = "/shots/last.jpg";
    Make();
    EXPECT_EQ(dialog->edtAuthor->GetValue(), "unknown");
    EXPECT_EQ(dialog->edtScreenShot->GetValue(), "/shots/last.jpg");
    EXPECT_EQ(dialog->edtExtraText->GetValue(), "");
    EXPECT_EQ(dialog->GetReturnCode(), 0);
    dialog->Destroy();
    // With no author stored the field read "unknown". The name is written after the first dialog
    // was filled, so only the second one can show it.
    Settings().Write("Author", "Brellmar");
    Make();
    EXPECT_EQ(dialog->edtAuthor->GetValue(), "Brellmar");
}

// How far GTK has scrolled a one-line field's text to the left.
int ScrollOffset(wxTextCtrl* field) {
    using GetProperties = void (*)(void* object, const char* first, ...);
    // The function is looked up by name among the loaded libraries, once, so the test needs no GTK
    // headers. Its type is variadic like the real one, and the closing null ends the list of
    // properties.
    static const auto get = reinterpret_cast<GetProperties>(dlsym(RTLD_DEFAULT, "g_object_get"));
    // Stays -1 if the function isn't found. Callers wait for an offset above zero, so a failed
    // lookup fails the test instead of passing it.
    int offset = -1;
    if (get)
        get(field->GetHandle(), "scroll-offset", &offset, nullptr);
    return offset;
}

// A path longer than the field shows its end, where the file's name is, on
// the screen: at the dialog's start and after each way of filling it.
TEST_F(CreatePackageDialogTest, ALongScreenshotPathShowsItsEnd) {
    // The 150 letters make the path far wider than the field. This local name hides the fixture's
    // folder for the rest of the test.
    const wxString folder = "/shots/" + wxString('f', 150) + "/";
    frame->lastScreenshot = folder + "last.jpg";
    Make();
    dialog->Show();
    // Scrolling takes effect only once GTK has laid out the field, so this yields for up to 100
    // rounds of 10 ms. An offset above zero means the start of the path is cut off, and the cursor
    // at the last position means the end is the part in view.
    const auto shownEnd = [this] {
        for (int i = 0; i < 100 && ScrollOffset(dialog->edtScreenShot) <= 0; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        return ScrollOffset(dialog->edtScreenShot) > 0 &&
               dialog->edtScreenShot->GetInsertionPoint() == dialog->edtScreenShot->GetLastPosition();
    };
    EXPECT_TRUE(shownEnd());
    dialogs.fileAnswers.push_back({folder + "chosen.jpg"});
    Press(dialog->btnSelectScreenshot);
    EXPECT_EQ(dialog->edtScreenShot->GetValue(), folder + "chosen.jpg");
    EXPECT_TRUE(shownEnd());
}

TEST_F(CreatePackageDialogTest, TheChosenScreenshotReplacesTheFieldAndACancelEmptiesIt) {
    Make();
    dialogs.fileAnswers.push_back({"/shots/chosen.jpg"});
    Press(dialog->btnSelectScreenshot);
    EXPECT_EQ(dialog->edtScreenShot->GetValue(), "/shots/chosen.jpg");
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "Select Screenshot");
    EXPECT_EQ(dialogs.requests[0].text, "BMP Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|JPG Files (*.jpg)|*.jpg");
    // The one queued answer is used up, so this second question counts as cancelled. The field is
    // then emptied and does not keep the earlier choice.
    Press(dialog->btnSelectScreenshot);
    EXPECT_EQ(dialog->edtScreenShot->GetValue(), "");
}

TEST_F(CreatePackageDialogTest, MakeScreenshotSavesThePreviewAndShowsItsPath) {
    Make();
    Press(dialog->btnMakeScreenshot);
    const wxString shot = dialog->edtScreenShot->GetValue();
    EXPECT_TRUE(shot.StartsWith(ProgramDirectory + "ScreenShots/")) << shot;
    EXPECT_TRUE(std::filesystem::exists(std::string(shot.fn_str())));
    EXPECT_EQ(frame->lastScreenshot, shot);
    // The request must be over when the button returns, with the picture already on disk.
    EXPECT_FALSE(frame->screenshotRequest);
}

TEST_F(CreatePackageDialogTest, CreateStoresTheTextsAndEndsWithOne) {
    Make();
    dialog->edtAuthor->SetValue("Brellmar");
    dialog->edtExtraText->SetValue("Blue\nand calm");
    dialog->edtScreenShot->SetValue("/shots/chosen.jpg");
    // Ending with 1 is what tells the caller to go on. By then the author is in the settings and
    // the other two texts are in the frame.
    EXPECT_EQ(PressWhileShown(dialog->btnCreateqmr), 1);
    EXPECT_EQ(Settings().Read("Author", ""), "Brellmar");
    EXPECT_EQ(frame->packageDescription, "Blue\nand calm");
    EXPECT_EQ(frame->lastScreenshot, "/shots/chosen.jpg");
}

TEST_F(CreatePackageDialogTest, TheCloseBoxEndsWithZeroAndStoresNothing) {
    frame->lastScreenshot = "/shots/last.jpg";
    Make();
    dialog->edtAuthor->SetValue("Someone");
    dialog->edtScreenShot->SetValue("/shots/other.jpg");
    RealDialogAnswerer answerer;
    // Closes the window from inside its own modal run, as the close box would.
    answerer.Queue([](wxDialog& shown) {
        shown.Close();
        return wxID_CANCEL;
    });
    EXPECT_EQ(dialog->ShowModal(), 0);
    // The second argument is what Read gives back for a missing entry, so this passes only if
    // "Someone" was not stored.
    EXPECT_EQ(Settings().Read("Author", "unknown"), "unknown");
    EXPECT_EQ(frame->lastScreenshot, "/shots/last.jpg");
}

// The create-package command saves the open skin in package mode; the
// package then extracts to exactly the files the save wrote.
TEST_F(CreatePackageDialogTest, TheCommandsPackageExtractsToTheSavedFilesByteForByte) {
    const std::string skins = OpenBlueSkin();
    RealDialogAnswerer answerer;
    // Queued first, because the toolbar command does not come back until the modal dialog has been
    // answered.
    answerer.Queue(CreatePackageAnswer("Brellmar", "Blue\nand calm"));
    frame->toolBar->OnLeftClick(ID_TOOL_CREATE_PACKAGE, false);
    ASSERT_EQ(answerer.shown.size(), 1u);
    const std::string package = std::string(ProgramDirectory.fn_str()) + "qmr/blue.qmr";
    ASSERT_TRUE(fs::exists(package)) << (dialogs.requests.empty() ? wxString() : dialogs.requests[0].text);

    // A second folder, apart from the skin's, so the files compared below can only have come out
    // of the package.
    ScratchFolder out;
    ZipPackage extraction(package, out.Path());
    ASSERT_TRUE(extraction.Extract());
    const std::string root = extraction.ExtractionFolder();
    for (const char* file : {"blue.ski", "blue.dat", "blue1.dat", "e240_wall.jpg"})
        EXPECT_EQ(ReadFileBytes(root + "skin/" + file), ReadFileBytes(skins + file)) << file;
    EXPECT_EQ(ReadFileBytes(root + "install_blue.p2kc").substr(0, 4), "md /");
    EXPECT_TRUE(fs::exists(root + "uninstall_blue.p2kc"));
    // The package holds the screenshot at its top level under its bare file name, without the
    // folders of its path.
    const wxString shot = frame->lastScreenshot;
    EXPECT_EQ(ReadFileBytes(root + std::string(wxFileName(shot).GetFullName().fn_str())),
              ReadFileBytes(std::string(shot.fn_str())));
    const std::string info = ReadFileBytes(root + "info.txt");
    // The first 47 characters end right after "Date: ", which leaves the changing date out of the
    // comparison. The last 20 show that the line break typed as \n in the description is written
    // as \r\n.
    EXPECT_EQ(info.substr(0, 47), "Model: E240 (240x320)\r\nAuthor: Brellmar\r\nDate: ");
    EXPECT_EQ(info.substr(info.size() - 20), "\r\n\r\nBlue\r\nand calm\r\n");

    // Removing the extracted files must leave nothing behind, not even the extraction folder
    // itself.
    EXPECT_TRUE(extraction.RemoveExtracted());
    EXPECT_TRUE(fs::is_empty(out.Path()));
}

// A screenshot chosen that is a pipe, a link to one or larger than a package
// may hold neither holds the editor up nor gives a package with an empty
// entry: the skin is saved, the package refused with the file named.
TEST_F(CreatePackageDialogTest, AScreenshotThatIsNoFileOrTooLargeIsNamedAndNoPackageWritten) {
    const std::string skins = OpenBlueSkin();
    const std::string package = std::string(ProgramDirectory.fn_str()) + "qmr/blue.qmr";
    const std::string shot = folder.File("shots/chosen.jpg");
    for (const UnreadableInput kind : kUnreadableInputs) {
        SCOPED_TRACE(NameOf(kind));
        // Puts the next kind of bad input at the same path. The size limit passed in is the one
        // for a package entry, which the expected message gives as 64 MiB.
        const auto guard = PutUnreadableInput(kind, shot, kMaxZipEntryBytes);
        // Cleared in each round, so request 0 is the file chooser and request 1 the refusal.
        dialogs.requests.clear();
        dialogs.fileAnswers.push_back({shot});
        RealDialogAnswerer answerer;
        answerer.Queue([](wxDialog& shown) {
            auto& create = static_cast<CreatePackageDialog&>(shown);
            // The choice must come before the create button, which ends the dialog with whatever
            // path the field then holds.
            PressButton(create.btnSelectScreenshot);
            PressButton(create.btnCreateqmr);
            return wxID_CANCEL;
        });
        frame->toolBar->OnLeftClick(ID_TOOL_CREATE_PACKAGE, false);
        ASSERT_EQ(answerer.shown.size(), 1u);
        ASSERT_EQ(dialogs.requests.size(), 2u);
        EXPECT_EQ(dialogs.requests[0].caption, "Select Screenshot");
        EXPECT_EQ(dialogs.requests[1].caption, "Could not create package!");
        EXPECT_EQ(dialogs.requests[1].text, "Could not read \"" + shot + "\": " + WhyUnreadable(kind, "64 MiB"));
        EXPECT_FALSE(fs::exists(package));
        EXPECT_TRUE(fs::exists(skins + "blue.dat"));
        // No temporary install file may be left over from the refused package.
        EXPECT_FALSE(fs::exists(std::string(ProgramDirectory.fn_str()) + "install.tmp"));
        EXPECT_TRUE(!guard || !guard->Released());
    }
}

}  // namespace
