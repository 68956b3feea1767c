/*
 * Runs real scripts through the engine and the host functions, and checks what they do to the
 * skin's lines and what the log says. Most tests write small C sources into a scripts folder of
 * their own, load them with LoadScripts, enable them and push a skin text through Patch, which
 * splits, runs and joins. ScriptList, SkiLines, CurrentSkinName and the log sink are global, so
 * the fixture resets the lists and the sink around each test. Hostile, endless and broken scripts
 * are part of the cases: the manager has to outlive them and still run the scripts that follow.
 */
#include "folder_utils.h"
#include "ini_file.h"
#include "manager_globals.h"
#include "script_host.h"
#include "ski_lines.h"
#include "ski_patch.h"

#include "dialogs_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Line {
    int colour;
    std::string text;
};

// Keeps the messages in the order they came, so a test can look at the latest one with back() or
// count them.
class RecordingLog : public LogSink {
public:
    void LogText(int colour, const std::string& text) override { lines.push_back({colour, text}); }
    std::vector<Line> lines;
};

// A file that cannot be opened reads as an empty text, so a comparison with the expected content
// fails instead of throwing.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The home folder is shared by the suite, while scripts, drovak.ini and the lists start empty for
// each test. Backups and the files that single tests write there are not cleared, so a test that
// depends on their absence removes them itself.
class ScriptHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "drovak_scripts_XXXXXX").string();
        // mkdtemp writes the real name over the X's, which is why it gets the string's own buffer.
        home = mkdtemp(&pattern[0]);
        // Has to be set before SetUp asks GetProgramFolder for the folder.
        setenv("DROVAK_HOME", home.c_str(), 1);
    }
    static void TearDownTestSuite() { fs::remove_all(home); }
    void SetUp() override
    {
        // File names are appended straight to this, so it has to end in a slash.
        folder = GetProgramFolder();
        fs::remove_all(folder + "scripts");
        fs::create_directories(folder + "scripts");
        fs::remove(folder + "drovak.ini");
        ScriptList.Clear();
        ClearSkiLines();
        SetLogSink(&log);
    }
    void TearDown() override
    {
        // The sink is a member of the fixture and dies with it, so the manager must let go of it
        // first.
        SetLogSink(nullptr);
        ScriptList.Clear();
        ClearSkiLines();
    }
    void Script(const std::string& name, const std::string& source)
    {
        // The name may hold a folder, as in "sub/none.c", which has to exist before the stream can
        // create the file.
        fs::create_directories(fs::path(folder + "scripts/" + name).parent_path());
        std::ofstream(folder + "scripts/" + name, std::ios::binary) << source;
    }
    void Example(const std::string& name)
    {
        // Takes the script from the source tree, so the tests run the very files in data/scripts.
        // copy_file throws when the target exists, which the emptied folder rules out.
        fs::copy_file(std::string(P2K_SOURCE_TREE) + "/drovak/data/scripts/" + name, folder + "scripts/" + name);
    }
    // Colour and whole text must both match; LoggedStart is for messages whose end varies or does
    // not matter.
    bool Logged(int colour, const std::string& text) const
    {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const Line& l) { return l.colour == colour && l.text == text; });
    }
    bool LoggedStart(int colour, const std::string& start) const
    {
        // rfind from position 0 can match only at the start, so this is a prefix test that does
        // not search the rest of the text.
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const Line& l) { return l.colour == colour && l.text.rfind(start, 0) == 0; });
    }
    // Follows the order of ScriptList, which is also the order RunPatchScripts uses, so comparing
    // it checks the running order.
    std::vector<std::string> Descriptions() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < ScriptList.Count(); ++i)
            texts.push_back(ScriptList.Item(i)->description);
        return texts;
    }
    SCRIPT& Named(const std::string& path)
    {
        for (int i = 0; i < ScriptList.Count(); ++i)
            if (path == ScriptList.Item(i)->path)
                return *ScriptList.Item(i);
        // A reference has to be returned even after the failure is noted, so the list must hold at
        // least one script.
        ADD_FAILURE() << "no script " << path;
        return *ScriptList.Item(0);
    }
    // Compiles the scripts, of which there is one, and enables it.
    void LoadTheOneScript()
    {
        LoadScripts(nullptr);
        // A failed ASSERT leaves only this helper. The tests therefore wrap the call in
        // ASSERT_NO_FATAL_FAILURE, which ends them as well.
        ASSERT_EQ(ScriptList.Count(), 1);
        ScriptList.Item(0)->enabled = 1;
    }
    // The skin's lines after the enabled scripts ran on them.
    std::string Patch(const std::string& content, const char* skinName = "Blue")
    {
        // The same steps as PatchSkinContent, without its messages about the content and without
        // the wallpaper rewrite, so a changed wallpaper line is the work of a script. A refused
        // join shows up as an empty text.
        SplitSkiText(content);
        std::strcpy(CurrentSkinName, skinName);
        RunPatchScripts();
        std::string text = JoinSkiLines(false).text;
        ClearSkiLines();
        return text;
    }

    static std::string home;
    std::string folder;
    RecordingLog log;
    ScopedScriptedDialogs dialogs;
};

