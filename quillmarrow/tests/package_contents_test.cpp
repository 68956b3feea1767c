/*
 * Checks how the contents of an extracted package folder are sorted into preview, description,
 * skin and command files, and how the phone model is read from the description text. Each folder
 * is built from tiny files, as only names and places matter.
 */
#include "package_contents.h"

#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(PackageContents, FindsTheFirstFileOfEachKindInAnyLetterCase) {
    ScratchFolder folder;
    // Names out of order and near misses are mixed in: A.JPG must win over b.jpg, install.tmp has
    // the wrong extension, and skins/other.ski lies outside the skin folder.
    for (const char* name : {"b.jpg", "A.JPG", ".hidden.txt", "readme.txt", "skin/Summer.SKI", "skin/x.dat",
                             "uninstall_summer.p2kc", "Install_Summer.P2KC", "install.tmp", "skins/other.ski"})
        WriteFileBytes(folder.File(name), "x");
    std::filesystem::create_directories(folder.File("c.jpg"));
    const PackageContents contents = FindPackageContents(folder.Path());
    EXPECT_EQ(contents.preview, folder.File("A.JPG"));
    EXPECT_EQ(contents.description, folder.File(".hidden.txt"));
    EXPECT_EQ(contents.skiName, "Summer.SKI");
    EXPECT_EQ(contents.installFile, folder.File("Install_Summer.P2KC"));
    EXPECT_EQ(contents.uninstallFile, folder.File("uninstall_summer.p2kc"));
}

TEST(PackageContents, AnEmptyFolderOffersNothing) {
    ScratchFolder folder;
    WriteFileBytes(folder.File("skins/a.ski"), "x");
    const PackageContents contents = FindPackageContents(folder.Path());
    // The joined string is empty only if every single field is.
    EXPECT_EQ(contents.preview + contents.description + contents.skiName + contents.installFile +
                  contents.uninstallFile,
              "");
    EXPECT_EQ(FindPackageContents(folder.File("missing/")).skiName, "");
}

TEST(PackageContents, TheModelIsTheFirstLineAfterItsFirstColon) {
    const struct {
        const char* description;
        const char* model;
    } cases[] = {
        {"Model: V176\r\nAuthor: me\r\n", "V176"},
        {"Model:\tE240 Plus \nAuthor: x", "E240 Plus"},
        {"Model: A:B\r\n", "A:B"},
        {"Model V176\r\nAuthor: me\r\n", ""},
        {"Model:   \r\n", ""},
        {"", ""},
    };
    // Only the first colon separates, so "Model: A:B" gives "A:B".
    for (const auto& c : cases)
        EXPECT_EQ(PackageModelName(c.description), c.model) << c.description;
}

}  // namespace
