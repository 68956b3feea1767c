#pragma once
// Each skin command run once for every call it makes to the phone, that call
// made to fail, to move half its bytes or to lose the phone.
#include "skin_install_fixture.h"

#include "phone_file_transaction.h"

#include <functional>
#include <map>

using Tree = std::map<std::string, std::string>;

// Once the phone is back and connected anew, it holds what it held before
// the command or all the command made, never a part of either; a command
// that changed nothing says so in red and offers no restart at close, and
// the list shows what the phone holds.
class PhoneWriteFaults : public SkinInstallScripted {
protected:
    // The library's faults set afresh and counted from here; no monitor, so
    // no refresh comes in between.
    void RestartPhone(const std::string& faults)
    {
        setenv("P2K_PHONE_FAIL", faults.c_str(), 1);
        form->Api()->InitMonitor(nullptr);
    }
    // What a connect brings: the refresh, which first puts right what a
    // change left unfinished.
    void RefreshAsAtConnect()
    {
        phone.Connect();
        RestartPhone("");
        PhoneCommandGuard refreshing(*form->Api());
        form->RefreshPhoneView(form->Api()->GetStatus());
    }
    static std::vector<std::string> SkinFolders(const Tree& tree)
    {
        const std::string skins = "c/mobile/skins/";
        std::vector<std::string> names;
        for (const auto& [name, bytes] : tree)
            if (name.compare(0, skins.size(), skins) == 0 && name.size() > skins.size() &&
                name.find('/', skins.size()) == name.size() - 1)
                names.push_back(name.substr(skins.size(), name.size() - skins.size() - 1));
        return names;
    }
    bool RedSince(size_t first) const
    {
        const auto& entries = form->LogLines().Entries();
        return std::any_of(entries.begin() + long(first), entries.end(),
                           [](const LogDocument::Entry& e) { return e.colour == LogRed; });
    }

    void CheckEveryFault(const Tree& before, const std::function<void()>& command)
    {
        Start();
        phone.PutTree(before);
        RefreshAsAtConnect();
        phone.ClearJournal();
        SkinsChanged = 0;
        command();
        const Tree after = phone.Tree();
        ASSERT_NE(after, before) << "the command changes the phone";
        ASSERT_EQ(form->LogLines().Entries().back().text, "Ready");
        EXPECT_EQ(SkinsChanged, 1) << "a restart is offered at close";
        for (const std::string& rule : phone.FaultRulesForEveryCall()) {
            SCOPED_TRACE(rule);
            // Hundreds of runs: the log page would only grow slower.
            form->log->Clear();
            phone.PutTree(before);
            RefreshAsAtConnect();
            RestartPhone(rule);
            size_t first = form->LogLines().Entries().size();
            SkinsChanged = 0;
            command();
            const int changed = SkinsChanged;
            const LogDocument::Entry last = form->LogLines().Entries().back();
            EXPECT_EQ(form->sb->GetStatusText().ToStdString(), last.text);
            // Right after the command, a list shown is what the phone holds;
            // one left empty says so.
            if (PhoneConnected && last.text.find("so nothing is listed") == std::string::npos) {
                EXPECT_EQ(SkinRows(), SkinFolders(phone.Tree())) << "the list right after the command";
            }
            RefreshAsAtConnect();
            const Tree now = phone.Tree();
            ASSERT_TRUE(now == before || now == after) << "a part of the change is left";
            if (now == before) {
                EXPECT_TRUE(RedSince(first)) << "the failure is told";
                EXPECT_EQ(last.colour, LogRed) << "the command ends with its failure, not " << last.text;
                EXPECT_EQ(changed, 0) << "no restart offered at close for a change put back";
            }
            if (last.colour == LogRed && last.text.find("failed") != std::string::npos) {
                EXPECT_EQ(now, before) << "a failure reported leaves the phone as it was: " << last.text;
            }
            EXPECT_EQ(SkinRows(), SkinFolders(now)) << "the list shows what the phone holds";
            EXPECT_FALSE(std::filesystem::exists(program + "drovak.journal"));
        }
    }
    void Install(const std::string& skin)
    {
        dialogs.fileAnswers.push_back({wxString(local + skin)});
        Click(&TForm1::BitBtn1Click);
    }

    // A phone with a picture the new skin's wallpaper replaces.
    const Tree phoneWithPicture{{"c/mobile/", ""},
                                {"c/mobile/skins/", ""},
                                {"c/mobile/picture/", ""},
                                {"c/mobile/picture/sunset.gif", "the phone's own sunset"}};
};

// Small enough to be run many times, big enough for two chunks in one file.
inline void SmallSkinOnDisk(const std::string& local)
{
    WriteFile(local + "Blue.ski", "1 header\r\n6 1015 C:\\pics\\Sunset.GIF\r\n" + std::string(1030, 'x') + "\r\n");
    WriteFile(local + "Blue.dat", "archive");
    WriteFile(local + "Sunset.gif", "GIF89a new sunset");
}