std::string ScriptHost::home;

TEST_F(ScriptHost, ExampleScriptsCompileWithDescriptionsInTheirOrder)
{
    Example("softkey_text_white.c");
    Example("wallpaper_in_picture_folder.c");
    Example("keep_a_copy.c");
    // Names one script of the three, so the checks below see both an enabled script and the
    // default.
    std::ofstream(folder + "drovak.ini") << "[Scripts]\n./scripts/softkey_text_white.c = Yes\n";
    LoadScripts(nullptr);
    EXPECT_TRUE(dialogs.requests.empty());
    // The softkey script was copied first but comes second: the order follows priority and
    // description, not the creation of the files.
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{
                                  "Backup: keep a copy of the skin file in Backups before patching",
                                  "Softkey text: white with a black outline",
                                  "Wallpaper: take it from /a/mobile/picture/",
                              }));
    EXPECT_EQ(Named("./scripts/keep_a_copy.c").priority, 0);
    EXPECT_EQ(Named("./scripts/softkey_text_white.c").enabled, 1);
    EXPECT_EQ(Named("./scripts/keep_a_copy.c").enabled, 0) << "off unless drovak.ini says on";
    EXPECT_GE(Named("./scripts/softkey_text_white.c").fnPatchSKI, 0);
    EXPECT_TRUE(Logged(LogPurple, "Compiling: ./scripts/softkey_text_white.c"));
    EXPECT_TRUE(Logged(LogGreen, "Compiled script: Softkey text: white with a black outline"));
    EXPECT_TRUE(Logged(LogBlack, "Error   messages: 0")) << "the engine's summary, without its line feed";
    EXPECT_EQ(EngineLibraries.Count(), 1) << "one library for every compiler";
    EXPECT_STREQ(EngineLibraries.Item(0)->name, "GOSSAMINE.DLL");
    // At least 3, not exactly 3: SetUp does not empty this list, so compilers from earlier tests
    // may still be in it.
    EXPECT_GE(EngineCompilers.Count(), 3);
}

