/*
 * Drives the real main form against a simulated phone whose disks are folders, and checks what a
 * user and the rest of the program would see: list rows, labels, buttons, log lines and the shared
 * globals. A test first lays out the phone's files and any settings file, then opens the form,
 * because the first refresh already reads both. Opening pumps events until that refresh has logged
 * its closing line, after which the results can be checked without further waiting. The connection
 * state, paths and counts are globals that outlive a test, so several are reset before each one.
 */
#include "folder_utils.h"
#include "main_form.h"
#include "manager_globals.h"

#include "phone_test_folder.h"
#include "dialogs_seam.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class PhoneView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings written by an earlier test would otherwise be read when the next form opens.
        std::filesystem::remove(GetProgramFolder() + "drovak.ini");
        PhoneConnected = 0;
        SkinsChanged = 0;
        AutodetectSkinsPath = 1;
        std::strcpy(ManualSkinsPath, "/x/mobile/skins/");
        std::memset(SeemBuffer, 0, sizeof SeemBuffer);
        // 1048576 bytes are 1024 KB, the figure from which the expected free space is worked out
        // by subtracting the file sizes.
        setenv("P2K_PHONE_QUOTA", "1048576", 1);
    }
    void TearDown() override
    {
        // The pointer is null when a test never opened a form or has already destroyed its own.
        if (form) {
            form->Destroy();
            // wxWidgets puts off deleting a top-level window until idle time, so one idle pass is
            // run to have the form really gone before the phone folder is.
            wxTheApp->ProcessIdle();
        }
        unsetenv("P2K_PHONE_QUOTA");
    }
    // The form with the simulated phone; true once its first refresh ran.
    bool OpenConnected()
    {
        form = new TForm1("p2kapi2.dll");
        // The connection flag comes first and the refresh ends later, so both are awaited in turn.
        // If the first wait fails, the second is skipped and the result is false.
        return RunUntil([] { return PhoneConnected == 1; }) &&
               RunUntil([this] { return !form->Api()->Busy() && RefreshEnded(); });
    }
    // "Ready", or what could not be read.
    bool RefreshEnded() const
    {
        // Searches the whole log, not just its end, so this stays true once one refresh has
        // finished and cannot be used to wait for a second. The rfind at position 0 is a prefix
        // test, which accepts whatever follows "Not read from the phone".
        const auto& entries = form->LogLines().Entries();
        return std::any_of(entries.begin(), entries.end(), [](const LogDocument::Entry& e) {
            return e.text == "Ready" || e.text.rfind("Not read from the phone", 0) == 0;
        });
    }
    // Compares the entire line, so leading blanks count, as in the indented file lines.
    bool Logged(const std::string& text) const
    {
        const auto& entries = form->LogLines().Entries();
        return std::any_of(entries.begin(), entries.end(), [&](const LogDocument::Entry& e) { return e.text == text; });
    }
    std::vector<std::string> Rows(wxListCtrl* list, int column) const
    {
        std::vector<std::string> rows;
        for (long i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i, column).ToStdString());
        return rows;
    }
    // Gives the row's image index; the tests expect 0 on the selected skin and -1 on a row without
    // a marker.
    int Marker(long row) const
    {
        wxListItem item;
        item.SetId(row);
        // The mask tells the list control which fields to fill in; without it the image would not
        // be fetched.
        item.SetMask(wxLIST_MASK_IMAGE);
        form->lv2->GetItem(item);
        return item.GetImage();
    }
    void ClickColumn(int column)
    {
        wxListEvent click(wxEVT_LIST_COL_CLICK, form->lv2->GetId());
        click.m_col = column;
        // The handler runs inside this call, so the new row order can be checked straight
        // afterwards.
        form->lv2->GetEventHandler()->ProcessEvent(click);
    }

    // Fixture members are destroyed after TearDown, so the phone folder and the scripted dialogs
    // outlast the form that uses them.
    PhoneTestFolder phone;
    ScopedScriptedDialogs dialogs;
    TForm1* form = nullptr;
};

