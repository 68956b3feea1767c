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
        const std::string kept(1030, 'K');
        const std::string made = "new";
        PhoneFileTransaction change(api);
        change.Cover("/a/mobile/picture/kept.gif", 0, nullptr, &kept);
        change.Cover("/a/mobile/picture/new.gif", 0, nullptr, &made);
        change.Cover("/a/mobile/picture/gone.gif", 0);
        bool done = change.Begin() && change.Write("/a/mobile/picture/kept.gif", kept) &&
                    change.Write("/a/mobile/picture/new.gif", made) && change.Delete("/a/mobile/picture/gone.gif");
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
        if (finished) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        }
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
    EXPECT_TRUE(Calls("File_Create").empty()) << "without a lock beside the journal the phone is not even read";
    EXPECT_TRUE(Calls("File_Delete").empty());
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const RecordingLog::Line& l) {
        return l.colour == LogRed && l.text.find("nothing on the phone is changed") != std::string::npos;
    }));
}

// A journal is checked whole before any of it is played: one that is
// damaged, holds a path that is none or one the manager never changes, or
// comes from the manager's first format is set aside, and the phone keeps
// what it holds.
TEST_F(PhoneFileTransactionTest, AJournalThatIsNoSoundOneIsSetAsideWhole)
{
    // Played, it would delete keep.jpg: the phone holds what it says the
    // change wrote there.
    auto journal = [](const std::string& path) {
        std::vector<PhoneChange> changes(2);
        changes[0].path = "/a/mobile/picture/gone.gif";
        changes[0].written = {"to be deleted"};
        changes[1].path = path;
        changes[1].written = {"keep"};
        return JournalBytes(changes);
    };
    phone.Put("a/mobile/picture/keep.jpg", "keep");
    phone.Put("a/mobile/system/other", "keep");
    before = phone.Tree();
    std::string damaged = journal("/a/mobile/picture/keep.jpg");
    damaged[damaged.size() - 3] = 'X';
    const std::pair<std::string, std::string> cases[] = {
        {damaged, "its checksum does not match: a byte of it is damaged"},
        {journal(std::string("/a/mobile/picture/keep.jpg\0.gif", 31)), "it holds a path that is no plain phone path"},
        {journal("/a/mobile/system/other"),
         "it holds a path the manager never changes: /a/mobile/system/other"},
        {"drovak phone journal 1\nF 0 0 26 0\n/a/mobile/picture/keep.jpg\n",
         "it is a journal of an earlier version, which keeps neither a checksum nor what its run wrote"},
    };
    for (const auto& [bytes, why] : cases) {
        SCOPED_TRACE(why);
        std::ofstream(home + "drovak.journal", std::ios::binary) << bytes;
        log.lines.clear();
        EXPECT_TRUE(RecoverPhoneFiles(*api));
        EXPECT_EQ(phone.Tree(), before);
        EXPECT_TRUE(log.Has(LogRed, home + "drovak.journal is not played: " + why +
                                        "; nothing is put back, it is kept as " + home + "drovak.journal.unreadable"));
        EXPECT_FALSE(JournalLeft());
        fs::remove(home + "drovak.journal.unreadable");
    }
    std::ofstream(home + "drovak.journal");
    fs::resize_file(home + "drovak.journal", std::uintmax_t(1) << 30);
    EXPECT_TRUE(RecoverPhoneFiles(*api));
    EXPECT_TRUE(log.Has(LogRed, home + "drovak.journal is not played: it is larger than the 134217728 bytes a journal "
                                       "holds at most; nothing is put back, it is kept as " +
                                       home + "drovak.journal.unreadable"));
    EXPECT_EQ(phone.Tree(), before);
}