TEST_F(ScriptHost, ExampleScriptsDoWhatTheySay)
{
    Example("softkey_text_white.c");
    Example("wallpaper_in_picture_folder.c");
    Example("keep_a_copy.c");
    LoadScripts(nullptr);
    ASSERT_EQ(ScriptList.Count(), 3);
    for (int i = 0; i < ScriptList.Count(); ++i)
        ScriptList.Item(i)->enabled = 1;
    // Without this a copy left by an earlier run could satisfy the check on Blue.ski.
    fs::remove_all(folder + "Backups");
    // One line for each outcome: "4 10 20 30 0" becomes white, "4 1 1 1 0" becomes black, and "4
    // 60 60 60 128" has to come through unchanged.
    const std::string skin = "1 header\n0 120 3\n4 10 20 30 0\n4 1 1 1 0\n4 60 60 60 128\n"
                             "6 1015 C:\\My Pictures\\Sea.JPG\n";
    // Sea.JPG keeps its capitals because the script changes only the folder; lower case would come
    // from the join's own rewrite, which is off here.
    EXPECT_EQ(Patch(skin), "1 header\n0 120 3\n4 255 255 255 0\n4 0 0 0 0\n4 60 60 60 128\n"
                           "6 1015 /a/mobile/picture/Sea.JPG\n");
    EXPECT_EQ(ReadFile(folder + "Backups/Blue.ski"), skin) << "the copy is taken before the others run";
    EXPECT_TRUE(LoggedStart(LogNavy, "Script: copy of Blue kept, "));

    // Forgets the first run's messages, so the check below can be met only by the second.
    log.lines.clear();
    EXPECT_EQ(Patch("1 header\n"), "1 header\n") << "a skin without softkey colours and wallpaper stays";
    EXPECT_TRUE(Logged(LogNavy, "Script: no softkey colours in this skin, nothing changed"));
}

TEST_F(ScriptHost, RunningOrderAndDescriptions)
{
    // b.c is written before a.c and both give priority 10, so neither the order of creation nor
    // the priority can put A first.
    Script("b.c", "void GetDescription(char d[]) { strcpy(d, \"B\"); }\nint GetPriority() { return 10; }\n");
    Script("a.c", "void GetDescription(char d[]) { strcpy(d, \"A\"); }\nint GetPriority() { return 10; }\n");
    Script("sub/none.c", "void PatchSKI() { }\n");
    // 254.9 is cut to 254, not rounded. Rounding would make it 255, the value a script without
    // GetPriority gets, and the order against none.c would no longer rest on the priority.
    Script("sub/almost.c", "double GetPriority() { return 254.9; }\n");
    // Descriptions that fail before a byte or say nothing leave the path.
    Script("sub/fails.c", "char s[4];\nint i;\n"
                          "void GetDescription(char d[]) { for (i = 0; i < 9; i++) s[i * 100000] = 1; d[0] = 70; }\n"
                          "int GetPriority() { return 300; }\n");
    // 300 in fails.c and 301 here are past the default of 255, so both come after none.c. They
    // also show that the priority is still asked for after a description failed or stayed empty.
    Script("sub/mute.c", "void GetDescription(char d[]) { }\nint GetPriority() { return 301; }\n");
    Script("readme.txt", "not a script");
    LoadScripts(nullptr);
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"A", "B", "./scripts/sub/almost.c", "./scripts/sub/none.c",
                                                        "./scripts/sub/fails.c", "./scripts/sub/mute.c"}));
    EXPECT_EQ(Named("./scripts/sub/almost.c").priority, 254);
    EXPECT_EQ(Named("./scripts/sub/none.c").priority, 255);
    EXPECT_EQ(Named("./scripts/a.c").fnPatchSKI, -1) << "kept, and skipped by the runs";
    SplitSkiText("x\n");
    RunPatchScripts();
}

// Once a script's entry points are found its compiler is unloaded: the
// source and tables of 2000 scripts would stay in memory for nothing. The
// program runs on its own.
TEST_F(ScriptHost, OnlyTheProgramsStayLoaded)
{
    Script("add.c", "void PatchSKI() { AddLine(\"added\"); }\n");
    // A script that fails to compile has a compiler too, and the loop below checks that one as
    // well.
    Script("broken.c", "void PatchSKI() { x = 1; }\n");
    ASSERT_NO_FATAL_FAILURE(LoadTheOneScript());
    SCRIPT& script = *ScriptList.Item(0);
    EXPECT_GE(script.fnPatchSKI, 0);
    EXPECT_EQ(script.compiler->methods->FindFunction(script.compiler, "PatchSKI"), -1) << "no tables left";
    for (int i = 0; i < EngineCompilers.Count(); ++i) {
        ScriptCompiler* compiler = EngineCompilers.Item(i)->compiler;
        // LoadSource gives 0 here only if the compiler was emptied before; the Unload after it
        // leaves the compiler as the loop found it.
        EXPECT_EQ(compiler->methods->LoadSource(compiler, "./scripts/add.c"), 0) << "no source kept";
        compiler->methods->Unload(compiler);
    }
    // By now the compilers have been emptied and used again, so the call works from the program
    // alone.
    EXPECT_EQ(Patch("a\n"), "a\nadded\n");
}

