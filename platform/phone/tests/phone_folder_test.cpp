/*
 * Checks how phone paths map onto a folder, how patterns match, how planned faults are counted,
 * how journal texts are quoted and how a file list record is laid out. The folder tests share a
 * fixture that GoogleTest builds anew for each of them: a small phone tree and a second tree
 * outside it, joined by two links leading out. Expected paths, lists and byte totals follow from
 * the files put there in SetUp, so a change to that tree shifts them. Most tests run a table of
 * cases and name the failing one in the message.
 */
#include "fault_plan.h"
#include "call_journal.h"
#include "p2kapi2.h"
#include "phone_folder.h"
#include "phone_test_folder.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using Kind = PhoneFolder::Kind;

class PhoneFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        phone.MakeFolder("a/mobile");
        phone.MakeFolder("a/mobile/skins");
        phone.MakeFolder("a/mobile/skins/Blue");
        phone.MakeFolder("a/mobile/picture");
        // The lengths of these texts are what the size tests expect: 5, 10 and 3 bytes under "a",
        // and 1 under "c".
        phone.Put("a/mobile/skins/Blue/Blue.ski", "12345");
        phone.Put("a/mobile/skins/Blue/Blue1.dat", "1234567890");
        phone.Put("a/mobile/skins/readme.txt", "abc");
        phone.Put("c/top.gif", "x");
        outside.MakeFolder("secret");
        outside.Put("secret/passwd", "keep");
        // One link leads to a folder and the next to a file, so both following a link along a path
        // and ending on one are covered. The second ends in ".gif" and sits among real files,
        // where a listing that followed links would show it.
        symlink(outside.Local("secret").c_str(), phone.Local("a/out").c_str());
        symlink(outside.Local("secret/passwd").c_str(), phone.Local("a/mobile/linked.gif").c_str());
    }

    PhoneTestFolder phone;
    // A separate root, so that anything reached in it proves a path has left the phone.
    PhoneTestFolder outside;
};

// One path and what Locate should make of it. When accepted is false, the fields after it are
// fillers and are not compared.
struct LocateCase {
    const char* phonePath;
    bool accepted;
    Kind kind;
    const char* local; // relative to the root
    bool isVolume;
};

TEST_F(PhoneFolderTest, LocatesPathsCaseInsensitivelyAndRefusesEscapes)
{
    const std::string longName(P2K_PATH_MAX, 'x');
    // The name alone already has P2K_PATH_MAX bytes, so the length check refuses the path before
    // the disk is looked at. The string must outlive the table, which keeps only a pointer to it.
    const std::string tooLong = "/a/" + longName;
    // The refusals fail at different stages: "/a//mobile" while being split, "/seem/..." because a
    // volume has one letter, "/b/x" because no such volume exists, and "Blue.ski/x" because a file
    // stands where a folder is needed. A missing last name is accepted and keeps the case it was
    // given.
    const LocateCase cases[] = {
        {"/a/mobile/skins/Blue/Blue.ski", true, Kind::File, "a/mobile/skins/Blue/Blue.ski", false},
        {"/A/MOBILE/Skins/blue/BLUE.SKI", true, Kind::File, "a/mobile/skins/Blue/Blue.ski", false},
        {"/a/mobile/skins/Blue/New.GIF", true, Kind::Missing, "a/mobile/skins/Blue/New.GIF", false},
        {"/a/mobile/skins/", true, Kind::Folder, "a/mobile/skins", false},
        {"/a/mobile/skins", true, Kind::Folder, "a/mobile/skins", false},
        {"/a/", true, Kind::Folder, "a", true},
        {"/C", true, Kind::Folder, "c", true},
        {"/a/nothere/x.gif", false, Kind::Missing, "", false},
        {"/a/../a/mobile", false, Kind::Missing, "", false},
        {"/a/mobile/../../x", false, Kind::Missing, "", false},
        {"/a/./mobile", false, Kind::Missing, "", false},
        {"/a//mobile", false, Kind::Missing, "", false},
        {"//a/mobile", false, Kind::Missing, "", false},
        {"/a/mobile\\skins", false, Kind::Missing, "", false},
        {"a/mobile", false, Kind::Missing, "", false},
        {"", false, Kind::Missing, "", false},
        {"/", false, Kind::Missing, "", false},
        {"/b/x", false, Kind::Missing, "", false},
        {"/ab/x", false, Kind::Missing, "", false},
        {"/seem/0300_0001.bin", false, Kind::Missing, "", false},
        {"/a/out/passwd", false, Kind::Missing, "", false},
        {"/a/out", false, Kind::Missing, "", false},
        {"/a/mobile/linked.gif", false, Kind::Missing, "", false},
        {"/a/mobile/skins/Blue/Blue.ski/x", false, Kind::Missing, "", false},
        {tooLong.c_str(), false, Kind::Missing, "", false},
    };
    PhoneFolder folder(phone.Root());
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.phonePath);
        PhoneFolder::Location where;
        ASSERT_EQ(c.accepted, folder.Locate(c.phonePath, where));
        // A refused path leaves nothing in where that may be relied on.
        if (!c.accepted)
            continue;
        EXPECT_EQ(c.kind, where.kind);
        EXPECT_EQ(phone.Local(c.local), where.local);
        EXPECT_EQ(phone.Local("a") == where.volumeFolder || phone.Local("c") == where.volumeFolder, true);
        EXPECT_EQ(c.isVolume, where.isVolume);
    }
    PhoneFolder::Location where;
    EXPECT_FALSE(folder.Locate(nullptr, where));
    // A default-constructed folder has an empty root and refuses even a path that exists on the
    // phone.
    EXPECT_FALSE(PhoneFolder().Locate("/a/mobile", where));
}

