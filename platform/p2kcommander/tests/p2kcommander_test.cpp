#include "phone_test_folder.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>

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

    // Runs the program with its output and errors caught; its exit code.
    int Run(const std::vector<std::string>& arguments)
    {
        std::string program = std::string(std::getenv("P2K_BINARY_DIR")) + "/bin/p2kcommander";
        std::vector<char*> argv{program.data()};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::string reportFile = temp.Sub("report.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, reportFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid;
        int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        report = ReadText(reportFile);
        return WEXITSTATUS(status);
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
    EXPECT_EQ(c.report, report);
    EXPECT_EQ(expected, PhoneTree());
    EXPECT_EQ(local, LocalTree());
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
         "line 1: md /a/x: done\nline 2: cp Blue.ski to /a/link/Blue.ski: failed: the phone file could not be created\n",
         {{"a/x/", ""}}, {}},
        {"PhoneGoneBetweenFolders", "md /a/x\r\nmd /a/y\r\nmd /a/z\r\n", "File_CreateDir:2:disconnect", "", 1,
         "line 1: md /a/x: done\n"
         "line 2: md /a/y: failed: the folder could not be created (the phone is no longer connected)\n",
         {{"a/x/", ""}}, {}},
        {"PhoneGoneWhileWriting", "cp Blue.dat\r\nto /c/Blue.dat\r\n", "File_Write:2:disconnect", "", 1,
         "line 1: cp Blue.dat to /c/Blue.dat: failed: writing stopped after 1024 of 3000 bytes "
         "(the phone is no longer connected)\n",
         {{"c/Blue.dat", dat.substr(0, 1024)}}, {}},
        {"WriteFailingHalfWay", "cp Blue.dat\r\nto /c/Blue.dat\r\nmd /c/x\r\n", "File_Write:2", "", 1,
         "line 1: cp Blue.dat to /c/Blue.dat: failed: writing stopped after 1024 of 3000 bytes\n", {}, {}},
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
         "the file already on the phone could not be replaced\n",
         {}, {}},
        {"UninstallRemovesTheFolderWholeAndPassesOverMissingFiles", "rm /a/none.gif\r\nrd /a/mobile/skins/Red\r\n",
         "", "", 0,
         "line 1: rm /a/none.gif: not on the phone, nothing to delete\nline 2: rd /a/mobile/skins/Red: done\n"
         "done: 2 steps\n",
         {}, {"a/mobile/skins/Red/Red.ski", "a/mobile/skins/Red/"}},
        {"FileInTheFolderThatStays", "rd /a/mobile/skins/Red\r\n", "File_Delete:1", "", 1,
         "line 1: rd /a/mobile/skins/Red: failed: the file /a/mobile/skins/Red/Red.ski in it could not be deleted\n",
         {}, {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, P2kCommanderTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST_F(P2kCommanderTest, RemovingAFolderTakesItsSubFoldersDeepestFirst)
{
    phone.MakeFolder("a/mobile/skins/Red/sub");
    phone.MakeFolder("a/mobile/skins/Red/sub/deeper");
    phone.Put("a/mobile/skins/Red/sub/deeper/x.gif", "X");
    phone.Put("a/mobile/skins/Red/sub/y.gif", "Y");
    phone.Put("a/mobile/skins/Redder.gif", "a neighbour whose name starts alike");
    WriteText(temp.Sub("work/uninstall.p2kc"), "rd /a/mobile/skins/RED/\r\n");
    EXPECT_EQ(0, Run({temp.Sub("work/uninstall.p2kc")})) << report;
    const Tree left = PhoneTree();
    EXPECT_EQ(left.count("a/mobile/skins/Red/"), 0u);
    EXPECT_EQ(left.count("a/mobile/skins/Red/sub/"), 0u);
    EXPECT_EQ(left.at("a/mobile/skins/Redder.gif"), "a neighbour whose name starts alike");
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