TEST_F(ScriptHost, AScriptThatDoesNotCompileIsDropped)
{
    // Fails in the parser, while good.c beside it shows that one bad script does not stop the
    // loading of the rest.
    Script("bad.c", "void PatchSKI() { this is not C }\n");
    Script("good.c", "void PatchSKI() { AddLine(\"added\"); }\n");
    LoadScripts(nullptr);
    EXPECT_EQ(Descriptions(), std::vector<std::string>{"./scripts/good.c"});
    EXPECT_TRUE(Logged(LogRed, "Error(s) in script: ./scripts/bad.c"));
    // The engine's own message comes in black, next to the manager's red line that names the
    // script.
    EXPECT_TRUE(LoggedStart(LogBlack, "Error! E"));
}

TEST_F(ScriptHost, AFifoNamedLikeAScriptIsPassedOver)
{
    // Opening it would wait for a writer that never comes, and start-up with it.
    ASSERT_EQ(mkfifo((folder + "scripts/waits.c").c_str(), 0600), 0);
    // Finding this one shows that the search goes on past the fifo.
    Script("good.c", "void PatchSKI() { }\n");
    LoadScripts(nullptr);
    EXPECT_EQ(Descriptions(), std::vector<std::string>{"./scripts/good.c"});
    // Not even announced: the fifo is left out before the compile step begins.
    EXPECT_FALSE(LoggedStart(LogPurple, "Compiling: ./scripts/waits.c"));
}

TEST_F(ScriptHost, EngineThatIsMissingOrForeign)
{
    // Three different failures give the same null: no such library, a library without the exports,
    // and one whose tzc_GetClassVersion answers 99.
    EXPECT_EQ(CreateScriptCompiler("no_such_engine.dll"), nullptr);
    EXPECT_EQ(CreateScriptCompiler("p2kapi2.dll"), nullptr) << "a library without the engine's exports";
    EXPECT_EQ(CreateScriptCompiler("foreign_engine.dll"), nullptr) << "another interface version";
    Script("a.c", "void PatchSKI() { }\n");
    // A sound script is present, so the empty list can only come from the engine. The user gets a
    // single dialog, and its text names Gossamine.dll whatever name was passed in.
    LoadScripts(nullptr, "foreign_engine.dll");
    EXPECT_EQ(ScriptList.Count(), 0);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].text, "Can't load Gossamine.dll");
    EXPECT_EQ(dialogs.requests[0].caption, "Error");
}

TEST_F(ScriptHost, PrintCallbackCutsTrailingControlBytes)
{
    // 20 is the length of the formatted text with its line feed: 19 characters and the "\n". The
    // result is thus counted before the cut that the next check sees.
    EXPECT_EQ(ScriptPrintCallback("Error   messages: %d\n", 0), 20);
    EXPECT_EQ(log.lines.back().text, "Error   messages: 0");
    EXPECT_EQ(log.lines.back().colour, LogBlack);
    // At most two control bytes are cut from the end: of "\r\n\t" the last two go and "\r" stays.
    ScriptPrintCallback("x\r\n\t");
    EXPECT_EQ(log.lines.back().text, "x\r");
    ScriptPrintCallback("\n");
    EXPECT_EQ(log.lines.back().text, "\n") << "never the first character";
    // The text comes in through "%s", so the red colour has to be chosen from the formatted text,
    // not from the format.
    ScriptPrintCallback("%s", "Runtime error: stack overflow, the call ends with 0\n");
    EXPECT_EQ(log.lines.back().text, "Runtime error: stack overflow, the call ends with 0");
    EXPECT_EQ(log.lines.back().colour, LogRed) << "a script's call ended early";
}