TEST_F(PhoneFolderTest, ExactNameWinsOverOtherCase)
{
    phone.Put("a/foo", "lower");
    phone.Put("a/Foo", "upper");
    PhoneFolder folder(phone.Root());
    // With both spellings present an exact request gets its own file. "FOO" and "fOo" match
    // neither exactly and get "Foo", since "F" (0x46) sorts before "f" (0x66). The file system
    // under the test must tell case apart.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/foo", "a/foo"}, {"/a/Foo", "a/Foo"}, {"/a/FOO", "a/Foo"}, {"/a/fOo", "a/Foo"}};
    for (const auto& c : cases) {
        PhoneFolder::Location where;
        ASSERT_TRUE(folder.Locate(c.first, where)) << c.first;
        EXPECT_EQ(phone.Local(c.second), where.local) << c.first;
    }
}

TEST_F(PhoneFolderTest, VolumesAreOneLetterFoldersOnly)
{
    phone.MakeFolder("seem");
    // Three near misses join the tree: a capital letter, a plain file and a link to a folder. None
    // may show up as a volume.
    phone.MakeFolder("B");
    phone.Put("d", "not a folder");
    symlink(outside.Root().c_str(), phone.Local("e").c_str());
    PhoneFolder folder(phone.Root());
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), folder.Volumes());
    EXPECT_EQ(phone.Local("a"), folder.VolumeFolder("/a/"));
    // The request may be in capitals and without the closing slash; the folder on disk is still
    // "c".
    EXPECT_EQ(phone.Local("c"), folder.VolumeFolder("/C"));
    EXPECT_EQ("", folder.VolumeFolder("/e/"));
    EXPECT_EQ("", folder.VolumeFolder("/d"));
    EXPECT_EQ("", folder.VolumeFolder("a/"));
    EXPECT_EQ("", folder.VolumeFolder(nullptr));
    // A root that does not exist gives an empty list, not an error.
    EXPECT_TRUE(PhoneFolder(phone.Local("nothing")).Volumes().empty());
}

TEST_F(PhoneFolderTest, ListsFilesDepthFirstInByteOrderWithoutLinks)
{
    phone.Put("a/mobile/skins/Blue/sub.gif", "");
    // A folder is walked at its own place among the names, so the file inside "Z" comes before
    // "sub.gif": capitals sort before small letters.
    phone.MakeFolder("a/mobile/skins/Blue/Z");
    phone.Put("a/mobile/skins/Blue/Z/deep.gif", "12");
    const std::string longName(P2K_PATH_MAX - 10, 'n');
    phone.Put("c/" + longName, "too long for a record");
    std::vector<std::pair<std::string, uint64_t>> listed;
    for (const PhoneFolder::ListedFile& file : PhoneFolder(phone.Root()).Files())
        listed.emplace_back(file.phonePath, file.size);
    // "Blue.ski" precedes "Blue1.dat" because "." (0x2E) sorts before "1" (0x31). The empty
    // picture folder adds nothing, as folders were not asked for, and neither link appears.
    const std::vector<std::pair<std::string, uint64_t>> expected = {
        {"/a/mobile/skins/Blue/Blue.ski", 5},
        {"/a/mobile/skins/Blue/Blue1.dat", 10},
        {"/a/mobile/skins/Blue/Z/deep.gif", 2},
        {"/a/mobile/skins/Blue/sub.gif", 0},
        {"/a/mobile/skins/readme.txt", 3},
        {"/c/top.gif", 1},
    };
    EXPECT_EQ(expected, listed);
}

TEST_F(PhoneFolderTest, CountsBytesBelowAFolderWithoutFollowingLinks)
{
    // 5 + 10 + 3 bytes. Following either link would add the 4 bytes of "keep", and counting a
    // link's own length would also change the sum.
    EXPECT_EQ(18u, PhoneFolder::BytesBelow(phone.Local("a")));
    EXPECT_EQ(1u, PhoneFolder::BytesBelow(phone.Local("c")));
    EXPECT_EQ(0u, PhoneFolder::BytesBelow(phone.Local("missing")));
}

