/*
 * Tests the folder walk (FindFiles, ScanFolder) and the path helpers beside it against real files.
 * Every test gets an empty folder of its own under the system's temporary folder and builds what
 * it needs there. The walk tests compare the names or callbacks that come back, order included.
 * Callbacks that return 0 cut the walk short, which two tests use to see how far a stop reaches.
 */
#include "folder_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FolderUtils : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("folders_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // The file's content is its own relative path, so its size is known: "one.c" holds 5 bytes.
    void Touch(const std::string& relative)
    {
        fs::path p = root / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << relative;
    }
    // Returns paths relative to root in the order FindFiles reported them; sorting here would hide
    // an order that changed.
    std::vector<std::string> Found(const char* mask, const char* folderMask, int recurse)
    {
        TZ_List3<TZ_FILENAME> list;
        FindFiles(root.c_str(), mask, folderMask, recurse, &list);
        std::vector<std::string> names;
        std::string prefix = root.string() + "/";
        for (int i = 0; i < list.Count(); ++i) {
            std::string path = list.Item(i)->path;
            EXPECT_EQ(path.compare(0, prefix.size(), prefix), 0) << path;
            names.push_back(path.substr(prefix.size()));
        }
        return names;
    }

    fs::path root;
};

typedef std::vector<std::string> Names;

TEST_F(FolderUtils, FindFiles)
{
    Touch("a.c");
    Touch("b.txt");
    Touch("x/c.c");
    Touch("x/deeper/d.C");
    Touch("B.c");
    // A folder named like the file mask is not a file.
    fs::create_directories(root / "y.c");
    // Nor is what cannot be read to its end: opening a FIFO waits for a writer.
    ASSERT_EQ(mkfifo((root / "fifo.c").c_str(), 0600), 0);
    // A link to a FIFO must be left out like the FIFO itself, while the link to a plain file
    // beside it is reported under the link's name.
    fs::create_symlink(root / "fifo.c", root / "x" / "to_fifo.c");
    fs::create_symlink(root / "a.c", root / "x" / "to_a.c");
    Touch("skip/e.c");
    struct Case {
        const char* mask;
        const char* folderMask;
        int recurse;
        Names expected;
    };
    // Names sort by byte, so "B.c" comes before "a.c", and a folder's files come before those of
    // its subfolders. The folder mask guards each descent but not the start folder: "x*" lets x in
    // and keeps out skip and x/deeper, and with "none" just root's own files remain.
    const Case cases[] = {
        {"*.c", "*.*", 1, {"B.c", "a.c", "skip/e.c", "x/c.c", "x/to_a.c", "x/deeper/d.C"}},
        {"*.c", "*.*", 0, {"B.c", "a.c"}},
        {"*.C", "x*", 1, {"B.c", "a.c", "x/c.c", "x/to_a.c"}},
        {"*.*", "none", 1, {"B.c", "a.c", "b.txt"}},
        {"?.txt", "*", 0, {"b.txt"}},
        {"*.dat", "*.*", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.folderMask + " " + std::to_string(c.recurse));
        EXPECT_EQ(Found(c.mask, c.folderMask, c.recurse), c.expected);
    }
}

