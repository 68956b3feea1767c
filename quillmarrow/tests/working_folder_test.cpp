/*
 * Runs the removing, preparing and copying of a picture folder on real files in a scratch folder,
 * with callbacks that count or record instead of beeping, asking or sleeping. Tests build a small
 * tree, hand the code under test hooks tied to the fixture, then check both what is left on disk
 * and what the hooks noted. The removal fixture is the base of the other two, so they share its
 * root, path helper and recorder. The copy fixture puts its own asking hook in place of the
 * recorder's, since copying needs an answer.
 */
#include "working_folder.h"
#include "file_step_faults.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Recorder {
    int beeps = 0;
    std::vector<int> asked;
    int waits = 0;

    // The lambdas are matched to the hooks by position: entry not deleted, still failing, wait.
    // They hold this, so the recorder has to outlive the hooks and stay where it is.
    FolderRemovalHooks Hooks()
    {
        return {[this] { ++beeps; }, [this](int failures) { asked.push_back(failures); }, [this](int) { ++waits; }};
    }
};

class WorkingFolderRemovalTest : public ::testing::Test {
protected:
    std::string Path(const std::string& relative) const { return root.File(relative); }

    ScratchFolder root;
    Recorder recorder;
};

TEST_F(WorkingFolderRemovalTest, MissingFolderIsNothingToDo)
{
    // A folder that is already gone counts as removed at once, without a retry or a wait.
    EXPECT_TRUE(RemoveFolderWithFiles(Path("gifs/"), recorder.Hooks()));
    EXPECT_EQ(recorder.beeps, 0);
    EXPECT_EQ(recorder.waits, 0);
}

TEST_F(WorkingFolderRemovalTest, PicturesAndHiddenFilesGoWithTheFolder)
{
    for (const char* name : {"gifs/1.gif", "gifs/630.jpg", "gifs/.hidden", "gifs/Thumbs.db"})
        WriteFileBytes(Path(name), "x");
    EXPECT_TRUE(RemoveFolderWithFiles(Path("gifs/"), recorder.Hooks()));
    EXPECT_FALSE(fs::exists(Path("gifs")));
    EXPECT_EQ(recorder.beeps, 0);
}

TEST_F(WorkingFolderRemovalTest, LinksInsideAreRemovedButNotWhatTheyPointTo)
{
    WriteFileBytes(Path("precious/file.txt"), "keep me");
    WriteFileBytes(Path("gifs/1.gif"), "x");
    // One link to a file and one to a folder, as following either would reach the precious file.
    fs::create_symlink(Path("precious/file.txt"), Path("gifs/2.gif"));
    fs::create_directory_symlink(Path("precious"), Path("gifs/folder"));
    EXPECT_TRUE(RemoveFolderWithFiles(Path("gifs/"), recorder.Hooks()));
    // symlink_status looks at the name itself; plain exists would follow a link and miss a
    // dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("gifs"))));
    EXPECT_EQ(ReadFileBytes(Path("precious/file.txt")), "keep me");
}

TEST_F(WorkingFolderRemovalTest, FolderThatIsALinkIsLeftAlone)
{
    WriteFileBytes(Path("precious/file.txt"), "keep me");
    fs::create_directory_symlink(Path("precious"), Path("gifs"));
    // The trailing slash makes the system resolve the link, so a careless look at this path sees
    // an ordinary folder.
    EXPECT_FALSE(RemoveFolderWithFiles(Path("gifs/"), recorder.Hooks()));
    EXPECT_EQ(ReadFileBytes(Path("precious/file.txt")), "keep me");
    EXPECT_TRUE(fs::is_symlink(Path("gifs")));
}

