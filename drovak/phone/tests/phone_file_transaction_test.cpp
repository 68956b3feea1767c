#include "phone_file_transaction.h"

#include "phone_test_fixture.h"

#include <csignal>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;

class PhoneFileTransactionTest : public PhoneTest {
protected:
    void SetUp() override
    {
        PhoneTest::SetUp();
        phone.Put("a/mobile/picture/kept.gif", std::string(1100, 'k'));
        phone.Put("a/mobile/picture/gone.gif", "to be deleted");
        before = phone.Tree();
    }

    // One change of three files: one replaced, one new, one deleted.
    static bool Change(CP2KApi& api)
    {
        PhoneFileTransaction change(api);
        change.Cover("/a/mobile/picture/kept.gif", 0);
        change.Cover("/a/mobile/picture/new.gif", 0);
        change.Cover("/a/mobile/picture/gone.gif", 0);
        bool done = change.Begin() && change.Write("/a/mobile/picture/kept.gif", std::string(1030, 'K')) &&
                    change.Write("/a/mobile/picture/new.gif", "new") && change.Delete("/a/mobile/picture/gone.gif");
        if (done)
            change.Commit();
        return done && !change.Failed();
    }
    Tree After() const
    {
        Tree after = before;
        after["a/mobile/picture/kept.gif"] = std::string(1030, 'K');
        after["a/mobile/picture/new.gif"] = "new";
        after.erase("a/mobile/picture/gone.gif");
        return after;
    }
    bool JournalLeft() const { return fs::exists(home + "drovak.journal"); }

    Tree before;
};

TEST_F(PhoneFileTransactionTest, ChangesEveryCoveredFileWhole)
{
    ASSERT_TRUE(Change(*api));
    EXPECT_EQ(phone.Tree(), After());
    EXPECT_FALSE(JournalLeft());
}

// The phone refuses, answers short or goes away at each call in turn: the
// change is undone at once or, once the phone is back, by the next connect;
// then every file is as it was, or every file as the change made it.
TEST_F(PhoneFileTransactionTest, AFaultAtEveryCallLeavesTheOldOrTheNewFiles)
{
    ASSERT_TRUE(Change(*api));
    const Tree after = After();
    std::vector<std::string> rules = phone.FaultRulesForEveryCall();
    ASSERT_GT(rules.size(), 30u);
    for (const std::string& rule : rules) {
        SCOPED_TRACE(rule);
        phone.PutTree(before);
        phone.Connect();
        StartPhone(rule.c_str());
        bool done = Change(*api);
        Tree left = phone.Tree();
        EXPECT_TRUE(left == before || left == after || !done) << "a half change is never called done";
        phone.Connect();
        StartPhone("");
        EXPECT_TRUE(RecoverPhoneFiles(*api));
        Tree now = phone.Tree();
        EXPECT_TRUE(now == (done ? after : before)) << (now == after ? "the new files" : "a mixture");
        EXPECT_FALSE(JournalLeft());
    }
}

// Logs like the manager's log, and kills the program at the chosen line: a
// line comes before every call to the phone.
class KillingLog : public LogSink {
public:
    explicit KillingLog(int line) : killAt(line) {}
    void LogText(int, const std::string&) override
    {
        if (++lines == killAt)
            raise(SIGKILL);
    }

private:
    int killAt;
    int lines = 0;
};

// The program stopped before any call of the change: the next connect puts
// back what the stopped change left.
TEST_F(PhoneFileTransactionTest, AKillAtEveryStepLeavesTheOldOrTheNewFilesAfterTheNextConnect)
{
    const Tree after = After();
    bool finished = false;
    for (int line = 1; !finished && line < 400; ++line) {
        SCOPED_TRACE("killed at log line " + std::to_string(line));
        phone.PutTree(before);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KillingLog killing(line);
            SetLogSink(&killing);
            CP2KApi childApi(&killing);
            childApi.Init("p2kapi2.dll");
            childApi.InitMonitor(nullptr);
            _exit(Change(childApi) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        finished = WIFEXITED(status);
        if (finished)
            ASSERT_EQ(WEXITSTATUS(status), 0);
        StartPhone("");
        EXPECT_TRUE(RecoverPhoneFiles(*api));
        EXPECT_EQ(phone.Tree() == after, finished) << "undone unless it committed";
        EXPECT_TRUE(phone.Tree() == before || phone.Tree() == after);
        EXPECT_FALSE(JournalLeft());
    }
    EXPECT_TRUE(finished);
}

// Twins can only be made by hand: the phone takes either name for the other,
// so neither could be written or put back alone.
TEST_F(PhoneFileTransactionTest, ANameTheFolderHoldsInTwoCasesIsLeftAlone)
{
    phone.Put("a/mobile/picture/Kept.GIF", "a twin in another case");
    before = phone.Tree();
    EXPECT_FALSE(Change(*api));
    EXPECT_EQ(phone.Tree(), before);
    EXPECT_TRUE(log.Has(LogRed, "The phone holds /a/mobile/picture/Kept.GIF and /a/mobile/picture/kept.gif, one name "
                                "in two cases; nothing on the phone is changed"));
    EXPECT_FALSE(JournalLeft());
}

TEST_F(PhoneFileTransactionTest, AJournalThatCannotBeWrittenChangesNothing)
{
    fs::remove_all(home);
    std::ofstream(home.substr(0, home.size() - 1)) << "a file where the program folder should be";
    EXPECT_FALSE(Change(*api));
    fs::remove(home.substr(0, home.size() - 1));
    EXPECT_EQ(phone.Tree(), before);
    EXPECT_EQ(Calls("File_Create").size(), 2u) << "only the reads of what the phone held";
    EXPECT_TRUE(Calls("File_Delete").empty());
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const RecordingLog::Line& l) {
        return l.colour == LogRed && l.text.find("nothing on the phone is changed") != std::string::npos;
    }));
}

TEST_F(PhoneFileTransactionTest, AnUnreadableJournalIsSetAsideNotActedOn)
{
    std::ofstream(home + "drovak.journal") << "drovak phone journal 1\nF 0 1 99999 3\n/a/x";
    EXPECT_TRUE(RecoverPhoneFiles(*api));
    EXPECT_EQ(phone.Tree(), before);
    EXPECT_TRUE(fs::exists(home + "drovak.journal.unreadable"));
    EXPECT_FALSE(JournalLeft());
}

}  // namespace