TEST_F(FolderUtils, FindFilesAppendsAndKeepsFindRecord)
{
    Touch("one.c");
    TZ_List3<TZ_FILENAME> list;
    TZ_FILENAME first{};
    // An entry already in the list must stay in front: FindFiles adds to the list and does not
    // clear it.
    std::strcpy(first.path, "kept");
    list.Add(first);
    FindFiles(root.c_str(), "*.c", "*.*", 0, &list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_STREQ(list.Item(0)->path, "kept");
    EXPECT_STREQ(list.Item(1)->find.name, "one.c");
    EXPECT_EQ(list.Item(1)->find.size, 5u);
}

TEST_F(FolderUtils, MissingFolderFindsNothing)
{
    TZ_List3<TZ_FILENAME> list;
    FindFiles((root / "missing").c_str(), "*.*", "*.*", 1, &list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FolderUtils, LinksBackUpTheTreeAreNotWalkedAgain)
{
    Touch("a.c");
    Touch("x/c.c");
    // Two links to folders above would double the walk at every level.
    fs::create_directory_symlink(root, root / "x" / "up");
    // This link leads to the folder that holds it, so following it by name would go round in a
    // circle.
    fs::create_directory_symlink(root / "x", root / "x" / "self");
    Touch("linked/l.c");
    fs::create_directory_symlink(root / "linked", root / "x" / "elsewhere");
    EXPECT_EQ(Found("*.c", "*.*", 1), (Names{"a.c", "linked/l.c", "x/c.c"}))
        << "a folder reached through a link as well is walked once";
}

TEST_F(FolderUtils, LinksThatFanOutReportEachFileOnce)
{
    // Level i holds two links to level i + 1: 2^16 ways down to the last file.
    const int levels = 16;
    for (int i = 0; i < levels; ++i)
        fs::create_directories(root / ("level" + std::to_string(i)));
    Touch("level" + std::to_string(levels - 1) + "/deep.c");
    for (int i = 0; i + 1 < levels; ++i)
        for (const char* link : {"l1", "l2"})
            fs::create_directory_symlink(root / ("level" + std::to_string(i + 1)),
                                         root / ("level" + std::to_string(i)) / link);
    // The walk goes down the first link at every level before it tries a second one, so the file
    // shows up under level0 followed by fifteen times "l1/", and the direct folders level1 to
    // level15 add nothing.
    std::string firstWay = "level0/";
    for (int i = 0; i + 1 < levels; ++i)
        firstWay += "l1/";
    EXPECT_EQ(Found("*.c", "*.*", 1), Names{firstWay + "deep.c"});
}

struct Seen {
    std::vector<std::string> folders;
    std::string stopAt;
};

// Returns 0 when the path ends with stopAt. The size test comes first because the subtraction in
// compare would wrap for a path shorter than stopAt.
int RecordFolder(const char* path, int, void* user)
{
    Seen* seen = static_cast<Seen*>(user);
    seen->folders.push_back(path);
    std::string p(path);
    return p.size() < seen->stopAt.size() || p.compare(p.size() - seen->stopAt.size(), std::string::npos, seen->stopAt) != 0;
}

TEST_F(FolderUtils, CallbackZeroEndsOnlyTheCurrentFolder)
{
    Touch("a/sub1/1.c");
    Touch("a/sub2/2.c");
    Touch("b/sub3/3.c");
    std::string r = root.string();
    struct Case {
        const char* stopAt;
        Names expected;
    };
    const Case cases[] = {
        {"never", {"a/", "b/", "a/sub1/", "a/sub2/", "b/sub3/"}},
        // a's own scan ends at sub1 (no sub2, no descent); the root goes on with b.
        {"/a/sub1/", {"a/", "b/", "a/sub1/", "b/sub3/"}},
        // The root's scan ends at its first folder: nothing below is walked.
        {"/a/", {"a/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAt);
        Seen seen{{}, c.stopAt};
        // With no file callback and no list the walk reports folders alone. It calls back for the
        // folders at one level before it goes down, which is why a/ and b/ come before a/sub1/.
        ScanFolder(r.c_str(), "", "*.c", "*", 1, nullptr, RecordFolder, nullptr, &seen);
        Names expected;
        for (const std::string& name : c.expected)
            expected.push_back(r + "/" + name);
        EXPECT_EQ(seen.folders, expected);
    }
}

// The file is added before the count is looked at, so the count is at least 1 and the answer is 0
// at the first file.
int CountFiles(TZ_FILENAME* file, int, TZ_List3<TZ_FILENAME>* list)
{
    list->Add(*file);
    return list->Count() < 1 ? 1 : 0;
}

TEST_F(FolderUtils, FileCallbackZeroSkipsTheRestOfThatFolder)
{
    Touch("1.c");
    Touch("2.c");
    Touch("s/3.c");
    Touch("s/4.c");
    TZ_List3<TZ_FILENAME> list;
    ScanFolder(root.c_str(), "", "*.c", "*", 1, CountFiles, nullptr, &list, nullptr);
    // Stopping in the root also skips the root's folder step and recursion.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_STREQ(list.Item(0)->find.name, "1.c");
}

// Either kind of slash at the end counts as present, and an empty text stays empty, since a lone
// slash would name the root folder.
TEST_F(FolderUtils, AddTrailingBackslash)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"", ""}, {"a", "a/"}, {"a/", "a/"}, {"a\\", "a\\"}, {"/x/y", "/x/y/"}};
    for (const Case& c : cases) {
        std::string text = c.in;
        AddTrailingBackslash(text);
        EXPECT_EQ(text, c.out);
        char buffer[8];
        EXPECT_STREQ(CopyWithTrailingBackslash(buffer, sizeof buffer, c.in), c.out);
    }
    // Four bytes hold three characters and the ending zero, so the text is cut and no slash fits.
    char tiny[4];
    EXPECT_STREQ(CopyWithTrailingBackslash(tiny, sizeof tiny, "abcdef"), "abc");
}

TEST_F(FolderUtils, CreateFolderPath)
{
    fs::create_directories(root / "a");
    std::string target = (root / "a/b/c").string();
    EXPECT_NE(CreateFolderPath(target.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(root / "a/b/c"));

    // Existing: every attempt fails and nothing changes.
    EXPECT_EQ(CreateFolderPath(target.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(root / "a/b/c"));

    std::string withSlash = (root / "x/y/").string();
    CreateFolderPath(withSlash.c_str());
    EXPECT_TRUE(fs::is_directory(root / "x/y"));

    // A file in the way: nothing is created below it and nothing breaks.
    std::ofstream((root / "file").string()) << "x";
    CreateFolderPath((root / "file/sub").c_str());
    EXPECT_TRUE(fs::is_regular_file(root / "file"));

    ASSERT_EQ(chdir(root.c_str()), 0);
    CreateFolderPath("rel/one");
    EXPECT_TRUE(fs::is_directory(root / "rel/one"));
    EXPECT_EQ(CreateFolderPath(""), 0);
}

TEST_F(FolderUtils, ProgramFolderComesFromTheEnvironment)
{
    // The folder is resolved once, so this test sets it before the first use.
    std::string home = (root / "home").string();
    setenv("DROVAK_HOME", home.c_str(), 1);
    char buffer[1000];
    EXPECT_EQ(std::string(GetProgramFolder(buffer, sizeof buffer)), home + "/");
    // The test makes no such folder itself; asking for the program folder must have created it.
    EXPECT_TRUE(fs::is_directory(home));
    ASSERT_TRUE(ChangeToProgramFolder());
    EXPECT_EQ(fs::current_path(), fs::path(home));
}

}  // namespace