TEST_F(PhoneView, ConnectingShowsSkinsPicturesAndFreeSpace)
{
    phone.MakeFolder("c/mobile");
    phone.MakeFolder("c/mobile/skins");
    phone.MakeFolder("c/mobile/skins/Blue");
    phone.MakeFolder("c/mobile/skins/Red");
    phone.MakeFolder("c/mobile/picture");
    // Blue's two files add up to 2048 + 1024 = 3072 bytes, shown as 3.0; Red's 512 bytes show as
    // 0.5.
    phone.Put("c/mobile/skins/Blue/Blue.ski", std::string(2048, 'b'));
    phone.Put("c/mobile/skins/Blue/Blue.dat", std::string(1024, 'd'));
    phone.Put("c/mobile/skins/Red/Red.ski", std::string(512, 'r'));
    phone.Put("c/mobile/picture/Sunset.GIF", std::string(3072, 'p'));
    phone.Put("c/mobile/picture/notes.txt", "x");
    phone.MakeFolder("seem");
    // The name is stored as two bytes per character, high byte first, and ends with a zero pair.
    // The length of 10 must be given because the text starts with a zero byte.
    phone.Put("seem/0300_0001.bin", std::string("\0B\0l\0u\0e\0\0", 10));

    ASSERT_TRUE(OpenConnected());
    EXPECT_EQ(Rows(form->lv2, 0), (std::vector<std::string>{"Blue", "Red"}));
    EXPECT_EQ(Rows(form->lv2, 1), (std::vector<std::string>{"3.0", "0.5"}));
    EXPECT_EQ(Marker(0), 0) << "the phone's selected skin";
    EXPECT_EQ(Marker(1), -1);
    EXPECT_EQ(Rows(form->lv, 0), std::vector<std::string>{"Sunset.GIF"});
    EXPECT_EQ(Rows(form->lv, 1), std::vector<std::string>{"3.0"});
    // 1 MiB less the 6.5 KB of files on the volume /c.
    EXPECT_EQ(form->Label3->GetLabel().ToStdString(), "Free space: 1017.5 KB");
    EXPECT_EQ(form->Label4->GetLabel().ToStdString(), "Free space: 1017.5 KB");
    EXPECT_STREQ(PhoneSkinsPath, "/c/mobile/skins/");
    EXPECT_STREQ(PhonePictureDir, "/c/mobile/picture/");
    EXPECT_STREQ(SelectedSkinName, "Blue");
    EXPECT_EQ(PhoneHasDiskC, 1);
    // Three skin files and two in the picture folder: notes.txt is counted though it is not shown
    // as a picture, while the record under seem is not counted.
    EXPECT_EQ(PhoneFileCount, 5);
    for (const char* line : {"Selected skin: Blue", "Skins path: '/c/mobile/skins/'", "Dir: Blue", "Size: 3.0 KB",
                             "     /c/mobile/skins/Blue/Blue.ski, 2.0 KB", "p2kapi.GetVolFreeSpace: /a/",
                             "p2kapi.GetVolFreeSpace: /c/"})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
    EXPECT_TRUE(form->BitBtn8->IsEnabled());
    form->UpdateEnabledState();
    EXPECT_TRUE(form->BitBtn1->IsEnabled());

    ClickColumn(1);
    EXPECT_EQ(Rows(form->lv2, 0), (std::vector<std::string>{"Blue", "Red"})) << "largest first";
    ClickColumn(0);
    EXPECT_EQ(Rows(form->lv2, 0), (std::vector<std::string>{"Blue", "Red"}));
    EXPECT_EQ(Marker(0), 0) << "the marker follows its row";

    // Unplugged: lists empty, no free space, phone commands off.
    SkinsChanged = 1;
    phone.Disconnect();
    // The lists are checked with no further wait, so they must already be empty by the time the
    // flag's change is noticed here.
    ASSERT_TRUE(RunUntil([] { return PhoneConnected == 0; }));
    EXPECT_EQ(form->lv2->GetItemCount(), 0);
    EXPECT_EQ(form->lv->GetItemCount(), 0);
    EXPECT_EQ(SkinDirs.Count(), 0);
    EXPECT_EQ(PictureFiles.Count(), 0);
    EXPECT_EQ(PhoneFileCount, 0);
    EXPECT_EQ(SkinsChanged, 0) << "no restart question for a phone that went away";
    EXPECT_EQ(form->Label3->GetLabel().ToStdString(), "Free space: 0 KB");
    EXPECT_FALSE(form->BitBtn8->IsEnabled());
}

TEST_F(PhoneView, WithoutDiskCSkinsAndPicturesLieOnA)
{
    std::filesystem::remove_all(phone.Local("c"));
    phone.MakeFolder("a/mobile");
    phone.MakeFolder("a/mobile/skins");
    phone.MakeFolder("a/mobile/skins/Blue");
    phone.MakeFolder("a/mobile/picture");
    phone.Put("a/mobile/skins/Blue/Blue.ski", "6 1015 x\n");
    phone.Put("a/mobile/skins/readme.txt", "lies in no folder");
    // Listed as a picture although the name ends in .bak.
    phone.Put("a/mobile/picture/a.jpg.bak", "j");
    phone.MakeFolder("seem");
    phone.Put("seem/0300_0001.bin", std::string("\0\0", 2));
    // Six bytes with no closing zero pair, so the name has to end where the record ends.
    phone.Put("seem/0308_0001.bin", std::string("\0R\0e\0d", 6));

    ASSERT_TRUE(OpenConnected());
    EXPECT_STREQ(PhoneSkinsPath, "/a/mobile/skins/");
    EXPECT_STREQ(PhonePictureDir, "/a/mobile/picture/");
    EXPECT_EQ(Rows(form->lv2, 0), std::vector<std::string>{"Blue"});
    EXPECT_EQ(Rows(form->lv, 0), std::vector<std::string>{"a.jpg.bak"});
    EXPECT_STREQ(SelectedSkinName, "Red") << "an empty record 0x0300 asks 0x0308";
    // The selected skin, Red, has no folder on this phone, so no row carries the marker.
    EXPECT_EQ(Marker(0), -1);
}

