/*
 * Checks that a list of phone changes survives being turned into journal bytes and read back, and
 * that anything else is refused with an exact reason. The first tests stay in memory: JournalBytes
 * makes the bytes, a test may damage them, and ReadJournal judges them. The JournalFileTest ones
 * work on real files, links, a pipe and a forked process inside a temporary folder made afresh for
 * each test, so none relies on what another left. SomeChanges supplies the sample that both groups
 * write.
 */
#include "journal_file.h"
#include "journal_lock.h"
#include "phone_changes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The sample mixes the cases a text-like format could get wrong: contents with zero bytes and
// newlines, an empty content, a negative attribute value, and folder paths both with and without a
// last '/'.
std::vector<PhoneChange> SomeChanges()
{
    std::vector<PhoneChange> changes(4);
    changes[0].path = "/c/mobile/skins/Blue/";
    changes[0].kind = PhoneChange::Kind::MadeFolder;
    changes[1].path = "/c/mobile/skins/Blue/Blue.ski";
    changes[1].hadFile = true;
    // The explicit length keeps the zero byte and the 0xff after it; built from the literal alone,
    // the string would end after the newline, at 4 bytes instead of 6.
    changes[1].present = std::string("1 x\n\0\xff", 6);
    changes[1].attributes = 2;
    changes[1].written = {"new\n", std::string("\0\n\n", 3), ""};
    changes[2].path = "/c/mobile/picture/new.gif";
    changes[2].attributes = -1;
    changes[2].written = {"GIF89a"};
    changes[3].path = "/c/mobile/skins/Red";
    changes[3].kind = PhoneChange::Kind::RemovedFolder;
    return changes;
}

// Binary mode and stream-buffer iterators keep every byte, whitespace included. A file that cannot
// be opened gives an empty string, so comparing with a non-empty text also proves that the file
// exists.
std::string Text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PhoneChangeJournal, ReadsWhatItWrote)
{
    const std::vector<PhoneChange> changes = SomeChanges();
    EXPECT_EQ(JournalRefusal(changes), "");
    std::vector<PhoneChange> read;
    std::string why;
    ASSERT_TRUE(ReadJournal(JournalBytes(changes), read, why)) << why;
    ASSERT_EQ(read.size(), changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].kind, changes[i].kind);
        EXPECT_EQ(read[i].path, changes[i].path);
        EXPECT_EQ(read[i].hadFile, changes[i].hadFile);
        EXPECT_EQ(read[i].present, changes[i].present);
        EXPECT_EQ(read[i].attributes, changes[i].attributes);
        EXPECT_EQ(read[i].written, changes[i].written);
    }
    // The vector still holds the four records read above, so this also shows that a successful
    // read replaces old contents instead of adding to them.
    EXPECT_TRUE(ReadJournal(JournalBytes({}), read, why)) << "a journal of no change";
    EXPECT_TRUE(read.empty());
}

// Every byte of a sound journal counts: any change of one, any cut and any
// byte added is found before a record is handed back.
TEST(PhoneChangeJournal, ADamagedCutOrLengthenedJournalIsRefusedWhole)
{
    const std::string bytes = JournalBytes(SomeChanges());
    std::vector<PhoneChange> read;
    std::string why;
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        // Flipping one bit guarantees that the byte differs from the original, whatever its value
        // was.
        damaged[at] = char(damaged[at] ^ 0x04);
        EXPECT_FALSE(ReadJournal(damaged, read, why)) << "byte " << at;
        EXPECT_TRUE(read.empty());
        // The cuts run from no bytes at all up to one byte short of the whole; the complete
        // journal is never among them.
        EXPECT_FALSE(ReadJournal(bytes.substr(0, at), read, why)) << "cut at " << at;
    }
    EXPECT_FALSE(ReadJournal(bytes + "\n", read, why));
    EXPECT_EQ(why, "the length its header gives is not the file's");
}

