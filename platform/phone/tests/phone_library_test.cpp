/*
 * Checks the phone library's P2K, File and Seem calls from both sides: a test makes a call, then
 * compares its return value with what the temporary folder or the journal now holds. Settings
 * travel through environment variables, which the library takes in at P2K_Init, so a test that
 * changes one calls Reload before relying on it. The library keeps process-wide state, namely the
 * current file, the last pattern and the running monitor, so the order of calls within a test
 * matters. Monitor tests receive their reports on a plain callback that fills one shared, locked
 * history, and wait for that history to reach an exact sequence.
 */
#include "p2kapi2.h"
#include "phone_test_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The order of set-up and tear-down matters here. The phone member is built before SetUp, so its
// root and journal are already in the environment when Reload runs. TearDown runs before the
// member is destroyed, so the last P2K_Init, which also replaces any callback, still finds the
// folder in place.
class PhoneLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { Reload(); }
    void TearDown() override { P2K_Init(nullptr); }

    // Settings are taken in by P2K_Init.
    void Reload() { ASSERT_EQ(0, P2K_Init(nullptr)); }

    // Reads from the current position to the end in pieces of at most chunk bytes. A 0 at the end
    // and a -1 on failure both stop the loop, so a failure shows only as missing bytes in the
    // caller's comparison. The file stays open, and closing it is left to the caller.
    std::string ReadCurrent(int chunk = P2K_CHUNK_MAX)
    {
        std::string bytes;
        std::vector<char> buffer(chunk);
        int n;
        while ((n = File_Read(buffer.data(), chunk)) > 0)
            bytes.append(buffer.data(), size_t(n));
        return bytes;
    }

    int WriteFile(const char* path, const std::string& bytes)
    {
        if (File_Create(path, 0) == -1)
            return -1;
        int result = File_Write(bytes.data(), int(bytes.size()));
        File_Close();
        return result;
    }

    PhoneTestFolder phone;
};

TEST_F(PhoneLibraryTest, ListsVolumesSeparatedByFE)
{
    char buffer[P2K_VOLUME_LIST_MAX];
    ASSERT_EQ(2, File_VolInfo(buffer));
    // The hex escape ends at the slash, since "/" is no hex digit; a volume name beginning with a
    // to f directly after \xFE would be swallowed into the escape.
    EXPECT_STREQ("/a\xFE/c", buffer);
    // Neither folder may be counted as a volume: once c is gone the count has to be 1, although
    // seem and Q still lie in the root.
    phone.MakeFolder("seem");
    phone.MakeFolder("Q");
    rmdir(phone.Local("c").c_str());
    ASSERT_EQ(1, File_VolInfo(buffer));
    EXPECT_STREQ("/a", buffer);
    rmdir(phone.Local("a").c_str());
    ASSERT_EQ(0, File_VolInfo(buffer));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(-1, File_VolInfo(nullptr));
}

TEST_F(PhoneLibraryTest, EveryCallButStatusFailsWithoutAPhone)
{
    phone.Put("a/x.gif", "abc");
    ASSERT_EQ(1, P2K_GetStatus());
    // Makes a file current first, so that the read, write, pointer and close calls below fail for
    // want of a phone and not for want of an open file.
    ASSERT_EQ(0, File_Create("/a/x.gif", 0));
    phone.Disconnect();
    EXPECT_EQ(0, P2K_GetStatus());
    char volumes[P2K_VOLUME_LIST_MAX];
    PhoneFileRecord record;
    char buffer[16];
    // The calls run while the array is being initialised, in the order written, as a braced list
    // guarantees. The loop below only compares stored results, so the phone must be disconnected
    // before this point.
    const std::pair<const char*, int> results[] = {
        {"File_VolInfo", File_VolInfo(volumes)},
        {"File_GetFreeSpace", File_GetFreeSpace("/a/")},
        {"File_Count", File_Count()},
        {"File_CountEx", File_CountEx("/a/*")},
        {"File_List", File_List(&record, 1)},
        {"File_Read", File_Read(buffer, 3)},
        {"File_Write", File_Write("x", 1)},
        {"File_SetPointer", File_SetPointer(0)},
        {"File_Close", File_Close()},
        {"File_Create", File_Create("/a/x.gif", 0)},
        {"File_CreateDir", File_CreateDir("/a/new/", 0)},
        {"File_Delete", File_Delete("/a/x.gif")},
        {"File_DeleteDir", File_DeleteDir("/c/")},
        {"P2K_Restart", P2K_Restart()},
        {"Seem_Read", Seem_Read(0x300, 1, 0, 0, buffer)},
        {"Seem_Write", Seem_Write(0x300, 1, 0, 1, "x")},
    };
    for (const auto& r : results)
        EXPECT_EQ(-1, r.second) << r.first;
    // The file that was current went with the phone.
    phone.Connect();
    EXPECT_EQ(-1, File_Read(buffer, 3));
    // The failed write and delete must have left the file as it was, and the failed folder removal
    // must have left c.
    EXPECT_EQ("abc", phone.Get("a/x.gif"));
    EXPECT_TRUE(phone.Exists("c"));
}

