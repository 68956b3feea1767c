/*
 * Tests a settings store layered over two files: writes go to the user's file, and the
 * machine-wide file supplies values the user's file lacks. Many checks read back through a newly
 * built store on the same paths, so the value must have come from disk and not from the writer's
 * memory. Others keep two stores open, or several processes writing, where a write must not lose
 * entries made elsewhere. Missing, damaged and unwritable files are covered too, as are the
 * default paths.
 */
#include "settings_store.h"

#include "scoped_env.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // Has to stay first, since both paths are built from it. Neither file exists until a test
    // writes it.
    TempFolder temp;
    std::string userFile = temp.Sub("config/app/app.conf");
    std::string globalFile = temp.Sub("etc-app.conf");
};

TEST_F(SettingsStoreTest, MissingFilesGiveDefaultsAndFirstWriteCreatesUserFile)
{
    SettingsStore store(userFile, globalFile);
    EXPECT_EQ(store.Read("Language", 1L), 1L);
    EXPECT_TRUE(store.ReadBool("StandardPartition", true));
    EXPECT_EQ(store.Read("ExternGifEditor", "mspaint.exe"), "mspaint.exe");
    // Reading alone must not create the file; the first write makes it, along with its folders.
    EXPECT_FALSE(std::filesystem::exists(userFile));

    EXPECT_TRUE(store.Write("/MarginColor/Red", 12L));
    ASSERT_TRUE(std::filesystem::exists(userFile));
    EXPECT_EQ(SettingsStore(userFile, globalFile).Read("/MarginColor/Red", 255L), 12L);
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheUserFileAndLeavesTheMachineWideOne)
{
    WriteText(globalFile, "Language=0\n");
    SettingsStore store(userFile, globalFile);
    ASSERT_TRUE(store.Write("Language", 2L));
    ASSERT_TRUE(store.Write("Author", "me"));
    ASSERT_TRUE(store.Write("/MarginColor/Red", 12L));
    ASSERT_TRUE(store.Write("/Instances/Instance_3", "/a.ski"));

    EXPECT_TRUE(store.DeleteAll());
    SettingsStore fresh(userFile, globalFile);
    // The machine-wide file still holds Language, so a count of 0 shows that these totals leave
    // its entries out.
    EXPECT_EQ(fresh.GetNumberOfEntries(true), 0u);
    EXPECT_EQ(fresh.GetNumberOfGroups(true), 0u);
    EXPECT_EQ(fresh.Read("Author", "unknown"), "unknown");
    EXPECT_EQ(fresh.Read("/MarginColor/Red", 255L), 255L);
    // Three values are possible here: 2 if the user's entry survived, 1 if neither file had one,
    // and 0 from the machine-wide file, which is the right one.
    EXPECT_EQ(fresh.Read("Language", 1L), 0L);
    EXPECT_EQ(ReadText(globalFile), "Language=0\n");
}

TEST_F(SettingsStoreTest, KeysOfAllKindsRoundTrip)
{
    struct Case {
        const char* key;
        wxString value;
    };
    // The values hold what a settings file could mangle: a $HOME that must not be expanded,
    // quotes, the characters ; = # [ ] that have a meaning in the file's syntax, non-ASCII text
    // and outer blanks. One key starts with a digit.
    const Case cases[] = {
        {"VersionInfo", "1.2.3.4"},
        {"/Instances/Instance_3", "/home/a b/My Skin$HOME/x.ski"},
        {"/ZORQ/P2KDummyFile", "dummy.txt"},
        {"Author", wxString::FromUTF8("J\xC3\xBCrgen \"JJ\" ; = # [x]")},
        {"ExternGifEditor", "  leading and trailing blanks  "},
        {"/ColorDialog/15Blue", "7"},
    };
    {
        // The inner block ends the writing store before the file is read again.
        SettingsStore store(userFile, globalFile);
        for (const Case& c : cases)
            ASSERT_TRUE(store.Write(c.key, c.value)) << c.key;
        EXPECT_TRUE(store.Write("StandardPartition", false));
    }
    SettingsStore reread(userFile, globalFile);
    for (const Case& c : cases)
        EXPECT_EQ(reread.Read(c.key, "missing"), c.value) << c.key;
    // The default is the opposite of the stored value, so a lost entry cannot pass as false.
    EXPECT_FALSE(reread.ReadBool("StandardPartition", true));
}

TEST_F(SettingsStoreTest, MachineWideFileIsFallbackAndNeverWritten)
{
    WriteText(globalFile, "Language=0\nAuthor=Admin\n[MarginColor]\nRed=10\n");
    const std::string globalBefore = ReadText(globalFile);
    SettingsStore store(userFile, globalFile);
    // The defaults passed here, 1 and 255, differ from the file's 0 and 10, so a match proves that
    // the fallback was read.
    EXPECT_EQ(store.Read("Language", 1L), 0L);
    EXPECT_EQ(store.Read("/MarginColor/Red", 255L), 10L);
    EXPECT_TRUE(store.HasEntry("Author"));

    ASSERT_TRUE(store.Write("Language", 2L));
    EXPECT_EQ(store.Read("Language", 1L), 2L);
    EXPECT_EQ(ReadText(globalFile), globalBefore);
    EXPECT_NE(ReadText(userFile).find("Language=2"), std::string::npos);
    // Author is visible through the store but was never written, so it must not be copied into the
    // user's file along with Language.
    EXPECT_EQ(ReadText(userFile).find("Author"), std::string::npos);
}