// The phone went away in the middle of a change; then another program wrote
// its own picture where the change had replaced one. The next connect puts
// back only what the change did, leaves the other program's picture and
// keeps what the phone held before in a file it names.
TEST_F(PhoneFileTransactionTest, ALeftJournalLeavesWhatAnotherProgramWroteSince)
{
    StartPhone("File_Delete:2:disconnect");
    EXPECT_FALSE(Change(*api));
    ASSERT_TRUE(JournalLeft());
    phone.Connect();
    phone.Put("a/mobile/picture/kept.gif", "the other program's picture");
    StartPhone("");
    EXPECT_TRUE(RecoverPhoneFiles(*api));
    EXPECT_EQ(phone.Get("a/mobile/picture/kept.gif"), "the other program's picture");
    EXPECT_FALSE(phone.Exists("a/mobile/picture/new.gif")) << "what the change made goes";
    EXPECT_EQ(phone.Get("a/mobile/picture/gone.gif"), "to be deleted");
    const auto left = std::find_if(log.lines.begin(), log.lines.end(), [](const RecordingLog::Line& line) {
        return line.text.rfind("/a/mobile/picture/kept.gif was changed by another program since; it is left as it "
                               "is; what it held is kept in ",
                               0) == 0;
    });
    ASSERT_NE(left, log.lines.end());
    EXPECT_EQ(left->colour, LogRed);
    const std::string keptAs = left->text.substr(left->text.rfind(' ') + 1);
    EXPECT_EQ(keptAs.substr(0, home.size() + 28), home + "drovak.journal.not-put-back-");
    std::ifstream in(keptAs, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(1100, 'k'));
    EXPECT_TRUE(log.Has(LogRed, "Not all could be put back on the phone"));
    EXPECT_FALSE(JournalLeft());
}

// Replaced by the change, the old picture no longer fits the phone once
// another program filled it: the change's picture stays, nothing is deleted
// for the old one, whose bytes are kept on disk.
TEST_F(PhoneFileTransactionTest, ALeftJournalWhoseOldBytesNoLongerFitDeletesNothing)
{
    StartPhone("File_Delete:2:disconnect");
    EXPECT_FALSE(Change(*api));
    phone.Connect();
    std::uintmax_t used = 0;
    for (const auto& [name, bytes] : phone.Tree())
        used += name.compare(0, 2, "a/") == 0 ? bytes.size() : 0;
    phone.Put("a/filler.bin", std::string(100000 - used - 50, 'f'));
    StartPhone("", "100000");
    EXPECT_TRUE(RecoverPhoneFiles(*api));
    EXPECT_EQ(phone.Get("a/mobile/picture/kept.gif"), std::string(1030, 'K'));
    EXPECT_EQ(phone.JournalText().find("File_Delete(/a/mobile/picture/kept.gif"), std::string::npos)
        << "nothing is deleted for it";
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const RecordingLog::Line& line) {
        return line.colour == LogRed &&
               line.text.rfind("/a/mobile/picture/kept.gif is not put back: the phone has no room for the 1100 bytes "
                               "it held; what it held is kept in ",
                               0) == 0;
    }));
    EXPECT_FALSE(JournalLeft());
}

// Stops the program at the chosen line of its log, until it is continued.
class StoppingLog : public RecordingLog {
public:
    explicit StoppingLog(std::string at) : stopAt(std::move(at)) {}
    void LogText(int colour, const std::string& text) override
    {
        RecordingLog::LogText(colour, text);
        if (text.rfind(stopAt, 0) == 0 && !stopped) {
            stopped = true;
            raise(SIGSTOP);
        }
    }

private:
    std::string stopAt;
    bool stopped = false;
};

// Two managers on one program folder: while the first is half-way through
// its change, the second neither plays the first's journal nor changes the
// phone, and says so; the first then ends with every file as it says.
TEST_F(PhoneFileTransactionTest, ASecondManagerLeavesTheChangeOfTheFirstAlone)
{
    const Tree after = After();
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        StoppingLog stopping("Write /a/mobile/picture/kept.gif");
        SetLogSink(&stopping);
        CP2KApi firstApi(&stopping);
        firstApi.Init("p2kapi2.dll");
        firstApi.InitMonitor(nullptr);
        _exit(Change(firstApi) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_TRUE(JournalLeft());
    const Tree halfWay = phone.Tree();
    ASSERT_NE(halfWay, before);

    EXPECT_FALSE(RecoverPhoneFiles(*api));
    EXPECT_TRUE(log.Has(LogRed, "Another Drovak is changing the phone from this program folder; what it leaves "
                                "unfinished is put back when it is done"));
    EXPECT_FALSE(Change(*api));
    EXPECT_TRUE(log.Has(LogRed, "Another Drovak is changing the phone from this program folder; nothing on the phone "
                                "is changed"));
    EXPECT_EQ(phone.Tree(), halfWay);

    kill(first, SIGCONT);
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the first change is done";
    EXPECT_EQ(phone.Tree(), after) << "and the phone holds it";
    EXPECT_FALSE(JournalLeft());
}

}  // namespace