// The file list is asked for with the count the phone gave, none included.
TEST_F(PhoneView, AnEmptySkinsDiskIsListedWithItsCountOfNone)
{
    std::filesystem::remove_all(phone.Local("c"));
    ASSERT_TRUE(OpenConnected());
    std::string journal = phone.JournalText();
    size_t count = journal.find("File_CountEx(\"/a/*\") = 0\n");
    ASSERT_NE(count, std::string::npos) << journal;
    // Finding the list call exactly one past the count line's newline proves that it is the very
    // next call in the journal.
    EXPECT_EQ(journal.find("File_List(0) = 0\n", count), journal.find('\n', count) + 1) << journal;
    EXPECT_TRUE(Logged("p2kapi.FileGetList: 0, ok"));
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
    EXPECT_EQ(PhoneFileCount, 0);
}

TEST_F(PhoneView, ManualSkinsPathTakesOnlyItsDiskLetter)
{
    std::filesystem::remove_all(phone.Local("c"));
    phone.MakeFolder("a/mobile");
    phone.MakeFolder("a/mobile/picture");
    phone.Put("a/mobile/picture/p.gif", "g");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // form opens.
    std::ofstream(GetProgramFolder() + "drovak.ini") << "[Settings]\nAutodetect skins path = No\nSkins path = /c/my/skins\n";

    ASSERT_TRUE(OpenConnected());
    EXPECT_STREQ(PhoneSkinsDisk, "/c/");
    // Of the configured /c/my/skins only /c/ is used; the rest of the path stays mobile/skins. The
    // setting itself is kept, with a slash added at its end.
    EXPECT_STREQ(PhoneSkinsPath, "/c/mobile/skins/");
    EXPECT_STREQ(PhonePictureDir, "/a/mobile/picture/");
    EXPECT_STREQ(ManualSkinsPath, "/c/my/skins/");
    EXPECT_EQ(form->lv->GetItemCount(), 0) << "only the skins disk is listed";
    EXPECT_TRUE(Logged("p2kapi.FileGetCountEx: 0, ok")) << "the phone has no disk /c";
    EXPECT_EQ(form->Label3->GetLabel().ToStdString(), "Free space: unknown") << "the phone has no disk /c";
    EXPECT_EQ(form->LogLines().Entries().back().text, "Not read from the phone: the free space");
}

TEST_F(PhoneView, ARefreshThatCannotReadThePhoneEndsWithWhatItMissed)
{
    // A list left empty must not read as a phone without skins: the last
    // line and the status bar say so in red.
    struct Case {
        // The call that is to fail and which use of it, so File_List:1 fails the first listing.
        const char* faults;
        const char* last;
        std::vector<std::string> rows;
        const char* freeSpace;
    };
    // A phone that goes away is shown gone by the refresh its monitor asks
    // for, with "Ready".
    const Case cases[] = {
        {"File_List:1", "Not read from the phone, so nothing is listed: the file list", {}, "Free space: 1023.5 KB"},
        {"File_CountEx:1", "Not read from the phone, so nothing is listed: the file list", {}, "Free space: 1023.5 KB"},
        {"File_VolInfo:1", "Not read from the phone, so nothing is listed: the volumes", {}, "Free space: unknown"},
        // The third query is the skins disk's, after one for each volume.
        {"File_GetFreeSpace:3", "Not read from the phone: the free space", {"Blue"}, "Free space: unknown"},
    };
    phone.MakeFolder("c/mobile");
    phone.MakeFolder("c/mobile/skins");
    phone.MakeFolder("c/mobile/skins/Blue");
    // The only file, 512 bytes, leaves 1024 - 0.5 = 1023.5 KB free.
    phone.Put("c/mobile/skins/Blue/Blue.ski", std::string(512, 'x'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        phone.Connect();
        setenv("P2K_PHONE_FAIL", c.faults, 1);
        bool connected = OpenConnected();
        // Cleared before the assertion, which leaves the test on failure and would otherwise pass
        // the fault on to later tests.
        unsetenv("P2K_PHONE_FAIL");
        ASSERT_TRUE(connected);
        const LogDocument::Entry last = form->LogLines().Entries().back();
        EXPECT_EQ(last.text, c.last);
        EXPECT_EQ(last.colour, LogRed);
        EXPECT_EQ(form->sb->GetStatusText().ToStdString(), c.last);
        EXPECT_EQ(Rows(form->lv2, 0), c.rows);
        EXPECT_EQ(form->Label3->GetLabel().ToStdString(), c.freeSpace);
        // Blue holds a single file, so the number of expected rows is also the number of files.
        EXPECT_EQ(PhoneFileCount, int(c.rows.size()));

        phone.Connect();
        form->Api()->InitMonitor(nullptr);
        // Called directly, so its outcome can be checked at once; the log already holds a closing
        // line from the first refresh.
        form->RefreshPhoneView(form->Api()->GetStatus());
        EXPECT_EQ(Rows(form->lv2, 0), std::vector<std::string>{"Blue"}) << "the next refresh lists again";
        EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
        form->Destroy();
        wxTheApp->ProcessIdle();
        // Keeps TearDown from destroying the last case's form a second time.
        form = nullptr;
    }
}

}  // namespace
