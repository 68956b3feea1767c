/*
 * Runs the name checks, the local writes and the phone reads and moves against a scratch folder
 * and a simulated phone whose files can be inspected directly. The fixture supplies the paths, the
 * recorded log and the phone connection. Most failures are provoked on purpose, by a file size
 * limit, odd file types or an injected phone fault. Each test then looks at what is left behind as
 * well as at the returned bool, because a failed write or move must leave the earlier contents in
 * place.
 */
#include "file_transfer.h"

#include "phone_test_fixture.h"

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileTransfer : public PhoneTest {};

// Files may grow no larger than the limit while it lives: a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        // Crossing the limit raises SIGXFSZ, which kills the process by default. Ignored, it lets
        // the write fail with EFBIG, so this must come before the limit is lowered.
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before;
        // Only the soft limit drops. The hard limit stays, so an unprivileged process can raise
        // the soft one again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        // The limit goes back first, so the default signal action never meets the low limit.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit before;
    void (*previous)(int);
};

TEST_F(FileTransfer, PlainNames)
{
    struct Case {
        std::string name;
        bool plain;
        bool relative;
    };
    // A plain name is one component; a relative path may have several. Dots matter only as a whole
    // component, so "..sky" passes while ".." does not. The last row gives its length, since a
    // bare literal would end at the zero byte and test just "a".
    const Case cases[] = {
        {"sky.gif", true, true},         {"..sky", true, true},         {"sub/sky.gif", false, true},
        {"", false, false},              {".", false, false},           {"..", false, false},
        {"../sky.gif", false, false},    {"sub/../..", false, false},   {"/etc/passwd", false, false},
        {"sub//sky.gif", false, false},  {"sub/", false, false},        {"a\\b", false, false},
        {std::string("a\0b", 3), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlainName(c.name), c.plain) << c.name;
        EXPECT_EQ(IsPlainRelativePath(c.name), c.relative) << c.name;
    }
}

TEST_F(FileTransfer, LocalNamesFromThePhoneStayInTheFolder)
{
    // The folder sits one level below local, so "../out.gif" and "sub/../../out.gif" would both
    // land at local + "out.gif", where the check after the loop looks.
    std::string folder = local + "chosen/";
    fs::create_directory(folder);
    std::vector<char> data{'x', 'y'};
    for (const char* name : {"../out.gif", "..", "/tmp/abs.gif", "sub/../../out.gif", ""}) {
        log.lines.clear();
        EXPECT_FALSE(WriteLocalFileBelow(folder, name, data)) << name;
        EXPECT_TRUE(log.Has(LogRed, std::string("Invalid name: ") + name)) << name;
    }
    EXPECT_FALSE(fs::exists(local + "out.gif"));
    EXPECT_FALSE(fs::exists("/tmp/abs.gif"));
    // Empty also means that no "sub" was created before the name was refused.
    EXPECT_TRUE(fs::is_empty(folder));

    // Missing folders inside the chosen one are created on the way.
    EXPECT_TRUE(WriteLocalFileBelow(folder, "a/b/c.gif", data));
    EXPECT_EQ(LocalText("chosen/a/b/c.gif"), "xy");
    // A phone name is Windows-1251; the local one is the file system's.
    EXPECT_TRUE(WriteLocalFileBelow(folder, "\xcd\xe5\xe1\xee.gif", data));
    // Each Cyrillic letter grows from one byte to two in UTF-8: 0xCD is U+041D, written D0 9D.
    EXPECT_TRUE(fs::exists(folder + "\xd0\x9d\xd0\xb5\xd0\xb1\xd0\xbe.gif"));
}

TEST_F(FileTransfer, AFullDiskLeavesNoShortFile)
{
    std::string path = local + "big.bin";
    std::vector<char> data(5000, 'b');
    {
        // Of 5000 bytes only 1000 fit, so the write fails partway and not at the opening.
        FullDisk full(1000);
        EXPECT_FALSE(WriteLocalFile(path, data));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(log.Has(LogRed, "Cannot write " + path + " (File too large); it is left as it was"));

    // WriteLocalFile creates no parent folders, unlike WriteLocalFileBelow.
    EXPECT_FALSE(WriteLocalFile(local + "no/such/folder/x", data));
    EXPECT_TRUE(WriteLocalFile(path, data));
    EXPECT_EQ(fs::file_size(path), 5000u);
    {
        FullDisk full(1000);
        // Even 3000 bytes, fewer than the old file holds, exceed the limit. Writing over the old
        // file in place would have damaged it.
        EXPECT_FALSE(WriteLocalFile(path, std::vector<char>(3000, 'n')));
    }
    EXPECT_EQ(LocalText("big.bin"), std::string(5000, 'b')) << "the old file is kept whole";
    // Empty data is a valid write and gives a file of zero bytes.
    EXPECT_TRUE(WriteLocalFile(path, {}));
    EXPECT_EQ(fs::file_size(path), 0u) << "an existing file is replaced";
    // The whole folder is compared, so a leftover from any of the writes above would show as a
    // second name.
    EXPECT_EQ(std::vector<std::string>{"big.bin"}, [&] {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(local))
            names.push_back(entry.path().filename().string());
        return names;
    }()) << "no temporary file is left";
}

