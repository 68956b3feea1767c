/*
 * Runs the built p2kcommander as a child process against a folder that plays the phone, then
 * compares its exit code, its output and the trees of files. The fixture lays out the phone and a
 * local work folder; Start and Finish launch the program and collect its end, and Run does both.
 * Tables cover single runs and crafted journals, while the scenarios repeat one run with a fault
 * or a kill at call after call and let a further run put the phone back. Faults, quotas and the
 * journal's place reach the child through this process's environment, so a value stays until a
 * test changes it.
 */
#include "phone_changes.h"
#include "phone_test_folder.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare environ; Start copies its entries for the child.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;

// Everything below a folder: files with their bytes, folders as "name/",
// symbolic links as "-> target" (never followed).
Tree ReadTree(const fs::path& top)
{
    Tree tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        std::string name = entry.path().lexically_relative(top).generic_string();
        // Links are asked for first, as is_directory follows them and would show "a/link" as a
        // plain folder. The iterator does not enter linked folders by default, so "outside" never
        // shows up in the phone's tree.
        if (entry.is_symlink())
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[name + "/"] = "";
        else
            tree[name] = ReadText(entry.path().string());
    }
    return tree;
}

std::string BlueDat()
{
    // The program writes in pieces of 1024 bytes, so 3000 take three writes (1024, 1024 and 952)
    // and a fault can fall inside the file. The bytes repeat after 251, and 1024 is 4 x 251 + 20,
    // so the second piece starts with 20 rather than 0: a piece that is lost, doubled or misplaced
    // shows.
    std::string bytes(3000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// The tree expected after the run is the one before it with added put in and then removed taken
// out; a name in added may also replace a file's bytes. An empty fail or quota means none. The
// report is compared whole, after "JOURNAL" in it is replaced by the real path.
struct RunCase {
    const char* name;
    std::string commands;
    const char* fail;  // P2K_PHONE_FAIL
    const char* quota; // P2K_PHONE_QUOTA
    int exitCode;
    std::string report;
    Tree added; // to the phone, folders as "name/"
    std::vector<std::string> removed;
};

// A phone with a skin "Red" and a picture "old.gif" installed, and a command
// folder "work" beside a folder "outside" that no command file may reach.
// The phone's "a/link" and the command folder's "escape" and "secret.lnk"
// lead outside.
class P2kCommanderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Start passes this on to the child, so its journal and lock lie in the test's own folder
        // and not in the home of whoever runs the tests.
        setenv("XDG_STATE_HOME", temp.Sub("state").c_str(), 1);
        for (const char* folder : {"a/mobile", "a/mobile/skins", "a/mobile/skins/Red", "a/mobile/picture"})
            phone.MakeFolder(folder);
        // These 7 bytes and the 36 of old.gif are all that /a holds at first. The quotas in the
        // table build on that sum of 43: a quota of 3042 leaves 2999 bytes free. Changing either
        // text shifts the numbers expected there.
        phone.Put("a/mobile/skins/Red/Red.ski", "red ski");
        phone.Put("a/mobile/picture/old.gif", "OLD PICTURE, LONGER THAN THE NEW ONE");
        fs::create_symlink(temp.Sub("outside"), phone.Local("a/link"));
        WriteText(temp.Sub("work/Blue.ski"), "BLUE SKI\n");
        WriteText(temp.Sub("work/Blue.dat"), BlueDat());
        WriteText(temp.Sub("work/skin/x.gif"), "GIF");
        WriteText(temp.Sub("outside/secret.txt"), "SECRET");
        // The one link that may be copied from: its target lies inside the command folder.
        fs::create_symlink("skin/x.gif", temp.Sub("work/inner.lnk"));
        fs::create_symlink("../outside", temp.Sub("work/escape"));
        fs::create_symlink("../outside/secret.txt", temp.Sub("work/secret.lnk"));
    }

    // Runs the program with its output and errors caught; its exit code, or
    // 128 and the signal that ended it. With killAtCall, it is killed right
    // before that call of the phone library.
    int Run(const std::vector<std::string>& arguments, int killAtCall = 0)
    {
        // With no settings, Start preloads nothing and the program calls the phone library
        // directly.
        std::vector<std::string> settings;
        if (killAtCall > 0)
            settings = {"P2K_KILL_AT_CALL=" + std::to_string(killAtCall)};
        return Finish(Start(arguments, settings, temp.Sub("report.txt")), temp.Sub("report.txt"), report);
    }
    // Starts the program with the settings added to its environment (the
    // call-stopping library preloaded), its output going to reportFile.
    pid_t Start(const std::vector<std::string>& arguments, std::vector<std::string> settings,
                const std::string& reportFile)
    {
        // P2K_BINARY_DIR must be set, as a std::string cannot be made from a null pointer. The
        // program and the preloaded library are both taken from the bin folder below it.
        std::string bin = std::string(std::getenv("P2K_BINARY_DIR")) + "/bin/";
        std::string program = bin + "p2kcommander";
        std::vector<char*> argv{program.data()};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // This must come before the pointers are gathered below: a push_back after that could move
        // the strings and leave envp pointing at freed memory.
        if (!settings.empty())
            settings.push_back("LD_PRELOAD=" + bin + "libp2kcommander_kill_at_call.so");
        std::vector<char*> envp;
        for (std::string& setting : settings)
            envp.push_back(setting.data());
        // The inherited variables follow the added ones, so a search from the front meets the
        // test's setting first.
        for (char** setting = environ; *setting; ++setting)
            envp.push_back(*setting);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 1 is opened first and then copied to 2. Both share one file position, so
        // errors and normal output stand in the report in the order they were written.
        posix_spawn_file_actions_addopen(&actions, 1, reportFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        // A failed start is passed on as -1, which Finish turns into an exit code no test expects.
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Waits for the program's end; its exit code as Run gives it, and its output.
    int Finish(pid_t pid, const std::string& reportFile, std::string& output)
    {
        int status = 0;
        // A negative pid must not reach waitpid, which would take -1 to mean whichever child ends
        // first.
        if (pid < 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        output = ReadText(reportFile);
        // A killed program gives 128 + 9 = 137, apart from the program's own codes 0 to 3.
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }

    // Must match what RunJournalPath makes of the XDG_STATE_HOME set in SetUp.
    std::string JournalPath() const { return temp.Sub("state/p2kcommander/phone.journal"); }
    // Looks at the name itself, so a link whose target is gone still counts as a journal left.
    bool JournalLeft() const { return fs::exists(fs::symlink_status(JournalPath())); }
    // The text with "JOURNAL" standing for the journal's path.
    std::string WithJournal(std::string text) const
    {
        // The search goes on one byte after the start of the path just put in, so that path must
        // not hold the word "JOURNAL" itself.
        for (size_t at = text.find("JOURNAL"); at != std::string::npos; at = text.find("JOURNAL", at + 1))
            text.replace(at, 7, JournalPath());
        return text;
    }

    // The bytes the volume's files take, as the phone counts its room.
    std::uintmax_t PhoneBytes(const std::string& volume) const
    {
        std::uintmax_t bytes = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(phone.Local(volume)))
            if (entry.is_regular_file() && !entry.is_symlink())
                bytes += entry.file_size();
        return bytes;
    }
    Tree PhoneTree() const
    {
        Tree tree = ReadTree(phone.Root());
        // This entry in the phone's root belongs to no volume; without it the trees compare the
        // phone's files alone.
        tree.erase("connected");
        return tree;
    }
    // What the program may read from but never writes to.
    Tree LocalTree() const
    {
        // Taken before and after a run and compared, this shows that neither the command folder
        // nor the folder its links lead to was written to. The prefix keeps the names of the two
        // apart in one map.
        Tree tree = ReadTree(temp.Sub("work"));
        for (const auto& [name, bytes] : ReadTree(temp.Sub("outside")))
            tree["outside/" + name] = bytes;
        return tree;
    }

    TempFolder temp;
    PhoneTestFolder phone;
    std::string report;
};

class P2kCommanderTable : public P2kCommanderTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(P2kCommanderTable, RunsCommandFile)
{
    const RunCase& c = GetParam();
    // Set even when empty, so that a fault or quota of an earlier row in the same process does not
    // reach this one.
    setenv("P2K_PHONE_FAIL", c.fail, 1);
    setenv("P2K_PHONE_QUOTA", c.quota, 1);
    WriteText(temp.Sub("work/install_Blue.p2kc"), c.commands);
    // Read from the phone as SetUp left it rather than spelled out, so a row names just its
    // differences.
    Tree expected = PhoneTree();
    for (const auto& [name, bytes] : c.added)
        expected[name] = bytes;
    // Each name must be there to be taken out; otherwise a misspelt one would go unnoticed and the
    // row would expect the wrong tree.
    for (const std::string& name : c.removed)
        ASSERT_EQ(1u, expected.erase(name)) << name;
    Tree local = LocalTree();

    EXPECT_EQ(c.exitCode, Run({temp.Sub("work/install_Blue.p2kc")}));
    EXPECT_EQ(WithJournal(c.report), report);
    EXPECT_EQ(expected, PhoneTree());
    EXPECT_EQ(local, LocalTree());
    // A report that speaks of the next run promises it a journal to work from. In the other rows
    // one left behind would make the next run undo a finished run or play a needless put-back.
    EXPECT_EQ(c.report.find("the next run") != std::string::npos, JournalLeft()) << "a journal only to put back";
}

// A refused run gives code 1 and one line, with no "done" line before it, as the whole file is
// judged before its first step. A run that fails on the phone gives 1 when it was put back and 3
// when the phone went away after a change.
std::vector<RunCase> Cases()
{
    // The rows on room turn on single bytes. In PhoneFull the 9 bytes of Blue.ski leave 1991 of
    // 2000, too few for 3000. In ReinstallFittingInWhatTheReplacedFilesFree the quota 3045 less
    // the 43 bytes held is 3002; 7 go, 9 come, and the 3000 left just take Blue.dat. With a quota
    // of 3000 the same sum gives 2955 and the run is refused.
    const std::string dat = BlueDat();
    // The rows that use this text cover all four commands. For a copy the line reported is that of
    // its "to", where the phone path stands. Two of them begin with a valid "md", which must not
    // be carried out either.
    const std::string pattern = "refused: '*' or '?' in a phone path (it names one file or folder, not a pattern): ";
    // A fault names a call of the phone library and which one of its calls it hits, then how:
    // "File_Write:2:disconnect" loses the phone at the second write, "short" takes a part of the
    // bytes, and with no third word the call fails. So PhoneGoneWhileWriting leaves the 1024 bytes
    // of the first write on /c. In ReinstallFailingOnItsSecondFile the 9 bytes of Blue.ski take
    // the first write, so the second is the first of x.gif and the report says 0 of 3 bytes.
    return {
        // Done
        {"Install",
         "md /a/mobile/skins/Blue\r\ncp Blue.ski\r\nto /a/mobile/skins/Blue/Blue.ski\r\ncp Blue.dat\r\n"
         "to /a/mobile/skins/Blue/Blue.dat\r\ncp skin\\x.gif\r\nto /a/mobile/picture/x.gif\r\n",
         "", "", 0,
         "line 1: md /a/mobile/skins/Blue: done\n"
         "line 2: cp Blue.ski to /a/mobile/skins/Blue/Blue.ski: done\n"
         "line 4: cp Blue.dat to /a/mobile/skins/Blue/Blue.dat: done\n"
         "line 6: cp skin\\x.gif to /a/mobile/picture/x.gif: done\n"
         "done: 4 steps\n",
         {{"a/mobile/skins/Blue/", ""},
          {"a/mobile/skins/Blue/Blue.ski", "BLUE SKI\n"},
          {"a/mobile/skins/Blue/Blue.dat", dat},
          {"a/mobile/picture/x.gif", "GIF"}},
         {}},
        {"Uninstall", "rm /a/mobile/skins/Red/Red.ski\r\nrd /a/mobile/skins/Red\r\n", "", "", 0,
         "line 1: rm /a/mobile/skins/Red/Red.ski: done\nline 2: rd /a/mobile/skins/Red: done\ndone: 2 steps\n", {},
         {"a/mobile/skins/Red/Red.ski", "a/mobile/skins/Red/"}},
        {"LoneLfCaseAndLinkInsideTheFolder", "md /A/MOBILE/skins/Blue/\ncp inner.lnk\nto /a/Mobile/Skins/blue/x.gif",
         "", "", 0,
         "line 1: md /A/MOBILE/skins/Blue/: done\nline 2: cp inner.lnk to /a/Mobile/Skins/blue/x.gif: done\n"
         "done: 2 steps\n",
         {{"a/mobile/skins/Blue/", ""}, {"a/mobile/skins/Blue/x.gif", "GIF"}}, {}},
        {"OverwriteWithShorterFile", "cp skin/x.gif\r\nto /a/mobile/picture/old.gif\r\n", "", "", 0,
         "line 1: cp skin/x.gif to /a/mobile/picture/old.gif: done\ndone: 1 step\n",
         {{"a/mobile/picture/old.gif", "GIF"}}, {}},
        {"OverwriteTakesTheNewNamesCase", "cp skin/x.gif\r\nto /a/mobile/picture/OLD.gif\r\n", "", "", 0,
         "line 1: cp skin/x.gif to /a/mobile/picture/OLD.gif: done\ndone: 1 step\n",
         {{"a/mobile/picture/OLD.gif", "GIF"}}, {"a/mobile/picture/old.gif"}},
        {"PhoneTakingHalfAWrite", "cp Blue.dat\r\nto /c/Blue.dat\r\n", "File_Write:1:short,File_Write:3:short", "", 0,
         "line 1: cp Blue.dat to /c/Blue.dat: done\ndone: 1 step\n", {{"c/Blue.dat", dat}}, {}},
        // Refused before the phone is touched
        {"ParentFolderAfterGoodLine",
         "md /a/mobile/skins/Blue\r\ncp ..\\outside\\secret.txt\r\nto /a/mobile/skins/Blue/s.txt\r\n", "", "", 1,
         "line 2: refused: local path with \"..\": ..\\outside\\secret.txt\n", {}, {}},
        {"AbsoluteLocalPath", "cp /etc/hostname\r\nto /a/h.txt\r\n", "", "", 1,
         "line 1: refused: absolute local path: /etc/hostname\n", {}, {}},
        {"LinkedFolderLeadingOut", "cp escape\\secret.txt\r\nto /a/s.txt\r\n", "", "", 1,
         "line 1: refused: local path leads outside the command file's folder: escape\\secret.txt\n", {}, {}},
        {"LinkedFileLeadingOut", "cp secret.lnk\r\nto /a/s.txt\r\n", "", "", 1,
         "line 1: refused: local path leads outside the command file's folder: secret.lnk\n", {}, {}},
        {"MissingLocalFile", "cp Blue3.dat\r\nto /a/Blue3.dat\r\n", "", "", 1,
         "line 1: refused: local file not found: Blue3.dat\n", {}, {}},
        {"PhoneFolderWithParent", "md /a/../../outside/x\r\n", "", "", 1,
         "line 1: refused: phone path with \"..\": /a/../../outside/x\n", {}, {}},
        {"PhoneTargetWithParent", "cp Blue.ski\r\nto /a/mobile/../../../outside/Blue.ski\r\n", "", "", 1,
         "line 2: refused: phone path with \"..\": /a/mobile/../../../outside/Blue.ski\n", {}, {}},
        {"PhonePathOutsideVolumes", "md /a/x\r\nmd /seem/x\r\n", "", "", 1,
         "line 2: refused: phone path outside the phone's volumes: /seem/x\n", {}, {}},
        {"RelativePhonePath", "rd mobile\r\n", "", "", 1,
         "line 1: refused: phone path must start with '/', a volume and a name: mobile\n", {}, {}},
        {"NulInPhonePath", std::string("rm /a/mobile/picture/old.gif\0/x\r\n", 33), "", "", 1,
         "line 1: refused: control byte in the argument\n", {}, {}},
        {"UnknownWord", "md /a/x\r\nmv /a/x /a/y\r\n", "", "", 1, "line 2: refused: unknown command \"mv\"\n", {}, {}},
        {"ToWithoutCp", "md /a/x\r\nto /a/x/Blue.ski\r\n", "", "", 1,
         "line 2: refused: \"to\" without a \"cp\" line before it\n", {}, {}},
        {"LineWithoutArgument", "md /a/x\r\nrd\r\n", "", "", 1, "line 2: refused: \"rd\" without an argument\n", {},
         {}},
        // Failed on the phone
        {"NoPhone", "md /a/x\r\n", "P2K_GetStatus:1:disconnect", "", 1, "no phone connected\n", {}, {}},
        {"PhoneLinkLeadingOut", "md /a/x\r\ncp Blue.ski\r\nto /a/link/Blue.ski\r\n", "", "", 1,
         "line 1: md /a/x: done\nline 2: cp Blue.ski to /a/link/Blue.ski: failed: the phone file could not be created\n"
         "the phone is put back as it was before the run\n",
         {}, {}},
        {"PhoneGoneBetweenFolders", "md /a/x\r\nmd /a/y\r\nmd /a/z\r\n", "File_CreateDir:2:disconnect", "", 3,
         "line 1: md /a/x: done\n"
         "line 2: md /a/y: failed: the folder could not be created (the phone is no longer connected)\n"
         "the phone could not be put back now: the next run of p2kcommander puts it back as it was before this run, "
         "from JOURNAL\n",
         {{"a/x/", ""}}, {}},
        {"PhoneGoneWhileWriting", "cp Blue.dat\r\nto /c/Blue.dat\r\n", "File_Write:2:disconnect", "", 3,
         "line 1: cp Blue.dat to /c/Blue.dat: failed: writing stopped after 1024 of 3000 bytes "
         "(the phone is no longer connected)\n"
         "the phone could not be put back now: the next run of p2kcommander puts it back as it was before this run, "
         "from JOURNAL\n",
         {{"c/Blue.dat", dat.substr(0, 1024)}}, {}},
        {"WriteFailingHalfWay", "cp Blue.dat\r\nto /c/Blue.dat\r\nmd /c/x\r\n", "File_Write:2", "", 1,
         "line 1: cp Blue.dat to /c/Blue.dat: failed: writing stopped after 1024 of 3000 bytes\n"
         "the phone is put back as it was before the run\n",
         {}, {}},
        // Room is worked out over the whole run before its first step.
        {"PhoneFull", "cp Blue.ski\r\nto /c/Blue.ski\r\ncp Blue.dat\r\nto /c/Blue.dat\r\n", "", "2000", 1,
         "line 4: refused: not enough room on the phone: 3000 bytes needed, 1991 free: /c/Blue.dat\n", {}, {}},
        {"ReinstallOnANearlyFullPhoneKeepsTheOldInstall",
         "cp Blue.ski\r\nto /a/mobile/skins/Red/Red.ski\r\ncp Blue.dat\r\nto /a/mobile/skins/Red/Red.dat\r\n", "",
         "3000", 1,
         "line 4: refused: not enough room on the phone: 3000 bytes needed, 2955 free: /a/mobile/skins/Red/Red.dat\n",
         {}, {}},
        {"ReinstallFittingInWhatTheReplacedFilesFree",
         "cp Blue.ski\r\nto /a/mobile/skins/RED/red.SKI\r\ncp Blue.dat\r\nto /a/mobile/skins/Red/Red.dat\r\n", "",
         "3045", 0,
         "line 1: cp Blue.ski to /a/mobile/skins/RED/red.SKI: done\n"
         "line 3: cp Blue.dat to /a/mobile/skins/Red/Red.dat: done\ndone: 2 steps\n",
         {{"a/mobile/skins/Red/red.SKI", "BLUE SKI\n"}, {"a/mobile/skins/Red/Red.dat", dat}},
         {"a/mobile/skins/Red/Red.ski"}},
        {"RoomFreedByAnEarlierRemove",
         "rm /a/mobile/picture/old.gif\r\nrd /a/mobile/skins/Red\r\ncp Blue.dat\r\nto /a/Blue.dat\r\n", "", "3042", 0,
         "line 1: rm /a/mobile/picture/old.gif: done\nline 2: rd /a/mobile/skins/Red: done\n"
         "line 3: cp Blue.dat to /a/Blue.dat: done\ndone: 3 steps\n",
         {{"a/Blue.dat", dat}}, {"a/mobile/picture/old.gif", "a/mobile/skins/Red/Red.ski", "a/mobile/skins/Red/"}},
        // Over its quota the phone tells no room at all: what a delete frees
        // may not even bring the volume back under it.
        {"RoomFreedOnAVolumeOverItsQuota", "rm /a/mobile/picture/old.gif\r\ncp skin/x.gif\r\nto /a/x.gif\r\n", "",
         "5", 1, "line 3: refused: not enough room on the phone: 3 bytes needed, 0 free: /a/x.gif\n", {}, {}},
        {"RoomFreedOnlyByALaterRemove", "cp Blue.dat\r\nto /a/Blue.dat\r\nrm /a/mobile/picture/old.gif\r\n", "",
         "3042", 1, "line 2: refused: not enough room on the phone: 3000 bytes needed, 2999 free: /a/Blue.dat\n", {},
         {}},
        // A phone path names one file or folder; the phone library would
        // take '*' and '?' as a pattern.
        {"RemoveFolderPattern", "rd /a/*\r\n", "", "", 1,
         "line 1: " + pattern + "/a/*\n", {}, {}},
        {"RemoveFilePattern", "md /a/x\r\nrm /a/mobile/picture/*.gif\r\n", "", "", 1,
         "line 2: " + pattern + "/a/mobile/picture/*.gif\n", {}, {}},
        {"RemoveFolderOneBytePattern", "rd /a/mobile/skins/Re?\r\n", "", "", 1,
         "line 1: " + pattern + "/a/mobile/skins/Re?\n", {}, {}},
        {"CopyToAPattern", "md /a/x\r\ncp skin/x.gif\r\nto /a/mobile/picture/*.jpg\r\n", "", "", 1,
         "line 3: " + pattern + "/a/mobile/picture/*.jpg\n", {}, {}},
        {"CopyToAOneBytePatternBesideAFileItMatches", "cp skin/x.gif\r\nto /a/mobile/picture/ol?.gif\r\n", "", "", 1,
         "line 2: " + pattern + "/a/mobile/picture/ol?.gif\n", {}, {}},
        {"MakeAFolderOfAPattern", "md /a/mobile/skins/B?ue\r\n", "", "", 1,
         "line 1: " + pattern + "/a/mobile/skins/B?ue\n", {}, {}},
        {"OldFileThatStays", "cp skin/x.gif\r\nto /a/mobile/picture/old.gif\r\n", "File_Delete:1", "", 1,
         "line 1: cp skin/x.gif to /a/mobile/picture/old.gif: failed: "
         "the file already on the phone could not be replaced\nthe phone is put back as it was before the run\n",
         {}, {}},
        {"UninstallRemovesTheFolderWholeAndPassesOverMissingFiles", "rm /a/none.gif\r\nrd /a/mobile/skins/Red\r\n",
         "", "", 0,
         "line 1: rm /a/none.gif: not on the phone, nothing to delete\nline 2: rd /a/mobile/skins/Red: done\n"
         "done: 2 steps\n",
         {}, {"a/mobile/skins/Red/Red.ski", "a/mobile/skins/Red/"}},
        {"FileInTheFolderThatStays", "rd /a/mobile/skins/Red\r\n", "File_Delete:1", "", 1,
         "line 1: rd /a/mobile/skins/Red: failed: the file /a/mobile/skins/Red/Red.ski in it could not be deleted\n"
         "the phone is put back as it was before the run\n",
         {}, {}},
        // "rd" removes a folder with its files; one that holds a folder is
        // no skin's and is refused before anything goes.
        {"RemoveFolderHoldingFolders", "rm /a/mobile/picture/old.gif\r\nrd /a/mobile\r\n", "", "", 1,
         "line 2: refused: the folder holds folders (rd removes a folder with its files only): /a/mobile\n", {}, {}},
        {"RemoveFolderHoldingAFolderTheRunMakes", "md /a/mobile/skins/Red/sub\r\nrd /a/mobile/skins/Red/\r\n", "",
         "", 1,
         "line 2: refused: the folder holds folders (rd removes a folder with its files only): /a/mobile/skins/Red/\n",
         {}, {}},
        {"RemoveFolderTheRunFilled",
         "md /a/mobile/skins/Blue\r\ncp Blue.ski\r\nto /a/mobile/skins/Blue/Blue.ski\r\nrd /a/mobile/skins/blue\r\n", "",
         "", 0,
         "line 1: md /a/mobile/skins/Blue: done\nline 2: cp Blue.ski to /a/mobile/skins/Blue/Blue.ski: done\n"
         "line 4: rd /a/mobile/skins/blue: done\ndone: 3 steps\n",
         {}, {}},
        // Failed on the phone, put back as it was
        {"ReinstallFailingOnItsSecondFile",
         "cp Blue.ski\r\nto /a/mobile/skins/Red/Red.ski\r\ncp skin/x.gif\r\nto /a/mobile/picture/old.gif\r\n",
         "File_Write:2", "", 1,
         "line 1: cp Blue.ski to /a/mobile/skins/Red/Red.ski: done\n"
         "line 3: cp skin/x.gif to /a/mobile/picture/old.gif: failed: writing stopped after 0 of 3 bytes\n"
         "the phone is put back as it was before the run\n",
         {}, {}},
        {"ReinstallWithTheFirstPointerFailing", "cp Blue.ski\r\nto /a/mobile/skins/Red/Red.ski\r\n",
         "File_SetPointer:1", "", 1,
         "line 1: cp Blue.ski to /a/mobile/skins/Red/Red.ski: failed: "
         "the file already on the phone could not be replaced\nthe phone is put back as it was before the run\n",
         {}, {}},
        {"UninstallFailingAtTheFolder", "rm /a/mobile/picture/old.gif\r\nrd /a/mobile/skins/Red\r\n",
         "File_DeleteDir:1", "", 1,
         "line 1: rm /a/mobile/picture/old.gif: done\n"
         "line 2: rd /a/mobile/skins/Red: failed: the folder could not be removed\n"
         "the phone is put back as it was before the run\n",
         {}, {}},
        {"PhoneGoneBeforeTheOldFilesAreRead", "cp Blue.ski\r\nto /a/mobile/skins/Red/Red.ski\r\n",
         "File_Create:1:disconnect", "", 1,
         "cannot read /a/mobile/skins/Red/Red.ski (the phone is no longer connected): nothing on the phone is changed\n",
         {}, {}},
    };
}

// The rows are made before a fixture exists, so they cannot know the test's temporary folder: that
// is why their reports say "JOURNAL".
INSTANTIATE_TEST_SUITE_P(Table, P2kCommanderTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST_F(P2kCommanderTest, RemovingAFolderLeavesANeighbourWhoseNameStartsAlike)
{
    // The neighbour's key starts with "/a/mobile/skins/red" but not with "/a/mobile/skins/red/",
    // the prefix the plan compares with. The command also gives the folder in another case and
    // with a '/' at its end.
    phone.Put("a/mobile/skins/Redder.gif", "a neighbour whose name starts alike");
    WriteText(temp.Sub("work/uninstall.p2kc"), "rd /a/mobile/skins/RED/\r\n");
    EXPECT_EQ(0, Run({temp.Sub("work/uninstall.p2kc")})) << report;
    const Tree left = PhoneTree();
    EXPECT_EQ(left.count("a/mobile/skins/Red/"), 0u);
    EXPECT_EQ(left.at("a/mobile/skins/Redder.gif"), "a neighbour whose name starts alike");
}

// An empty folder inside shows to the phone's list of folders only: the
// folder is refused before its files go.
TEST_F(P2kCommanderTest, RemovingAFolderThatHoldsAnEmptyFolderIsRefusedBeforeAnyChange)
{
    phone.MakeFolder("a/mobile/skins/Red/empty");
    phone.Put("a/mobile/skins/Red/Red.dat", std::string(2500, 'd'));
    const Tree before = PhoneTree();
    WriteText(temp.Sub("work/uninstall.p2kc"), "rm /a/mobile/picture/old.gif\r\nrd /a/mobile/skins/Red\r\n");
    // This journal is the test phone's record of library calls, not the run's journal that
    // JournalLeft looks for. It is emptied so that the search below sees the calls of this run
    // alone.
    phone.ClearJournal();
    EXPECT_EQ(1, Run({temp.Sub("work/uninstall.p2kc")}));
    EXPECT_EQ("line 2: refused: the folder holds folders (rd removes a folder with its files only): "
              "/a/mobile/skins/Red\n",
              report);
    EXPECT_EQ(before, PhoneTree());
    // Equal trees would not tell a file left alone from one deleted and written back; the record
    // of calls does.
    EXPECT_EQ(phone.JournalText().find("File_Delete"), std::string::npos) << phone.JournalText();
    EXPECT_FALSE(JournalLeft());
}

// A phone whose skin "Blue" is installed or not, and an install of a new
// "Blue" over it, or the old one's uninstall.
struct Scenario {
    const char* name;
    // Both trees are whole phones that are compared exactly, unlike the differences a RunCase
    // lists.
    Tree before;
    std::string commands;
    Tree after;
};

std::string Pattern(size_t size, char seed)
{
    std::string bytes(size, '\0');
    // Two files with different seeds differ at each position, so one that mixes old and new bytes
    // equals neither. The cycle of 97 does not divide 1024 (10 x 97 + 54), so a piece written
    // twice or left out shows as well.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 97);
    return bytes;
}

std::vector<Scenario> Scenarios()
{
    // Red and the system file are named by no command below; having them in both trees shows that
    // neither the run nor the putting back touches a neighbour.
    const Tree base = {{"a/mobile/", ""},
                       {"a/mobile/skins/", ""},
                       {"a/mobile/skins/Red/", ""},
                       {"a/mobile/skins/Red/Red.ski", "red ski"},
                       {"a/mobile/picture/", ""},
                       {"a/mobile/system/", ""},
                       {"a/mobile/system/mma_ucp", "system file"}};
    Tree oldInstall = base;
    oldInstall["a/mobile/skins/Blue/"] = "";
    // 5000 bytes take five writes (4 x 1024 + 904), so faults and kills fall inside a file as well
    // as between two files.
    oldInstall["a/mobile/skins/Blue/Blue.ski"] = Pattern(5000, 'o');
    oldInstall["a/mobile/skins/Blue/Blue.dat"] = Pattern(2100, 'O');
    oldInstall["a/mobile/picture/Blue.gif"] = "OLD WALLPAPER";
    Tree newInstall = base;
    newInstall["a/mobile/skins/Blue/"] = "";
    // The new install meets each kind of copy: Blue.ski keeps its size, Blue.dat grows from 2100
    // to 3000 bytes, Blue1.dat is new, and Blue.gif shrinks from 13 bytes to 3.
    newInstall["a/mobile/skins/Blue/Blue.ski"] = Pattern(5000, 'n');
    newInstall["a/mobile/skins/Blue/Blue.dat"] = Pattern(3000, 'N');
    newInstall["a/mobile/skins/Blue/Blue1.dat"] = Pattern(1500, '1');
    newInstall["a/mobile/picture/Blue.gif"] = "GIF";
    // In Reinstall the folder of the first line is there already: it is the phone's own and must
    // stay when the run is put back, while in FreshInstall it must go again.
    const std::string install = "md /a/mobile/skins/Blue\r\n"
                                "cp Blue.ski\r\nto /a/mobile/skins/Blue/Blue.ski\r\n"
                                "cp Blue.dat\r\nto /a/mobile/skins/Blue/Blue.dat\r\n"
                                "cp Blue1.dat\r\nto /a/mobile/skins/Blue/Blue1.dat\r\n"
                                "cp skin\\Blue.gif\r\nto /a/mobile/picture/Blue.gif\r\n";
    // The scenario fixture takes the new files' bytes from the after tree of entry 1, so an entry
    // without them, such as Uninstall, must not move to that place.
    return {
        {"Reinstall", oldInstall, install, newInstall},
        {"FreshInstall", base, install, newInstall},
        {"Uninstall", oldInstall, "rm /a/mobile/picture/Blue.gif\r\nrd /a/mobile/skins/Blue\r\n", base},
        // Steps after "rd" fail with the old folder gone: it comes back.
        {"UninstallThenInstall", oldInstall, "rd /a/mobile/skins/Blue\r\n" + install, newInstall},
    };
}

class P2kCommanderScenario : public P2kCommanderTest, public ::testing::WithParamInterface<Scenario> {
protected:
    void SetUp() override
    {
        // Gives the child its journal folder; the phone laid out there is replaced by the
        // scenario's in PutBefore.
        P2kCommanderTest::SetUp();
        // Taken from the fresh install whatever the scenario is, as the tree after Uninstall holds
        // no Blue. Files on disk and trees expected thus come from one source; at would throw if a
        // name were missing.
        const Tree fresh = Scenarios()[1].after;
        for (const char* name : {"Blue.ski", "Blue.dat", "Blue1.dat"})
            WriteText(temp.Sub(std::string("new/") + name), fresh.at(std::string("a/mobile/skins/Blue/") + name));
        WriteText(temp.Sub("new/skin/Blue.gif"), "GIF");
        WriteText(temp.Sub("new/commands.p2kc"), GetParam().commands);
        // An empty command file has no steps, so whatever a run of it changes on the phone is the
        // putting back.
        WriteText(temp.Sub("new/nothing.p2kc"), "");
    }
    // The scenario's phone, connected, with no fault set.
    void PutBefore()
    {
        // Needed before each round: the round before may have left other files, a lost connection
        // or a fault rule, and each of these would spoil the next result.
        phone.PutTree(GetParam().before);
        phone.Connect();
        unsetenv("P2K_PHONE_FAIL");
    }
    int RunCommands(int killAtCall = 0) { return Run({temp.Sub("new/commands.p2kc")}, killAtCall); }
    // A run with nothing to do, after which the phone must be as it was
    // before the scenario's run.
    void ExpectPutBackByTheNextRun(bool journalLeft, int killAtCall = 0)
    {
        // killAtCall lets the put-back run be stopped in its turn; 0 lets it run to its end.
        int code = Run({temp.Sub("new/nothing.p2kc")}, killAtCall);
        // Killed before it ended, so neither the report nor the tree means anything yet: the
        // caller has to start another run.
        if (killAtCall && code == 128 + SIGKILL)
            return;
        EXPECT_EQ(code, 0);
        // With no journal left the report must be the "done" line alone: a run that finds nothing
        // to put back does not speak of it.
        EXPECT_EQ(report, WithJournal(journalLeft ? "putting back what an unfinished earlier run changed on the phone, "
                                                    "from JOURNAL\nthe phone is put back as it was before that run\n"
                                                    "done: 0 steps\n"
                                                  : "done: 0 steps\n"));
        EXPECT_EQ(phone.Tree(), GetParam().before) << "the old files whole";
        EXPECT_FALSE(JournalLeft());
    }
};

// The phone refuses, answers short or goes away at each call in turn: the
// run leaves the new files whole, or puts the old ones back at once, or,
// when the phone went away, at the next run.
TEST_P(P2kCommanderScenario, AFaultAtEveryCallLeavesTheOldOrTheNewFiles)
{
    const Scenario& scenario = GetParam();
    // Were the two trees equal, a run that does nothing would pass all the checks below.
    ASSERT_NE(scenario.before, scenario.after);
    PutBefore();
    phone.ClearJournal();
    // A run without a fault comes first: it shows that the scenario works at all, and its recorded
    // calls are what the rules are made from.
    ASSERT_EQ(RunCommands(), 0) << report;
    ASSERT_EQ(phone.Tree(), scenario.after);
    std::vector<std::string> rules = phone.FaultRulesForEveryCall();
    // Guards the loop: with few or no rules it would pass without having tried anything.
    ASSERT_GT(rules.size(), 40u);
    for (const std::string& rule : rules) {
        SCOPED_TRACE(rule);
        PutBefore();
        setenv("P2K_PHONE_FAIL", rule.c_str(), 1);
        int code = RunCommands();
        // A fault need not make the run fail: the rest of a short write can be written by the next
        // call. Success then has to mean the new files whole and no journal.
        if (code == 0) {
            EXPECT_EQ(phone.Tree(), scenario.after) << "done means the new files whole";
            EXPECT_FALSE(JournalLeft());
            continue;
        }
        // Read before the next run, which removes the journal.
        bool later = JournalLeft();
        // Code 3 goes with a journal left and code 1 with none: whoever started the program can
        // tell from the code alone whether the phone still waits to be put back.
        EXPECT_EQ(code, later ? 3 : 1) << "the phone as before the run, or a part of the run left on it";
        // Both sides are truth values, so this fails when the message comes without a journal as
        // well as when a journal stays unmentioned.
        EXPECT_EQ(later, report.find("the next run of p2kcommander puts it back as it was before this run, from " +
                                     JournalPath() + "\n") != std::string::npos)
            << report;
        // A run stopped before its first step has no such line and need not speak of putting back;
        // one that had a step fail must say how it ended.
        if (report.find(": failed: ") != std::string::npos) {
            EXPECT_TRUE(later || report.find("\nthe phone is put back as it was before the run\n") != std::string::npos)
                << report;
        }
        // With a journal left the phone may hold a mix of old and new, so its tree is compared
        // only after the next run.
        if (!later) {
            EXPECT_EQ(phone.Tree(), scenario.before) << report;
        }
        // A phone lost to a fault stays lost after the run, and the rule would hit the next child
        // too: both must be undone before that run can put anything back.
        phone.Connect();
        unsetenv("P2K_PHONE_FAIL");
        ExpectPutBackByTheNextRun(later);
    }
}

// The program stopped before each call of the phone in turn: the next run
// puts back what the stopped one changed.
TEST_P(P2kCommanderScenario, AKillAtEveryCallLeavesTheOldFilesForTheNextRunToPutBack)
{
    bool finished = false;
    // The bound of 1000 ends the loop should the program be killed each time; the check after the
    // loop then fails.
    for (int call = 1; !finished && call < 1000; ++call) {
        SCOPED_TRACE("killed before call " + std::to_string(call));
        PutBefore();
        int code = RunCommands(call);
        // When the number is higher than the calls the run makes, no kill comes and the run ends
        // by itself: all its calls have then been tried.
        finished = code != 128 + SIGKILL;
        if (finished) {
            EXPECT_EQ(code, 0) << report;
            EXPECT_EQ(phone.Tree(), GetParam().after);
            EXPECT_FALSE(JournalLeft());
        } else {
            // Killed before its journal was written, the run has changed nothing and the next one
            // has nothing to say. The old files are expected in both cases, so this also holds the
            // program to making no phone call after it removes the journal: a kill there would
            // leave the new files with nothing to undo them.
            ExpectPutBackByTheNextRun(JournalLeft());
        }
    }
    EXPECT_TRUE(finished);
}

// Stopped again while it puts back what a stopped run left, the next run
// starts over.
TEST_P(P2kCommanderScenario, AKillWhilePuttingBackLeavesItToTheRunAfter)
{
    PutBefore();
    phone.ClearJournal();
    ASSERT_EQ(RunCommands(), 0);
    const std::string calls = phone.JournalText();
    // The record has one line for each call, so the number of lines is the number of the run's
    // last call. A kill right before that one leaves almost all changes made and the journal in
    // place, the most work for the next run.
    const int lastCall = int(std::count(calls.begin(), calls.end(), '\n'));
    bool finished = false;
    for (int call = 1; !finished && call < 1000; ++call) {
        SCOPED_TRACE("putting back killed before call " + std::to_string(call));
        PutBefore();
        // Before its last call, when all but that is done.
        ASSERT_EQ(RunCommands(lastCall), 128 + SIGKILL);
        ASSERT_TRUE(JournalLeft());
        // The second kill falls inside the putting back. The run after it must cope with files
        // that are partly old already, which is why it is given the same journal again from the
        // start.
        ExpectPutBackByTheNextRun(true, call);
        // No journal left means that the putting back came to its end, and higher numbers would
        // only repeat that. Otherwise a run without a kill must finish the work.
        finished = !JournalLeft();
        if (!finished)
            ExpectPutBackByTheNextRun(true);
    }
    EXPECT_TRUE(finished);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, P2kCommanderScenario, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

TEST_F(P2kCommanderTest, APhoneGoneMidRunIsPutBackBeforeTheNextRunDoesAnything)
{
    // The copy goes over a file the phone holds, so the cut run has already deleted the old bytes:
    // they are in the journal and no longer on the phone.
    WriteText(temp.Sub("work/install.p2kc"), "cp Blue.dat\r\nto /a/mobile/skins/Red/Red.ski\r\n");
    // Blue.dat takes three writes; losing the phone at the second leaves the 1024 bytes checked
    // below.
    setenv("P2K_PHONE_FAIL", "File_Write:2:disconnect", 1);
    EXPECT_EQ(3, Run({temp.Sub("work/install.p2kc")}));
    ASSERT_TRUE(JournalLeft());
    EXPECT_EQ(phone.Get("a/mobile/skins/Red/Red.ski").size(), 1024u);

    // The rule is gone, but the phone is still disconnected: this run can put nothing back and
    // must leave the journal for a later one.
    unsetenv("P2K_PHONE_FAIL");
    EXPECT_EQ(1, Run({temp.Sub("work/install.p2kc")}));
    EXPECT_EQ("no phone connected\nwhat an unfinished earlier run changed on the phone is put back at the next run "
              "with the phone connected\n",
              report);
    EXPECT_TRUE(JournalLeft());

    phone.Connect();
    EXPECT_EQ(0, Run({temp.Sub("work/install.p2kc")}));
    EXPECT_EQ(WithJournal("putting back what an unfinished earlier run changed on the phone, from JOURNAL\n"
                          "the phone is put back as it was before that run\n"
                          "line 1: cp Blue.dat to /a/mobile/skins/Red/Red.ski: done\ndone: 1 step\n"),
              report);
    EXPECT_EQ(phone.Get("a/mobile/skins/Red/Red.ski"), BlueDat());
    EXPECT_FALSE(JournalLeft());
}

// A journal that would put old.gif back as "SOMETHING" and remove
// new.gif, were it played.
std::vector<PhoneChange> HarmfulChanges(const std::string& path = "/a/mobile/picture/old.gif")
{
    std::vector<PhoneChange> changes(1);
    changes[0].path = path;
    changes[0].hadFile = true;
    changes[0].present = "SOMETHING";
    // These are the bytes SetUp puts in old.gif. The phone thus holds just what the journal says
    // its run wrote, so nothing but the checks on the journal itself keeps it from being played.
    changes[0].written = {"OLD PICTURE, LONGER THAN THE NEW ONE"};
    return changes;
}

std::string Damaged(std::string bytes, const std::string& what, const std::string& into)
{
    // The text looked for must occur: replace throws when find gives npos. Just the first
    // occurrence is changed.
    return bytes.replace(bytes.find(what), what.size(), into);
}

struct CraftedJournal {
    const char* name;
    // The reason as the report gives it between "is not played: " and the next ';'.
    std::string why;
    // Plants the journal at the path; the folder is free for helpers.
    std::function<void(const std::string& journal, const std::string& folder)> plant;
};

std::vector<CraftedJournal> CraftedJournals()
{
    // Sound as it stands. Rows that change it or plant it in an odd way differ from it in one
    // point, so the reason given names the check that caught them.
    const std::string valid = JournalBytes(HarmfulChanges());
    // The text is captured by value, as the helper is called by a test long after this function
    // has returned.
    auto bytes = [](std::string text) {
        return [text](const std::string& journal, const std::string&) { WriteText(journal, text); };
    };
    std::string manyRecords = valid;
    // The match begins at the line break, so + 1 is the digit itself: the count of records becomes
    // 1000000 while a single record follows.
    manyRecords.replace(manyRecords.find("\n1 ") + 1, 1, "1000000");
    // The rows with a bad path are made by JournalBytes from that very path, so their length and
    // checksum are right and the path alone is to blame. The one with a NUL gives its length, or
    // the path would end before it. The link and the second name hold a valid journal: there it is
    // the kind of file that is refused, not its bytes.
    return {
        {"DamagedByte", "its checksum does not match: a byte of it is damaged",
         bytes(Damaged(valid, "SOMETHING", "SOMETHINH"))},
        {"WrongChecksum", "its checksum does not match: a byte of it is damaged",
         bytes(Damaged(valid, valid.substr(valid.find('\n', 20) - 8, 9), "00000000\n"))},
        {"NulInPath", "it holds a path that is no plain phone path",
         bytes(JournalBytes(HarmfulChanges(std::string("/a/mobile/picture/old.gif\0.bak", 30))))},
        {"ControlByteInPath", "it holds a path that is no plain phone path",
         bytes(JournalBytes(HarmfulChanges("/a/mobile/picture/old\n.gif")))},
        {"ParentInPath", "it holds a path that is no plain phone path",
         bytes(JournalBytes(HarmfulChanges("/a/mobile/../mobile/picture/old.gif")))},
        {"BackslashInPath", "it holds a path that is no plain phone path",
         bytes(JournalBytes(HarmfulChanges("/a/mobile\\picture\\old.gif")))},
        {"PatternInPath", "it holds a path that is no plain phone path",
         bytes(JournalBytes(HarmfulChanges("/a/mobile/picture/*.gif")))},
        {"CutShort", "the length its header gives is not the file's", bytes(valid.substr(0, valid.size() - 5))},
        {"LongerThanItsRecords", "the length its header gives is not the file's", bytes(valid + "x")},
        {"MoreRecordsThanACommandWrites", "it holds more records than a command writes", bytes(manyRecords)},
        {"EarlierVersion",
         "it is a journal of an earlier version, which keeps neither a checksum nor what its run wrote",
         bytes("drovak phone journal 1\nF 0 1 25 9\n/a/mobile/picture/old.gifSOMETHING\n")},
        {"Oversized", "it is larger than the 134217728 bytes a journal holds at most",
         [](const std::string& journal, const std::string&) {
             WriteText(journal, "p2k phone journal 2\n");
             // 1 << 30 is 1073741824 bytes, eight times the limit of 134217728. Resizing gives the
             // file that length without the test writing the bytes.
             fs::resize_file(journal, std::uintmax_t(1) << 30);
         }},
        {"SymbolicLink", "it is a symbolic link",
         [valid](const std::string& journal, const std::string& folder) {
             // The link's target is put in the helper folder, so that what lies under the
             // journal's name is the link and nothing else.
             WriteText(folder + "/valid.journal", valid);
             fs::create_symlink(folder + "/valid.journal", journal);
         }},
        {"SecondName", "it has more than one link",
         [valid](const std::string& journal, const std::string& folder) {
             WriteText(journal, valid);
             fs::create_hard_link(journal, folder + "/second.journal");
         }},
        {"Pipe", "it is no regular file",
         [](const std::string& journal, const std::string&) { mkfifo(journal.c_str(), 0600); }},
    };
}

class P2kCommanderCrafted : public P2kCommanderTest, public ::testing::WithParamInterface<CraftedJournal> {};

// Checked before any of it is played: set aside whole, and the run goes on.
TEST_P(P2kCommanderCrafted, IsSetAsideWholeAndNothingOfItIsPlayed)
{
    // No run has been made yet, so the folder the journal is planted in has to be made here.
    fs::create_directories(temp.Sub("state/p2kcommander"));
    fs::create_directories(temp.Sub("helpers"));
    GetParam().plant(JournalPath(), temp.Sub("helpers"));
    WriteText(temp.Sub("work/install.p2kc"), "cp Blue.ski\r\nto /a/Blue.ski\r\n");
    const Tree before = PhoneTree();
    // Code 0 although the journal was refused: one that is set aside does not hold up the run's
    // own steps.
    EXPECT_EQ(0, Run({temp.Sub("work/install.p2kc")}));
    EXPECT_EQ(WithJournal("JOURNAL is not played: " + GetParam().why +
                          "; nothing is put back, it is kept as JOURNAL.unreadable\n"
                          "line 1: cp Blue.ski to /a/Blue.ski: done\ndone: 1 step\n"),
              report);
    // The run's own file is the single difference allowed. Had the journal been played, old.gif
    // would hold "SOMETHING".
    Tree after = before;
    after["a/Blue.ski"] = "BLUE SKI\n";
    EXPECT_EQ(after, PhoneTree()) << "old.gif as it was";
    // Asks for the name itself, as what was set aside may be a link.
    EXPECT_TRUE(fs::exists(fs::symlink_status(JournalPath() + ".unreadable")));
    EXPECT_FALSE(JournalLeft());
}

INSTANTIATE_TEST_SUITE_P(Journals, P2kCommanderCrafted, ::testing::ValuesIn(CraftedJournals()),
                         [](const ::testing::TestParamInfo<CraftedJournal>& info) { return info.param.name; });

TEST_F(P2kCommanderTest, AJournalSetAsideKeepsTheOneSetAsideBefore)
{
    fs::create_directories(temp.Sub("state/p2kcommander"));
    WriteText(temp.Sub("work/nothing.p2kc"), "");
    // Neither text is a journal, so each run sets it aside and still ends with 0. The second run
    // finds ".unreadable" taken and has to choose another name rather than write over it.
    for (const char* text : {"first", "second"}) {
        WriteText(JournalPath(), text);
        EXPECT_EQ(0, Run({temp.Sub("work/nothing.p2kc")}));
    }
    EXPECT_EQ(ReadText(JournalPath() + ".unreadable"), "first");
    EXPECT_EQ(ReadText(JournalPath() + ".unreadable.1"), "second");
}

// After a run cut off by the phone going away, another program writes its
// own wallpaper where the run had put one and a file where the run had made
// one: the next run puts back only what the run did, and names the rest.
TEST_F(P2kCommanderTest, ALeftJournalLeavesWhatAnotherProgramWroteSinceAndKeepsTheOldBytes)
{
    // Two files are replaced, then a folder and two files are made, so the putting back meets both
    // kinds of change, some touched by the other program and some not.
    WriteText(temp.Sub("work/install.p2kc"),
              "cp Blue.dat\r\nto /a/mobile/skins/Red/Red.ski\r\ncp skin/x.gif\r\nto /a/mobile/picture/old.gif\r\n"
              "md /a/new\r\ncp Blue.ski\r\nto /a/new/Blue.ski\r\ncp Blue.dat\r\nto /a/new/Blue.dat\r\n");
    // Red.ski takes writes 1 to 3, old.gif 4, /a/new/Blue.ski 5 and /a/new/Blue.dat 6 to 8. At the
    // seventh the last file has 1024 bytes and the others are whole.
    setenv("P2K_PHONE_FAIL", "File_Write:7:disconnect", 1);
    EXPECT_EQ(3, Run({temp.Sub("work/install.p2kc")}));
    ASSERT_TRUE(JournalLeft());
    ASSERT_EQ(phone.Get("a/mobile/picture/old.gif"), "GIF");
    ASSERT_EQ(phone.Get("a/new/Blue.dat").size(), 1024u);
    phone.Connect();
    unsetenv("P2K_PHONE_FAIL");
    // One file the run had replaced and one it had made now hold bytes the run never wrote. For
    // the first there are old bytes to keep, for the second there are none.
    phone.Put("a/mobile/picture/old.gif", "THE OTHER PROGRAM'S WALLPAPER");
    phone.Put("a/new/Blue.ski", "THE OTHER PROGRAM'S FILE");

    WriteText(temp.Sub("work/nothing.p2kc"), "");
    EXPECT_EQ(1, Run({temp.Sub("work/nothing.p2kc")}));
    fs::path kept;
    // The end of the folder's name cannot be foretold, so it is found by its beginning: rfind with
    // position 0 matches at the start only.
    for (const fs::directory_entry& entry : fs::directory_iterator(temp.Sub("state/p2kcommander")))
        if (entry.path().filename().string().rfind("phone.journal.not-put-back-", 0) == 0)
            kept = entry.path();
    ASSERT_FALSE(kept.empty());
    // The files are named first, the one written last ahead of the other, and the folder after
    // them: it cannot go while the other program's Blue.ski lies in it. Only old.gif has a "kept
    // in" part, as the phone held nothing at the other two before the run.
    EXPECT_EQ(WithJournal("putting back what an unfinished earlier run changed on the phone, from JOURNAL\n"
                          "/a/new/Blue.ski was changed by another program since; it is left as it is\n"
                          "/a/mobile/picture/old.gif was changed by another program since; it is left as it is; "
                          "what it held is kept in " +
                          kept.string() +
                          "/a/mobile/picture/old.gif\n"
                          "/a/new was changed by another program since; it is left as it is\n"
                          "not all that run changed is put back on the phone; this run changes nothing\n"),
              report);
    EXPECT_EQ(ReadText(kept.string() + "/a/mobile/picture/old.gif"), "OLD PICTURE, LONGER THAN THE NEW ONE");
    EXPECT_EQ(phone.Get("a/mobile/picture/old.gif"), "THE OTHER PROGRAM'S WALLPAPER");
    EXPECT_EQ(phone.Get("a/new/Blue.ski"), "THE OTHER PROGRAM'S FILE");
    EXPECT_EQ(phone.Get("a/mobile/skins/Red/Red.ski"), "red ski") << "what the run did is put back";
    // The half-written copy is the run's own work, so it goes, although its neighbour in the same
    // folder stays.
    EXPECT_FALSE(phone.Exists("a/new/Blue.dat"));
    // The journal goes although not all was put back: the old bytes of old.gif now lie in the kept
    // folder, so it holds nothing that is not elsewhere.
    EXPECT_FALSE(JournalLeft());

    // The run that could not put everything back ended with 1, but it must not block the ones
    // after it: with the journal gone, this one has nothing to say.
    EXPECT_EQ(0, Run({temp.Sub("work/nothing.p2kc")})) << "the journal is done with";
    EXPECT_EQ(report, "done: 0 steps\n");
}

// Another program put a file of its own in a folder the cut run had made:
// the folder stays for it, and the next run says so rather than that the
// phone is as it was.
TEST_F(P2kCommanderTest, ALeftJournalNamesAFolderItMadeThatAnotherProgramFilled)
{
    WriteText(temp.Sub("work/install.p2kc"), "md /a/new\r\ncp Blue.ski\r\nto /a/new/Blue.ski\r\n");
    // The phone goes at the first write, when the folder is made and Blue.ski has none of its
    // bytes yet.
    setenv("P2K_PHONE_FAIL", "File_Write:1:disconnect", 1);
    EXPECT_EQ(3, Run({temp.Sub("work/install.p2kc")}));
    ASSERT_TRUE(JournalLeft());
    phone.Connect();
    unsetenv("P2K_PHONE_FAIL");
    // The journal knows nothing of this file, so the report can name only the folder that stays
    // because of it.
    phone.Put("a/new/other.txt", "THE OTHER PROGRAM'S FILE");

    WriteText(temp.Sub("work/nothing.p2kc"), "");
    EXPECT_EQ(1, Run({temp.Sub("work/nothing.p2kc")}));
    EXPECT_EQ(WithJournal("putting back what an unfinished earlier run changed on the phone, from JOURNAL\n"
                          "/a/new was changed by another program since; it is left as it is\n"
                          "not all that run changed is put back on the phone; this run changes nothing\n"),
              report);
    EXPECT_EQ(phone.Get("a/new/other.txt"), "THE OTHER PROGRAM'S FILE");
    // The run's own file still goes: a foreign neighbour keeps the folder, not what the run put in
    // it.
    EXPECT_FALSE(phone.Exists("a/new/Blue.ski"));
    EXPECT_FALSE(JournalLeft());
}

// A folder made in a case of the name of one removed, as a change of case
// does, is that folder still when the run was cut before removing it: it
// stays for the old files, and nothing is named.
TEST_F(P2kCommanderTest, ALeftJournalKeepsAFolderItMadeInTheCaseOfOneItRemoved)
{
    // Written by hand in the order a change of case would reach them: the file, the old folder,
    // the folder in its new case. The phone is left untouched, as if the run was stopped right
    // after its journal was written.
    std::vector<PhoneChange> changes(3);
    changes[0].path = "/a/mobile/skins/Red/Red.ski";
    changes[0].hadFile = true;
    changes[0].present = "red ski";
    changes[1].kind = PhoneChange::Kind::RemovedFolder;
    changes[1].path = "/a/mobile/skins/Red/";
    changes[2].kind = PhoneChange::Kind::MadeFolder;
    changes[2].path = "/a/mobile/skins/red/";
    fs::create_directories(temp.Sub("state/p2kcommander"));
    // JournalBytes gives a sound journal, so it passes the checks and is really played.
    WriteText(JournalPath(), JournalBytes(changes));
    const Tree before = PhoneTree();

    WriteText(temp.Sub("work/nothing.p2kc"), "");
    EXPECT_EQ(0, Run({temp.Sub("work/nothing.p2kc")}));
    EXPECT_EQ(WithJournal("putting back what an unfinished earlier run changed on the phone, from JOURNAL\n"
                          "the phone is put back as it was before that run\ndone: 0 steps\n"),
              report);
    // The trees compare names in their exact case, so the folder must still be "Red" and hold its
    // file.
    EXPECT_EQ(before, PhoneTree());
    EXPECT_FALSE(JournalLeft());
}

// The phone filled meanwhile: what the run wrote stays rather than being
// deleted for old bytes that no longer fit; they are kept on disk.
TEST_F(P2kCommanderTest, ALeftJournalWhoseOldBytesNoLongerFitDeletesNothing)
{
    // The old file is made large, so that the 3 bytes replacing it give back next to nothing when
    // they go.
    phone.Put("a/mobile/picture/old.gif", BlueDat());
    WriteText(temp.Sub("work/install.p2kc"),
              "cp skin/x.gif\r\nto /a/mobile/picture/old.gif\r\ncp Blue.dat\r\nto /a/Blue.dat\r\n");
    // The first write is all of x.gif and Blue.dat takes the next three: the phone goes with
    // old.gif replaced and 1024 bytes of Blue.dat written.
    setenv("P2K_PHONE_FAIL", "File_Write:3:disconnect", 1);
    EXPECT_EQ(3, Run({temp.Sub("work/install.p2kc")}));
    ASSERT_EQ(phone.Get("a/mobile/picture/old.gif"), "GIF");
    phone.Connect();
    unsetenv("P2K_PHONE_FAIL");
    // The filler brings the volume to 500 bytes below this quota. Once the 1024 bytes of Blue.dat
    // and the 3 of old.gif are gone, 1527 are free, fewer than the 3000 the old file needs.
    setenv("P2K_PHONE_QUOTA", "100000", 1);
    // Room for less than the old file even once what the run made is gone.
    phone.Put("a/filler.bin", std::string(100000 - PhoneBytes("a") - 500, 'f'));
    // The cut run deleted the old old.gif itself; without this its call would be found by the
    // search below.
    phone.ClearJournal();

    WriteText(temp.Sub("work/nothing.p2kc"), "");
    EXPECT_EQ(1, Run({temp.Sub("work/nothing.p2kc")}));
    // Only the beginning of the line is looked for, as the name of the folder that keeps the bytes
    // cannot be foretold.
    EXPECT_NE(report.find("/a/mobile/picture/old.gif is not put back: the phone has no room for the 3000 bytes it "
                          "held; what it held is kept in "),
              std::string::npos)
        << report;
    EXPECT_EQ(phone.Get("a/mobile/picture/old.gif"), "GIF");
    // The file would hold "GIF" as well if it had been deleted and written again, so the calls are
    // searched too.
    EXPECT_EQ(phone.JournalText().find("File_Delete(/a/mobile/picture/old.gif"), std::string::npos)
        << "nothing is deleted for it";
    EXPECT_FALSE(phone.Exists("a/Blue.dat")) << "what the run made goes";
    EXPECT_FALSE(JournalLeft());
}

// A second run started while the first copies a large file waits for it,
// so the first never reports done over a file the second put back.
TEST_F(P2kCommanderTest, TwoRunsAtOnceTakeTurns)
{
    setenv("P2K_PHONE_QUOTA", "33554432", 1);
    // 8 << 20 is 8388608 bytes, which is 8192 writes of 1024: the 4000th phone call, where the
    // first run is stopped, falls among them.
    std::string big(8 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 253);
    WriteText(temp.Sub("work/big.bin"), big);
    phone.Put("a/big.bin", "THE OLD FILE");
    WriteText(temp.Sub("work/big.p2kc"), "cp big.bin\r\nto /a/big.bin\r\n");
    WriteText(temp.Sub("work/small.p2kc"), "cp Blue.ski\r\nto /a/Blue.ski\r\n");

    // Stopped half-way through the big file's writes.
    pid_t first = Start({temp.Sub("work/big.p2kc")}, {"P2K_STOP_AT_CALL=4000"}, temp.Sub("first.txt"));
    ASSERT_GT(first, 0);
    int status = 0;
    // WUNTRACED makes waitpid return when the child is stopped and not just when it ends, so from
    // here on the first run is known to stand still.
    ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_TRUE(JournalLeft()) << "the first run is under way";
    // No settings are given, so the second run has no library preloaded and is not stopped itself.
    pid_t second = Start({temp.Sub("work/small.p2kc")}, {}, temp.Sub("second.txt"));
    ASSERT_GT(second, 0);
    // Waits for the second run's message in steps of 10 ms, 5 seconds at most; without a bound a
    // run that says nothing would hang the test.
    for (int i = 0; i < 500 && ReadText(temp.Sub("second.txt")).empty(); ++i)
        usleep(10000);
    EXPECT_EQ(ReadText(temp.Sub("second.txt")), "another run of p2kcommander is changing the phone; waiting for it to end\n");
    // With WNOHANG the answer 0 means that the child has not ended. The first run is still
    // stopped, so a second one that had ended could not have waited for it.
    EXPECT_EQ(waitpid(second, &status, WNOHANG), 0) << "the second run waits";
    // Sent only after the checks above: once the first run goes on, the second may end at once.
    kill(first, SIGCONT);

    std::string firstReport, secondReport;
    // The first run is collected first, as the second cannot end before it does.
    EXPECT_EQ(0, Finish(first, temp.Sub("first.txt"), firstReport));
    EXPECT_EQ(0, Finish(second, temp.Sub("second.txt"), secondReport));
    EXPECT_EQ(firstReport, "line 1: cp big.bin to /a/big.bin: done\ndone: 1 step\n");
    EXPECT_EQ(secondReport, "another run of p2kcommander is changing the phone; waiting for it to end\n"
                            "line 1: cp Blue.ski to /a/Blue.ski: done\ndone: 1 step\n");
    // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both texts of 8 MiB.
    EXPECT_TRUE(phone.Get("a/big.bin") == big) << "the first run's file, as it reported";
    EXPECT_EQ(phone.Get("a/Blue.ski"), "BLUE SKI\n");
    EXPECT_FALSE(JournalLeft());
}

TEST_F(P2kCommanderTest, AJournalThatCannotBeWrittenChangesNothing)
{
    const Tree before = PhoneTree();
    WriteText(temp.Sub("work/install.p2kc"), "md /a/x\r\ncp Blue.ski\r\nto /a/mobile/picture/old.gif\r\n");
    // Its folder is a file; then the journal's name is a folder.
    setenv("XDG_STATE_HOME", temp.Sub("work/Blue.ski").c_str(), 1);
    // The journal's folder would lie below Blue.ski, a plain file, so it cannot be made; the run
    // ends before its "md" is tried.
    EXPECT_EQ(1, Run({temp.Sub("work/install.p2kc")}));
    EXPECT_EQ(report, "cannot keep the journal of the run (Not a directory): nothing on the phone is changed\n");
    setenv("XDG_STATE_HOME", temp.Sub("state").c_str(), 1);
    // The folder can be used this time, but writing the journal fails on this name, which a folder
    // now takes. The run has to stop at that, as a change without a journal could not be undone.
    fs::create_directories(JournalPath() + ".new");
    EXPECT_EQ(1, Run({temp.Sub("work/install.p2kc")}));
    EXPECT_EQ(report, WithJournal("cannot write the journal JOURNAL (Is a directory): nothing on the phone is changed\n"));
    EXPECT_EQ(before, PhoneTree());
}

// Either file of a name the phone holds in two cases (made by hand only) is
// taken for the other: neither could be written or put back alone.
TEST_F(P2kCommanderTest, ANameThePhoneHoldsInTwoCasesIsLeftAlone)
{
    // The test's folder must lie on a file system that tells the two cases apart, or this would
    // replace old.gif.
    phone.Put("a/mobile/picture/OLD.gif", "a twin in another case");
    const Tree before = PhoneTree();
    // The copy names the file in a third case, "rm" names one of the two exactly, and "rd" meets
    // both in its folder. The same message is expected each time, as the twins are noted while the
    // phone is listed and not from the command.
    for (const char* commands : {"cp Blue.ski\r\nto /a/mobile/picture/old.GIF\r\n", "rm /a/mobile/picture/old.gif\r\n",
                                 "rd /a/mobile/picture\r\n"}) {
        SCOPED_TRACE(commands);
        WriteText(temp.Sub("work/commands.p2kc"), commands);
        EXPECT_EQ(1, Run({temp.Sub("work/commands.p2kc")}));
        EXPECT_NE(report.find(": refused: the phone holds /a/mobile/picture/OLD.gif and /a/mobile/picture/old.gif, "
                              "one name in two cases"),
                  std::string::npos)
            << report;
        EXPECT_EQ(before, PhoneTree());
    }
}

// What a run keeps to put back, and what it writes, is bounded before it
// is read.
TEST_F(P2kCommanderTest, AFileLargerThanARunKeepsIsLeftAlone)
{
    // 128 << 20 is 134217728, the limit in the message, so this is one byte too many.
    const std::uintmax_t huge = (std::uintmax_t(128) << 20) + 1;
    // The unnamed stream makes an empty file and closes it at once; resizing then gives it its
    // length without writing 128 MiB.
    std::ofstream(phone.Local("a/huge.bin"));
    fs::resize_file(phone.Local("a/huge.bin"), huge);
    std::ofstream(temp.Sub("work/huge.bin"));
    fs::resize_file(temp.Sub("work/huge.bin"), huge);
    // The two commands pass the limit from either side: "rm" by the old bytes it would have to
    // keep, the copy by the new bytes it would write where the phone holds nothing.
    for (const char* commands : {"rm /a/huge.bin\r\n", "cp huge.bin\r\nto /a/other.bin\r\n"}) {
        SCOPED_TRACE(commands);
        WriteText(temp.Sub("work/commands.p2kc"), commands);
        EXPECT_EQ(1, Run({temp.Sub("work/commands.p2kc")}));
        EXPECT_NE(report.find(": refused: the run replaces, deletes or writes more than the 134217728 bytes of phone "
                              "files that can be kept to put them back: /a/"),
                  std::string::npos)
            << report;
    }
    std::error_code error;
    // With an error_code a missing file gives the largest uintmax_t rather than an exception, so
    // the comparison fails and the test goes on.
    EXPECT_EQ(fs::file_size(phone.Local("a/huge.bin"), error), huge);
    EXPECT_FALSE(phone.Exists("a/other.bin"));
}

TEST_F(P2kCommanderTest, FolderGivenByAPackageWithoutCommandFileRunsNothing)
{
    // A valid command file lies in the folder, so a program that looked for one and ran it would
    // remove Red and be caught below.
    WriteText(temp.Sub("work/uninstall_Blue.p2kc"), "rd /a/mobile/skins/Red\r\n");
    Tree before = PhoneTree();
    // Given with and without a '/' at its end, as the message has to repeat the path as it was
    // passed.
    for (const std::string& folder : {temp.Sub("work"), temp.Sub("work/")}) {
        EXPECT_EQ(1, Run({folder}));
        EXPECT_EQ(folder + " is a folder, not a command file: nothing to run\n", report);
    }
    EXPECT_EQ(before, PhoneTree());
}

TEST_F(P2kCommanderTest, AWorkingFolderThatIsGoneRunsNothing)
{
    const std::string gone = temp.Sub("gone");
    fs::create_directory(gone);
    const std::string program = std::string(std::getenv("P2K_BINARY_DIR")) + "/bin/p2kcommander";
    const std::string reportFile = temp.Sub("report.txt");
    Tree before = PhoneTree();
    // fork and execl are used instead of Start, because the child has to enter the folder and
    // delete it before the program begins.
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(reportFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The codes 99 and 98 mark a child that could not be set up or started, apart from the
        // program's own codes. _exit leaves out the exit handlers and buffered output the child
        // has copied from the test.
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0)
            _exit(99);
        execl(program.c_str(), program.c_str(), "commands.p2kc", static_cast<char*>(nullptr));
        _exit(98);
    }
    EXPECT_EQ(1, Finish(pid, reportFile, report));
    // The name is relative, so it has to be looked up in a working folder that no longer exists:
    // the program must report that rather than stop on an exception.
    EXPECT_EQ("commands.p2kc: No such file or directory: nothing to run\n", report);
    EXPECT_EQ(before, PhoneTree());
}

TEST_F(P2kCommanderTest, WantsOneReadableCommandFile)
{
    // The usage text spells out the exit codes the other tests rely on: 1 for a phone as it was
    // before, 3 for one that may hold a part of the run.
    EXPECT_EQ(2, Run({}));
    EXPECT_EQ("usage: p2kcommander COMMAND-FILE.p2kc\n"
              "exit codes: 0 done; 1 the phone is as it was before the run; 2 this usage;\n"
              "3 the phone may hold a part of the run\n",
              report);
    EXPECT_EQ(2, Run({"a.p2kc", "b.p2kc"}));
    // One argument is a right call, so a file that cannot be read gives 1 and not the 2 of a wrong
    // usage.
    EXPECT_EQ(1, Run({temp.Sub("work/missing.p2kc")}));
    EXPECT_EQ("cannot read the command file " + temp.Sub("work/missing.p2kc") + "\n", report);
}

} // namespace
