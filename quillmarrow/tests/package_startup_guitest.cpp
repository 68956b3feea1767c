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
    std::map<std::string, std::string> files;
    if (!fs::exists(root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = ReadFileBytes(entry.path().string());
    return files;
}

class PackageStartupTest : public EditorStartupTest {
protected:
    std::string WriteArchive(const std::string& name, const std::vector<ZipEntrySpec>& entries) {
        const std::string path = folder.File("downloads/" + name);
        WriteFileBytes(path, BuildZip(entries));
        return path;
    }
    // Real boxes from here on, answered as a person would.
    void UseRealBoxes() { SetDialogs(nullptr); }
    // Presses a button of the package dialog while it runs modally.
    static RealDialogAnswerer::Answer Press(wxButton* PackageDialog::*button) {
        return [button](wxDialog& shown) {
            wxButton* pressed = static_cast<PackageDialog&>(shown).*button;
            wxCommandEvent event(wxEVT_BUTTON, pressed->GetId());
            event.SetEventObject(pressed);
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
    EXPECT_EQ(dialogs.requests[0].style & wxYES_NO, wxYES_NO);
    EXPECT_EQ(ReadFileBytes(folder.File("qmrSkins/V300/Moto.ski")), SampleModelFile("Moto.ski"));

    // The next editor lists the new model.
    bool found = false;
    for (const ModelModule& model : ScanModelModules(ProgramDirectory + "qmrSkins/"))
        found = found || model.name == "V300 (176x220)";
    EXPECT_TRUE(found);
}

TEST_F(PackageStartupTest, AModuleInstallsWithRealBoxesAndWithoutAnyModelYet) {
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
    overwriting.push_back(ZipEntry("../V176/skin.csv", "overwritten"));
    const struct {
        const char* name;
        std::vector<ZipEntrySpec> entries;
    } cases[] = {
        {"V176.qmri", overwriting},
        {"V176.qmri", {ZipEntry("Moto.ski", "no table")}},
        {"V176.qmri", {}},
    };
    for (const auto& c : cases) {
        dialogs.requests.clear();
        EXPECT_FALSE(Start({WriteArchive(c.name, c.entries)}));
        ASSERT_EQ(Captions(), std::vector<wxString>{"Installation ERROR"});
        EXPECT_EQ(dialogs.requests[0].text, "The installation of V176 has failed!");
        EXPECT_EQ(Files(folder.File("qmrSkins")), before);
        DestroyFrames();
    }
    EXPECT_NE(log.Text().find("Can not read zip entry '../V176/skin.csv'."), wxString::npos) << log.Text();
}

TEST_F(PackageStartupTest, APackageOpensInTheEditorThroughTheRealPackageDialog) {
    const std::string package = WriteArchive("summer.qmr", SamplePackageEntries("summer"));
    UseRealBoxes();
    RealDialogAnswerer answerer;
    answerer.Queue(Press(&PackageDialog::btnOpen));
    ASSERT_TRUE(Start({package}));
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].title, "summer for V176 (176x220)");
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_EQ(Frame()->skinFile.GetFullPath(), wxString(folder.File("Skins/summer/skin/summer.ski")));
    EXPECT_EQ(Frame()->modelNames[Frame()->modelIndex], kSampleModel);
    EXPECT_TRUE(Files(folder.File("qmrTmp")).empty()) << "the temporary extraction stays";
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
    EXPECT_TRUE(Frame()->IsShown());
}

TEST_F(PackageStartupTest, ExtractWithRealBoxesEndsTheEditorAndKeepsTheSkin) {
    const std::string package = WriteArchive("summer.qmr", SamplePackageEntries("summer"));
    UseRealBoxes();
    RealDialogAnswerer answerer;
    answerer.Queue(Press(&PackageDialog::btnExtract));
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
    answerer.Queue([](wxDialog& shown) {
        shown.Close();
        return wxID_CANCEL;
    });
    EXPECT_FALSE(Start({package}));
    EXPECT_TRUE(Files(folder.File("qmrTmp")).empty());
    EXPECT_FALSE(fs::exists(folder.File("Skins/summer")));
}

TEST_F(PackageStartupTest, ABadPackageIsReportedAndLeavesNothingBehind) {
    std::string cut = BuildZip(SamplePackageEntries("summer"));
    cut.resize(cut.size() / 2);
    WriteFileBytes(folder.File("downloads/summer.qmr"), cut);
    UseRealBoxes();
    RealDialogAnswerer answerer;
    answerer.Queue(wxID_OK);
    EXPECT_FALSE(Start({folder.File("downloads/summer.qmr")}));
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].title, "Extraction ERROR");
    EXPECT_EQ(answerer.shown[0].message, "The extraction of summer has failed!");
    EXPECT_TRUE(Files(folder.File("qmrTmp")).empty());
    EXPECT_FALSE(log.messages.empty());
}

// The editor started with real boxes and wx's own log, as the program runs.
class LongNamesInBoxes : public EditorStartupTest {
protected:
    // How wide the window system made a box that shows now.
    static int ShownWidth(wxDialog& box) {
        using AllocatedWidth = int (*)(void* widget);
        static const auto width = reinterpret_cast<AllocatedWidth>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
        for (int i = 0; i < 20; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        return width && box.GetHandle() ? width(box.GetHandle()) : -1;
    }
};

// A package of long names that cannot be extracted (one entry's name is too
// long for the file system): the library's log box and the failure box fit
// the screen and still show every name whole.
TEST_F(LongNamesInBoxes, BoxesOfAFailedExtractionFitTheScreen) {
    const std::string name(240, 'n');
    const std::string entry = "skin/" + std::string(300, 'x') + ".gif";
    std::vector<ZipEntrySpec> entries = SamplePackageEntries(name);
    entries.push_back(ZipEntry(entry, "GIF89a"));
    const std::string package = folder.File("downloads/" + name + ".qmr");
    WriteFileBytes(package, BuildZip(entries));
    SetDialogs(nullptr);
    RealDialogAnswerer answerer;
    std::vector<int> widths;
    for (int box = 0; box < 2; ++box)
        answerer.Queue([&widths](wxDialog& shown) {
            widths.push_back(ShownWidth(shown));
            return wxID_OK;
        });
    EXPECT_FALSE(Start({package}));
    ASSERT_EQ(answerer.shown.size(), 2u);
    const int screen = wxDisplay(0u).GetGeometry().width;
    for (size_t i = 0; i < widths.size(); ++i) {
        EXPECT_GT(widths[i], 0) << answerer.shown[i].title;
        EXPECT_LE(widths[i], screen) << answerer.shown[i].title;
    }
    wxString logged = answerer.shown[0].message;
    logged.Replace("\n", "");
    EXPECT_NE(logged.find(std::string(300, 'x') + ".gif"), wxString::npos) << logged;
    EXPECT_EQ(answerer.shown[1].title, "Extraction ERROR");
    wxString failure = answerer.shown[1].message;
    failure.Replace("\n", "");
    EXPECT_EQ(failure, "The extraction of " + name + " has failed!");
}

}  // namespace
