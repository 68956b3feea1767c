// The manager's steps of the road: it patches the skin that the editor put
// on the phone, saves it from the phone, and installs, renames and deletes a
// skin from disk. The manager starts as the program starts it, on the road's
// simulated phone; its commands run from its buttons, menu and keys; its
// boxes are answered by the dialogs seam and its "SKI patches" list on the
// screen.
#include "road.h"

#include "dialogs_seam.h"
#include "drovak_app.h"
#include "main_form.h"
#include "manager_globals.h"
#include "patches_form.h"
#include "script_host.h"
#include "support/real_modal_boxes.h"
#include "support/run_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char kDiskSkin[] = "Trip";
const char kRenamed[] = "Journey";

// The saved skin file as the softkey script leaves it: the two lines after
// the header of the softkey colours become white and black.
std::string SoftkeyPatched(std::string text)
{
    const size_t header = text.find("\n0 120 ");
    if (header == std::string::npos)
        return text;
    const size_t first = text.find('\n', header + 1) + 1;
    const size_t second = text.find('\n', first) + 1;
    const size_t end = text.find('\n', second) + 1;
    return text.replace(first, end - first, "4 255 255 255 0\n4 0 0 0 0\n");
}

// The skin on disk that the manager installs: the copy saved from the phone
// under another name, its wallpaper beside it; with the phone paths its
// files must land on.
std::map<std::string, std::string> DiskSkin()
{
    const std::string from = RoadPath(kFromPhoneFolder) + kSkinName + "/";
    const std::string to = RoadPath("disk/") + kDiskSkin + "/";
    const std::string phone = std::string("a/mobile/skins/") + kDiskSkin + "/";
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : Tree(from)) {
        if (name == kWallpaperName) {
            WriteBytes(to + name, bytes);
            files[std::string(kPhonePictureFolder) + name] = to + name;
        } else if (name.rfind(kSkinName, 0) == 0) {
            const std::string renamed = kDiskSkin + name.substr(std::strlen(kSkinName));
            WriteBytes(to + renamed, bytes);
            files[phone + renamed] = to + renamed;
        }
    }
    return files;
}