TEST_F(SettingsStoreTest, RelativeKeysFollowThePath)
{
    SettingsStore store(userFile, globalFile);
    // With this path the key 0Red stands for /ColorDialog/0Red, which the absolute read below
    // confirms.
    store.SetPath("/ColorDialog");
    ASSERT_TRUE(store.Write("0Red", 5L));
    store.SetPath("/");
    EXPECT_EQ(store.Read("/ColorDialog/0Red", 255L), 5L);
    EXPECT_EQ(store.GetPath(), "/");
}

TEST_F(SettingsStoreTest, WriteOfOneStoreIsSeenAtOnceByAnother)
{
    SettingsStore first(userFile, globalFile);
    SettingsStore second(userFile, globalFile);
    // This read comes before the other store's write on purpose: a second store that kept its
    // first view of the file would go on answering "None".
    EXPECT_EQ(second.Read("/Instances/Instance_0", "None"), "None");
    ASSERT_TRUE(first.Write("/Instances/Instance_0", "/skins/a.ski"));
    EXPECT_EQ(second.Read("/Instances/Instance_0", "None"), "/skins/a.ski");
    // The second store's own write must keep what the first one wrote.
    ASSERT_TRUE(second.Write("/Instances/Instance_1", "/skins/b.ski"));
    EXPECT_EQ(first.Read("/Instances/Instance_1", "None"), "/skins/b.ski");
    EXPECT_EQ(SettingsStore(userFile, globalFile).Read("/Instances/Instance_0", "None"), "/skins/a.ski");
}

TEST_F(SettingsStoreTest, ConcurrentWritersInSeveralProcessesLoseNothing)
{
    const int processes = 6;
    const int keysEach = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // Each child builds its own store after the fork, so no store object is shared. _exit
        // keeps the child from running the test program's exit handlers, but it also skips the
        // store's destructor, so every Write must have reached the file by itself.
        if (pid == 0) {
            SettingsStore store(userFile, globalFile);
            bool ok = true;
            // Write stands before && so that the remaining keys are still written after a failure.
            // The value encodes its writer: process 2, key 7 gives 2007, and as k stays below 25
            // no two values are equal.
            for (int k = 0; k < keysEach; ++k)
                ok = store.Write(wxString::Format("/P%d/Key%d", p, k), long(p * 1000 + k)) && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All children must have ended before the file is read, or late writes would look like lost
    // ones.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    SettingsStore store(userFile, globalFile);
    for (int p = 0; p < processes; ++p)
        for (int k = 0; k < keysEach; ++k)
            EXPECT_EQ(store.Read(wxString::Format("/P%d/Key%d", p, k), -1L), long(p * 1000 + k));
    // Nothing but the settings and their lock file is left behind.
    size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(userFile).parent_path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

TEST_F(SettingsStoreTest, DamagedFileStillGivesItsGoodValues)
{
    std::filesystem::create_directories(std::filesystem::path(userFile).parent_path());
    // The bad lines stand between good ones, so the reader has to carry on past them to reach
    // Green.
    WriteText(userFile, "Language=3\n[[broken\n=novalue\n[MarginColor]\nGreen=9\n");
    SettingsStore store(userFile, globalFile);
    EXPECT_EQ(store.Read("Language", 1L), 3L);
    EXPECT_EQ(store.Read("/MarginColor/Green", 255L), 9L);
    // A damaged file must also stay writable, and the new entry must be found when the file is
    // parsed again.
    ASSERT_TRUE(store.Write("Mobile", 1L));
    EXPECT_EQ(SettingsStore(userFile, globalFile).Read("Mobile", 0L), 1L);
}

TEST_F(SettingsStoreTest, UnwritableFolderReportsFailure)
{
    // A file where the settings folder should be: nothing can be written.
    WriteText(temp.Sub("blocked"), "x");
    SettingsStore store(temp.Sub("blocked/app.conf"), globalFile);
    EXPECT_FALSE(store.Write("Language", 2L));
    // The failed value must not linger in memory: the answer is the default 1, not 2.
    EXPECT_EQ(store.Read("Language", 1L), 1L);
}

TEST_F(SettingsStoreTest, DeleteEntryAndGroup)
{
    SettingsStore store(userFile, globalFile);
    ASSERT_TRUE(store.Write("/ZORQ/P2KFileMode", true));
    ASSERT_TRUE(store.Write("/ZORQ/P2KFileDir", true));
    // The group has two entries, so removing one must leave the other and its group in place.
    ASSERT_TRUE(store.DeleteEntry("/ZORQ/P2KFileMode"));
    EXPECT_FALSE(store.HasEntry("/ZORQ/P2KFileMode"));
    EXPECT_TRUE(store.HasEntry("/ZORQ/P2KFileDir"));
    ASSERT_TRUE(store.DeleteGroup("/ZORQ"));
    // A new store shows that the group is gone from the file, not just from the store that deleted
    // it.
    EXPECT_FALSE(SettingsStore(userFile, globalFile).HasGroup("ZORQ"));
}

TEST(SettingsStoreDefaults, UserFileFollowsXdgConfigHome)
{
    {
        // The inner block puts the variable back before it is removed for the second case. The
        // application name is used twice, for the folder and for the file in it.
        const wxString configHome = "/some/where";
        ScopedEnv env("XDG_CONFIG_HOME", &configHome);
        EXPECT_EQ(SettingsStore::DefaultUserFile("quillmarrow"), "/some/where/quillmarrow/quillmarrow.conf");
    }
    ScopedEnv env("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(SettingsStore::DefaultUserFile("quillmarrow"),
              wxFileName::GetHomeDir() + "/.config/quillmarrow/quillmarrow.conf");
    EXPECT_EQ(SettingsStore::DefaultGlobalFile("quillmarrow"), "/etc/quillmarrow.conf");
}

}  // namespace