TEST_F(PhoneLibraryTest, FreeSpaceIsTheQuotaLessTheBytesOfTheVolume)
{
    // The quota applies to each volume by itself. Volume a holds 3000 + 24 = 3024 bytes, counting
    // subfolders, which leaves 10000 - 3024 = 6976, while the empty c still has the full 10000.
    setenv("P2K_PHONE_QUOTA", "10000", 1);
    Reload();
    phone.MakeFolder("a/mobile");
    phone.Put("a/mobile/big.gif", std::string(3000, 'x'));
    phone.Put("a/small.gif", std::string(24, 'x'));
    const std::pair<const char*, int> cases[] = {
        {"/a/", 6976}, {"/a", 6976}, {"/A/", 6976}, {"/c/", 10000}, {"/x/", -1}, {"a/", -1}, {"/", -1}, {"/ac/", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, File_GetFreeSpace(c.first)) << c.first;
    EXPECT_EQ(-1, File_GetFreeSpace(nullptr));

    // With 3024 bytes used and a quota of 2000 the difference is negative; it has to come out as
    // 0, because -1 is the failure result.
    setenv("P2K_PHONE_QUOTA", "2000", 1);
    Reload();
    EXPECT_EQ(0, File_GetFreeSpace("/a/"));
    // The free space no longer fits an int, so the result is held at INT_MAX instead of wrapping
    // round.
    setenv("P2K_PHONE_QUOTA", "900000000000", 1);
    Reload();
    EXPECT_EQ(INT_MAX, File_GetFreeSpace("/c/"));
    // A quota that is no number falls back to the default of 16 MiB, the same 16777216 the journal
    // test expects.
    setenv("P2K_PHONE_QUOTA", "lots", 1);
    Reload();
    EXPECT_EQ(16 * 1024 * 1024, File_GetFreeSpace("/c/"));
}

TEST_F(PhoneLibraryTest, WriteBeyondTheQuotaFailsAndWritesNothing)
{
    // A write is refused whole when it would pass the quota: after 1024 bytes, another 1024 would
    // make 2048, but 476 lands exactly on 1500. After that even one byte is too many.
    setenv("P2K_PHONE_QUOTA", "1500", 1);
    Reload();
    ASSERT_EQ(0, File_Create("/a/fill.gif", 0));
    std::string chunk(1024, 'q');
    EXPECT_EQ(1024, File_Write(chunk.data(), 1024));
    EXPECT_EQ(-1, File_Write(chunk.data(), 1024));
    EXPECT_EQ(476, File_Write(chunk.data(), 476));
    EXPECT_EQ(-1, File_Write(chunk.data(), 1));
    EXPECT_EQ(0, File_Close());
    EXPECT_EQ(1500u, phone.Get("a/fill.gif").size());
}

TEST_F(PhoneLibraryTest, CreateWriteReadCloseRoundTrip)
{
    std::string bytes;
    // As 7 and 256 share no factor, the low byte of i * 7 runs through all 256 values, including
    // zero and line ends, so any text handling on the way would show up in the comparison.
    for (int i = 0; i < 3000; ++i)
        bytes += char(i * 7);
    ASSERT_EQ(0, File_Create("/a/Data.BIN", 2));
    EXPECT_EQ(1024, File_Write(bytes.data(), 1024));
    EXPECT_EQ(1024, File_Write(bytes.data() + 1024, 1024));
    // The last piece is what remains of 3000 after two full chunks: 3000 - 2048 = 952.
    EXPECT_EQ(952, File_Write(bytes.data() + 2048, 952));
    EXPECT_EQ(0, File_Close());
    EXPECT_EQ(bytes, phone.Get("a/Data.BIN"));

    // Another spelling of the path must find the same file, and creating an existing file opens it
    // with its bytes kept.
    ASSERT_EQ(0, File_Create("/A/data.bin", 2));
    EXPECT_EQ(bytes, ReadCurrent());
    EXPECT_EQ(0, File_Close());
    ASSERT_EQ(0, File_Create("/a/data.bin", 0));
    // A chunk that does not divide the length forces a short last read: nine reads of 333 give
    // 2997 bytes, the tenth gives 3, and the next returns 0.
    EXPECT_EQ(bytes, ReadCurrent(333));
    EXPECT_EQ(0, File_Close());
}

TEST_F(PhoneLibraryTest, ReadingStopsShortAtTheEndAndGivesZeroPastIt)
{
    phone.Put("a/five.txt", "12345");
    ASSERT_EQ(0, File_Create("/a/five.txt", 0));
    // One byte more than the largest chunk, so the oversized read and write below have a buffer
    // that really is that large.
    char buffer[P2K_CHUNK_MAX + 1];
    EXPECT_EQ(3, File_Read(buffer, 3));
    EXPECT_EQ(2, File_Read(buffer, 1024));
    EXPECT_EQ(0, memcmp(buffer, "45", 2));
    EXPECT_EQ(0, File_Read(buffer, 1024));
    EXPECT_EQ(0, File_Read(buffer, 0));
    EXPECT_EQ(-1, File_Read(buffer, -1));
    EXPECT_EQ(-1, File_Read(buffer, P2K_CHUNK_MAX + 1));
    EXPECT_EQ(-1, File_Read(nullptr, 4));
    // The result is the new position. From 1, a read of two bytes gives "23"; a position of 99 is
    // cut back to the length, 5, while a negative one is an error.
    EXPECT_EQ(1, File_SetPointer(1));
    EXPECT_EQ(2, File_Read(buffer, 2));
    EXPECT_EQ(0, memcmp(buffer, "23", 2));
    EXPECT_EQ(5, File_SetPointer(99));
    EXPECT_EQ(-1, File_SetPointer(-1));
    EXPECT_EQ(-1, File_Write(buffer, P2K_CHUNK_MAX + 1));
    EXPECT_EQ(0, File_Close());
    EXPECT_EQ("12345", phone.Get("a/five.txt"));
}

TEST_F(PhoneLibraryTest, OpeningAnExistingFileKeepsItAndWritesAppend)
{
    phone.Put("a/keep.txt", "old");
    ASSERT_EQ(0, File_Create("/a/KEEP.txt", 0));
    char buffer[8];
    EXPECT_EQ(2, File_Read(buffer, 2));
    // The write goes to the end although the read position is 2, and it leaves that position
    // alone. The next read therefore begins at the "d" of "old" and gets the 4 bytes "dnew", short
    // of the 8 asked for.
    EXPECT_EQ(3, File_Write("new", 3));
    EXPECT_EQ(4, File_Read(buffer, 8));
    EXPECT_EQ(0, memcmp(buffer, "dnew", 4));
    EXPECT_EQ(0, File_Close());
    EXPECT_EQ("oldnew", phone.Get("a/keep.txt"));
    // Opening under another spelling must neither rename the file nor make a second one beside it.
    EXPECT_FALSE(phone.Exists("a/KEEP.txt"));
}

TEST_F(PhoneLibraryTest, NewNamesKeepTheirCaseAndNeedTheirFolder)
{
    // The existing folder is matched without regard to case, so /a/mobile leads into a/Mobile,
    // while the new file name is stored just as it was given.
    phone.MakeFolder("a/Mobile");
    EXPECT_EQ(0, File_Create("/a/mobile/Sky.GIF", 0));
    EXPECT_EQ(0, File_Close());
    EXPECT_TRUE(phone.Exists("a/Mobile/Sky.GIF"));
    EXPECT_EQ(-1, File_Create("/a/nowhere/x.gif", 0));
    EXPECT_EQ(-1, File_Create("/a/mobile", 0));
    EXPECT_EQ(-1, File_Create("/a/", 0));
    EXPECT_EQ(-1, File_Create(nullptr, 0));
    EXPECT_FALSE(phone.Exists("a/nowhere"));
}

TEST_F(PhoneLibraryTest, OneCurrentFileAtATime)
{
    ASSERT_EQ(0, File_Create("/a/one.txt", 0));
    // Creating a second file without closing the first replaces the current file. The write then
    // goes to two.txt, one.txt stays empty, and a single close leaves nothing to close.
    ASSERT_EQ(0, File_Create("/a/two.txt", 0));
    EXPECT_EQ(3, File_Write("two", 3));
    EXPECT_EQ(0, File_Close());
    EXPECT_EQ(-1, File_Close());
    EXPECT_EQ(-1, File_Write("x", 1));
    char buffer[4];
    EXPECT_EQ(-1, File_Read(buffer, 1));
    EXPECT_EQ("", phone.Get("a/one.txt"));
    EXPECT_EQ("two", phone.Get("a/two.txt"));

    ASSERT_EQ(0, File_Create("/a/two.txt", 0));
    // Deleting the current file, here under another spelling, also ends its being current, so the
    // write after it has no target. P2K_Restart below has the same effect.
    EXPECT_EQ(0, File_Delete("/a/TWO.txt"));
    EXPECT_EQ(-1, File_Write("x", 1));
    EXPECT_FALSE(phone.Exists("a/two.txt"));

    ASSERT_EQ(0, File_Create("/a/one.txt", 0));
    EXPECT_EQ(0, P2K_Restart());
    EXPECT_EQ(-1, File_Write("x", 1));
}

TEST_F(PhoneLibraryTest, FoldersAreCreatedAndRemovedOnlyWhenEmpty)
{
    // The steps build on one another, so their order is part of the test: mobile cannot go while
    // skins is inside it, and goes once skins has been removed. Creating a folder that exists
    // already counts as success.
    const struct {
        const char* step;
        // A plain function pointer lets File_Delete and File_DeleteDir stand in the table
        // directly. File_CreateDir takes a second argument, so it is wrapped in lambdas, which
        // convert to this type because they capture nothing.
        int (*call)(const char*);
        const char* path;
        int result;
    } steps[] = {
        {"create", [](const char* p) { return File_CreateDir(p, 2); }, "/a/mobile/", 0},
        {"create again", [](const char* p) { return File_CreateDir(p, 2); }, "/a/MOBILE", 0},
        {"create nested", [](const char* p) { return File_CreateDir(p, 2); }, "/a/mobile/skins/", 0},
        {"create without parent", [](const char* p) { return File_CreateDir(p, 2); }, "/a/x/y/", -1},
        {"create over a file", [](const char* p) { return File_CreateDir(p, 2); }, "/a/file.txt/", -1},
        {"create escaping", [](const char* p) { return File_CreateDir(p, 2); }, "/a/../escape/", -1},
        {"remove non-empty", File_DeleteDir, "/a/mobile/", -1},
        {"remove a file", File_DeleteDir, "/a/file.txt", -1},
        {"remove missing", File_DeleteDir, "/a/none/", -1},
        {"remove a volume", File_DeleteDir, "/c/", -1},
        {"remove with slash", File_DeleteDir, "/a/Mobile/Skins/", 0},
        {"remove without slash", File_DeleteDir, "/a/mobile", 0},
        {"remove null", File_DeleteDir, nullptr, -1},
        {"delete a folder as file", File_Delete, "/c", -1},
        {"delete missing", File_Delete, "/a/none.txt", -1},
    };
    // The table above only stores the calls; they run in the loop below, so the file is in place
    // before the steps that expect it to get in the way.
    phone.Put("a/file.txt", "f");
    for (const auto& s : steps)
        EXPECT_EQ(s.result, s.call(s.path)) << s.step;
    EXPECT_FALSE(phone.Exists("a/mobile"));
    EXPECT_FALSE(phone.Exists("escape"));
    EXPECT_TRUE(phone.Exists("a/file.txt"));
    EXPECT_TRUE(phone.Exists("c"));
}

TEST_F(PhoneLibraryTest, NothingOutsideTheRootIsTouched)
{
    // This second folder points P2K_PHONE_ROOT at itself, but without a Reload the library goes on
    // using the fixture's root, which makes this one truly outside.
    PhoneTestFolder outside;
    outside.Put("victim.txt", "keep");
    outside.MakeFolder("victims");
    // One link leads to a folder and one to a file, so both a path through a link and a path
    // ending in one are tried.
    symlink(outside.Root().c_str(), phone.Local("a/link").c_str());
    symlink(outside.Local("victim.txt").c_str(), phone.Local("a/victim.txt").c_str());
    // From the root's a, the first ".." is the root and the second its parent, where both
    // temporary folders lie. Adding the last part of the outside root's name then reaches its
    // victim.txt.
    const std::string escape = "/a/../../" + outside.Root().substr(outside.Root().rfind('/') + 1) + "/victim.txt";
    EXPECT_EQ(-1, File_Create("/a/link/victim.txt", 0));
    EXPECT_EQ(-1, File_Create("/a/link/new.txt", 0));
    EXPECT_EQ(-1, File_Create("/a/victim.txt", 0));
    EXPECT_EQ(-1, File_Create(escape.c_str(), 0));
    EXPECT_EQ(-1, File_Delete("/a/victim.txt"));
    EXPECT_EQ(-1, File_Delete("/a/link/victim.txt"));
    EXPECT_EQ(-1, File_Delete(escape.c_str()));
    EXPECT_EQ(-1, File_DeleteDir("/a/link/victims"));
    EXPECT_EQ(-1, File_DeleteDir("/a/link"));
    EXPECT_EQ(-1, File_CreateDir("/a/link/made/", 0));
    EXPECT_EQ(-1, File_Create("/a/..", 0));
    EXPECT_EQ("keep", outside.Get("victim.txt"));
    EXPECT_TRUE(outside.Exists("victims"));
    EXPECT_FALSE(outside.Exists("made"));
    EXPECT_FALSE(outside.Exists("new.txt"));
    // The links do not count as files either, so the phone appears empty.
    EXPECT_EQ(0, File_Count());
}

// The library started again once a test's second phone is gone (as the
// fixture's tear-down does) journals beside the fixture's phone, not beside
// the folder removed: the suite leaves nothing in the temporary folder.
TEST_F(PhoneLibraryTest, ASecondPhoneGoneLeavesTheFirstPhonesSettings)
{
    // Declared outside the block because the name is needed after the second folder, and its
    // Journal method with it, is gone.
    std::string secondJournal;
    {
        PhoneTestFolder second;
        secondJournal = second.Journal();
        Reload();
        EXPECT_TRUE(std::filesystem::exists(secondJournal));
    }
    EXPECT_FALSE(std::filesystem::exists(secondJournal));
    // Drops the lines written since SetUp, so the text compared below can come only from the
    // Reload that follows.
    phone.ClearJournal();
    Reload();
    EXPECT_FALSE(std::filesystem::exists(secondJournal));
    EXPECT_EQ("P2K_Init(null) = 0\n", phone.JournalText());
}

TEST_F(PhoneLibraryTest, ListsTheFilesOfTheLastPatternInStableOrder)
{
    phone.MakeFolder("a/mobile");
    phone.MakeFolder("a/mobile/skins");
    phone.MakeFolder("a/mobile/skins/Blue");
    // More than 65535 bytes, so a size cut to 16 bits would come out as 4464 instead of 70000.
    phone.Put("a/mobile/skins/Blue/Blue.ski", std::string(70000, 's'));
    phone.Put("a/mobile/skins/Blue/Blue1.dat", "dd");
    phone.Put("a/mobile/picture.gif", "p");
    phone.MakeFolder("c/mobile");
    phone.Put("c/mobile/Sky.GIF", "ggg");
    phone.Put("c/readme.txt", "r");

    std::vector<PhoneFileRecord> records(6);
    // Fills the records with a nonzero pattern, so zeros found later, in the reserved fields and
    // in the sixth record, must have been written by File_List.
    memset(records.data(), 0x55, records.size() * sizeof(PhoneFileRecord));
    ASSERT_EQ(5, File_List(records.data(), 6));
    const std::pair<const char*, uint32_t> all[] = {
        {"/a/mobile/picture.gif", 1}, {"/a/mobile/skins/Blue/Blue.ski", 70000}, {"/a/mobile/skins/Blue/Blue1.dat", 2},
        {"/c/mobile/Sky.GIF", 3}, {"/c/readme.txt", 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(all[i].first, records[i].path);
        EXPECT_EQ(all[i].second, records[i].size);
        EXPECT_EQ(0u, records[i].reserved);
    }
    const PhoneFileRecord zero = {};
    // Six records were offered for five files; the one left over has to be cleared in full.
    EXPECT_EQ(0, memcmp(&zero, &records[5], sizeof zero));

    EXPECT_EQ(2, File_CountEx("/C/*"));
    ASSERT_EQ(1, File_List(records.data(), 1));
    EXPECT_STREQ("/c/mobile/Sky.GIF", records[0].path);
    // The star crosses folder borders: it finds picture.gif in a/mobile and Sky.GIF in c/mobile.
    EXPECT_EQ(2, File_CountEx("*.gif"));
    EXPECT_EQ(3, File_CountEx("/a/*"));
    EXPECT_EQ(0, File_CountEx("/a/mobile/skins/red/*"));
    EXPECT_EQ(0, File_List(records.data(), 3));
    EXPECT_EQ(0, File_List(records.data(), 0));
    EXPECT_EQ(0, File_List(records.data(), -1));
    // Nothing matches because the listed paths begin with a slash and this pattern does not.
    EXPECT_EQ(0, File_CountEx("a/*"));
    EXPECT_EQ(-1, File_CountEx(nullptr));
    // File_Count goes back to all files, so the listing after it gives five again despite the
    // narrower patterns before.
    EXPECT_EQ(5, File_Count());
    EXPECT_EQ(5, File_List(records.data(), 6));
}

// Folders show only to a pattern ending in "/", an empty one too.
TEST_F(PhoneLibraryTest, APatternEndingInASlashListsFolders)
{
    phone.MakeFolder("a/mobile");
    phone.MakeFolder("a/mobile/skins");
    phone.MakeFolder("a/mobile/skins/Blue");
    phone.MakeFolder("a/mobile/skins/Blue/empty");
    phone.Put("a/mobile/skins/Blue/Blue.ski", "s");
    phone.MakeFolder("c/mobile");

    std::vector<PhoneFileRecord> records(6);
    // The five are the folders below the volumes; /a/ and /c/ themselves are not among them.
    ASSERT_EQ(5, File_CountEx("*/"));
    ASSERT_EQ(5, File_List(records.data(), 6));
    const char* folders[] = {"/a/mobile/", "/a/mobile/skins/", "/a/mobile/skins/Blue/", "/a/mobile/skins/Blue/empty/",
                             "/c/mobile/"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(folders[i], records[i].path);
        EXPECT_EQ(0u, records[i].size);
    }
    // The star has to stand for something below Blue, so only Blue/empty/ matches and not Blue/
    // itself.
    EXPECT_EQ(1, File_CountEx("/A/MOBILE/SKINS/BLUE/*/"));
    EXPECT_EQ(0, File_CountEx("/a/mobile/skins/Blue/empty/*/"));
    EXPECT_EQ(1, File_CountEx("/a/*"));
}

TEST_F(PhoneLibraryTest, ReadsAndWritesSeemRecords)
{
    phone.MakeFolder("seem");
    // The length is given because the text holds zero bytes; without it the string would end
    // before its first character.
    const std::string name("\0B\0l\0u\0e\0\0", 10);
    phone.Put("seem/0300_0001.bin", name);
    char buffer[64];
    memset(buffer, 0x7F, sizeof buffer);
    // A length of 0 asks for the rest of the record, here all 10 bytes. The 0x7F after them shows
    // that nothing was written past the end.
    ASSERT_EQ(10, Seem_Read(0x300, 1, 0, 0, buffer));
    EXPECT_EQ(name, std::string(buffer, 10));
    EXPECT_EQ(0x7F, buffer[10]);
    ASSERT_EQ(4, Seem_Read(0x300, 1, 2, 4, buffer));
    EXPECT_EQ(name.substr(2, 4), std::string(buffer, 4));
    // Only 2 bytes remain from offset 8, so the read is short. Offset 10 is the end and gives 0,
    // whereas 11 lies beyond it and is an error.
    EXPECT_EQ(2, Seem_Read(0x300, 1, 8, 100, buffer));
    EXPECT_EQ(0, Seem_Read(0x300, 1, 10, 0, buffer));
    EXPECT_EQ(-1, Seem_Read(0x300, 1, 11, 0, buffer));
    EXPECT_EQ(-1, Seem_Read(0x308, 1, 0, 0, buffer));
    EXPECT_EQ(-1, Seem_Read(0x300, 1, 0, 0, nullptr));

    // One byte over the limit: reading the rest from offset 0 fails and leaves the buffer
    // untouched, but from offset 1 exactly P2K_SEEM_RECORD_MAX bytes remain and are read.
    phone.Put("seem/0301_0001.bin", std::string(P2K_SEEM_RECORD_MAX + 1, 'L'));
    std::vector<char> big(P2K_SEEM_RECORD_MAX + 16, 0);
    EXPECT_EQ(-1, Seem_Read(0x301, 1, 0, 0, big.data()));
    EXPECT_EQ(0, big[0]);
    EXPECT_EQ(P2K_SEEM_RECORD_MAX, Seem_Read(0x301, 1, 1, 0, big.data()));

    EXPECT_EQ(3, Seem_Write(0x308, 2, 0, 3, "abc"));
    // Overwrites in place from offset 1, turning "abc" into "aXY"; a Seem write does not append as
    // File_Write does.
    EXPECT_EQ(2, Seem_Write(0x308, 2, 1, 2, "XY"));
    EXPECT_EQ("aXY", phone.Get("seem/0308_0002.bin"));
    // One byte at this offset would make the record longer than the limit.
    EXPECT_EQ(-1, Seem_Write(0x308, 2, P2K_SEEM_RECORD_MAX, 1, "x"));
}

TEST_F(PhoneLibraryTest, JournalsEveryCallWithItsResult)
{
    // Removes the P2K_Init line that SetUp caused, so the whole journal can be compared.
    phone.ClearJournal();
    char buffer[P2K_VOLUME_LIST_MAX];
    PhoneFileRecord record;
    P2K_GetStatus();
    File_VolInfo(buffer);
    File_GetFreeSpace("/a/");
    File_CountEx("/a/*");
    File_List(&record, 1);
    File_CreateDir("/a/Blue/", 2);
    // The quotes and the line break must reach the journal as \x22 and \x0A; a raw line break
    // would split one call over two lines.
    File_Create("/a/Blue/\"odd\nname\".ski", 0x10);
    File_Write("abc", 3);
    File_Read(buffer, 5);
    File_Close();
    File_Delete("/a/none");
    Seem_Read(0x300, 1, 0, 0, buffer);
    EXPECT_EQ("P2K_GetStatus() = 1\n"
              "File_VolInfo() = 2\n"
              "File_GetFreeSpace(\"/a/\") = 16777216\n"
              "File_CountEx(\"/a/*\") = 0\n"
              "File_List(1) = 0\n"
              "File_CreateDir(\"/a/Blue/\", 0x00000002) = 0\n"
              "File_Create(\"/a/Blue/\\x22odd\\x0Aname\\x22.ski\", 0x00000010) = 0\n"
              "File_Write(3) = 3\n"
              "File_Read(5) = 3\n"
              "File_Close() = 0\n"
              "File_Delete(\"/a/none\") = -1\n"
              "Seem_Read(0x0300, 1, 0, 0) = -1\n",
              phone.JournalText());
}

TEST_F(PhoneLibraryTest, InjectedFailuresHitTheChosenCall)
{
    // A rule is a call's name, which call of that name to hit, and optionally a mode; without a
    // mode the call returns -1. The last entry is no rule: it is reported in the journal and the
    // others still apply.
    setenv("P2K_PHONE_FAIL", "File_Write:3,File_Read:2:short,File_Write:5:short,Nonsense", 1);
    Reload();
    ASSERT_EQ(0, File_Create("/a/f.bin", 0));
    EXPECT_EQ(2, File_Write("aa", 2));
    EXPECT_EQ(2, File_Write("bb", 2));
    // This is the third write and fails. It still counts, so "dd" is the fourth and "eeee" the
    // fifth, which is cut to half, 2 bytes.
    EXPECT_EQ(-1, File_Write("cc", 2));
    EXPECT_EQ(2, File_Write("dd", 2));
    EXPECT_EQ(2, File_Write("eeee", 4));
    EXPECT_EQ(0, File_Close());
    EXPECT_EQ("aabbddee", phone.Get("a/f.bin"));
    ASSERT_EQ(0, File_Create("/a/f.bin", 0));
    char buffer[8];
    EXPECT_EQ(2, File_Read(buffer, 2));
    // The second read is halved and rounded down, from 7 to 3, and goes on after the first two
    // bytes, which gives "bbd".
    EXPECT_EQ(3, File_Read(buffer, 7));
    EXPECT_EQ(0, memcmp(buffer, "bbd", 3));
    File_Close();
    EXPECT_NE(std::string::npos, phone.JournalText().find("File_Write(2) = -1\n"));
    EXPECT_NE(std::string::npos, phone.JournalText().find("P2K_PHONE_FAIL: unreadable rule \"Nonsense\"\n"));

    // Counting starts again at each P2K_Init.
    Reload();
    ASSERT_EQ(0, File_Create("/a/g.bin", 0));
    EXPECT_EQ(1, File_Write("1", 1));
    EXPECT_EQ(1, File_Write("2", 1));
    EXPECT_EQ(-1, File_Write("3", 1));
    File_Close();
}

TEST_F(PhoneLibraryTest, InjectedDisconnectTakesThePhoneAway)
{
    // The second write removes the folder's "connected" file and returns -1 without storing its
    // byte. Connecting again does not bring the current file back, so the third write fails too.
    setenv("P2K_PHONE_FAIL", "File_Write:2:disconnect", 1);
    Reload();
    ASSERT_EQ(0, File_Create("/a/f.bin", 0));
    EXPECT_EQ(1, File_Write("a", 1));
    EXPECT_EQ(-1, File_Write("b", 1));
    EXPECT_FALSE(phone.Exists("connected"));
    EXPECT_EQ(0, P2K_GetStatus());
    phone.Connect();
    EXPECT_EQ(-1, File_Write("c", 1));
    EXPECT_EQ("a", phone.Get("a/f.bin"));
}

TEST_F(PhoneLibraryTest, AFailedInitStartsNoMonitor)
{
    setenv("P2K_PHONE_FAIL", "P2K_Init:1", 1);
    EXPECT_EQ(-1, P2K_Init([](int) {}));
    // Fails as well, since the count starts afresh and this is again call number 1. Only once the
    // rule is unset can P2K_Init succeed.
    EXPECT_EQ(-1, P2K_Init(nullptr));
    unsetenv("P2K_PHONE_FAIL");
    EXPECT_EQ(0, P2K_Init(nullptr));
}

// What the monitor reported, shared with the plain callback.
struct Reports {
    // Guards states, which the callback fills while a test reads it. The tests clear states
    // without the lock, so they must do so before P2K_Init is given the callback.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> states;
    // -2 is none of the results the tests expect from these calls, so it shows that the callback
    // has not stored one yet.
    std::atomic<int> statusSeenInCallback{-2};
    std::atomic<int> initFromCallback{-2};
    std::atomic<bool> callIntoLibrary{false};

    // The callback is a plain function with no argument for an object, so it finds its data
    // through this single instance, which lasts until the program ends.
    static Reports& Get()
    {
        static Reports reports;
        return reports;
    }
    // The library is called before the state is added to the history. A test that has seen the
    // state through WaitFor can therefore rely on both results being stored. The lock is not held
    // during those calls.
    static void Callback(int connected)
    {
        Reports& r = Get();
        if (r.callIntoLibrary) {
            r.statusSeenInCallback = P2K_GetStatus();
            r.initFromCallback = P2K_Init(nullptr);
        }
        std::lock_guard<std::mutex> hold(r.lock);
        r.states.push_back(connected);
        r.changed.notify_all();
    }
    // Compares the entire history, so a surplus or misplaced report is not overlooked but ends in
    // a false result after 20 seconds. Wait only for a history that stays put until the test acts
    // again; one that is quickly overtaken could be missed.
    bool WaitFor(const std::vector<int>& expected)
    {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(20), [&] { return states == expected; });
    }
    // Returns a copy made under the lock, so a failure message can print it while reports may
    // still be coming in.
    std::vector<int> Seen()
    {
        std::lock_guard<std::mutex> hold(lock);
        return states;
    }
};

TEST_F(PhoneLibraryTest, MonitorReportsEachConnectAndDisconnect)
{
    Reports& reports = Reports::Get();
    reports.states.clear();
    // Must be set before P2K_Init, because the first report can arrive as soon as the monitor
    // runs.
    reports.callIntoLibrary = true;
    ASSERT_EQ(0, P2K_Init(Reports::Callback));
    ASSERT_TRUE(reports.WaitFor({1})) << ::testing::PrintToString(reports.Seen());
    EXPECT_EQ(1, reports.statusSeenInCallback.load());
    // P2K_Init is refused when called from inside the callback, while P2K_GetStatus works there.
    EXPECT_EQ(-1, reports.initFromCallback.load());
    reports.callIntoLibrary = false;
    phone.Disconnect();
    ASSERT_TRUE(reports.WaitFor({1, 0})) << ::testing::PrintToString(reports.Seen());
    phone.Connect();
    ASSERT_TRUE(reports.WaitFor({1, 0, 1})) << ::testing::PrintToString(reports.Seen());
    // A restart is reported as a disconnect followed by a connect, adding 0 and 1 to the history.
    EXPECT_EQ(0, P2K_Restart());
    ASSERT_TRUE(reports.WaitFor({1, 0, 1, 0, 1})) << ::testing::PrintToString(reports.Seen());
    // Passing null ends the reports, so the disconnect after it must leave the history unchanged.
    ASSERT_EQ(0, P2K_Init(nullptr));
    phone.Disconnect();
    EXPECT_EQ(0, P2K_GetStatus());
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0, 1}), reports.Seen());
}