TEST_F(ScriptHost, HostFunctionsAndLibraryRefuseWhatWouldHarmTheManager)
{
    std::string marker = folder + "system_ran";
    // A marker left by an earlier run would look like a command that ran.
    fs::remove(marker);
    // Bad line numbers, lengths that are negative or far beyond buf, descriptors the script never
    // opened, and calls that would end or leave the manager's process. The AddLine at the end is
    // reached only if each of them comes back to the script.
    Script("hostile.c",
           "char buf[16];\n"
           "char big[2048];\n"
           "void PatchSKI() {\n"
           "  GetLineByNum(-5, big);\n"
           "  GetLineByNum(2000000000, big);\n"
           "  RemoveLineByNum(-1);\n"
           "  ReplaceLineByNum(1000000, buf);\n"
           "  memset(buf, 65, -1);\n"
           "  memset(buf, 65, 100000000);\n"
           "  strncpy(buf, big, -1);\n"
           "  memcpy(buf, big, 300000);\n"
           "  read(0, buf, 4000000000);\n"
           "  system(\"touch " + marker + "\");\n"
           "  free(buf);\n"
           "  close(0);\n"
           "  close(7);\n"
           "  dup2(1, 0);\n"
           "  abort();\n"
           "  AddLine(\"still here\");\n"
           "}\n");
    ASSERT_NO_FATAL_FAILURE(LoadTheOneScript());
    // The line "a" is still there, so RemoveLineByNum(-1) took nothing away and
    // ReplaceLineByNum(1000000) changed nothing.
    EXPECT_EQ(Patch("a\n"), "a\nstill here\n");
    EXPECT_FALSE(fs::exists(marker)) << "scripts run no commands";
    // Each refusal must be told in red under the function's own name; the line functions are not
    // in this list, as they ignore a bad number.
    for (const char* refused : {"memset", "strncpy", "memcpy", "read", "system", "free", "close", "dup2", "abort"})
        EXPECT_TRUE(LoggedStart(LogRed, std::string("Script: ") + refused + " refused")) << refused;
    // fcntl gives -1 for a closed descriptor, so this would catch a close(0) or dup2(1, 0) that
    // closed standard input.
    EXPECT_NE(fcntl(0, F_GETFD), -1) << "the manager's descriptors stay open";
}

TEST_F(ScriptHost, NumbersBecomeTextsAsTheCLibraryWritesThem)
{
    struct Case {
        const char* call;
        const char* text;
    };
    // The sign is written in base 10 only; in other bases the 32 bits are read as unsigned. So -1
    // in base 16 is ffffffff, and -255, which is FFFFFF01, gives 24 ones followed by 00000001 in
    // base 2. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an
    // int.
    const Case cases[] = {
        {"itoa(-1, t, 10)", "-1"},
        {"ltoa(-1, t, 10)", "-1"},
        {"itoa(-2147483647 - 1, t, 10)", "-2147483648"},
        {"itoa(2147483647, t, 10)", "2147483647"},
        {"itoa(0, t, 10)", "0"},
        {"itoa(-1, t, 16)", "ffffffff"},
        {"ltoa(-255, t, 2)", "11111111111111111111111100000001"},
        {"itoa(35, t, 36)", "z"},
        {"ultoa(4294967295, t, 10)", "4294967295"},
    };
    std::string body;
    std::string expected = "a\n";
    // All cases share one script and one buffer t, so the expected lines come out only if AddLine
    // copies the text before the next call overwrites it. 40 characters hold the longest result,
    // 32 binary digits and the zero.
    for (const Case& c : cases) {
        body += std::string("  ") + c.call + "; AddLine(t);\n";
        expected += std::string(c.text) + "\n";
    }
    Script("numbers.c", "char t[40];\nvoid PatchSKI() {\n" + body + "}\n");
    ASSERT_NO_FATAL_FAILURE(LoadTheOneScript());
    EXPECT_EQ(Patch("a\n"), expected);
}

