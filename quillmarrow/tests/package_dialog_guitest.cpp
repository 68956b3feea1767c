/*
 * Runs the package dialog against a sample package and checks what it shows and what its four
 * buttons do. Open starts the editor, builds the zip, extracts it to the temporary folder and
 * hands the dialog its paths before it fills itself. A button that ends the dialog is pressed
 * through PressWhileShown, which runs the modal loop and returns its code: 1 when a skin was
 * opened, 0 otherwise. Buttons expected to leave the dialog open are pressed directly. Message
 * boxes are scripted and read back through Captions, while install and uninstall act on a
 * simulated phone folder.
 */
#include "package_dialog.h"

#include "captured_log.h"
#include "editor_program_directory.h"
#include "phone_test_folder.h"
#include "real_dialog_answerer.h"
#include "sample_packages.h"
#include "sample_skin_editor.h"
#include "zip_package.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The editor started with a package "summer.qmr": the package extracted
// into this instance's temporary folder, the package dialog made for it as
// start-up makes it.
class PackageDialogTest : public SampleSkinEditor {
protected:
    ~PackageDialogTest() override {
        if (dialog && !dialog->IsBeingDeleted())
            dialog->Destroy();
        wxTheApp->ProcessIdle();
    }

    // The options leave parts out of the package or change them, so that a test can produce an
    // incomplete one. Each call starts an editor and replaces the dialog pointer.
    void Open(const SamplePackage& options = {}) {
        Start();
        WriteFileBytes(package, BuildZip(SamplePackageEntries("summer", options)));
        // This first extraction goes to the temporary folder and feeds only the display. The
        // Extract buttons later read the package file again and write to the Skins folder.
        ZipPackage extraction(package, std::string(ProgramDirectory.fn_str()) + "qmrTmp/");
        extraction.SetNameSuffix("_0");
        ASSERT_TRUE(extraction.Extract()) << log.Text();
        dialog = new PackageDialog(nullptr, 1, "qmrDialog");
        dialog->mainWindow = frame;
        dialog->packagePath = package;
        dialog->extractFolder = ProgramDirectory + "Skins/";
        dialog->temporaryFolder = extraction.ExtractionFolder();
        dialog->p2kCommanderCommand = std::string(std::getenv("P2K_BINARY_DIR")) + "/bin/p2kcommander";
        // Comes last, because the preview, the description and the title are drawn from the paths
        // set above.
        dialog->ShowPackageInfo();
    }
    // The button pressed in the dialog's own modal run; the code it ends with.
    int PressWhileShown(wxButton* button) {
        // The press is queued first and happens once ShowModal is running, since the button's
        // handler ends that loop. The code returned is the handler's 0 or 1, not the wxID_CANCEL
        // of the callback.
        RealDialogAnswerer answerer;
        answerer.Queue([this, button](wxDialog&) {
            Press(button);
            return wxID_CANCEL;
        });
        return dialog->ShowModal();
    }
    // Lists every request since the last clear without removing any, so a test that loops has to
    // empty dialogs.requests itself.
    std::vector<wxString> Captions() const {
        std::vector<wxString> captions;
        for (const auto& request : dialogs.requests)
            captions.push_back(request.caption);
        return captions;
    }
    std::string Extracted(const std::string& relative) const {
        return std::string(ProgramDirectory.fn_str()) + "Skins/summer/" + relative;
    }

    CapturedLog log;
    std::string package = folder.File("downloads/summer.qmr");
    PackageDialog* dialog = nullptr;
};

