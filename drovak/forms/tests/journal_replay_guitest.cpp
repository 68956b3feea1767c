#include "skin_install_fixture.h"

#include "phone_changes.h"
#include "phone_file_transaction.h"

#include <wx/timer.h>

namespace {

namespace fs = std::filesystem;

// A change of many pictures the phone went away from: the phone still holds
// what it wrote at the first paths, nothing at those where it had deleted an
// old picture, and nothing at the rest. The next connect plays the journal
// on the window's thread, with the pause between calls.
class LongJournalReplay : public SkinInstall {
protected:
    static constexpr int kEntries = 3000;
    static constexpr int kWritten = 20;
    static constexpr int kDeleted = 10;

    static std::string Picture(int i) { return "c/mobile/picture/p" + std::to_string(i) + ".gif"; }

    void LeaveJournal()
    {
        std::vector<PhoneChange> changes(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            PhoneChange& change = changes[size_t(i)];
            change.path = "/" + Picture(i);
            change.written = {"the change's picture " + std::to_string(i)};
            if (i < kWritten)
                phone.Put(Picture(i), change.written.front());
            else if (i < kWritten + kDeleted) {
                change.hadFile = true;
                change.present = "the old picture " + std::to_string(i);
            }
        }
        WriteFile(program + "drovak.journal", JournalBytes(changes));
    }
};

// The window takes its events while the replay runs, and its status bar
// says how far the replay is.
TEST_F(LongJournalReplay, PlaysWhileTheWindowAnswers)
{
    Start();
    LeaveJournal();
    const std::string journal = program + "drovak.journal";
    int ticksDuringReplay = 0;
    std::vector<std::string> shown;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!fs::exists(journal))
            return;
        ++ticksDuringReplay;
        shown.push_back(form->sb->GetStatusText().ToStdString());
    });
    timer.Start(10);
    {
        PhoneCommandGuard refreshing(*form->Api());
        form->RefreshPhoneView(form->Api()->GetStatus());
    }
    timer.Stop();

    EXPECT_GE(ticksDuringReplay, 10) << "the window's timer ran while the journal was played";
    auto progress = [](const std::string& text) { return text.rfind("Putting back: ", 0) == 0; };
    const auto first = std::find_if(shown.begin(), shown.end(), progress);
    ASSERT_NE(first, shown.end()) << "the status bar showed how far the replay was";
    // From then on it shows that, or what the replay did last; never the
    // line of a single call.
    for (auto text = first; text != shown.end(); ++text)
        EXPECT_TRUE(progress(*text) || text->rfind("Removed: ", 0) == 0 || text->rfind("Put back as it was: ", 0) == 0)
            << *text;
    // Each call goes through the phone layer, logged and paced as any other.
    EXPECT_TRUE(Logged("p2kapi.FileDelete: /" + Picture(0)));
    for (int i = 0; i < kWritten; ++i)
        EXPECT_FALSE(phone.Exists(Picture(i))) << "what the change made goes";
    for (int i = kWritten; i < kWritten + kDeleted; ++i)
        EXPECT_EQ(phone.Get(Picture(i)), "the old picture " + std::to_string(i));
    EXPECT_FALSE(phone.Exists(Picture(kEntries - 1)));
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
}

}  // namespace
