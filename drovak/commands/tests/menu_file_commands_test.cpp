/*
 * Runs the upload, download and delete of the phone's menu file against the fixture's phone and
 * scripted dialogs. A test queues the dialog answers first, then runs the command with a fresh
 * context, then reads what the run left: the boxes asked, the files on both sides, the calls made
 * to the phone, SkinsChanged and the last log line. With no answer queued, the file chooser counts
 * as cancelled. Recorded requests pile up from one command to the next, so a test either clears
 * them or counts on from the earlier ones.
 */
#include "menu_file_commands.h"

#include "phone_command_fixture.h"

#include <sys/stat.h>

namespace {

class MenuFileCommands : public PhoneCommandTest {
protected:
    // The save chooser's answer has to be queued before the command runs. The target is a bare
    // name within the local test folder.
    void Download(const std::string& target)
    {
        dialogs.fileAnswers.push_back({wxString(local + target)});
        CommandContext context = Context();
        DownloadMenuFile(context);
    }
};

TEST_F(MenuFileCommands, UploadReplacesThePhonesMenuFile)
{
    phone.Put("a/mobile/system/mma_ucp", "old menu");
    // The local name differs from the phone's on purpose: whatever the chosen file is called, its
    // bytes must land in mma_ucp. The new content is also much longer than the 8 bytes of "old
    // menu", so a partial overwrite would show.
    std::ofstream(local + "mma_ucp_mine", std::ios::binary) << std::string(1500, 'm');
    dialogs.fileAnswers.push_back({wxString(local + "mma_ucp_mine")});
    CommandContext context = Context();
    UploadMenuFile(context);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].text, "Menu files|mma_ucp*;mma_dcp*");
    EXPECT_TRUE(dialogs.requests[0].style & kChooseToOpen);
    EXPECT_EQ(phone.Get("a/mobile/system/mma_ucp"), std::string(1500, 'm'));
    // Read first, to be put back when the new one cannot be written.
    EXPECT_EQ(Calls("File_Create"),
              std::vector<std::string>(2, "File_Create(\"/a/mobile/system/mma_ucp\", 0x00000000) = 0"));
    // The whole list is compared, so a second delete, such as one made while putting the old file
    // back, would fail here.
    EXPECT_EQ(Calls("File_Delete"), std::vector<std::string>{"File_Delete(\"/a/mobile/system/mma_ucp\") = 0"});
    EXPECT_EQ(SkinsChanged, 1);
    EXPECT_EQ(freeSpaceUpdates, 1);
    EXPECT_EQ(LastLog(), "Ready");
}

TEST_F(MenuFileCommands, UploadCancelledOrUnreadable)
{
    CommandContext context = Context();
    UploadMenuFile(context);
    EXPECT_TRUE(log.lines.empty()) << "cancelled: no log line";

    std::string gone = local + "mma_ucp_gone";
    dialogs.fileAnswers.push_back({wxString(gone)});
    UploadMenuFile(context);
    // Counted over both runs: the cancelled chooser, the second chooser, then the error box, which
    // is therefore request 2.
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[2].text, "Can't open file " + gone);
    EXPECT_EQ(dialogs.requests[2].caption, "Error");
    EXPECT_EQ(dialogs.requests[2].style, wxOK | wxICON_ERROR);
    // Covers both runs: the local file is read before the phone is asked for anything.
    EXPECT_TRUE(phone.JournalText().empty());
    EXPECT_EQ(SkinsChanged, 0);
}

TEST_F(MenuFileCommands, DownloadFindsTheMenuFileWhateverItsCase)
{
    phone.MakeFolder("a/Mobile");
    // Leaves only the capitalised folder to be found. On a local disk that ignores case this
    // removes a/Mobile as well, which is why it is made again below.
    std::filesystem::remove_all(phone.Local("a/mobile"));
    phone.MakeFolder("a/Mobile");
    phone.MakeFolder("a/Mobile/System");
    phone.Put("a/Mobile/System/MMA_UCP", std::string(2100, 'u'));
    Download("menu");
    EXPECT_EQ(dialogs.requests[0].text, "User menu files|mma_ucp");
    EXPECT_TRUE(dialogs.requests[0].style & kChooseToSave);
    EXPECT_EQ(LocalText("menu"), std::string(2100, 'u'));
    EXPECT_EQ(MenuFileCount, 1);
    EXPECT_EQ(LastLog(), "Ready");
}