// A phone plugged in again before the monitor looked still counts as gone
// once: the host must hear of the drop to see the phone come back.
TEST_F(PhoneLibraryTest, MonitorReportsAnInjectedDropEvenWhenThePhoneIsBackAtOnce)
{
    Reports& reports = Reports::Get();
    reports.states.clear();
    setenv("P2K_PHONE_FAIL", "File_CreateDir:1:disconnect", 1);
    ASSERT_EQ(0, P2K_Init(Reports::Callback));
    // The rule was taken in by P2K_Init and still hits the call below; unsetting it keeps it out
    // of later starts.
    unsetenv("P2K_PHONE_FAIL");
    ASSERT_TRUE(reports.WaitFor({1})) << ::testing::PrintToString(reports.Seen());
    EXPECT_EQ(-1, File_CreateDir("/a/x", 0));
    phone.Connect();
    ASSERT_TRUE(reports.WaitFor({1, 0, 1})) << ::testing::PrintToString(reports.Seen());
    ASSERT_EQ(0, P2K_Init(nullptr));
}

TEST_F(PhoneLibraryTest, MonitorStartsDisconnectedWithoutAPhone)
{
    phone.Disconnect();
    Reports& reports = Reports::Get();
    reports.states.clear();
    ASSERT_EQ(0, P2K_Init(Reports::Callback));
    phone.Connect();
    // The history is {1} and not {0, 1}: a phone missing at the start is not reported as a
    // disconnect.
    ASSERT_TRUE(reports.WaitFor({1})) << ::testing::PrintToString(reports.Seen());
}

