/*
 * Tests numbered slots that processes claim through a shared folder, with real child processes as
 * rivals. A Holder starts the slot_holder program with pipes on its standard input and output: the
 * line it prints tells which slot it got, and closing its input ends it. InstanceSlots objects in
 * the test process then look at what the children hold. Reading Slot() before starting the next
 * Holder fixes the order in which slots are taken; leaving it until later lets the children race.
 */
#include "instance_slots.h"
#include "program_directory.h"

#include "scoped_env.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kName = "quillmarrow_";

// Built next to this test.
std::string HolderProgram()
{
    return std::string(wxFileName(RunningProgramPath()).GetPath().fn_str()) + "/slot_holder";
}

// A separate process holding (or failing to take) a slot until it is let go.
class Holder {
public:
    Holder(const std::string& folder, int count)
    {
        // The pair in feeds the child and out brings its answer back. Close-on-exec matters once
        // several holders exist: a later child that inherited this toChild end would keep the pipe
        // open, and LetGo() would wait for ever.
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies made by dup2 do not carry the close-on-exec flag, so just these two pipe ends
        // survive in the child, as its descriptors 0 and 1.
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string program = HolderProgram();
        std::string countText = std::to_string(count);
        // The order must match what slot_holder reads: folder, name, count. With the program
        // itself that makes the four arguments it insists on.
        char* argv[] = {program.data(), const_cast<char*>(folder.c_str()), const_cast<char*>(kName),
                        countText.data(), nullptr};
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid = -1;
        // The parent gives up the child's ends. If it kept the writing one, Slot() would block
        // instead of seeing the end of the pipe when a child dies without answering.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toChild = in[1];
        fromChild = out[0];
    }
    ~Holder() { LetGo(); }

    // Waits for the child's answer: the slot it holds, or -1.
    int Slot()
    {
        // The child prints a single line, so the answer is read once and remembered. "3\n" gives
        // 3; a pipe that ends without text gives -99, which stays distinct from the -1 of a child
        // that found no slot.
        if (answer == kUnread) {
            std::string line;
            char c;
            while (::read(fromChild, &c, 1) == 1 && c != '\n')
                line += c;
            answer = line.empty() ? -99 : std::atoi(line.c_str());
        }
        return answer;
    }
    void LetGo() { End(0); }
    void Crash() { End(SIGKILL); }

private:
    // Closing toChild ends the child's read loop, while SIGKILL stops it with no cleanup of its
    // own. Since waitpid returns only when the process is gone, callers can check the slot
    // straight away. Resetting pid turns a second call, such as the destructor's after LetGo(),
    // into a no-op.
    void End(int signal)
    {
        if (pid <= 0)
            return;
        if (signal)
            ::kill(pid, signal);
        ::close(toChild);
        ::close(fromChild);
        int status;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }

    static const int kUnread = -1000;
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    int answer = kUnread;
};

class InstanceSlotsTest : public ::testing::Test {
protected:
    TempFolder temp;
    // Built from temp, so it must stay declared after it. Sub() only joins the names; the folder
    // does not exist yet.
    std::string folder = temp.Sub("run/quillmarrow/");
};

TEST_F(InstanceSlotsTest, TenProcessesGetTenSlotsAndTheEleventhNone)
{
    std::vector<std::unique_ptr<Holder>> holders;
    for (int i = 0; i < 10; ++i) {
        holders.push_back(std::make_unique<Holder>(folder, 10));
        EXPECT_EQ(holders.back()->Slot(), i);
    }
    Holder eleventh(folder, 10);
    EXPECT_EQ(eleventh.Slot(), -1);

    InstanceSlots view(folder, kName);
    for (int n = 0; n < 10; ++n)
        EXPECT_TRUE(view.IsTaken(n)) << n;
    EXPECT_EQ(view.TakeFirstFree(10), -1);
}