TEST(PhoneChangeJournal, TellsWhyAJournalIsRefused)
{
    // Skips JournalRefusal on purpose: the bytes then carry a bad path under a matching length and
    // checksum, so the refusal has to come from the check of the path itself.
    auto with = [](const std::string& path) {
        std::vector<PhoneChange> changes(1);
        changes[0].path = path;
        changes[0].written = {"x"};
        return JournalBytes(changes);
    };
    const std::string good = with("/a/x.gif");
    std::string manyRecords = good;
    // Puts 160017 in place of the record count 1 on the second header line, one above the bound of
    // 4 * 40000 + 16 = 160016. The + 1 steps over the newline that the search matched.
    manyRecords.replace(manyRecords.find("\n1 ") + 1, 1, "160017");
    std::string badChecksum = good;
    // The first header line takes 20 bytes with its newline, so a search from 20 finds the end of
    // the second line. The eight characters before that newline are the checksum.
    badChecksum.replace(good.find('\n', 20) - 8, 8, "00000000");
    // The overlong path is 3 + 501 = 504 bytes, one more than kPhonePathMax allows. In the last
    // case the first line is right but the second has too few fields, which must be told apart
    // from a file that is no journal.
    const std::pair<std::string, std::string> cases[] = {
        {with(std::string("/a/x\0y.gif", 10)), "it holds a path that is no plain phone path"},
        {with("/a/x\ty.gif"), "it holds a path that is no plain phone path"},
        {with("/a/../x.gif"), "it holds a path that is no plain phone path"},
        {with("/a/x\\y.gif"), "it holds a path that is no plain phone path"},
        {with("/a/x?.gif"), "it holds a path that is no plain phone path"},
        {with("a/x.gif"), "it holds a path that is no plain phone path"},
        {with("/a/" + std::string(501, 'x')), "it holds a path longer than a phone path"},
        {manyRecords, "it holds more records than a command writes"},
        {badChecksum, "its checksum does not match: a byte of it is damaged"},
        {"drovak phone journal 1\nF 0 1 8 3\n/a/x.gifold\n",
         "it is a journal of an earlier version, which keeps neither a checksum nor what its run wrote"},
        {"", "it is no journal of phone changes"},
        {"GIF89a", "it is no journal of phone changes"},
        {"p2k phone journal 2\n1 2\n", "its header is damaged"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(bytes);
        std::vector<PhoneChange> read;
        std::string why;
        EXPECT_FALSE(ReadJournal(bytes, read, why));
        EXPECT_EQ(why, reason);
    }
}

// A journal is held to its bound before a byte of it is taken in.
TEST(PhoneChangeJournal, AJournalLargerThanTheBoundIsNotRead)
{
    int calls = 0;
    // Counts its calls and would fail if asked, so the zero expected below proves that the length
    // alone decided: 1 << 30 is eight times the bound of 134217728 bytes.
    JournalSource source = [&](char*, size_t) {
        ++calls;
        return false;
    };
    std::vector<PhoneChange> read;
    std::string why;
    EXPECT_FALSE(ReadJournal(source, std::uint64_t(1) << 30, read, why));
    EXPECT_EQ(why, "it is larger than the 134217728 bytes a journal holds at most");
    EXPECT_EQ(calls, 0);
}

TEST(PhoneChangeJournal, RefusesToWriteWhatNoJournalCanHold)
{
    // The two paths differ only in ASCII case, and the phone resolves names without regard to
    // case. Two records for one file could not both be put back.
    std::vector<PhoneChange> twins(2);
    twins[0].path = "/a/mobile/x.gif";
    twins[1].path = "/A/Mobile/X.GIF";
    EXPECT_EQ(JournalRefusal(twins), "the phone takes the paths for one: /A/Mobile/X.GIF");
    // A change with one written content takes two records, one for the path and one for the
    // content. 160016 / 2 + 1 = 80009 changes therefore need 160018 records, just past the bound,
    // although the number of changes is far below it.
    std::vector<PhoneChange> many(kJournalRecordsMax / 2 + 1);
    for (size_t i = 0; i < many.size(); ++i) {
        many[i].path = "/a/" + std::to_string(i);
        many[i].written = {"x"};
    }
    EXPECT_EQ(JournalRefusal(many), "it changes more phone files than a journal keeps (160016 records at most)");
}

// A folder as the phone lists it or a journal names it, its last '/' gone;
// the volumes' root and an empty path from a listing stay as they are.
TEST(PhoneChangeJournal, AFolderPathLosesOnlyItsLastSlash)
{
    // "/a//" becomes "/a/", which shows that one slash is taken and not a whole run of them.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/mobile/skins/", "/a/mobile/skins"}, {"/a/mobile/skins", "/a/mobile/skins"}, {"/a//", "/a/"},
        {"/", "/"}, {"", ""},
    };
    for (const auto& [folder, without] : cases)
        EXPECT_EQ(WithoutSlash(folder), without) << folder;
}

// Gives every test a new, empty folder and removes it with its contents afterwards, so fixed names
// such as phone.journal cannot clash between runs.
class JournalFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "p2kjournal-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer; the folder name is taken over only once that has succeeded.
        ASSERT_TRUE(mkdtemp(&pattern[0]));
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload does not throw, so a failed removal cannot turn a passed test
        // into a failed one.
        fs::remove_all(folder, ignored);
    }
    std::string folder;
};

TEST_F(JournalFileTest, IsReadOnlyAsARegularFileWithOneLink)
{
    const JournalFile journal(folder + "/phone.journal");
    std::vector<PhoneChange> read;
    std::string why;
    EXPECT_EQ(journal.Read(read, why), JournalFile::Found::None);
    ASSERT_EQ(journal.Write(SomeChanges()), "");
    EXPECT_EQ(journal.Read(read, why), JournalFile::Found::Read);
    EXPECT_EQ(read.size(), 4u);
    // Write works through a second name ending in ".new"; once it has succeeded, that name must be
    // gone.
    EXPECT_FALSE(fs::exists(folder + "/phone.journal.new"));

    fs::create_hard_link(journal.Path(), folder + "/second");
    EXPECT_EQ(journal.Read(read, why), JournalFile::Found::Unsound);
    EXPECT_EQ(why, "it has more than one link");
    EXPECT_TRUE(read.empty());
    fs::remove(folder + "/second");

    // The second hard link is already removed, so the moved file is a sound journal with one link.
    // Only the symbolic link now standing at the journal's name can be the reason for refusal.
    fs::rename(journal.Path(), folder + "/elsewhere");
    fs::create_symlink(folder + "/elsewhere", journal.Path());
    EXPECT_EQ(journal.Read(read, why), JournalFile::Found::Unsound);
    EXPECT_EQ(why, "it is a symbolic link");

    fs::remove(journal.Path());
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so
    // a reader that opened it plainly would hang the test.
    ASSERT_EQ(mkfifo(journal.Path().c_str(), 0600), 0);
    EXPECT_EQ(journal.Read(read, why), JournalFile::Found::Unsound) << "read without waiting on the pipe";
    EXPECT_EQ(why, "it is no regular file");
}