TEST_F(ScriptHost, AScriptThatFloodsTheLinesGetsNothingWritten)
{
    // 100,000 lines of 2047 bytes are about 204 million bytes, well past the bound of 134,217,728.
    // memset fills 2047 of the 2048 bytes, so the last one stays zero and ends the text.
    Script("flood.c", "char l[2048];\nint i;\n"
                      "void PatchSKI() { memset(l, 119, 2047); for (i = 0; i < 100000; i++) AddLine(l); }\n");
    ASSERT_NO_FATAL_FAILURE(LoadTheOneScript());
    // Even the line "a" from the skin is missing: an overflowed run gives no text at all, not a
    // shortened one.
    EXPECT_EQ(Patch("a\n"), "");
    EXPECT_TRUE(Logged(LogRed, "The scripts made the skin file's lines take more than 128 MB of memory; "
                               "it is not written"));
}

TEST_F(ScriptHost, RunawayScriptsEndWithAnEngineErrorAndTheHostGoesOn)
{
    // Three ways to run away: recursion without end here, an index that leaves the script's memory
    // in past.c, and a loop without end in forever.c.
    Script("deep.c", "int f(int n) { return f(n + 1) + 1; }\nvoid PatchSKI() { f(0); }\n");
    Script("past.c", "int i;\nchar a[4];\nvoid PatchSKI() { for (i = 0; i < 1000000; i++) a[i] = 1; }\n");
    // A wallpaper fix whose new line still matches what it looks for.
    Script("forever.c", "void GetDescription(char d[]) { strcpy(d, \"Wallpaper: in the picture folder\"); }\n"
                        "int GetPriority() { return 20; }\n"
                        "void PatchSKI()\n"
                        "{\n"
                        "    int n;\n"
                        "    n = GetLineNum(\"6 1015 \");\n"
                        "    while (n >= 0) {\n"
                        "        ReplaceLineByNum(n, \"6 1015 /a/mobile/picture/sea.gif\");\n"
                        "        n = GetLineNum(\"6 1015 \");\n"
                        "    }\n"
                        "}\n");
    // Priority 300 puts this script behind the other three, so "after" appears only if the run
    // went on past each error.
    Script("later.c", "int GetPriority() { return 300; }\nvoid PatchSKI() { AddLine(\"after\"); }\n");
    LoadScripts(nullptr);
    ASSERT_EQ(ScriptList.Count(), 4);
    for (int i = 0; i < ScriptList.Count(); ++i)
        ScriptList.Item(i)->enabled = 1;
    EXPECT_EQ(Patch("a\n6 1015 sea.gif\n"), "a\n6 1015 /a/mobile/picture/sea.gif\nafter\n")
        << "what the endless script did before it was ended stays";
    // One engine error line, in red, for each runaway script.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const Line& l) { return l.text.rfind("Runtime error", 0) == 0 && l.colour == LogRed; }),
              3);
    EXPECT_TRUE(Logged(LogRed, "Runtime error: run too long (endless loop?), the call ends with 0"));
}