TEST_F(MenuFileCommands, DownloadWithoutTheFileOrItsReadWritesNothing)
{
    Download("none");
    // One request for the chooser and one for the box.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].text, "Can't find user's menu file (mma_ucp).");
    EXPECT_EQ(dialogs.requests[1].caption, "Error");
    EXPECT_EQ(dialogs.requests[1].style, wxOK | wxICON_ERROR);
    EXPECT_FALSE(LocalExists("none"));
    EXPECT_EQ(LastLog(), "Ready");

    phone.Put("a/mobile/system/mma_ucp", std::string(3000, 'u'));
    // A target that exists but is no ordinary file. Nobody reads from it, so a plain blocking open
    // for writing would hang the test.
    ASSERT_EQ(mkfifo((local + "fifo").c_str(), 0600), 0);
    // Each case pairs a fault rule for the phone with the local target and the log line the
    // command must end on. The content is 3000 bytes long so that the download gets as far as a
    // third File_Read, which one rule needs.
    struct Case {
        const char* faults;
        const char* target;
        const char* last;
    };
    const char notDownloaded[] = "Not downloaded: /a/mobile/system/mma_ucp";
    const char notListed[] = "The phone's file list could not be read; /a/mobile/system/mma_ucp is not downloaded";
    const Case cases[] = {
        {"File_Read:2", "short", notDownloaded},
        {"File_Read:3:short", "short", notDownloaded},
        {"File_Create:1", "short", notDownloaded},
        {"File_Read:1:disconnect", "short", notDownloaded},
        {"", "fifo", notDownloaded},
        {"File_CountEx:1", "short", notListed},
        {"File_List:1:disconnect", "short", notListed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        // A disconnect case leaves the phone gone, so each round connects again before its own
        // faults are set.
        phone.Connect();
        StartPhone(c.faults);
        dialogs.requests.clear();
        Download(c.target);
        EXPECT_EQ(dialogs.requests.size(), 1u) << "no box: the phone is not without the file";
        EXPECT_FALSE(LocalExists("short")) << "no short local file";
        EXPECT_EQ(LastLog(), c.last);
        EXPECT_EQ(log.lines.back().colour, LogRed) << "the status bar ends with the failure";
    }
    // The failed download must neither delete the target nor put a regular file in its place.
    EXPECT_EQ(std::filesystem::status(local + "fifo").type(), std::filesystem::file_type::fifo);

    // Cancelled: nothing asked of the phone.
    StartPhone("");
    CommandContext context = Context();
    DownloadMenuFile(context);
    EXPECT_TRUE(phone.JournalText().empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MenuFileCommands, Delete)
{
    struct Case {
        const char* name;
        bool present;
        int answer;
        const char* box;  // null: none after the question
    };
    const Case cases[] = {
        {"answered No", true, wxNO, nullptr},
        {"deleted", true, wxYES, "File was deleted.\n Now you must restart your phone. Press F5 and after disconnect phone."},
        {"refused", false, wxYES, "Can't delete user's menu file (mma_ucp)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, since "answered No" keeps the file; "refused" then
        // fails simply because there is nothing to delete.
        std::filesystem::remove(phone.Local("a/mobile/system/mma_ucp"));
        if (c.present)
            phone.Put("a/mobile/system/mma_ucp", "menu");
        dialogs.requests.clear();
        log.lines.clear();
        // Reset because the "deleted" case sets it to 1 and "refused" expects 0.
        SkinsChanged = 0;
        dialogs.messageAnswers.push_back(c.answer);
        CommandContext context = Context();
        DeleteMenuFile(context);
        EXPECT_EQ(dialogs.requests[0].text, "Delete user's menu file (mma_ucp)?.");
        EXPECT_EQ(dialogs.requests[0].caption, "Delete");
        EXPECT_EQ(dialogs.requests[0].style, wxYES_NO | wxICON_WARNING);
        if (!c.box) {
            EXPECT_EQ(dialogs.requests.size(), 1u);
            EXPECT_TRUE(phone.Exists("a/mobile/system/mma_ucp"));
            EXPECT_TRUE(log.lines.empty());
            EXPECT_EQ(SkinsChanged, 0);
            continue;
        }
        ASSERT_EQ(dialogs.requests.size(), 2u);
        EXPECT_EQ(dialogs.requests[1].text, c.box);
        EXPECT_EQ(dialogs.requests[1].caption, c.present ? "Warning" : "Error");
        EXPECT_EQ(dialogs.requests[1].style, wxOK | (c.present ? wxICON_WARNING : wxICON_ERROR));
        // Holds for both remaining cases, deleted or never there; the box and SkinsChanged tell
        // them apart.
        EXPECT_FALSE(phone.Exists("a/mobile/system/mma_ucp"));
        EXPECT_EQ(SkinsChanged, c.present ? 1 : 0) << "a restart is offered for a file deleted only";
        EXPECT_EQ(LastLog(), "Ready");
    }
}

}  // namespace
