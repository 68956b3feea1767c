/*
 * Checks a folder selection dialog in two ways: built directly, to look at its title, prompt,
 * start path and layout, and through CurrentDialogs().ChooseFolder, which blocks until the dialog
 * ends. For the blocking route the answer has to be queued beforehand, so WhenShown posts an
 * action that the dialog's own event loop then runs. SetUp makes the real folders the chooser
 * shows, and TearDown removes them.
 */
#include "dialogs_seam.h"
#include "folder_chooser.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dirctrl.h>
#include <wx/stattext.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

class FolderChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("chooser_" + std::to_string(::getpid()));
        fs::create_directories(root / "skins" / "Blue");
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs the action on the chooser once it is shown modally.
    void WhenShown(std::function<void(FolderChooser*)> action)
    {
        // CallAfter only queues the lambda, so WhenShown returns at once and must come before the
        // blocking call. The action is captured by copy because the parameter is gone when the
        // lambda runs.
        wxTheApp->CallAfter([action] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* chooser = dynamic_cast<FolderChooser*>(window))
                    if (chooser->IsModal())
                        action(chooser);
        });
    }

    fs::path root;
};

TEST_F(FolderChooserTest, TitleOnTheWindowPromptAboveTheFolders)
{
    FolderChooser chooser(nullptr, "Select directory", "Select directory to save skin(s):",
                          (root / "skins").string());
    EXPECT_EQ(chooser.GetTitle(), "Select directory");
    EXPECT_EQ(chooser.GetPrompt(), "Select directory to save skin(s):");
    EXPECT_EQ(chooser.GetPath(), (root / "skins").string()) << "the start folder is selected";
    wxWindow* prompt = nullptr;
    wxWindow* tree = nullptr;
    for (wxWindow* child : chooser.GetChildren()) {
        if (dynamic_cast<wxStaticText*>(child))
            prompt = child;
        if (dynamic_cast<wxGenericDirCtrl*>(child))
            tree = child;
    }
    ASSERT_TRUE(prompt && tree);
    // Window coordinates grow downwards, so a bottom edge not beyond the tree's top means the
    // prompt is above it.
    EXPECT_LE(prompt->GetRect().GetBottom(), tree->GetRect().GetTop());
    EXPECT_GT(tree->GetSize().y, 100);
}

TEST_F(FolderChooserTest, TheProgramsFolderQuestion)
{
    const wxString blue = (root / "skins" / "Blue").string();
    WhenShown([blue](FolderChooser* chooser) {
        chooser->SetPath(blue);
        chooser->EndModal(wxID_OK);
    });
    EXPECT_EQ(CurrentDialogs().ChooseFolder("Select directory", "Where?", (root / "skins").string(), nullptr), blue);

    WhenShown([](FolderChooser* chooser) { chooser->EndModal(wxID_CANCEL); });
    // Starting at an existing folder shows that cancelling gives an empty string and not the start
    // selection.
    EXPECT_EQ(CurrentDialogs().ChooseFolder("Select directory", "Where?", blue, nullptr), wxEmptyString);
}

}  // namespace
