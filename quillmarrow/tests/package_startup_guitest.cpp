/*
 * Starts the editor with a package or module archive as its argument and checks which boxes
 * appear, what is left below the program folder and whether an editor frame goes on. A test writes
 * an archive into downloads, hands its path to Start and compares the outcome; Start returns true
 * only where the package dialog's Open button is pressed. Boxes go to the recording dialogs object
 * or, after SetDialogs(nullptr), to real windows answered by a RealDialogAnswerer. Its answers
 * must be queued before Start, because the boxes have come and gone when Start returns.
 */
#include "editor_startup_fixture.h"

#include "captured_log.h"
#include "model_modules.h"
#include "package_dialog.h"
#include "real_dialog_answerer.h"
#include "sample_packages.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <map>

namespace fs = std::filesystem;

namespace {

// Every file below a folder with its bytes, relative; empty when it is gone.
std::map<std::string, std::string> Files(const std::string& root) {
    // Keys are paths relative to root, so two snapshots are equal exactly when the same files hold
    // the same bytes. Folders are not recorded: a tree of empty folders gives the same empty map
    // as a missing one.
    std::map<std::string, std::string> files;
    // recursive_directory_iterator throws on a path that does not exist, so this check has to come
    // first.
    if (!fs::exists(root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = ReadFileBytes(entry.path().string());
    return files;
}

// Adds an archive writer and a captured log to the startup fixture. A test begins with the
// recording dialogs and goes over to real boxes by calling UseRealBoxes before Start.
class PackageStartupTest : public EditorStartupTest {
protected:
    // The file name matters beyond the path: V300.qmri is installed as qmrSkins/V300 and reported
    // as V300, whatever model name its entries carry.
    std::string WriteArchive(const std::string& name, const std::vector<ZipEntrySpec>& entries) {
        const std::string path = folder.File("downloads/" + name);
        WriteFileBytes(path, BuildZip(entries));
        return path;
    }
    // Real boxes from here on, answered as a person would.
    void UseRealBoxes() { SetDialogs(nullptr); }
    // Presses a button of the package dialog while it runs modally.
    static RealDialogAnswerer::Answer Press(wxButton* PackageDialog::*button) {
        // The button is looked up only when the dialog shows, as it does not exist earlier. The
        // cast holds only if the box at this place in the queue is the PackageDialog, so the order
        // of the queued answers matters.
        return [button](wxDialog& shown) {
            wxButton* pressed = static_cast<PackageDialog&>(shown).*button;
            wxCommandEvent event(wxEVT_BUTTON, pressed->GetId());
            event.SetEventObject(pressed);
            // ProcessEvent runs the button's handler before it returns, so the press has taken
            // effect when wxID_CANCEL is handed back.
            pressed->GetEventHandler()->ProcessEvent(event);
            return wxID_CANCEL;
        };
    }

    CapturedLog log;
};

TEST_F(PackageStartupTest, AModuleIsInstalledIntoTheModelFolderAndANewEditorOffered) {
    const std::string module = WriteArchive("V300.qmri", SampleModuleEntries("V300 (176x220)"));
    EXPECT_FALSE(Start({module}));
    ASSERT_EQ(Captions(), std::vector<wxString>{"Installation"});
    EXPECT_EQ(dialogs.requests[0].text,
              "The V300 package installed successfully!\r\n\r\nCheck your mobile and language settings in the "
              "options dialog!\r\n\r\nStart quillmarrow?");
    // wxYES_NO joins the bits of wxYES and wxNO, so comparing with the whole mask demands both
    // buttons; a test for non-zero would pass with one.
    EXPECT_EQ(dialogs.requests[0].style & wxYES_NO, wxYES_NO);
    EXPECT_EQ(ReadFileBytes(folder.File("qmrSkins/V300/Moto.ski")), SampleModelFile("Moto.ski"));

    // The next editor lists the new model.
    bool found = false;
    // Reads the folder from disk again: the model has to be found under the name in its entries,
    // not under the folder name V300.
    for (const ModelModule& model : ScanModelModules(ProgramDirectory + "qmrSkins/"))
        found = found || model.name == "V300 (176x220)";
    EXPECT_TRUE(found);
}

TEST_F(PackageStartupTest, AModuleInstallsWithRealBoxesAndWithoutAnyModelYet) {
    // With qmrSkins gone, the installation has to create the folder itself before it can place
    // V300 in it.
    fs::remove_all(folder.File("qmrSkins"));
    const std::string module = WriteArchive("V300.qmri", SampleModuleEntries("V300 (176x220)"));
    UseRealBoxes();
    RealDialogAnswerer answerer;
    answerer.Queue(wxID_NO);
    EXPECT_FALSE(Start({module}));
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].title, "Installation");
    EXPECT_TRUE(answerer.shown[0].message.StartsWith("The V300 package installed successfully!"));
    EXPECT_TRUE(fs::exists(folder.File("qmrSkins/V300/skin.csv")));
}

TEST_F(PackageStartupTest, ABadModuleChangesNoInstalledModel) {
    const auto before = Files(folder.File("qmrSkins"));
    std::vector<ZipEntrySpec> overwriting = SampleModuleEntries("Broken (1x1)");
    // From a folder directly below qmrSkins this name leads to qmrSkins/V176/skin.csv. It is
    // appended last, so valid entries come before the refused one and must leave no trace either.
    overwriting.push_back(ZipEntry("../V176/skin.csv", "overwritten"));
    const struct {
        std::vector<ZipEntrySpec> entries;
        const char* reasons;
    } cases[] = {
        {overwriting, "Can not read zip entry '../V176/skin.csv'.\r\nThe entry would land outside its folder."},
        {{ZipEntry("Moto.ski", "no table")}, "The archive holds no skin.csv."},
        {{}, "The archive holds no files."},
    };
    for (const auto& c : cases) {
        // The checks below expect exactly one caption and read request 0, so the boxes of the
        // previous case have to go first.
        dialogs.requests.clear();
        const std::string archive = WriteArchive("V176.qmri", c.entries);
        EXPECT_FALSE(Start({archive}));
        ASSERT_EQ(Captions(), std::vector<wxString>{"Installation ERROR"});
        EXPECT_TRUE(dialogs.requests[0].text.StartsWith("The installation of V176 has failed!\r\n\r\n"));
        EXPECT_TRUE(dialogs.requests[0].text.EndsWith(c.reasons)) << dialogs.requests[0].text;
        // One snapshot from before the loop serves each case, since none of them may change a
        // file.
        EXPECT_EQ(Files(folder.File("qmrSkins")), before);
        DestroyFrames();
    }
}

TEST_F(PackageStartupTest, APackageOpensInTheEditorThroughTheRealPackageDialog) {
    const std::string package = WriteArchive("summer.qmr", SamplePackageEntries("summer"));
    UseRealBoxes();
    RealDialogAnswerer answerer;
    // Stands for the user's choice in the modal dialog; without a queued answer nothing in the
    // test would end that dialog.
    answerer.Queue(Press(&PackageDialog::btnOpen));
    ASSERT_TRUE(Start({package}));
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].title, "summer for V176 (176x220)");
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_EQ(Frame()->skinFile.GetFullPath(), wxString(folder.File("Skins/summer/skin/summer.ski")));
    EXPECT_EQ(Frame()->modelNames[Frame()->modelIndex], kSampleModel);
    EXPECT_TRUE(Files(folder.File("qmrTmp")).empty()) << "the temporary extraction stays";
    // wx deletes windows that are scheduled for destruction during idle processing, so a frame
    // closed late would only vanish in these rounds.
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
    EXPECT_TRUE(Frame()->IsShown());
}