// The script's tail array lies at the end of its memory: 3000 + 252920
// bytes of globals and 8 of tail's initial image, then PatchSKI's frame (i,
// fd, tail), so 64 bytes are left from tail on, where each host function
// call's frame goes too. Texts and lengths that would pass them are cut or
// refused, whatever the script claims. What tail holds is copied out
// before the next call's frame covers it.
TEST_F(ScriptHost, HostFunctionsStayInsideTheScriptsMemory)
{
    std::string file = folder + "five_thousand";
    // Longer than the 4000 bytes the script asks for, so that read is refused for its length and
    // not cut short by the end of the file.
    std::ofstream(file, std::ios::binary) << std::string(5000, 'F');
    // The array sizes are part of the test: 3000 + 252920 + 8 bytes, then 8 for i and fd, put tail
    // at 255,936, which leaves 64 up to 256,000. Changing an array or a local variable moves tail
    // and with it the expected 63.
    Script("edge.c", "char text[3000];\n"
                     "char pad[252920];\n"
                     "void PatchSKI()\n"
                     "{\n"
                     "    int i;\n"
                     "    int fd;\n"
                     "    char tail[8];\n"
                     "    tail[0] = 75;\n"
                     "    tail[1] = 0;\n"
                     "    GetLineByNum(1, text);\n"
                     "    strcpy(tail, text);\n"
                     "    strcat(tail, text);\n"
                     "    memset(tail, 77, 1000);\n"
                     "    memcpy(tail, text, 1000);\n"
                     "    strncpy(tail, text, 500);\n"
                     "    AddLine(tail);\n"
                     "    GetLineByNum(0, text);\n"
                     "    fd = open(text, O_RDONLY, 0);\n"
                     "    read(fd, tail, 4000);\n"
                     "    AddLine(tail);\n"
                     "    read(fd, tail, 7);\n"
                     "    tail[7] = 0;\n"
                     "    AddLine(tail);\n"
                     "    close(fd);\n"
                     "    GetLineByNum(1, tail);\n"
                     "    for (i = 0; tail[i] != 0; i++) text[i] = tail[i];\n"
                     "    text[i] = 0;\n"
                     "    AddLine(text);\n"
                     "    GetSkinName(tail);\n"
                     "    for (i = 0; tail[i] != 0; i++) text[i] = tail[i];\n"
                     "    text[i] = 0;\n"
                     "    AddLine(text);\n"
                     "}\n");
    ASSERT_NO_FATAL_FAILURE(LoadTheOneScript());
    // Fits text, which has 3000 bytes, so the first GetLineByNum copies it whole and only the
    // copies into tail reach the end of memory. The 900 characters of name likewise stay below
    // kSkinNameRoom.
    std::string line(2000, 'L');
    std::string name(900, 'N');
    // The first K shows that the five refused copies left tail alone, the second that the refused
    // read did. The read of 7 bytes then fits and gives FFFFFFF. The last two lines are 63 long,
    // as one of the 64 bytes goes to the zero.
    EXPECT_EQ(Patch(file + "\n" + line + "\n", name.c_str()),
              file + "\n" + line + "\nK\nK\nFFFFFFF\n" + std::string(63, 'L') + "\n" + std::string(63, 'N') + "\n");
    for (const char* refused : {"strcpy", "strcat", "memset", "memcpy", "strncpy", "read"})
        EXPECT_TRUE(Logged(LogRed, std::string("Script: ") + refused +
                                       " refused, it would pass the end of the script's memory"))
            << refused;
    EXPECT_TRUE(Logged(LogRed, "GetLineByNum: cut to 63 characters, the script's memory ends there"));
    EXPECT_TRUE(Logged(LogRed, "GetSkinName: cut to 63 characters, the script's memory ends there"));
    EXPECT_FALSE(LoggedStart(LogRed, "Runtime error")) << "the script ran to its end";
}

// The description buffer is the manager's own: the library's copies stay
// inside its 2051 bytes.
TEST_F(ScriptHost, LibraryCopiesStayInsideTheDescription)
{
    // The loop leaves big[2999] zero, so big is a text of 2999 characters. strcpy would need 3000
    // bytes and is refused, strncpy with 2050 fits, strcat has no room left, and memset asks for
    // 2052, one byte more than there is.
    Script("long.c", "char big[3000];\n"
                     "void GetDescription(char d[])\n"
                     "{\n"
                     "    int i;\n"
                     "    for (i = 0; i < 2999; i++) big[i] = 68;\n"
                     "    strcpy(d, big);\n"
                     "    strncpy(d, big, 2050);\n"
                     "    strcat(d, big);\n"
                     "    memset(d, 69, 2052);\n"
                     "}\n");
    LoadScripts(nullptr);
    ASSERT_EQ(ScriptList.Count(), 1);
    // strncpy writes no zero after 2050 characters of a longer text, so the last of the 2051 bytes
    // has to be zero already.
    EXPECT_EQ(Descriptions(), std::vector<std::string>{std::string(2050, 'D')});
    for (const char* refused : {"strcpy", "strcat", "memset"})
        EXPECT_TRUE(Logged(LogRed, std::string("Script: ") + refused +
                                       " refused, it would pass the end of the script's memory"))
            << refused;
    // The script has no GetPriority, so 255 is the default and any other value would mean the
    // field was overwritten.
    EXPECT_EQ(ScriptList.Item(0)->priority, 255) << "the fields after the description are untouched";
}

