/*
 * Checks how the phone view turns a flat list of paths and sizes into skin folders, skin files and
 * pictures, with no phone behind it. A test sets PhoneSkinsPath or PhonePictureDir, fills the
 * global PhoneFileList through FillFileList and hands the returned count to a list builder, then
 * reads SkinFiles, SkinDirs or PictureFiles. These globals are shared and not cleared here, so the
 * exact counts expected also rest on the builders starting afresh.
 */
#include "manager_globals.h"
#include "phone_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct PhoneFile {
    const char* path;
    uint32_t size;
};

// Overwrites only the first files.size() entries; later ones keep what an earlier test left, so
// the builders must go by the returned count.
int FillFileList(const std::vector<PhoneFile>& files)
{
    for (size_t i = 0; i < files.size(); ++i) {
        PhoneFileList[i].size = files[i].size;
        std::snprintf(PhoneFileList[i].path, sizeof PhoneFileList[i].path, "%s", files[i].path);
    }
    return int(files.size());
}

std::vector<std::string> DirNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < SkinDirs.Count(); ++i)
        names.push_back(SkinDirs.Item(i)->name);
    return names;
}

TEST(PhoneView, SkinFoldersFromTheFileList)
{
    std::strcpy(PhoneSkinsPath, "/a/mobile/skins/");
    int count = FillFileList({
        {"/a/mobile/skins/Blue/Blue.ski", 1000},
        {"/a/mobile/skins/readme.txt", 50},
        {"/a/mobile/skins/Red/Red.ski", 2048},
        {"/a/mobile/skins/Blue/sub/x.gif", 24},
        {"/a/mobile/picture/a.gif", 7},
        {"/a/mobile/skins/Blue/big.dat", 0xFFFFFFF0u},
    });
    EXPECT_EQ(BuildSkinLists(count), "");
    EXPECT_EQ(SkinFiles.Count(), 5) << "every file under the skins path";
    EXPECT_STREQ(SkinFiles.Item(0)->name, "/a/mobile/skins/Blue/Blue.ski");
    EXPECT_STREQ(SkinFiles.Item(0)->path, "/a/mobile/skins/Blue/Blue.ski");
    ASSERT_EQ(DirNames(), (std::vector<std::string>{"Blue", "Red"})) << "in the order of their first file";
    P2KDIR* blue = SkinDirs.Item(0);
    // The sum wraps in 32 bits: 1000 + 24 + 4294967280 is 4294968304, which leaves 1008.
    EXPECT_EQ(unsigned(blue->total), 1000u + 24u + 0xFFFFFFF0u);
    ASSERT_EQ(blue->files.Count(), 3) << "a file in a sub-folder counts for its skin folder";
    EXPECT_STREQ(blue->files.Item(1)->path, "/a/mobile/skins/Blue/sub/x.gif");
    EXPECT_EQ(SkinDirs.Item(1)->total, 2048);
    EXPECT_NEAR(SizeInKb(int(0xFFFFFFF0u)), 4194304.0, 0.1) << "sizes read as unsigned";
}

TEST(PhoneView, FolderNamesThatLeaveTheSkinsFolderAreNotListed)
{
    std::strcpy(PhoneSkinsPath, "/a/mobile/skins/");
    int count = FillFileList({
        {"/a/mobile/skins/../x.ski", 1},
        {"/a/mobile/skins/a\\b/a.ski", 1},
        {"/a/mobile/skins/./b.ski", 1},
        {"/a/mobile/skins/Good/Good.ski", 1},
    });
    // Refused names come back quoted and in list order, while the good folder beside them is still
    // listed.
    EXPECT_EQ(BuildSkinLists(count), "'..', 'a\\b', '.'");
    EXPECT_EQ(DirNames(), std::vector<std::string>{"Good"});
}

TEST(PhoneView, PicturesByCaseIgnoringSubstring)
{
    std::strcpy(PhonePictureDir, "/a/mobile/picture/");
    int count = FillFileList({
        {"/a/mobile/picture/Photo.JPG", 2048},
        {"/a/mobile/picture/a.jpg.bak", 10},
        {"/a/mobile/picture/notes.txt", 10},
        {"/a/mobile/picture/sub/b.png", 3},
        {"/c/mobile/picture/c.gif", 3},
    });
    BuildPictureList(count);
    // a.jpg.bak counts because the extension may stand anywhere in the name; notes.txt has none,
    // and c.gif lies outside PhonePictureDir.
    ASSERT_EQ(PictureFiles.Count(), 3);
    EXPECT_STREQ(PictureFiles.Item(0)->name, "Photo.JPG");
    EXPECT_STREQ(PictureFiles.Item(0)->path, "/a/mobile/picture/Photo.JPG");
    EXPECT_EQ(PictureFiles.Item(0)->size, 2048);
    EXPECT_STREQ(PictureFiles.Item(1)->name, "a.jpg.bak");
    EXPECT_STREQ(PictureFiles.Item(2)->name, "sub/b.png");
}

TEST(PhoneView, SelectedSkinFromBigEndianText)
{
    // Two bytes make a character, high byte first, and just the low one is kept: 0x04 0x10 gives
    // 0x10. The pair of zeros ends the text, so the x after it is not read.
    const unsigned char blue[] = {0, 'B', 0, 'l', 0x04, 0x10, 0, 0, 0, 'x'};
    EXPECT_EQ(SelectedSkinFromSeem(blue, sizeof blue, 999), "Bl\x10");
    const unsigned char empty[] = {0, 0, 0, 'x'};
    EXPECT_EQ(SelectedSkinFromSeem(empty, sizeof empty, 999), "");
    const unsigned char unended[] = {0, 'a', 0, 'b', 0, 'c'};
    EXPECT_EQ(SelectedSkinFromSeem(unended, sizeof unended, 999), "abc");
    EXPECT_EQ(SelectedSkinFromSeem(unended, sizeof unended, 2), "ab");
}

TEST(PhoneView, SortingByNameAndSize)
{
    std::strcpy(PhoneSkinsPath, "/a/mobile/skins/");
    int count = FillFileList({
        {"/a/mobile/skins/ABD/x", 5},
        {"/a/mobile/skins/abc/x", 5},
        {"/a/mobile/skins/Zed/x", 9},
        {"/a/mobile/skins/huge/x", 0x80000000u},
    });
    BuildSkinLists(count);
    SkinDirs.Sort(CompareSkinNames<P2KDIR>);
    // Compared byte by byte, ABD and Zed would come before abc.
    EXPECT_EQ(DirNames(), (std::vector<std::string>{"abc", "ABD", "huge", "Zed"}));
    SkinDirs.Sort(CompareSkinSizes<P2KDIR>);
    EXPECT_EQ(DirNames()[0], "huge") << "the largest first, read as unsigned";
    EXPECT_EQ(DirNames()[1], "Zed");
    // Sorting by size a second time must not turn the order round.
    SkinDirs.Sort(CompareSkinSizes<P2KDIR>);
    EXPECT_EQ(DirNames()[0], "huge");
}

TEST(PhoneView, PlainNames)
{
    for (const char* name : {"Blue", "a.b", "...", "x y"})
        EXPECT_TRUE(IsPlainName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "/"})
        EXPECT_FALSE(IsPlainName(name)) << name;
    // The length 3 keeps the zero byte inside the string; without it the name would be just "a", a
    // plain one.
    EXPECT_FALSE(IsPlainName(std::string("a\0b", 3)));
}

}  // namespace