TEST_F(InstanceSlotsTest, LowestFreeSlotWinsAfterAnInstanceEnds)
{
    // One after the other, so each takes the next slot.
    Holder first(folder, 10);
    ASSERT_EQ(first.Slot(), 0);
    Holder second(folder, 10);
    ASSERT_EQ(second.Slot(), 1);
    Holder third(folder, 10);
    ASSERT_EQ(third.Slot(), 2);
    first.LetGo();
    InstanceSlots view(folder, kName);
    EXPECT_FALSE(view.IsTaken(0));
    EXPECT_TRUE(view.IsTaken(1));
    // Slots 1 and 2 are still held, so the newcomer has to get 0 and not 3.
    Holder next(folder, 10);
    EXPECT_EQ(next.Slot(), 0);
}

TEST_F(InstanceSlotsTest, CrashedInstanceFreesItsSlot)
{
    Holder victim(folder, 10);
    ASSERT_EQ(victim.Slot(), 0);
    victim.Crash();
    InstanceSlots slots(folder, kName);
    EXPECT_FALSE(slots.IsTaken(0));
    EXPECT_EQ(slots.TakeFirstFree(10), 0);
}

TEST_F(InstanceSlotsTest, ProcessesStartedTogetherNeverShareASlot)
{
    std::vector<std::unique_ptr<Holder>> holders;
    // No answer is read until all twelve are started, so they compete for the ten slots and 12 -
    // 10 = 2 must be refused.
    for (int i = 0; i < 12; ++i)
        holders.push_back(std::make_unique<Holder>(folder, 10));
    std::vector<int> count(10, 0);
    int refused = 0;
    for (auto& holder : holders) {
        int slot = holder->Slot();
        if (slot == -1) {
            ++refused;
            continue;
        }
        // Guards the index below; the -99 of a child that gave no answer also stops the test here.
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, 10);
        ++count[slot];
    }
    EXPECT_EQ(refused, 2);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(count[n], 1) << "slot " << n;
}

TEST_F(InstanceSlotsTest, OwnSlotCountsAsTakenAndReleaseFreesIt)
{
    InstanceSlots mine(folder, kName);
    ASSERT_EQ(mine.TakeFirstFree(10), 0);
    EXPECT_EQ(mine.Held(), 0);
    EXPECT_TRUE(mine.IsTaken(0));
    EXPECT_FALSE(mine.IsTaken(1));
    // The lock file must not reach programs this one starts.
    Holder child(folder, 10);
    EXPECT_EQ(child.Slot(), 1);
    // The child is still running, so slot 0 can only read as free if the child has no hold on it.
    mine.Release();
    EXPECT_EQ(mine.Held(), -1);
    EXPECT_FALSE(mine.IsTaken(0));
}

TEST_F(InstanceSlotsTest, FolderIsPrivateAndForeignOrLinkedFoldersAreRefused)
{
    InstanceSlots slots(folder, kName);
    ASSERT_EQ(slots.TakeFirstFree(10), 0);
    struct stat info;
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    // The mask keeps the group and other bits: mode 0700 gives 0 and passes, 0750 would leave 050
    // and fail.
    EXPECT_EQ(info.st_mode & 077, 0u);

    std::filesystem::create_directories(temp.Sub("elsewhere"));
    std::filesystem::create_symlink(temp.Sub("elsewhere"), temp.Sub("linked"));
    InstanceSlots linked(temp.Sub("linked"), kName);
    EXPECT_EQ(linked.TakeFirstFree(10), -1);

    // The mode is set in a separate step because the umask would take bits away from a newly made
    // folder.
    std::filesystem::create_directories(temp.Sub("open"));
    ::chmod(temp.Sub("open").c_str(), 0777);
    InstanceSlots open(temp.Sub("open"), kName);
    EXPECT_EQ(open.TakeFirstFree(10), -1);
}

TEST(InstanceSlotsFolder, RuntimeFolderOrPrivateTmpFolder)
{
    {
        const wxString runtime = "/run/user/1234";
        ScopedEnv env("XDG_RUNTIME_DIR", &runtime);
        EXPECT_EQ(InstanceSlots::DefaultFolder("quillmarrow"), "/run/user/1234/quillmarrow/");
    }
    ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    // The user id keeps users apart in the shared /tmp: id 1000 gives /tmp/quillmarrow-1000/.
    EXPECT_EQ(InstanceSlots::DefaultFolder("quillmarrow"),
              wxString::Format("/tmp/quillmarrow-%lu/", static_cast<unsigned long>(::getuid())));
}

}  // namespace