TEST_F(PackageStartupTest, ExtractWithRealBoxesEndsTheEditorAndKeepsTheSkin) {
    const std::string package = WriteArchive("summer.qmr", SamplePackageEntries("summer"));
    UseRealBoxes();
    RealDialogAnswerer answerer;
    answerer.Queue(Press(&PackageDialog::btnExtract));
    // Answers are used in the order the boxes appear: the button press is for the package dialog,
    // this one for the message box that follows it.
    answerer.Queue(wxID_OK);
    EXPECT_FALSE(Start({package}));
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[1].title, "Extracted!");
    EXPECT_EQ(answerer.shown[1].message, "summer extracted in:\r\n" + ProgramDirectory + "Skins/");
    EXPECT_EQ(ReadFileBytes(folder.File("Skins/summer/skin/summer.ski")), SampleModelFile("Moto.ski"));
    EXPECT_TRUE(Files(folder.File("qmrTmp")).empty());
}

TEST_F(PackageStartupTest, TheCloseBoxEndsTheEditorAndRemovesTheTemporaryExtraction) {
    const std::string package = WriteArchive("summer.qmr", SamplePackageEntries("summer"));
    UseRealBoxes();
    RealDialogAnswerer answerer;
    // Close sends the dialog a close event, the same way the window's close box does, instead of
    // pressing one of its buttons.
    answerer.Queue([](wxDialog& shown) {
        shown.Close();
        return wxID_CANCEL;
    });
    EXPECT_FALSE(Start({package}));
    EXPECT_TRUE(Files(folder.File("qmrTmp")).empty());
    EXPECT_FALSE(fs::exists(folder.File("Skins/summer")));
}

// The editor started with real boxes and wx's own log, as the program runs.
class RealBoxesAndLog : public EditorStartupTest {
protected:
    // The constructor runs before the test body, so real boxes are in place for each Start. The
    // fixture has no CapturedLog member, which leaves wx's log target active.
    RealBoxesAndLog() { SetDialogs(nullptr); }
};