// A download onto a FIFO, a link to one or a folder is refused; none is
// opened (a FIFO would hang the write) or replaced.
TEST_F(FileTransfer, OnlyRegularFilesAreReplaced)
{
    ASSERT_EQ(mkfifo((local + "fifo").c_str(), 0600), 0);
    fs::create_symlink(local + "fifo", local + "to_fifo");
    fs::create_directories(local + "folder");
    // The target is missing on purpose: opening this link for writing would create "gone".
    fs::create_symlink(local + "gone", local + "dangling");
    const char* refused[] = {"fifo", "to_fifo", "folder", "dangling"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        log.lines.clear();
        EXPECT_FALSE(WriteLocalFile(local + name, {'x'}));
        // One line per refusal; the assert also guards the index below.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].colour, LogRed);
        EXPECT_NE(log.lines[0].text.find(local + name), std::string::npos);
    }
    EXPECT_TRUE(fs::is_fifo(local + "fifo"));
    EXPECT_TRUE(fs::is_symlink(local + "to_fifo"));
    EXPECT_TRUE(fs::is_directory(local + "folder"));
    EXPECT_FALSE(fs::exists(local + "gone"));

    // The temporary stream closes at the end of the statement, so "old" is on disk before the link
    // is used.
    std::ofstream(local + "real.gif") << "old";
    fs::create_symlink(local + "real.gif", local + "link.gif");
    // Renaming a new file over link.gif itself would turn the link into a regular file; the write
    // has to follow it first.
    EXPECT_TRUE(WriteLocalFile(local + "link.gif", {'n', 'e', 'w'}));
    EXPECT_TRUE(fs::is_symlink(local + "link.gif")) << "the link stays";
    EXPECT_EQ(LocalText("real.gif"), "new") << "the file it leads to is replaced";
}

TEST_F(FileTransfer, PhoneFilesReadWholeOrNotAtAll)
{
    phone.Put("a/mobile/picture/p.gif", std::string(2000, 'p'));
    std::vector<char> data;
    EXPECT_TRUE(ReadPhoneFile(*api, "/a/mobile/picture/p.gif", 2000, 0, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string(2000, 'p'));
    // Size zero succeeds and clears the 2000 bytes left by the previous read.
    EXPECT_TRUE(ReadPhoneFile(*api, "/a/mobile/picture/p.gif", 0, 0, data));
    EXPECT_TRUE(data.empty());

    // Listed larger than it is now, gone, or with a size no phone file has.
    EXPECT_FALSE(ReadPhoneFile(*api, "/a/mobile/picture/p.gif", 2001, 0, data));
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(ReadPhoneFile(*api, "/a/mobile/picture/gone.gif", 5, 0, data));
    EXPECT_FALSE(ReadPhoneFile(*api, "/a/mobile/picture/p.gif", -1, 0, data));
    // FileClose answers -1 when nothing is open, which shows that the failed reads closed their
    // file too.
    EXPECT_EQ(api->FileClose(), -1) << "no file is left open";
}

// A move is one transaction: the new file whole, then the old one gone; any
// failure leaves both names as they were, a file the new name held too.
TEST_F(FileTransfer, MovingAPhoneFile)
{
    using Files = std::map<std::string, std::string>;  // in a/mobile/picture afterwards
    struct Case {
        const char* name;
        // A fault names a library call and which use of it fails: "File_Delete:2" lets the first
        // delete through and stops the second. An empty string injects nothing.
        const char* faults;
        const char* to;
        bool moved;
        Files files;
    };
    const Files before{{"a.gif", "apple"}, {"other.gif", "old other"}};
    // The phone ignores case in names, so "A.GIF" is the same file as "a.gif" there, and the new
    // name cannot simply be written beside the old one.
    const Case cases[] = {
        {"new name", "", "b.gif", true, {{"b.gif", "apple"}, {"other.gif", "old other"}}},
        {"onto a listed file", "", "other.gif", true, {{"other.gif", "apple"}}},
        {"write fails", "File_Write:1", "b.gif", false, before},
        {"onto a listed file, write fails", "File_Write:1", "other.gif", false, before},
        {"old one not deleted", "File_Delete:2", "other.gif", false, before},
        {"case only", "", "A.GIF", true, {{"A.GIF", "apple"}, {"other.gif", "old other"}}},
        {"case only, write fails", "File_Write:1", "A.GIF", false, before},
        {"case only, old one not deleted", "File_Delete:1", "A.GIF", false, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same two files, whatever the last one left.
        fs::remove_all(phone.Local("a/mobile/picture"));
        phone.MakeFolder("a/mobile/picture");
        for (const auto& [name, bytes] : before)
            phone.Put("a/mobile/picture/" + name, bytes);
        StartPhone(c.faults);
        // The caller passes the contents along; they match what a.gif holds.
        std::vector<char> data{'a', 'p', 'p', 'l', 'e'};
        EXPECT_EQ(MovePhoneFile(*api, "/a/mobile/picture/a.gif", std::string("/a/mobile/picture/") + c.to, data, 0),
                  c.moved);
        Files files;
        // Comparing the complete folder catches a lost file, changed bytes and a stray temporary
        // alike.
        for (auto& entry : fs::directory_iterator(phone.Local("a/mobile/picture")))
            files[entry.path().filename().string()] = phone.Get("a/mobile/picture/" + entry.path().filename().string());
        EXPECT_EQ(files, c.files);
        // The journal must be gone after a finished move and after one rolled back.
        EXPECT_FALSE(fs::exists(home + "drovak.journal"));
    }
}

}  // namespace
