#pragma once
// What the tests of the skin commands on the main form share: a manager
// started on a simulated phone with one patch script, skins on disk, and the
// "SKI patches" list answered without showing it.
#include "folder_utils.h"
#include "main_form.h"
#include "manager_globals.h"
#include "patches_form.h"
#include "script_host.h"

#include "phone_test_folder.h"
#include "dialogs_seam.h"
#include "support/run_until.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Answers the "SKI patches" list without showing it: OK with every script
// checked, or closed without OK.
class SkiPatchesAnswer : public wxModalDialogHook {
public:
    SkiPatchesAnswer() { Register(); }
    ~SkiPatchesAnswer() override { Unregister(); }
    bool confirm = true;
    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dialog != Form3)
            return wxID_NONE;
        ++shown;
        for (unsigned i = 0; i < Form3->clb->GetCount(); ++i)
            Form3->clb->Check(i, true);
        Form3->result = confirm ? 1 : 0;
        return confirm ? wxID_OK : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// A skin file of several transfer chunks.
inline std::string SkinText(const std::string& wallpaper)
{
    std::string text = "1 header\r\n\r\n4 100 1 2 3 0\r\n";
    for (int i = 0; i < 200; ++i)
        text += "2 " + std::to_string(200 + i) + " " + std::to_string(i * 1000) + "\r\n";
    return text + "6 1015 " + wallpaper + "\r\n";
}

// The same text as it lands on the phone: LF line ends, no blank lines, the
// wallpaper in the phone's picture folder, the test script's line last.
inline std::string Installed(const std::string& wallpaperPath)
{
    std::string text = "1 header\n4 100 1 2 3 0\n";
    for (int i = 0; i < 200; ++i)
        text += "2 " + std::to_string(200 + i) + " " + std::to_string(i * 1000) + "\n";
    return text + "6 1015 " + wallpaperPath + "\npatched\n";
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class SkinInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = GetProgramFolder();
        std::filesystem::remove(program + "drovak.ini");
        std::filesystem::remove_all(program + "scripts");
        WriteFile(program + "scripts/mark.c", "void GetDescription(char d[]) { strcpy(d, \"Mark\"); }\n"
                                              "void PatchSKI() { AddLine(\"patched\"); }\n");
        local = program + "skins_on_disk/";
        std::filesystem::remove_all(local);
        PhoneConnected = 0;
        SkinsChanged = 0;
        ScriptList.Clear();
        phone.MakeFolder("c/mobile");
        phone.MakeFolder("c/mobile/skins");
        phone.MakeFolder("c/mobile/picture");
    }
    void TearDown() override
    {
        if (form) {
            form->Destroy();
            wxTheApp->ProcessIdle();
        }
        unsetenv("P2K_PHONE_FAIL");
        unsetenv("P2K_PHONE_QUOTA");
        SkinsChanged = 0;
    }
    // The manager started on the connected phone, its scripts compiled. The
    // form stays hidden: other programs' window tests read the same screen.
    void Start(bool inTheCorner = false)
    {
        ScriptList.Clear();
        form = new TForm1("p2kapi2.dll");
        Form3 = new TForm3(form);
        if (inTheCorner) {
            wxSize screen = wxGetDisplaySize();
            form->Move(screen.x - 40, screen.y - 40);
            form->Show();
            Form3->CentreOnParent();
        } else {
            LoadScripts(form);
        }
        ASSERT_EQ(ScriptList.Count(), 1);
        ASSERT_TRUE(RunUntil([] { return PhoneConnected == 1; }));
        ASSERT_TRUE(RunUntil([this] { return !form->Api()->Busy() && Logged("Ready"); })) << "the first refresh ran";
        ScriptList.Item(0)->enabled = 0;
    }
    void BlueOnDisk()
    {
        WriteFile(local + "Blue.ski", SkinText("C:\\pics\\Sunset.GIF"));
        WriteFile(local + "Blue.dat", std::string(3000, 'd'));
        WriteFile(local + "BlueSky.dat", std::string(100, 's'));
        WriteFile(local + "Other.dat", "not this skin's");
        WriteFile(local + "Sunset.gif", "GIF89a picture");
    }
    bool Logged(const std::string& text) const
    {
        const auto& entries = form->LogLines().Entries();
        return std::any_of(entries.begin(), entries.end(), [&](const LogDocument::Entry& e) { return e.text == text; });
    }
    bool LoggedRed(const std::string& text) const
    {
        const auto& entries = form->LogLines().Entries();
        return std::any_of(entries.begin(), entries.end(),
                           [&](const LogDocument::Entry& e) { return e.text == text && e.colour == LogRed; });
    }
    std::vector<std::string> SkinRows() const
    {
        std::vector<std::string> rows;
        for (long i = 0; i < form->lv2->GetItemCount(); ++i)
            rows.push_back(form->lv2->GetItemText(i).ToStdString());
        return rows;
    }
    void Click(void (TForm1::*handler)(wxCommandEvent&))
    {
        wxCommandEvent click(wxEVT_MENU);
        (form->*handler)(click);
    }
    void SelectSkin(const std::string& name)
    {
        long row = form->lv2->FindItem(-1, name);
        ASSERT_NE(row, -1) << name;
        form->lv2->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    PhoneTestFolder phone;
    std::string program;
    std::string local;
    TForm1* form = nullptr;
};

class SkinInstallScripted : public SkinInstall {
protected:
    ScopedScriptedDialogs dialogs;
    SkiPatchesAnswer patches;
};