// A damaged archive is told in the one box of its command, with the reason
// in it, and not first in a box of the library's log.
TEST_F(RealBoxesAndLog, ADamagedArchiveShowsOneBoxAndLeavesNothingBehind) {
    const auto before = Files(folder.File("qmrSkins"));
    std::string cutPackage = BuildZip(SamplePackageEntries("summer"));
    cutPackage.resize(cutPackage.size() / 2);
    std::string cutModule = BuildZip(SampleModuleEntries("V300 (176x220)"));
    // The end record of a zip without a comment is 22 bytes long, so a cut of 30 removes it and
    // reaches into the directory before it. The package above loses half its bytes instead.
    cutModule.resize(cutModule.size() - 30);
    const struct {
        const char* file;
        std::string bytes;
        const char* caption;
        const char* text;
    } cases[] = {
        {"summer.qmr", cutPackage, "Extraction ERROR", "The extraction of summer has failed!"},
        {"summer.qmr", "no zip at all", "Extraction ERROR", "The extraction of summer has failed!"},
        {"V300.qmri", cutModule, "Installation ERROR", "The installation of V300 has failed!"},
        {"V300.qmri", "no zip at all", "Installation ERROR", "The installation of V300 has failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " of " << c.bytes.size() << " bytes");
        const std::string archive = folder.File(std::string("downloads/") + c.file);
        WriteFileBytes(archive, c.bytes);
        RealDialogAnswerer answerer;
        answerer.Queue(wxID_OK);
        // One box is expected, yet two answers are queued: a surplus box is then answered and
        // counted by the size check instead of waiting for a user.
        answerer.Queue(wxID_OK);
        EXPECT_FALSE(Start({archive}));
        // wx's log window gathers messages and shows them on a flush. Forcing it here, while the
        // answerer still lives, makes a log box count as a second one.
        wxLog::FlushActive();
        ASSERT_EQ(answerer.shown.size(), 1u) << answerer.shown.front().title << ": " << answerer.shown.front().message;
        EXPECT_EQ(answerer.shown[0].title, c.caption);
        wxString message = answerer.shown[0].message;
        // Turns each CR LF into a bare CR, which is why the expected text below has two CRs where
        // the box has an empty line.
        message.Replace("\n", "");
        EXPECT_TRUE(message.StartsWith(wxString(c.text) + "\r\rCan not open file '" + archive + "'.\r"))
            << message;
        EXPECT_TRUE(message.EndsWith("It is not a zip archive, or it is damaged.")) << message;
        EXPECT_TRUE(Files(folder.File("qmrTmp")).empty());
        EXPECT_EQ(Files(folder.File("qmrSkins")), before);
        DestroyFrames();
    }
}

class LongNamesInBoxes : public RealBoxesAndLog {
protected:
    // How wide the window system made a box that shows now.
    static int ShownWidth(wxDialog& box) {
        using AllocatedWidth = int (*)(void* widget);
        // Looks the function up among the libraries already loaded, once for the whole run. It is
        // null when GTK does not offer it, and ShownWidth then returns -1.
        static const auto width = reinterpret_cast<AllocatedWidth>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
        // The window system needs time to settle the size: 20 rounds of 10 ms give it at least 200
        // ms, with pending events handled in between.
        for (int i = 0; i < 20; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        return width && box.GetHandle() ? width(box.GetHandle()) : -1;
    }
};

// A package of long names that cannot be extracted (one entry's name is too
// long for the file system): the failure box fits the screen and still shows
// every name whole.
TEST_F(LongNamesInBoxes, TheBoxOfAFailedExtractionFitsTheScreen) {
    // The archive's name must itself be writable: 240 letters and .qmr make 244 bytes, below the
    // usual limit of 255, while the entry's 304 bytes exceed it.
    const std::string name(240, 'n');
    const std::string entry = "skin/" + std::string(300, 'x') + ".gif";
    std::vector<ZipEntrySpec> entries = SamplePackageEntries(name);
    entries.push_back(ZipEntry(entry, "GIF89a"));
    const std::string package = folder.File("downloads/" + name + ".qmr");
    WriteFileBytes(package, BuildZip(entries));
    RealDialogAnswerer answerer;
    int width = -1;
    // The width can only be taken while the box is on screen, so it is measured inside the answer
    // and carried out by reference. It stays -1 if no box appears, which the check for more than 0
    // catches.
    answerer.Queue([&width](wxDialog& shown) {
        width = ShownWidth(shown);
        return wxID_OK;
    });
    EXPECT_FALSE(Start({package}));
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_GT(width, 0);
    EXPECT_LE(width, wxDisplay(0u).GetGeometry().width);
    EXPECT_EQ(answerer.shown[0].title, "Extraction ERROR");
    wxString failure = answerer.shown[0].message;
    // Removing the line feeds also joins a name that was broken over several lines by them, so the
    // 300 letters can be searched for as one run.
    failure.Replace("\n", "");
    EXPECT_TRUE(failure.StartsWith("The extraction of " + name + " has failed!\r\r")) << failure;
    EXPECT_NE(failure.find(std::string(300, 'x') + ".gif"), wxString::npos) << failure;
}

}  // namespace
