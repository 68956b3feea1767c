/*
 * Checks how the program's data folder is found and filled: an environment variable names it, or
 * else the user data folder is used, and a folder without data gets a copy of the seed. The
 * fixture builds a small seed below a temporary folder, and ScopedEnv points the variables there
 * for the length of a test. Results are judged by the returned path and by the files on disk.
 * CopyDataTree and RunningProgramPath are also tested on their own.
 */
#include "program_directory.h"

#include "scoped_env.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class ProgramDirectoryTest : public ::testing::Test {
protected:
    // Two files in separate subtrees let the tests tell a full copy from a partial or skipped one.
    ProgramDirectoryTest()
    {
        WriteText(temp.Sub("seed/Data/Groups.csv"), "a;b\r\n");
        WriteText(temp.Sub("seed/qmrSkins/Model/skin.csv"), "x\r\n");
    }
    ProgramFolderSource Source() const { return {"P2K_TEST_HOME", "testapp", temp.Sub("seed")}; }

    TempFolder temp;
};

TEST_F(ProgramDirectoryTest, VariableNamesTheFolderWhichIsSeededOnFirstStart)
{
    // Only the path is made here, so resolving has to create the folder as well as fill it.
    wxString home = temp.Sub("home");
    ScopedEnv env("P2K_TEST_HOME", &home);
    wxString folder = ResolveProgramDirectory(Source());
    EXPECT_EQ(folder, home + "/");
    EXPECT_EQ(ReadText(temp.Sub("home/Data/Groups.csv")), "a;b\r\n");
    EXPECT_TRUE(fs::exists(temp.Sub("home/qmrSkins/Model/skin.csv")));
}

TEST_F(ProgramDirectoryTest, FolderWithDataIsLeftAsItIs)
{
    wxString home = temp.Sub("home");
    WriteText(temp.Sub("home/Data/Groups.csv"), "mine\r\n");
    ScopedEnv env("P2K_TEST_HOME", &home);
    EXPECT_EQ(ResolveProgramDirectory(Source()), home + "/");
    EXPECT_EQ(ReadText(temp.Sub("home/Data/Groups.csv")), "mine\r\n");
    // The missing subtree shows that seeding was skipped altogether, not just that the existing
    // file was spared.
    EXPECT_FALSE(fs::exists(temp.Sub("home/qmrSkins")));
}

TEST_F(ProgramDirectoryTest, FolderHoldingOnlyOtherEntriesIsSeeded)
{
    wxString home = temp.Sub("home");
    // The folder exists and is not empty, yet holds no data, so it must still be seeded around
    // this file.
    WriteText(temp.Sub("home/config/quillmarrow.conf"), "[x]\n");
    ScopedEnv env("P2K_TEST_HOME", &home);
    EXPECT_EQ(ResolveProgramDirectory(Source()), home + "/");
    EXPECT_EQ(ReadText(temp.Sub("home/Data/Groups.csv")), "a;b\r\n");
    EXPECT_EQ(ReadText(temp.Sub("home/config/quillmarrow.conf")), "[x]\n");
}

TEST_F(ProgramDirectoryTest, WithoutVariableTheUserDataFolderIsUsed)
{
    ScopedEnv env("P2K_TEST_HOME", nullptr);
    wxString dataHome = temp.Sub("xdg-data");
    ScopedEnv xdg("XDG_DATA_HOME", &dataHome);
    EXPECT_EQ(ResolveProgramDirectory(Source()), dataHome + "/testapp/");
    EXPECT_TRUE(fs::exists(temp.Sub("xdg-data/testapp/Data/Groups.csv")));
}

TEST_F(ProgramDirectoryTest, RelativeVariableBecomesAbsolute)
{
    fs::path before = fs::current_path();
    // The current directory belongs to the whole process, so it is put back before the check,
    // which may fail.
    fs::current_path(temp.path);
    wxString relative = "rel/home";
    ScopedEnv env("P2K_TEST_HOME", &relative);
    wxString folder = ResolveProgramDirectory(Source());
    fs::current_path(before);
    // The temporary folder may itself be reached through a link, while the current directory is
    // reported with links resolved; canonical() brings both to the same form.
    EXPECT_EQ(folder, wxString(fs::canonical(temp.path).string()) + "/rel/home/");
}

TEST_F(ProgramDirectoryTest, SeedingFollowsNoSymbolicLinks)
{
    WriteText(temp.Sub("secret/key"), "private");
    fs::create_symlink(temp.Sub("secret/key"), temp.Sub("seed/Data/link"));
    fs::create_directory_symlink(temp.Sub("secret"), temp.Sub("seed/linkdir"));
    ASSERT_TRUE(CopyDataTree(temp.Sub("seed"), temp.Sub("copy")));
    EXPECT_TRUE(fs::exists(temp.Sub("copy/Data/Groups.csv")));
    // symlink_status looks at the entry itself. A plain exists() would follow a copied link and
    // miss one whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Sub("copy/Data/link"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Sub("copy/linkdir"))));
}

TEST_F(ProgramDirectoryTest, CopyKeepsExistingFilesAndReportsAMissingSource)
{
    WriteText(temp.Sub("copy/Data/Groups.csv"), "kept");
    ASSERT_TRUE(CopyDataTree(temp.Sub("seed"), temp.Sub("copy")));
    EXPECT_EQ(ReadText(temp.Sub("copy/Data/Groups.csv")), "kept");
    EXPECT_TRUE(fs::exists(temp.Sub("copy/qmrSkins/Model/skin.csv")));
    EXPECT_FALSE(CopyDataTree(temp.Sub("nowhere"), temp.Sub("copy2")));
}

TEST_F(ProgramDirectoryTest, UncreatableFolderGivesEmptyPath)
{
    WriteText(temp.Sub("file"), "x");
    // The parent is a regular file, so no folder can be made below it, whatever rights the user
    // has.
    wxString home = temp.Sub("file/home");
    ScopedEnv env("P2K_TEST_HOME", &home);
    EXPECT_TRUE(ResolveProgramDirectory(Source()).empty());
}

TEST(RunningProgram, PathIsThisTestProgram)
{
    wxString self = RunningProgramPath();
    // Tied to the name of the test binary; renaming the target means changing this too.
    EXPECT_TRUE(self.EndsWith("/program_directory_test")) << self;
}

}  // namespace