TEST_F(PhoneFolderTest, FindsSeemRecordFiles)
{
    PhoneFolder folder(phone.Root());
    // Must come before the call with create, which makes the seem folder; until then there is
    // nothing to find.
    EXPECT_EQ("", folder.SeemFile(0x300, 1, false));
    EXPECT_EQ(phone.Local("seem/0300_0001.bin"), folder.SeemFile(0x300, 1, true));
    EXPECT_TRUE(phone.Exists("seem"));
    phone.Put("seem/030A_0002.BIN", "x");
    // The name is built in small letters as "030a_0002.bin", so this file is found only by the
    // search that ignores case, and the path returned has the spelling on disk.
    EXPECT_EQ(phone.Local("seem/030A_0002.BIN"), folder.SeemFile(0x30A, 2, false));
    EXPECT_EQ("", folder.SeemFile(-1, 1, true));
    // 0xFFFF is the largest number accepted; one more would need a fifth hex digit in the name.
    EXPECT_EQ("", folder.SeemFile(0x10000, 1, true));
    EXPECT_EQ("", folder.SeemFile(1, 0x10000, true));
    // The link's target is a regular file, so the result is empty only because the link itself is
    // examined.
    symlink(outside.Local("secret/passwd").c_str(), phone.Local("seem/0308_0001.bin").c_str());
    EXPECT_EQ("", folder.SeemFile(0x308, 1, false));
}

TEST(PhonePathMatches, MatchesWholePathsIgnoringCase)
{
    const struct {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        {"/c/*", "/c/mobile/skins/a.ski", true},
        {"/C/*", "/c/x", true},
        {"/c/*", "/a/c/x", false},
        {"/*", "/a/x", true},
        {"*.gif", "/a/Pic.GIF", true},
        {"*.gif", "/a/pic.gif.bak", false},
        {"/a/?.gif", "/a/b.gif", true},
        {"/a/?.gif", "/a/bb.gif", false},
        {"/a/*/x", "/a/b/c/x", true},
        {"/a/x", "/a/x", true},
        {"/a/x", "/a/xy", false},
        {"", "", true},
        {"*", "", true},
        {"/a/**x*", "/a/yyxyy", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matches, PhonePathMatches(c.pattern, c.path)) << c.pattern << " " << c.path;
}

TEST(FaultPlan, CountsCallsPerEntryPointFromTheLastLoad)
{
    FaultPlan plan;
    // Entries are a name and a call number, with an optional kind of fault. The empty entry
    // between two commas is skipped without being reported, while malformed ones come back in the
    // order given.
    std::vector<std::string> bad =
        plan.Load("File_Write:3,File_Read:2:short,Seem_Read:1:disconnect,Bad,X:0,Y:1:weird,:2,Z:-1,,File_Close:1:fail");
    EXPECT_EQ((std::vector<std::string>{"Bad", "X:0", "Y:1:weird", ":2", "Z:-1"}), bad);
    using Fault = FaultPlan::Fault;
    // Calls are counted per name, so the reads in between do not bring the write fault closer: it
    // strikes the third File_Write and not the fourth.
    EXPECT_EQ(Fault::None, plan.Next("File_Write"));
    EXPECT_EQ(Fault::None, plan.Next("File_Read"));
    EXPECT_EQ(Fault::None, plan.Next("File_Write"));
    EXPECT_EQ(Fault::Short, plan.Next("File_Read"));
    EXPECT_EQ(Fault::Fail, plan.Next("File_Write"));
    EXPECT_EQ(Fault::None, plan.Next("File_Write"));
    EXPECT_EQ(Fault::Disconnect, plan.Next("Seem_Read"));
    EXPECT_EQ(Fault::Fail, plan.Next("File_Close"));
    // An entry reported as bad plans nothing for its name.
    EXPECT_EQ(Fault::None, plan.Next("Y"));

    // Four writes were counted above, yet the fault for call 1 strikes the next one, so loading
    // starts the counts again. Loading an empty text then removes the plan.
    EXPECT_TRUE(plan.Load("File_Write:1").empty());
    EXPECT_EQ(Fault::Fail, plan.Next("File_Write"));
    EXPECT_TRUE(plan.Load("").empty());
    EXPECT_EQ(Fault::None, plan.Next("File_Write"));
}

TEST(CallJournal, QuotesTextsOnOneLine)
{
    EXPECT_EQ("null", CallJournal::Quote(nullptr));
    EXPECT_EQ("\"/a/x y.gif\"", CallJournal::Quote("/a/x y.gif"));
    // The newline, the quote and the backslash become \x with two capital hex digits, which keeps
    // a text on one line and its end clear. The byte 0xE9 passes through unchanged.
    EXPECT_EQ("\"a\\x0Ab\\x22\\x5C\xE9\"", CallJournal::Quote("a\nb\"\\\xE9"));
}

TEST(PhoneFileRecord, HasTheLayoutOfTheFileList)
{
    // Records are handed over as a plain array, so both sides must agree on every offset: 512
    // bytes in all with the path at 8 leaves 504 for the path.
    EXPECT_EQ(512u, sizeof(PhoneFileRecord));
    EXPECT_EQ(0u, offsetof(PhoneFileRecord, size));
    EXPECT_EQ(8u, offsetof(PhoneFileRecord, path));
}

} // namespace
