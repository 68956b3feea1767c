/*
 * Tests ReplaceLocalFile on real files in a temporary folder: what the target holds afterwards,
 * what text comes back (empty for success), and whether a stray file stays beside it. The fixture
 * gives a test its own folder and a cleared plan. For the failure and kill tests, PlannedStep is
 * installed as the step hook; it records the step it is called for and, at the planned call,
 * returns an error or kills the process. The plan lives in globals because the hook is a plain
 * function, so it must be set before the replace it applies to.
 */
#include "local_file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path)
{
    // Binary mode keeps the \r\n in the test data as it is. A file that can't be opened also reads
    // as "", so an empty result alone doesn't prove that the file exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to make the lists
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// The hook's plan: the call (counted from 1) at which the step fails with
// the error, or at which the process is killed (error 0).
int hookCalls = 0;
// Counting starts at 1, so 0 matches no call and the hook then only records the steps.
int hookAt = 0;
int hookError = 0;
std::vector<ReplaceStep> stepsSeen;

int PlannedStep(ReplaceStep step)
{
    stepsSeen.push_back(step);
    if (++hookCalls != hookAt)
        return 0;
    if (hookError == 0)
        raise(SIGKILL);
    return hookError;
}

class LocalFileReplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs going on at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("replace_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "target.ini").string();
        hookCalls = 0;
        hookAt = 0;
        hookError = 0;
        stepsSeen.clear();
    }
    void TearDown() override
    {
        // The hook outlives the fixture object, so it is taken off here or a later test would run
        // with it.
        SetReplaceStepHook(nullptr);
        fs::remove_all(folder);
    }
    // Opening truncates the file, and the temporary stream closes at the end of the statement, so
    // the bytes are written before the caller goes on.
    void Put(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    fs::path folder;
    std::string path;
};

// The new content is the longer, so any part of it in the target would show.
const std::string kOld = "[Settings]\r\nSkinName = Old\r\n";
const std::string kNew = std::string("[Settings]\nSkinName = New\n") + std::string(100000, 'n');

TEST_F(LocalFileReplace, NewAndExistingFiles)
{
    EXPECT_EQ(ReplaceLocalFile(path, kOld), "");
    EXPECT_EQ(Read(path), kOld);
    // Mode 0640 differs from the 0600 or 0644 a new file commonly gets, so a replace that didn't
    // copy the mode would show.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(ReplaceLocalFile(path, ""), "");
    EXPECT_EQ(Read(path), "") << "an empty content is a content";
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the new file keeps the old one's permissions";
    EXPECT_EQ(Names(folder), std::vector<std::string>{"target.ini"});
    EXPECT_EQ(ReplaceLocalFile((folder / "missing" / "x").string(), "x"), "No such file or directory");
}

TEST_F(LocalFileReplace, OnlyRegularFilesAreReplaced)
{
    struct Case {
        const char* name;
        void (*make)(const std::string& path, const fs::path& folder);
        const char* reason;
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& p, const fs::path&) { mkfifo(p.c_str(), 0600); }, "it is not a regular file"},
        {"LinkToFIFO",
         [](const std::string& p, const fs::path& f) {
             mkfifo((f / "pipe").c_str(), 0600);
             fs::create_symlink(f / "pipe", p);
         },
         "it is not a regular file"},
        {"Folder", [](const std::string& p, const fs::path&) { fs::create_directories(p); },
         "it is not a regular file"},
        {"LinkToNothing", [](const std::string& p, const fs::path& f) { fs::create_symlink(f / "gone", p); },
         "it is a link that leads to no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node made by the previous case still occupies the path, so the folder is built anew.
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.make(path, folder);
        std::vector<std::string> before = Names(folder);
        // symlink_status looks at the link itself; status would follow it and miss a link replaced
        // by a file.
        fs::file_type type = fs::symlink_status(path).type();
        EXPECT_EQ(ReplaceLocalFile(path, kNew), c.reason);
        EXPECT_EQ(fs::symlink_status(path).type(), type) << "the node stays what it was";
        EXPECT_EQ(Names(folder), before) << "nothing is created beside it";
    }

    fs::remove_all(folder);
    fs::create_directories(folder / "real");
    std::ofstream(folder / "real" / "drovak.ini") << kOld;
    fs::create_symlink(folder / "real" / "drovak.ini", path);
    EXPECT_EQ(ReplaceLocalFile(path, kNew), "");
    EXPECT_TRUE(fs::is_symlink(path)) << "a link to a file stays a link";
    EXPECT_EQ(Read((folder / "real" / "drovak.ini").string()), kNew);
    // The folder checked is the one the link leads to, since a leftover could lie beside the real
    // file.
    EXPECT_EQ(Names(folder / "real"), std::vector<std::string>{"drovak.ini"});
}