TEST_F(JournalFileTest, WritesNoFileThroughALinkLeftBesideIt)
{
    const JournalFile journal(folder + "/phone.journal");
    std::ofstream(folder + "/precious") << "precious";
    // The link sits at the very name Write uses for its new file. Opening it as it stands would
    // overwrite the target, and renaming it into place would make the journal itself a link; the
    // two checks below cover one case each.
    fs::create_symlink(folder + "/precious", journal.Path() + ".new");
    ASSERT_EQ(journal.Write(SomeChanges()), "");
    EXPECT_EQ(Text(folder + "/precious"), "precious");
    EXPECT_FALSE(fs::is_symlink(journal.Path()));
}

TEST_F(JournalFileTest, SetsAsideWithoutTakingTheNameOfOneSetAsideBefore)
{
    const JournalFile journal(folder + "/phone.journal");
    // Every pass writes a new journal at the same path and moves it away, so the second and third
    // find the plain suffix taken and must move on to ".1" and ".2".
    for (const char* text : {"one", "two", "three"}) {
        std::ofstream(journal.Path()) << text;
        EXPECT_NE(journal.SetAside(".unreadable"), "");
    }
    EXPECT_EQ(Text(journal.Path() + ".unreadable"), "one");
    EXPECT_EQ(Text(journal.Path() + ".unreadable.1"), "two");
    EXPECT_EQ(Text(journal.Path() + ".unreadable.2"), "three");
    EXPECT_FALSE(journal.Exists());
}

TEST_F(JournalFileTest, KeepsOldBytesUnderTheirPhonePath)
{
    KeptFiles kept(folder + "/phone.journal");
    std::string first = kept.Keep("/a/mobile/picture/wall.gif", "WALL");
    std::string second = kept.Keep("/c/x.bin", std::string("\0\1", 2));
    ASSERT_NE(first, "");
    const std::string beside = folder + "/phone.journal.not-put-back-";
    // Only the start and the end of the returned path are fixed; what lies between is left open.
    // The phone path at the end is 26 characters long, hence the 26 below.
    EXPECT_EQ(first.substr(0, beside.size()), beside);
    EXPECT_EQ(first.substr(first.size() - 26), "/a/mobile/picture/wall.gif");
    EXPECT_EQ(Text(first), "WALL");
    EXPECT_EQ(Text(second), std::string("\0\1", 2));
    EXPECT_EQ(kept.Keep("/a/../x", "no"), "") << "only plain phone paths";
}

// The lock is the journal's owner: a second process cannot take it while
// the first holds it, and takes it once the first has ended, however.
TEST_F(JournalFileTest, OneProcessAtATimeHoldsTheLock)
{
    const std::string journal = folder + "/phone.journal";
    // One pipe tells the parent that the child has tried the lock, the other tells the child that
    // it may end. This fixes the order of events without any sleeping.
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        JournalLock lock;
        std::string why;
        // The child reports its result as one byte instead of using a test assertion, whose
        // failure would be recorded only in the child's copy of the test state.
        char c = lock.Take(journal, false, why) == JournalLock::Result::Taken ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        // _exit runs no destructors, so neither the lock object nor the fixture cleans up in the
        // child: the lock goes because the process ends, and the folder stays for the parent.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has answered, so the attempt below surely meets a lock already held.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    JournalLock lock;
    std::string why;
    EXPECT_EQ(lock.Take(journal, false, why), JournalLock::Result::Held);
    EXPECT_FALSE(lock.Holding());
    ASSERT_EQ(write(done[1], "x", 1), 1);
    // The child may still be running after the byte is sent, so this attempt asks to wait; one
    // without waiting could still find the lock held.
    EXPECT_EQ(lock.Take(journal, true, why), JournalLock::Result::Taken) << "waits for the first to end";
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
    fs::remove(JournalLock::PathOf(journal));
    // The target does not exist, so following the link would create a file somewhere other than
    // the lock's own path. The parent's earlier hold is released first, to keep it out of the
    // result.
    fs::create_symlink(folder + "/elsewhere", JournalLock::PathOf(journal));
    lock.Release();
    EXPECT_EQ(lock.Take(journal, false, why), JournalLock::Result::Failed) << "a link is not followed";
}

}  // namespace
