#include "phone_test_folder.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    std::string bytes(3000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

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
        setenv("XDG_STATE_HOME", temp.Sub("state").c_str(), 1);
        for (const char* folder : {"a/mobile", "a/mobile/skins", "a/mobile/skins/Red", "a/mobile/picture"})
            phone.MakeFolder(folder);
        phone.Put("a/mobile/skins/Red/Red.ski", "red ski");
        phone.Put("a/mobile/picture/old.gif", "OLD PICTURE, LONGER THAN THE NEW ONE");
        fs::create_symlink(temp.Sub("outside"), phone.Local("a/link"));
        WriteText(temp.Sub("work/Blue.ski"), "BLUE SKI\n");
        WriteText(temp.Sub("work/Blue.dat"), BlueDat());
        WriteText(temp.Sub("work/skin/x.gif"), "GIF");
        WriteText(temp.Sub("outside/secret.txt"), "SECRET");
        fs::create_symlink("skin/x.gif", temp.Sub("work/inner.lnk"));
        fs::create_symlink("../outside", temp.Sub("work/escape"));
        fs::create_symlink("../outside/secret.txt", temp.Sub("work/secret.lnk"));
    }

    // Runs the program with its output and errors caught; its exit code, or
    // 128 and the signal that ended it. With killAtCall, it is killed right
    // before that call of the phone library.
    int Run(const std::vector<std::string>& arguments, int killAtCall = 0)
    {
        std::string bin = std::string(std::getenv("P2K_BINARY_DIR")) + "/bin/";
        std::string program = bin + "p2kcommander";
        std::vector<char*> argv{program.data()};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> settings;
        if (killAtCall > 0)
            settings = {"LD_PRELOAD=" + bin + "libp2kcommander_kill_at_call.so",
                        "P2K_KILL_AT_CALL=" + std::to_string(killAtCall)};
        std::vector<char*> envp;
        for (std::string& setting : settings)
            envp.push_back(setting.data());
        for (char** setting = environ; *setting; ++setting)
            envp.push_back(*setting);
        envp.push_back(nullptr);
        std::string reportFile = temp.Sub("report.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, reportFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid;
        int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (started != 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        report = ReadText(reportFile);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }

    std::string JournalPath() const { return temp.Sub("state/p2kcommander/phone.journal"); }
    bool JournalLeft() const { return fs::exists(fs::symlink_status(JournalPath())); }
    // The text with "JOURNAL" standing for the journal's path.
    std::string WithJournal(std::string text) const
    {
        for (size_t at = text.find("JOURNAL"); at != std::string::npos; at = text.find("JOURNAL", at + 1))
            text.replace(at, 7, JournalPath());
        return text;
    }

    Tree PhoneTree() const
    {
        Tree tree = ReadTree(phone.Root());
        tree.erase("connected");
        return tree;
    }
    // What the program may read from but never writes to.
    Tree LocalTree() const
    {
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
    setenv("P2K_PHONE_FAIL", c.fail, 1);
    setenv("P2K_PHONE_QUOTA", c.quota, 1);
    WriteText(temp.Sub("work/install_Blue.p2kc"), c.commands);
    Tree expected = PhoneTree();
    for (const auto& [name, bytes] : c.added)
        expected[name] = bytes;
    for (const std::string& name : c.removed)
        ASSERT_EQ(1u, expected.erase(name)) << name;
    Tree local = LocalTree();

    EXPECT_EQ(c.exitCode, Run({temp.Sub("work/install_Blue.p2kc")}));
    EXPECT_EQ(WithJournal(c.report), report);
    EXPECT_EQ(expected, PhoneTree());
    EXPECT_EQ(local, LocalTree());
    EXPECT_EQ(c.report.find("the next run") != std::string::npos, JournalLeft()) << "a journal only to put back";
}

std::vector<RunCase> Cases()
{
    const std::string dat = BlueDat();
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
        {"PhoneGoneBetweenFolders", "md /a/x\r\nmd /a/y\r\nmd /a/z\r\n", "File_CreateDir:2:disconnect", "", 1,
         "line 1: md /a/x: done\n"
         "line 2: md /a/y: failed: the folder could not be created (the phone is no longer connected)\n"
         "the phone could not be put back now: the next run of p2kcommander puts it back as it was before this run, "
         "from JOURNAL\n",
         {{"a/x/", ""}}, {}},
        {"PhoneGoneWhileWriting", "cp Blue.dat\r\nto /c/Blue.dat\r\n", "File_Write:2:disconnect", "", 1,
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
        {"RoomFreedOnlyByALaterRemove", "cp Blue.dat\r\nto /a/Blue.dat\r\nrm /a/mobile/picture/old.gif\r\n", "",
         "3042", 1, "line 2: refused: not enough room on the phone: 3000 bytes needed, 2999 free: /a/Blue.dat\n", {},
         {}},
        // "rm" and "rd" name one file or folder; the phone library would
        // take '*' and '?' as a pattern.
        {"RemoveFolderPattern", "rd /a/*\r\n", "", "", 1,
         "line 1: refused: '*' or '?' in a path to delete (it names one file or folder, not a pattern): /a/*\n", {},
         {}},
        {"RemoveFilePattern", "md /a/x\r\nrm /a/mobile/picture/*.gif\r\n", "", "", 1,
         "line 2: refused: '*' or '?' in a path to delete (it names one file or folder, not a pattern): "
         "/a/mobile/picture/*.gif\n",
         {}, {}},
        {"RemoveFolderOneBytePattern", "rd /a/mobile/skins/Re?\r\n", "", "", 1,
         "line 1: refused: '*' or '?' in a path to delete (it names one file or folder, not a pattern): "
         "/a/mobile/skins/Re?\n",
         {}, {}},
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

INSTANTIATE_TEST_SUITE_P(Table, P2kCommanderTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST_F(P2kCommanderTest, RemovingAFolderLeavesANeighbourWhoseNameStartsAlike)
{
    phone.Put("a/mobile/skins/Redder.gif", "a neighbour whose name starts alike");
    WriteText(temp.Sub("work/uninstall.p2kc"), "rd /a/mobile/skins/RED/\r\n");
    EXPECT_EQ(0, Run({temp.Sub("work/uninstall.p2kc")})) << report;
    const Tree left = PhoneTree();
    EXPECT_EQ(left.count("a/mobile/skins/Red/"), 0u);
    EXPECT_EQ(left.at("a/mobile/skins/Redder.gif"), "a neighbour whose name starts alike");
}

// The phone lists files only: an empty folder inside shows when the folder
// will not go, after its files went. They are put back.
TEST_F(P2kCommanderTest, RemovingAFolderThatHoldsAnEmptyFolderPutsItsFilesBack)
{
    phone.MakeFolder("a/mobile/skins/Red/empty");
    phone.Put("a/mobile/skins/Red/Red.dat", std::string(2500, 'd'));
    const Tree before = PhoneTree();
    WriteText(temp.Sub("work/uninstall.p2kc"), "rd /a/mobile/skins/Red\r\n");
    EXPECT_EQ(1, Run({temp.Sub("work/uninstall.p2kc")}));
    EXPECT_EQ("line 1: rd /a/mobile/skins/Red: failed: the folder could not be removed\n"
              "the phone is put back as it was before the run\n",
              report);
    EXPECT_EQ(before, PhoneTree());
    EXPECT_FALSE(JournalLeft());
}

// A phone whose skin "Blue" is installed or not, and an install of a new
// "Blue" over it, or the old one's uninstall.
struct Scenario {
    const char* name;
    Tree before;
    std::string commands;
    Tree after;
};

std::string Pattern(size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 97);
    return bytes;
}

std::vector<Scenario> Scenarios()
{
    const Tree base = {{"a/mobile/", ""},
                       {"a/mobile/skins/", ""},
                       {"a/mobile/skins/Red/", ""},
                       {"a/mobile/skins/Red/Red.ski", "red ski"},
                       {"a/mobile/picture/", ""},
                       {"a/mobile/system/", ""},
                       {"a/mobile/system/mma_ucp", "system file"}};
    Tree oldInstall = base;
    oldInstall["a/mobile/skins/Blue/"] = "";
    oldInstall["a/mobile/skins/Blue/Blue.ski"] = Pattern(5000, 'o');
    oldInstall["a/mobile/skins/Blue/Blue.dat"] = Pattern(2100, 'O');
    oldInstall["a/mobile/picture/Blue.gif"] = "OLD WALLPAPER";
    Tree newInstall = base;
    newInstall["a/mobile/skins/Blue/"] = "";
    newInstall["a/mobile/skins/Blue/Blue.ski"] = Pattern(5000, 'n');
    newInstall["a/mobile/skins/Blue/Blue.dat"] = Pattern(3000, 'N');
    newInstall["a/mobile/skins/Blue/Blue1.dat"] = Pattern(1500, '1');
    newInstall["a/mobile/picture/Blue.gif"] = "GIF";
    const std::string install = "md /a/mobile/skins/Blue\r\n"
                                "cp Blue.ski\r\nto /a/mobile/skins/Blue/Blue.ski\r\n"
                                "cp Blue.dat\r\nto /a/mobile/skins/Blue/Blue.dat\r\n"
                                "cp Blue1.dat\r\nto /a/mobile/skins/Blue/Blue1.dat\r\n"
                                "cp skin\\Blue.gif\r\nto /a/mobile/picture/Blue.gif\r\n";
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
        P2kCommanderTest::SetUp();
        const Tree fresh = Scenarios()[1].after;
        for (const char* name : {"Blue.ski", "Blue.dat", "Blue1.dat"})
            WriteText(temp.Sub(std::string("new/") + name), fresh.at(std::string("a/mobile/skins/Blue/") + name));
        WriteText(temp.Sub("new/skin/Blue.gif"), "GIF");
        WriteText(temp.Sub("new/commands.p2kc"), GetParam().commands);
        WriteText(temp.Sub("new/nothing.p2kc"), "");
    }
    // The scenario's phone, connected, with no fault set.
    void PutBefore()
    {
        phone.PutTree(GetParam().before);
        phone.Connect();
        unsetenv("P2K_PHONE_FAIL");
    }
    int RunCommands(int killAtCall = 0) { return Run({temp.Sub("new/commands.p2kc")}, killAtCall); }
    // A run with nothing to do, after which the phone must be as it was
    // before the scenario's run.
    void ExpectPutBackByTheNextRun(bool journalLeft, int killAtCall = 0)
    {
        int code = Run({temp.Sub("new/nothing.p2kc")}, killAtCall);
        if (killAtCall && code == 128 + SIGKILL)
            return;
        EXPECT_EQ(code, 0);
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
    ASSERT_NE(scenario.before, scenario.after);
    PutBefore();
    phone.ClearJournal();
    ASSERT_EQ(RunCommands(), 0) << report;
    ASSERT_EQ(phone.Tree(), scenario.after);
    std::vector<std::string> rules = phone.FaultRulesForEveryCall();
    ASSERT_GT(rules.size(), 40u);
    for (const std::string& rule : rules) {
        SCOPED_TRACE(rule);
        PutBefore();
        setenv("P2K_PHONE_FAIL", rule.c_str(), 1);
        int code = RunCommands();
        if (code == 0) {
            EXPECT_EQ(phone.Tree(), scenario.after) << "done means the new files whole";
            EXPECT_FALSE(JournalLeft());
            continue;
        }
        EXPECT_EQ(code, 1);
        bool later = JournalLeft();
        EXPECT_EQ(later, report.find("the next run of p2kcommander puts it back as it was before this run, from " +
                                     JournalPath() + "\n") != std::string::npos)
            << report;
        if (report.find(": failed: ") != std::string::npos) {
            EXPECT_TRUE(later || report.find("\nthe phone is put back as it was before the run\n") != std::string::npos)
                << report;
        }
        if (!later) {
            EXPECT_EQ(phone.Tree(), scenario.before) << report;
        }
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
    for (int call = 1; !finished && call < 1000; ++call) {
        SCOPED_TRACE("killed before call " + std::to_string(call));
        PutBefore();
        int code = RunCommands(call);
        finished = code != 128 + SIGKILL;
        if (finished) {
            EXPECT_EQ(code, 0) << report;
            EXPECT_EQ(phone.Tree(), GetParam().after);
            EXPECT_FALSE(JournalLeft());
        } else {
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
    const int lastCall = int(std::count(calls.begin(), calls.end(), '\n'));
    bool finished = false;
    for (int call = 1; !finished && call < 1000; ++call) {
        SCOPED_TRACE("putting back killed before call " + std::to_string(call));
        PutBefore();
        // Before its last call, when all but that is done.
        ASSERT_EQ(RunCommands(lastCall), 128 + SIGKILL);
        ASSERT_TRUE(JournalLeft());
        ExpectPutBackByTheNextRun(true, call);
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
    WriteText(temp.Sub("work/install.p2kc"), "cp Blue.dat\r\nto /a/mobile/skins/Red/Red.ski\r\n");
    setenv("P2K_PHONE_FAIL", "File_Write:2:disconnect", 1);
    EXPECT_EQ(1, Run({temp.Sub("work/install.p2kc")}));
    ASSERT_TRUE(JournalLeft());
    EXPECT_EQ(phone.Get("a/mobile/skins/Red/Red.ski").size(), 1024u);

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

TEST_F(P2kCommanderTest, AJournalThatIsNoneIsSetAsideAndTheRunGoesOn)
{
    WriteText(JournalPath(), "drovak phone journal 1\nF 0 1 99999 3\n/a/x");
    WriteText(temp.Sub("work/install.p2kc"), "cp Blue.ski\r\nto /a/mobile/picture/old.gif\r\n");
    EXPECT_EQ(0, Run({temp.Sub("work/install.p2kc")}));
    EXPECT_EQ(WithJournal("JOURNAL is no journal of phone changes; nothing is put back, it is kept as "
                          "JOURNAL.unreadable\nline 1: cp Blue.ski to /a/mobile/picture/old.gif: done\ndone: 1 step\n"),
              report);
    EXPECT_EQ(ReadText(JournalPath() + ".unreadable"), "drovak phone journal 1\nF 0 1 99999 3\n/a/x");
    EXPECT_FALSE(JournalLeft());
}

TEST_F(P2kCommanderTest, AJournalThatCannotBeWrittenChangesNothing)
{
    setenv("XDG_STATE_HOME", temp.Sub("work/Blue.ski").c_str(), 1);
    const Tree before = PhoneTree();
    WriteText(temp.Sub("work/install.p2kc"), "md /a/x\r\ncp Blue.ski\r\nto /a/mobile/picture/old.gif\r\n");
    EXPECT_EQ(1, Run({temp.Sub("work/install.p2kc")}));
    EXPECT_EQ(report.rfind("cannot write the journal " + temp.Sub("work/Blue.ski/p2kcommander/phone.journal") + " (", 0),
              0u)
        << report;
    EXPECT_NE(report.find("): nothing on the phone is changed\n"), std::string::npos) << report;
    EXPECT_EQ(before, PhoneTree());
}

// Either file of a name the phone holds in two cases (made by hand only) is
// taken for the other: neither could be written or put back alone.
TEST_F(P2kCommanderTest, ANameThePhoneHoldsInTwoCasesIsLeftAlone)
{
    phone.Put("a/mobile/picture/OLD.gif", "a twin in another case");
    const Tree before = PhoneTree();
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

// What a run keeps to put back is bounded before it is read.
TEST_F(P2kCommanderTest, AFileLargerThanARunKeepsIsLeftAlone)
{
    std::ofstream(phone.Local("a/huge.bin"));
    fs::resize_file(phone.Local("a/huge.bin"), (std::uintmax_t(64) << 20) + 1);
    WriteText(temp.Sub("work/commands.p2kc"), "rm /a/huge.bin\r\n");
    EXPECT_EQ(1, Run({temp.Sub("work/commands.p2kc")}));
    EXPECT_EQ("line 1: refused: the run replaces or deletes more than the 67108864 bytes of phone files that can be "
              "kept to put them back: /a/huge.bin\n",
              report);
    EXPECT_EQ(fs::file_size(phone.Local("a/huge.bin")), (std::uintmax_t(64) << 20) + 1);
}

TEST_F(P2kCommanderTest, FolderGivenByAPackageWithoutCommandFileRunsNothing)
{
    WriteText(temp.Sub("work/uninstall_Blue.p2kc"), "rd /a/mobile/skins/Red\r\n");
    Tree before = PhoneTree();
    for (const std::string& folder : {temp.Sub("work"), temp.Sub("work/")}) {
        EXPECT_EQ(1, Run({folder}));
        EXPECT_EQ(folder + " is a folder, not a command file: nothing to run\n", report);
    }
    EXPECT_EQ(before, PhoneTree());
}

TEST_F(P2kCommanderTest, WantsOneReadableCommandFile)
{
    EXPECT_EQ(2, Run({}));
    EXPECT_EQ("usage: p2kcommander COMMAND-FILE.p2kc\n", report);
    EXPECT_EQ(2, Run({"a.p2kc", "b.p2kc"}));
    EXPECT_EQ(1, Run({temp.Sub("work/missing.p2kc")}));
    EXPECT_EQ("cannot read the command file " + temp.Sub("work/missing.p2kc") + "\n", report);
}

} // namespace