// The manager tells the engine the description buffer's size: a script that
// writes outside it, far away or over the record's fields after it, ends
// its call with the engine's error, and the manager goes on with each
// script whole.
TEST_F(ScriptHost, DescriptionWritesOutsideTheBufferEndTheCall)
{
    // Each script first sets d[0] to a letter and then writes outside: far beyond the buffer here,
    // just behind it in next.c and before its start in below.c. The letter shows how far the call
    // got.
    Script("far.c", "void GetDescription(char d[]) { d[0] = 70; d[100000] = 66; }\n"
                    "void PatchSKI() { AddLine(\"far\"); }\n");
    Script("next.c", "void GetDescription(char d[]) { int i; d[0] = 78; for (i = 2059; i <= 2066; i++) d[i] = 66; }\n"
                     "int GetPriority() { return 1; }\n"
                     "void PatchSKI() { AddLine(\"next\"); }\n");
    Script("below.c", "void GetDescription(char d[]) { d[0] = 66; d[-8] = 66; }\n"
                      "int GetPriority() { return 2; }\n"
                      "void PatchSKI() { AddLine(\"below\"); }\n");
    LoadScripts(nullptr);
    ASSERT_EQ(ScriptList.Count(), 3);
    // The priorities 1 and 2 and the default 255 give this order. The one letter written before
    // each error is kept as the description.
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"N", "B", "F"}));
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const Line& l) {
                                return l.colour == LogRed &&
                                       l.text == "Runtime error: array access outside the memory the host gave, "
                                                 "the call ends with 0";
                            }),
              3);
    for (int i = 0; i < ScriptList.Count(); ++i)
        ScriptList.Item(i)->enabled = 1;
    // PatchSKI is still found and run in all three, so the error in GetDescription cost the
    // scripts nothing but the rest of that call.
    EXPECT_EQ(Patch("a\n"), "a\nnext\nbelow\nfar\n") << "each script's record is whole";
}

TEST_F(ScriptHost, FileFunctionsTranslateTheOldFlags)
{
    std::string target = folder + "out.txt";
    // The file must come from the script's O_CREAT, not from an earlier run.
    fs::remove(target);
    // Writes, closes, then reads back the same three bytes. The line is added only when filelength
    // is 3 and eof is true after the read, so "abc" in the result vouches for both. The globals
    // start as zeros, so back is a finished text after three bytes.
    Script("files.c",
           "char name[260];\nchar text[8] = \"abc\";\nchar back[8];\n"
           "void PatchSKI() {\n"
           "  int fd;\n"
           "  GetLineByNum(0, name);\n"
           "  fd = open(name, O_WRONLY + O_CREAT + O_TRUNC, S_IREAD + S_IWRITE);\n"
           "  write(fd, text, 3);\n"
           "  close(fd);\n"
           "  fd = open(name, O_RDONLY, 0);\n"
           "  read(fd, back, 3);\n"
           "  if (filelength(fd) == 3 && eof(fd)) AddLine(back);\n"
           "  close(fd);\n"
           "}\n");
    ASSERT_NO_FATAL_FAILURE(LoadTheOneScript());
    // The script gets the path with backslashes and has to reach the same file, which the test
    // then reads under its slash name.
    std::string windowsStyle = target;
    std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
    EXPECT_EQ(Patch(windowsStyle + "\n"), windowsStyle + "\nabc\n");
    EXPECT_EQ(ReadFile(target), "abc");
}

}  // namespace