class ManagerRoad : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (form) {
            form->Destroy();
            wxTheApp->ProcessIdle();
        }
    }

    // The manager as the program starts it, once the phone's first refresh ran.
    void Open()
    {
        form = StartManager("p2kapi2.dll");
        ASSERT_TRUE(RunUntil([] { return PhoneConnected == 1; }));
        ASSERT_TRUE(Idle());
    }
    // Closed as its close box does; a changed phone is not restarted.
    void Close()
    {
        if (SkinsChanged)
            dialogs.messageAnswers.push_back(wxNO);
        form->Close();
        wxTheApp->ProcessIdle();
        form = nullptr;
    }
    bool Idle()
    {
        return RunUntil([this] {
            return !form->Api()->Busy() && !form->HandlerRunning() && !form->LogLines().Entries().empty() &&
                   form->LogLines().Entries().back().text == "Ready";
        });
    }
    void Click(wxWindow* control)
    {
        wxCommandEvent click(wxEVT_BUTTON, control->GetId());
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
    }
    void Menu(wxMenuItem* item)
    {
        wxCommandEvent click(wxEVT_MENU, item->GetId());
        form->ProcessWindowEvent(click);
    }
    void Key(wxWindow* control, int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
    void Select(const std::string& caption)
    {
        for (long i = 0; i < form->lv2->GetItemCount(); ++i)
            form->lv2->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        const long row = form->lv2->FindItem(-1, caption);
        ASSERT_NE(row, -1) << caption;
        form->lv2->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    std::vector<std::string> SkinRows() const
    {
        std::vector<std::string> rows;
        for (long i = 0; i < form->lv2->GetItemCount(); ++i)
            rows.push_back(form->lv2->GetItemText(i).ToStdString());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool LoggedRed(const std::string& text) const
    {
        const auto& entries = form->LogLines().Entries();
        return std::any_of(entries.begin(), entries.end(),
                           [&](const LogDocument::Entry& e) { return e.text == text && e.colour == LogRed; });
    }
    // The "SKI patches" list answered on the screen: the checks noted, then
    // set as given (all kept when none are given), then OK.
    void AnswerScripts(std::vector<bool> set = {})
    {
        boxes.Answer([this, set](wxDialog* dialog) {
            TForm3* list = dynamic_cast<TForm3*>(dialog);
            ASSERT_NE(list, nullptr);
            checks.clear();
            for (unsigned i = 0; i < list->clb->GetCount(); ++i) {
                checks.push_back(list->clb->IsChecked(i));
                if (i < set.size())
                    list->clb->Check(i, set[i]);
            }
            wxCommandEvent ok(wxEVT_BUTTON);
            list->BitBtn1Click(ok);
        });
    }
    // Install of the skin on disk, as it is; then renamed and deleted.
    void InstallRenameAndDelete(const std::map<std::string, std::string>& files)
    {
        AnswerScripts({false, false, false});
        dialogs.fileAnswers.push_back({wxString(RoadPath("disk/") + kDiskSkin + "/" + kDiskSkin + ".ski")});
        Click(form->BitBtn1);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(SkinRows(), (std::vector<std::string>{kSkinName, kDiskSkin}));
        EXPECT_TRUE(DifferingPhoneFiles(files).empty());

        Select(kDiskSkin);
        dialogs.textAnswers.push_back(kRenamed);
        Key(form->lv2, WXK_F2);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(SkinRows(), (std::vector<std::string>{kRenamed, kSkinName}));
        EXPECT_EQ(FileBytes(PhonePath("a/mobile/skins/Journey/Journey.ski")),
                  FileBytes(RoadPath("disk/Trip/Trip.ski")));

        Select(kRenamed);
        dialogs.messageAnswers.push_back(wxYES);
        Click(form->BitBtn3);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(SkinRows(), std::vector<std::string>{kSkinName});
    }

    ScopedScriptedDialogs dialogs;
    RealModalBoxes boxes;
    TForm1* form = nullptr;
    std::vector<bool> checks;
};

TEST_F(ManagerRoad, PatchesTheSkinInThePhoneWithTheEnabledScript)
{
    // The user enabled the softkey script in an earlier run.
    WriteBytes(ManagerFolderPath("drovak.ini"), "[Scripts]\n./scripts/softkey_text_white.c = Yes\n");
    Open();
    EXPECT_EQ(ScriptList.Count(), 3) << "the example scripts of the first start compiled";
    EXPECT_EQ(SkinRows(), std::vector<std::string>{kSkinName});

    Select(kSkinName);
    AnswerScripts();
    Menu(form->sm5);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(checks, (std::vector<bool>{false, true, false})) << "backup, softkey, wallpaper";
    const std::string patched = FileBytes(PhonePath(kPhoneSkinFolder) + kSkinName + ".ski");
    EXPECT_EQ(patched, SoftkeyPatched(FileBytes(RoadPath(kSavedSkinFolder) + kSkinName + ".ski")));
    EXPECT_NE(patched.find("\n0 120 3\n4 255 255 255 0\n4 0 0 0 0\n4 90 60 60 128\n"), std::string::npos);
    EXPECT_TRUE(dialogs.requests.empty());
    Close();
}

TEST_F(ManagerRoad, SavesTheSkinFromThePhoneWithItsWallpaper)
{
    Open();
    fs::create_directories(RoadPath(kFromPhoneFolder));
    Select(kSkinName);
    dialogs.folderAnswers.push_back(wxString(RoadPath(kFromPhoneFolder)));
    Click(form->BitBtn2);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogs::Request::Folder);
    EXPECT_EQ(dialogs.requests[0].caption, "Select directory");
    EXPECT_EQ(dialogs.requests[0].text, "Select directory to save skin(s):");

    std::map<std::string, std::string> expected = Tree(PhonePath(kPhoneSkinFolder));
    expected[kWallpaperName] = FileBytes(PhonePath(kPhonePictureFolder) + kWallpaperName);
    EXPECT_EQ(Tree(RoadPath(kFromPhoneFolder) + kSkinName), expected);
    Close();
}

TEST_F(ManagerRoad, InstallsRenamesAndDeletesASkinAndThePhoneEndsAsItBegan)
{
    const auto files = DiskSkin();
    const auto before = Tree(PhonePath());
    Open();
    InstallRenameAndDelete(files);
    Close();
    EXPECT_EQ(Tree(PhonePath()), before);
}

TEST_F(ManagerRoad, APhoneGoneDuringTheInstallLeavesNothingOfItOnceBackAndTheRoadGoesOn)
{
    const auto files = DiskSkin();
    const auto before = Tree(PhonePath());
    setenv("P2K_PHONE_FAIL", DisconnectHalfWay(files).c_str(), 1);
    Open();
    unsetenv("P2K_PHONE_FAIL");
    AnswerScripts({false, false, false});
    dialogs.fileAnswers.push_back({wxString(RoadPath("disk/") + kDiskSkin + "/" + kDiskSkin + ".ski")});
    Click(form->BitBtn1);
    // The install ends with its failure, not with "Ready".
    ASSERT_TRUE(RunUntil([this] { return !form->Api()->Busy() && !form->HandlerRunning(); }));
    EXPECT_FALSE(PhonePluggedIn());
    EXPECT_TRUE(RunUntil([] { return PhoneConnected == 0; }));
    EXPECT_FALSE(DifferingPhoneFiles(files).empty()) << "the phone went away in the middle";
    EXPECT_TRUE(LoggedRed(std::string("Install of ") + kDiskSkin +
                          " failed; the phone's files are put back when it is connected again"));

    PlugInPhone();
    ASSERT_TRUE(RunUntil([] { return PhoneConnected == 1; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Tree(PhonePath()), before) << "the phone back, nothing of the install is left";
    InstallRenameAndDelete(files);
    Close();
    EXPECT_EQ(Tree(PhonePath()), before);
}

}  // namespace