TEST_F(WorkingFolderRemovalTest, SubFolderBeepsAndRemovalGivesUpAfterFortyTries)
{
    WriteFileBytes(Path("gifs/1.gif"), "x");
    WriteFileBytes(Path("gifs/sub/inner.gif"), "y");
    EXPECT_FALSE(RemoveFolderWithFiles(Path("gifs/"), recorder.Hooks()));
    // The beep is for the sub folder as an entry, not for each failed try, or there would be
    // dozens.
    EXPECT_EQ(recorder.beeps, 1);
    // The hook gets the running count of failures at every tenth one, while the waits below match
    // the number of tries.
    EXPECT_EQ(recorder.asked, (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(recorder.waits, kFolderRemovalTries);
    // Giving up does not undo anything: the picture is gone although the call returned false.
    EXPECT_FALSE(fs::exists(Path("gifs/1.gif")));
    EXPECT_TRUE(fs::exists(Path("gifs/sub/inner.gif")));
}

TEST_F(WorkingFolderRemovalTest, ThumbnailCacheThatStaysIsRetriedOnlySoOften)
{
    // A folder cannot be deleted as a file: the cache stays whatever is tried.
    fs::create_directories(Path("gifs/Thumbs.db"));
    EXPECT_FALSE(RemoveFolderWithFiles(Path("gifs/"), recorder.Hooks()));
    EXPECT_EQ(recorder.beeps, 1);
    // The two retry limits add up: the cache uses up its own tries first, and the folder it keeps
    // from being empty then uses up all of its own.
    EXPECT_EQ(recorder.waits, kThumbsDbTries + kFolderRemovalTries);
    EXPECT_TRUE(fs::is_directory(Path("gifs/Thumbs.db")));
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct PrepareCase {
    const char* name;
    std::vector<const char*> filesBefore;
    int beeps;
};

class WorkingFolderPrepareTest : public WorkingFolderRemovalTest,
                                 public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(WorkingFolderPrepareTest, LeavesTheFolderThereAndEmptyButForSubFolders)
{
    for (const char* file : GetParam().filesBefore)
        WriteFileBytes(Path(file), "x");
    // Preparing takes just the one hook: it can report an entry that stays, but has no way to ask
    // or wait.
    PrepareWorkingFolder(Path("skin/gifs/"), recorder.Hooks().entryNotDeleted);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(Path("skin/gifs"))));
    EXPECT_FALSE(fs::exists(Path("skin/gifs/1.gif")));
    EXPECT_FALSE(fs::exists(Path("skin/gifs/.hidden")));
    EXPECT_EQ(recorder.beeps, GetParam().beeps);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkingFolderPrepareTest,
                         ::testing::Values(PrepareCase{"MissingWithItsSkinFolder", {}, 0},
                                           PrepareCase{"WithPictures", {"skin/gifs/1.gif", "skin/gifs/.hidden"}, 0},
                                           PrepareCase{"WithSubFolder", {"skin/gifs/1.gif", "skin/gifs/sub/2.gif"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkingFolderRemovalTest, PreparingAFolderThatIsALinkReplacesTheLinkNotWhatItPointsTo)
{
    WriteFileBytes(Path("precious/file.txt"), "keep me");
    fs::create_directories(Path("skin"));
    fs::create_directory_symlink(Path("precious"), Path("skin/gifs"));
    // Unlike removal, which refuses a linked folder, preparing takes the link away and puts a real
    // folder in its place.
    PrepareWorkingFolder(Path("skin/gifs/"), recorder.Hooks().entryNotDeleted);
    EXPECT_EQ(ReadFileBytes(Path("precious/file.txt")), "keep me");
    EXPECT_FALSE(fs::is_symlink(Path("skin/gifs")));
    EXPECT_TRUE(fs::is_directory(Path("skin/gifs")));
}

class FolderCopyTest : public WorkingFolderRemovalTest {
protected:
    FolderCopyHooks Hooks()
    {
        // Answers yes while retries last, then no. With 1 the first question gets yes and the
        // second no; with the default 0 the first already cancels.
        return {[this] { ++recorder.beeps; },
                [this](const wxString& entry) {
                    asked.push_back(entry);
                    return retries-- > 0;
                },
                [this](int) { ++recorder.waits; }};
    }
    std::vector<wxString> asked;
    int retries = 0;
};

TEST_F(FolderCopyTest, MovingEmptiesTheTargetTakesEveryFileAndRemovesTheSource)
{
    // Each file holds its own relative path, so the checks can tell a moved file from one that was
    // in the target before.
    for (const char* name : {"old/gifs/1.gif", "old/gifs/.hidden", "old/gifs/Thumbs.db", "new/gifs/stale.gif"})
        WriteFileBytes(Path(name), name);
    EXPECT_TRUE(CopyFolderEntries(Path("old/gifs/"), Path("new/gifs/"), true, Hooks()).failed.empty());
    EXPECT_FALSE(fs::exists(Path("old/gifs")));
    EXPECT_EQ(ReadFileBytes(Path("new/gifs/1.gif")), "old/gifs/1.gif");
    EXPECT_EQ(ReadFileBytes(Path("new/gifs/.hidden")), "old/gifs/.hidden");
    EXPECT_FALSE(fs::exists(Path("new/gifs/stale.gif")));
}

TEST_F(FolderCopyTest, CopyingLeavesTheSourceAsItWas)
{
    WriteFileBytes(Path("old/gifs/1.gif"), "one");
    EXPECT_TRUE(CopyFolderEntries(Path("old/gifs/"), Path("new/gifs/"), false, Hooks()).failed.empty());
    EXPECT_EQ(ReadFileBytes(Path("old/gifs/1.gif")), "one");
    EXPECT_EQ(ReadFileBytes(Path("new/gifs/1.gif")), "one");
}

TEST_F(FolderCopyTest, TheSameFolderByAnotherPathIsLeftAlone)
{
    WriteFileBytes(Path("skin/gifs/1.gif"), "one");
    fs::create_directory_symlink(Path("skin"), Path("alias"));
    for (bool move : {true, false}) {
        // The two paths differ as text but lead to one folder. Emptying the target first would
        // destroy the only copy, whether moving or copying.
        EXPECT_TRUE(CopyFolderEntries(Path("skin/gifs/"), Path("alias/./gifs/"), move, Hooks()).failed.empty());
        EXPECT_EQ(ReadFileBytes(Path("skin/gifs/1.gif")), "one");
    }
}

TEST_F(FolderCopyTest, AFileThatCannotBeMovedIsAskedForAndLeftAfterCancel)
{
    WriteFileBytes(Path("old/gifs/1.gif"), "one");
    WriteFileBytes(Path("old/gifs/2.gif"), "two");
    // A folder where the file should land cannot be replaced by it; emptying
    // the target beeps for it once.
    fs::create_directories(Path("new/gifs/2.gif/inside"));
    retries = 1;
    const FolderCopyResult copied = CopyFolderEntries(Path("old/gifs/"), Path("new/gifs/"), true, Hooks());
    // The result lists the bare name, while the hook is asked with the full source path: once
    // before the retry and once before the cancel.
    EXPECT_EQ(copied.failed, std::vector<wxString>{"2.gif"});
    EXPECT_EQ(copied.notListed, "");
    EXPECT_EQ(asked, (std::vector<wxString>{Path("old/gifs/") + "2.gif", Path("old/gifs/") + "2.gif"}));
    EXPECT_EQ(recorder.beeps, 1);
    EXPECT_EQ(ReadFileBytes(Path("new/gifs/1.gif")), "one");
    EXPECT_EQ(ReadFileBytes(Path("old/gifs/2.gif")), "two") << "a file left behind keeps its folder";
}

// A folder that cannot be listed is never taken for an empty one: the
// target's listing failing beeps as an entry not deleted and the files
// still come over; the source's failing copies nothing, says why and leaves
// the source whole.
TEST_F(FolderCopyTest, AListingThatFailsIsTold)
{
    for (const bool move : {true, false}) {
        // Listing 1 is the target's, made to empty it; listing 2 is the source's.
        for (const int failing : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (move ? "move" : "copy") << ", listing " << failing);
            WriteFileBytes(Path("old/gifs/1.gif"), "one");
            WriteFileBytes(Path("new/gifs/stale.gif"), "stale");
            // All four rounds share one recorder, so the count starts afresh in each.
            recorder.beeps = 0;
            FolderCopyResult copied;
            {
                // The hook ends with this block, so the failure covers the copy and not the checks
                // or the clean-up after it.
                ScopedFileStepHook hook(FailSteps(failing, failing, "list"));
                copied = CopyFolderEntries(Path("old/gifs/"), Path("new/gifs/"), move, Hooks());
            }
            EXPECT_TRUE(copied.failed.empty());
            EXPECT_EQ(copied.notListed, failing == 2 ? "Input/output error" : "");
            EXPECT_EQ(recorder.beeps, failing == 1 ? 1 : 0);
            EXPECT_EQ(fs::exists(Path("new/gifs/1.gif")), failing == 1);
            // The source file is gone in just one of the four rounds, the move whose target
            // listing failed: there both sides of the "or" are false.
            EXPECT_EQ(fs::exists(Path("old/gifs/1.gif")), !move || failing == 2);
            fs::remove_all(Path("old"));
            fs::remove_all(Path("new"));
        }
    }
}

// A source folder that is not there holds no pictures to copy.
TEST_F(FolderCopyTest, AMissingSourceIsEmpty)
{
    WriteFileBytes(Path("new/gifs/stale.gif"), "stale");
    const FolderCopyResult copied = CopyFolderEntries(Path("old/gifs/"), Path("new/gifs/"), true, Hooks());
    EXPECT_TRUE(copied.failed.empty());
    EXPECT_EQ(copied.notListed, "");
    // The target is emptied even with nothing to bring over. is_empty throws on a missing path, so
    // this also shows that the folder is still there.
    EXPECT_TRUE(fs::is_empty(Path("new/gifs")));
}

}  // namespace