TEST_F(PhoneLibraryTest, CallsFromSeveralThreadsAreServedOneAtATime)
{
    Reports::Get().states.clear();
    ASSERT_EQ(0, P2K_Init(Reports::Callback));
    phone.ClearJournal();
    constexpr int kRounds = 200;
    std::atomic<int> written{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([t, &written] {
            std::string path = "/a/t" + std::to_string(t);
            char buffer[P2K_VOLUME_LIST_MAX];
            for (int i = 0; i < kRounds; ++i) {
                File_Create(path.c_str(), 0);
                if (File_Write("x", 1) == 1)
                    ++written;
                File_Close();
                File_VolInfo(buffer);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Read only after the joins, when all the lines have been written.
    std::istringstream journal(phone.JournalText());
    int lines = 0;
    std::string line;
    while (std::getline(journal, line)) {
        ++lines;
        // A line lacking this part would mean that two calls had written into each other's lines.
        EXPECT_NE(std::string::npos, line.find(") = ")) << line;
    }
    // Each round makes four calls, so 3 threads * 200 rounds * 4 = 2400 lines, whether or not the
    // single calls succeeded.
    EXPECT_EQ(3 * kRounds * 4, lines);
    // Another thread may have closed or replaced the current file between
    // two calls; every write that succeeded landed in one of the files.
    EXPECT_EQ(size_t(written.load()),
              phone.Get("a/t0").size() + phone.Get("a/t1").size() + phone.Get("a/t2").size());
}

} // namespace