TEST_F(PackageDialogTest, HasItsControlsWherePackagesShowThem) {
    Open();
    const struct {
        wxWindow* control;
        int id;
        const char* name;
        wxString label;
        wxRect rect;
    } controls[] = {
        {dialog->btnInstall, 1001, "btnInstall", "Install", {5, 5, 170, 25}},
        {dialog->btnUninstall, 1002, "btnUninstall", "Uninstall", {5, 35, 170, 25}},
        {dialog->btnExtract, 1003, "btnExtract", "Extract", {5, 65, 170, 25}},
        {dialog->btnOpen, 1004, "btnOpen", "Extract and Open", {5, 95, 170, 25}},
        {dialog->panel, 1005, "panel", "", {180, 5, 250, 330}},
        {dialog->txtctrlInfo, 1007, "txtctrlInfo", "", {5, 125, 170, 210}},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(c.control->GetId(), c.id);
        EXPECT_EQ(c.control->GetName(), c.name);
        EXPECT_EQ(c.control->GetRect(), c.rect);
        if (!c.label.empty()) {
            EXPECT_EQ(c.control->GetLabel(), c.label);
            // The text fits only if the width the button would like to have is no more than the
            // width it was given.
            EXPECT_LE(c.control->GetBestSize().x, c.rect.width) << "label clipped";
        }
    }
    EXPECT_EQ(dialog->panel->GetBackgroundColour(), wxColour(128, 128, 128));
    EXPECT_TRUE(dialog->txtctrlInfo->HasFlag(wxTE_READONLY));
    EXPECT_TRUE(dialog->btnOpen->IsEnabled());
}

TEST_F(PackageDialogTest, ShowsThePreviewTheDescriptionAndTheSkinInTheTitle) {
    Open();
    ASSERT_NE(dialog->staticBitmap, nullptr);
    EXPECT_EQ(dialog->staticBitmap->GetParent(), dialog->panel);
    EXPECT_EQ(dialog->staticBitmap->GetId(), 1500);
    EXPECT_EQ(dialog->staticBitmap->GetRect(), wxRect(5, 5, 240, 320));
    const wxBitmap preview = dialog->staticBitmap->GetBitmap();
    EXPECT_EQ(preview.GetSize(), wxSize(240, 320));
    const wxImage pixels = preview.ConvertToImage();
    // A tolerance of 6 allows for small colour shifts in the picture: red 0x20 is 32, so 26 to 38
    // pass, and blue 0xA0 is 160, so 154 to 166 pass.
    EXPECT_NEAR(pixels.GetRed(120, 160), 0x20, 6);
    EXPECT_NEAR(pixels.GetBlue(120, 160), 0xA0, 6);
    EXPECT_EQ(dialog->txtctrlInfo->GetValue(),
              "Model: V176 (176x220)\nAuthor: tester\nDate: 01.01.2025\n\nA blue skin\n");
    EXPECT_EQ(dialog->modelName, kSampleModel);
    EXPECT_EQ(dialog->skiFileName, "summer.ski");
    EXPECT_EQ(dialog->GetTitle(), "summer for V176 (176x220)");
}