TEST_F(LocalFileReplace, WhatAStoppedReplaceLeftIsClearedAndNothingElse)
{
    Put(kOld);
    std::ofstream(path + ".drovak-new") << "half of an earlier write";
    EXPECT_EQ(ReplaceLocalFile(path, kNew), "");
    EXPECT_EQ(Read(path), kNew);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"target.ini"});

    // A FIFO under the temporary name is no remnant of a stopped write, so the replace must fail
    // and leave both it and the target alone.
    ASSERT_EQ(mkfifo((path + ".drovak-new").c_str(), 0600), 0);
    EXPECT_EQ(ReplaceLocalFile(path, kOld), "File exists");
    EXPECT_EQ(Read(path), kNew);
    EXPECT_TRUE(fs::is_fifo(path + ".drovak-new"));
}

// A full disk, a failing flush or rename at any step: the target keeps its
// old bytes and no temporary file is left.
TEST_F(LocalFileReplace, AFailureAtAnyStepKeepsTheOldFile)
{
    Put(kOld);
    SetReplaceStepHook(PlannedStep);
    ASSERT_EQ(ReplaceLocalFile(path, kNew), "");
    // A copy is needed, because the hook goes on appending to stepsSeen in the runs below. This
    // first run, with nothing planned, shows how many steps there are to fail.
    const std::vector<ReplaceStep> steps = stepsSeen;
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.front(), ReplaceStep::Open);
    EXPECT_EQ(steps.back(), ReplaceStep::Rename);
    for (int error : {ENOSPC, EIO}) {
        for (int at = 1; at <= int(steps.size()); ++at) {
            SCOPED_TRACE(std::to_string(error) + " at step " + std::to_string(at));
            // The unplanned run above left the new bytes in the target, so the old ones are put
            // back before the plan is set.
            Put(kOld);
            hookCalls = 0;
            hookAt = at;
            hookError = error;
            EXPECT_EQ(ReplaceLocalFile(path, kNew), std::strerror(error));
            EXPECT_EQ(Read(path), kOld);
            EXPECT_EQ(Names(folder), std::vector<std::string>{"target.ini"});
        }
    }
}

// The program killed at every step: the target holds the old bytes or the
// new ones, whole; the next replace clears what the killed one left.
TEST_F(LocalFileReplace, AKillAtAnyStepLeavesTheOldOrTheNewFile)
{
    Put(kOld);
    bool finished = false;
    // The loop ends with the first child that isn't killed. If a replace took 6 steps, children 1
    // to 6 would die and child 7 would finish; 50 only bounds the loop.
    for (int at = 1; !finished && at < 50; ++at) {
        SCOPED_TRACE("killed at step " + std::to_string(at));
        Put(kOld);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            hookCalls = 0;
            hookAt = at;
            hookError = 0;
            // The hook and plan are set in the child's memory only, so the parent's own replace
            // below runs without them.
            SetReplaceStepHook(PlannedStep);
            // _exit skips the test framework's teardown, which in the child would delete the
            // folder the parent is about to check.
            _exit(ReplaceLocalFile(path, kNew).empty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        finished = WIFEXITED(status);
        if (finished)
            EXPECT_EQ(WEXITSTATUS(status), 0);
        else
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
        std::string left = Read(path);
        EXPECT_TRUE(left == kOld || left == kNew) << left.size() << " bytes";
        // This also covers a kill at the rename step itself: the old bytes must still be there, so
        // the hook has to be called before the rename is made.
        EXPECT_EQ(left == kNew, finished) << "the rename is the last step";
        EXPECT_EQ(ReplaceLocalFile(path, kOld), "");
        EXPECT_EQ(Names(folder), std::vector<std::string>{"target.ini"});
    }
    EXPECT_TRUE(finished);
}

}  // namespace