// NUL bytes show nothing; the text around them shows whole, and the model
// is found.
TEST_F(PackageDialogTest, ADescriptionHoldingNulBytesShowsAllItsText) {
    using namespace std::string_literals;
    // The s suffix keeps the length, where a plain literal would end at its first NUL. An octal
    // escape takes up to three digits, so a NUL before a digit is written in full: "\0001" is NUL
    // followed by the character 1.
    const std::string utf16 = "\xFF\xFE"s + "M\0o\0d\0e\0l\0:\0 \0V\0001\0007\0006\0 \0(\0001\0007\0006\0x\0"s +
                              "2\0002\0000\0)\0\r\0\n\0a\0\r\0\n\0"s;
    // In the UTF-16 case the two leading bytes appear as the characters U+00FF and U+00FE, while
    // every second byte is NUL and drops out.
    const struct {
        const char* what;
        std::string info;
        wxString shown;
    } cases[] = {
        {"inside a line", "Model: V176 (176x220)\r\nAuthor: te\0ster\r\n\r\nA blue\0 skin\r\n"s,
         "Model: V176 (176x220)\nAuthor: tester\n\nA blue skin\n"},
        {"first", "\0Model: V176 (176x220)\r\nA blue skin"s, "Model: V176 (176x220)\nA blue skin"},
        {"saved as UTF-16", utf16, wxString::FromUTF8("\u00ff\u00feModel: V176 (176x220)\na\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SamplePackage package;
        package.info = c.info;
        Open(package);
        EXPECT_EQ(dialog->txtctrlInfo->GetValue(), c.shown);
        EXPECT_EQ(dialog->modelName, kSampleModel);
        EXPECT_EQ(dialog->GetTitle(), "summer for V176 (176x220)");
        // Each case needs its own editor, so the dialog goes first, then an idle pass completes
        // its deletion, and only then is the editor closed. The pointer is cleared so that the
        // destructor leaves it alone.
        dialog->Destroy();
        dialog = nullptr;
        wxTheApp->ProcessIdle();
        Close();
    }
}

TEST_F(PackageDialogTest, WithoutPreviewAndDescriptionThePanelStaysGrey) {
    SamplePackage bare;
    bare.preview = false;
    bare.description = false;
    Open(bare);
    EXPECT_EQ(dialog->staticBitmap, nullptr);
    EXPECT_TRUE(dialog->panel->GetChildren().IsEmpty());
    EXPECT_EQ(dialog->txtctrlInfo->GetValue(), "No info available !");
    EXPECT_EQ(dialog->modelName, "");
    // With no description there is no model name, and the title simply ends after "for ".
    EXPECT_EQ(dialog->GetTitle(), "summer for ");
}

TEST_F(PackageDialogTest, WithoutP2KCommanderInstallAndUninstallAskForItAndStay) {
    Open();
    // An empty command stands for P2KCommander not being found. It is cleared after Open, which
    // always sets it.
    dialog->p2kCommanderCommand.clear();
    Press(dialog->btnInstall);
    Press(dialog->btnUninstall);
    ASSERT_EQ(Captions(), (std::vector<wxString>{"P2KCommander missing!", "P2KCommander missing!"}));
    EXPECT_TRUE(dialogs.requests[0].text.StartsWith(
        "You need Yorvek's P2KCommander 3.2.2 or later to install the skin!\r\nGet it from "));
    EXPECT_TRUE(dialogs.requests[1].text.StartsWith(
        "You need Yorvek's P2KCommander 3.2.2 or later to uninstall the skin!\r\nGet it from "));
    EXPECT_FALSE(dialog->IsBeingDeleted());
}

TEST_F(PackageDialogTest, WithoutCommandFilesNothingIsRunAndTheDialogStays) {
    SamplePackage noCommands;
    noCommands.commandFiles = false;
    Open(noCommands);
    PhoneTestFolder phone;
    Press(dialog->btnInstall);
    ASSERT_EQ(Captions(), std::vector<wxString>{"Command file missing!"});
    EXPECT_FALSE(dialog->IsBeingDeleted());
    // An empty journal shows that nothing reached the phone.
    EXPECT_EQ(phone.JournalText(), "");
}

TEST_F(PackageDialogTest, InstallAndUninstallRunP2KCommanderAgainstThePhone) {
    Open();
    PhoneTestFolder phone;
    // The parent folder is made before the one inside it.
    phone.MakeFolder("a/mobile");
    phone.MakeFolder("a/mobile/skins");
    EXPECT_EQ(PressWhileShown(dialog->btnInstall), 0);
    // The text after << is evaluated only when the check fails, so requests[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(Captions().empty()) << dialogs.requests[0].caption << ": " << dialogs.requests[0].text;
    EXPECT_EQ(phone.Get("a/mobile/skins/summer/summer.ski"), SampleModelFile("Moto.ski"));
    EXPECT_EQ(phone.Get("a/mobile/skins/summer/summer.dat"), SampleModelFile("Moto.dat"));
    wxTheApp->ProcessIdle();

    // Installing ended the first dialog, so uninstalling needs a new one. The phone is kept and
    // still holds the skin just installed.
    Open();
    EXPECT_EQ(PressWhileShown(dialog->btnUninstall), 0);
    EXPECT_FALSE(phone.Exists("a/mobile/skins/summer"));
}

// A run without a phone changes nothing, and the box says so.
TEST_F(PackageDialogTest, AFailedRunIsReported) {
    PhoneTestFolder phone;
    // The phone is unplugged before either run, so both commands fail with code 1 and their output
    // ends the message.
    phone.Disconnect();
    for (const bool install : {true, false}) {
        Open();
        EXPECT_EQ(PressWhileShown(install ? dialog->btnInstall : dialog->btnUninstall), 0);
        ASSERT_EQ(Captions(), std::vector<wxString>{install ? "Install failed!" : "Uninstall failed!"});
        const wxString& text = dialogs.requests[0].text;
        EXPECT_TRUE(text.StartsWith(wxString("P2KCommander ended with code 1: the skin is not ") +
                                    (install ? "installed" : "removed") +
                                    ", the phone is as it was before the run!\r\nCommand file: "))
            << text;
        EXPECT_TRUE(text.EndsWith(".p2kc\r\nno phone connected")) << text;
        // Otherwise the second round would find the first round's caption as well.
        dialogs.requests.clear();
        wxTheApp->ProcessIdle();
    }
}

TEST_F(PackageDialogTest, ExtractPutsThePackageIntoTheSkinsFolder) {
    Open();
    EXPECT_EQ(PressWhileShown(dialog->btnExtract), 0);
    ASSERT_EQ(Captions(), std::vector<wxString>{"Extracted!"});
    EXPECT_EQ(dialogs.requests[0].text, "summer extracted in:\r\n" + ProgramDirectory + "Skins/");
    EXPECT_EQ(ReadFileBytes(Extracted("skin/summer.ski")), SampleModelFile("Moto.ski"));
    // The first 21 characters are exactly the model line without its line break.
    EXPECT_EQ(ReadFileBytes(Extracted("info.txt")).substr(0, 21), "Model: V176 (176x220)");
}

TEST_F(PackageDialogTest, AFailedExtractionIsShownAndEndsTheDialog) {
    Open();
    // The package is deleted after the dialog has been filled from the temporary folder, so only
    // the second extraction fails.
    fs::remove(package);
    EXPECT_EQ(PressWhileShown(dialog->btnOpen), 0);
    ASSERT_EQ(Captions(), std::vector<wxString>{"Extraction ERROR"});
    EXPECT_TRUE(dialogs.requests[0].text.StartsWith("The extraction of summer has failed!\r\n\r\nCan not open file"))
        << dialogs.requests[0].text;
    // The error belongs in the message box alone; nothing may be logged besides, and no half-made
    // skin folder may remain.
    EXPECT_TRUE(log.messages.empty()) << log.Text();
    EXPECT_FALSE(fs::exists(Extracted("")));
}

TEST_F(PackageDialogTest, ExtractAndOpenSwitchesToThePackagesModelAndOpensTheSkin) {
    Open();
    // If the editor already had the package's model, the switch checked below would prove nothing.
    ASSERT_NE(frame->modelNames[frame->modelIndex], kSampleModel);
    EXPECT_EQ(PressWhileShown(dialog->btnOpen), 1);
    EXPECT_EQ(frame->modelNames[frame->modelIndex], kSampleModel);
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(Extracted("skin/summer.ski")));
    EXPECT_TRUE(fs::exists(Extracted("skin/gifs/7.gif")));
    EXPECT_TRUE(Captions().empty());
}

TEST_F(PackageDialogTest, ExtractAndOpenForAModelNotInstalledOpensOverTheCurrentOne) {
    SamplePackage other;
    other.model = "V999 (128x160)";
    Open(other);
    // An unknown model cannot be switched to, so the index must stay while the skin opens all the
    // same.
    const int model = frame->modelIndex;
    EXPECT_EQ(PressWhileShown(dialog->btnOpen), 1);
    EXPECT_EQ(frame->modelIndex, model);
    EXPECT_EQ(frame->skinFile.GetFullPath(), wxString(Extracted("skin/summer.ski")));
}

TEST_F(PackageDialogTest, APackageWithoutASkinFileIsExtractedButNotOpened) {
    SamplePackage noSkin;
    noSkin.skin = false;
    Open(noSkin);
    const wxString skin = frame->skinFile.GetFullPath();
    EXPECT_EQ(PressWhileShown(dialog->btnOpen), 0);
    ASSERT_EQ(Captions(), std::vector<wxString>{"No skin!"});
    EXPECT_EQ(frame->skinFile.GetFullPath(), skin);
    // The other files are extracted even though there is no skin to open; only the opening is
    // given up.
    EXPECT_TRUE(fs::exists(Extracted("skin/summer.dat")));
}

TEST_F(PackageDialogTest, TheCloseBoxEndsWithZero) {
    Open();
    RealDialogAnswerer answerer;
    answerer.Queue([](wxDialog& shown) {
        shown.Close();
        return wxID_CANCEL;
    });
    // Closing the window gives 0, the same code as a button that opened nothing, and asks no
    // question.
    EXPECT_EQ(dialog->ShowModal(), 0);
    EXPECT_TRUE(Captions().empty());
}

}  // namespace
