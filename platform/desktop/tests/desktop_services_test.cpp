/*
 * Checks the desktop services by their real effects: programs run through sh, desktop files land
 * in a temporary folder and a font is registered from disk. The ScriptedDialogs tests work with
 * queued answers and recorded requests, so no box opens, and the RealDialogs test calls just the
 * pattern conversion. The launch tests need sh on PATH.
 */
#include "dialogs_seam.h"
#include "real_dialogs.h"
#include "file_associations.h"
#include "file_version.h"
#include "private_fonts.h"
#include "program_directory.h"
#include "program_launch.h"
#include "program_version.h"

#include "scoped_env.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Code 3 shows that the exit code itself arrives, not the raw wait status, which would be 768.
TEST(ProgramLaunch, WaitsAndGivesTheExitCode)
{
    wxString shell = FindProgramOnPath("sh");
    ASSERT_FALSE(shell.empty());
    EXPECT_EQ(RunProgram({shell, "-c", "exit 3"}), 3);
    EXPECT_EQ(RunProgram({shell, "-c", "exit 0"}), 0);
}

TEST(ProgramLaunch, TheOutputIsGatheredWhateverItsSize)
{
    wxString shell = FindProgramOnPath("sh");
    // The old text must be gone after the first run: RunProgram replaces the string and does not
    // append.
    std::string output = "left over";
    // Code 4 shows that a failing program's output is still delivered. sh receives backslash-n
    // here, and its printf makes the line ends.
    EXPECT_EQ(RunProgram({shell, "-c", "printf 'one\\ntwo\\n'; exit 4"}, &output), 4);
    EXPECT_EQ(output, "one\ntwo\n");
    // More than a pipe holds.
    EXPECT_EQ(RunProgram({shell, "-c", "head -c 300000 /dev/zero"}, &output), 0);
    EXPECT_EQ(output, std::string(300000, '\0'));
    EXPECT_EQ(RunProgram({"/no/such/program"}, &output), -1);
    EXPECT_EQ(output, "");
}

TEST(ProgramLaunch, ArgumentsWithBlanksAndQuotesStayWhole)
{
    wxString shell = FindProgramOnPath("sh");
    // Each value would change under a second round of shell parsing: blanks split, quotes vanish,
    // $HOME expands, and the empty one is dropped.
    const wxString odd[] = {"a b", "with \"quotes\" and 'single'", "$HOME;rm -rf x", "tab\there", ""};
    // The "sh" after the script is $0, so the value arrives as $1 and $2. The count of 2 catches a
    // split or dropped argument that the comparison could miss.
    for (const wxString& argument : odd)
        EXPECT_EQ(RunProgram({shell, "-c", "test \"$1\" = \"$2\" && test $# = 2", "sh", argument, argument}), 0)
            << argument;
}

TEST(ProgramLaunch, AsynchronousStartRuns)
{
    // StartProgram returns at once, so the marker is polled: at most 500 waits of 10 ms, 5 seconds
    // in all.
    TempFolder temp;
    wxString shell = FindProgramOnPath("sh");
    std::string marker = temp.Sub("marker");
    long pid = StartProgram({shell, "-c", "echo started > \"$1\"", "sh", marker});
    ASSERT_GT(pid, 0);
    // Reap the child so the result is on disk, whatever wx does with it.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        wxMilliSleep(10);
    EXPECT_EQ(ReadText(marker), "started\n");
}

TEST(ProgramLaunch, MissingProgramsAreNotFound)
{
    EXPECT_TRUE(FindProgramOnPath("surely-no-such-program-here").empty());
    EXPECT_TRUE(FindProgramBesideOrOnPath("surely-no-such-program-here").empty());
    EXPECT_TRUE(FindProgramOnPath("../sh").empty());
    // Execute refuses an empty list with -1; StartProgram turns that into 0, while RunProgram
    // passes it on.
    EXPECT_EQ(StartProgram({}), 0);
    EXPECT_EQ(RunProgram({}), -1);
    // A path, a bare name and an empty name take the three ways through CanStart.
    for (const wxString& missing : {wxString("/no/such/program"), wxString("surely-no-such-program-here"),
                                    wxString("")}) {
        EXPECT_EQ(RunProgram({missing, "x"}), -1) << missing;
        EXPECT_EQ(StartProgram({missing}), 0) << missing;
    }
}

TEST(ProgramLaunch, ProgramBesideTheRunningOneIsPreferred)
{
    // The build must put slot_holder in this test program's folder, or the search falls through to
    // PATH.
    wxString found = FindProgramBesideOrOnPath("slot_holder");
    EXPECT_EQ(found, wxFileName(RunningProgramPath()).GetPath() + "/slot_holder");
}

TEST(FileVersion, ProgramsOfTheBuildAnswerTheProjectVersion)
{
    const wxString expected = wxString::Format("%d.%d.%d.%d", PROGRAM_VERSION_MAJOR, PROGRAM_VERSION_MINOR,
                                               PROGRAM_VERSION_PATCH, PROGRAM_VERSION_TWEAK);
    EXPECT_EQ(ProgramVersionString(), expected);
    wxString self = wxFileName(RunningProgramPath()).GetFullName();
    for (const wxString& name : {self, self + ".exe", self + ".EXE", RunningProgramPath(), wxString("slot_holder.exe")}) {
        wxString text;
        // The nines show whether each of the four numbers is written.
        unsigned short numbers[4] = {9, 9, 9, 9};
        ASSERT_TRUE(GetFileVersionString(name, &text, numbers)) << name;
        EXPECT_EQ(text, expected);
        EXPECT_EQ(numbers[0], PROGRAM_VERSION_MAJOR);
        EXPECT_EQ(numbers[1], PROGRAM_VERSION_MINOR);
        EXPECT_EQ(numbers[2], PROGRAM_VERSION_PATCH);
        EXPECT_EQ(numbers[3], PROGRAM_VERSION_TWEAK);
    }
    EXPECT_TRUE(GetFileVersionString(self, nullptr, nullptr));
}

// The outputs start with known values, so a write before the refusal would show. "/bin/sh" stands
// for a program that is not of this build, the first name for one that is missing.
TEST(FileVersion, ForeignOrMissingFilesLeaveTheOutputsAlone)
{
    for (const wxString& name : {wxString("no-such-program.exe"), wxString("/bin/sh"), wxString(""),
                                 wxString("../bin/sh")}) {
        wxString text = "untouched";
        unsigned short numbers[4] = {7, 7, 7, 7};
        EXPECT_FALSE(GetFileVersionString(name, &text, numbers)) << name;
        EXPECT_EQ(text, "untouched");
        EXPECT_EQ(numbers[0], 7);
    }
}

// The match must work for "Impact" and "impact" alike, and a name without a substitute comes back
// unchanged, the empty one included.
TEST(PrivateFonts, ImpactMapsToTheStandInOthersPassThrough)
{
    struct Case {
        const char* asked;
        const char* face;
    };
    const Case cases[] = {{"Impact", "DejaVu Sans Condensed"}, {"impact", "DejaVu Sans Condensed"},
                          {"Arial", "Arial"},                   {"Courier New", "Courier New"},
                          {"Tahoma", "Tahoma"},                 {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(FaceNameFor(c.asked), c.face) << c.asked;
}

TEST(PrivateFonts, RegistersAFontFileAndRefusesAMissingOne)
{
    EXPECT_FALSE(RegisterPrivateFont("/no/such/font.ttf"));
    // The font in the source tree is taken when present, else the one in the system's DejaVu
    // folder; with neither the test fails.
    std::string shipped = std::string(P2K_SOURCE_TREE) + "/quillmarrow/data/fonts/" + kImpactStandInFile;
    std::string system = std::string("/usr/share/fonts/truetype/dejavu/") + kImpactStandInFile;
    EXPECT_TRUE(RegisterPrivateFont(fs::exists(shipped) ? shipped : system));
}

// Gives each test a set of awkward values: the program path holds a blank, a dollar sign and a
// double quote, and one description holds characters XML reserves. XDG_DATA_HOME points below
// temp, so registered files land there.
class FileAssociationsTest : public ::testing::Test {
protected:
    FileAssociationsTest()
    {
        associations = {"quillmarrow",
                        "quillmarrow",
                        "Motorola Skin File - quillmarrow",
                        "/opt/my apps/$x/quill\"marrow",
                        "",
                        {{"ski", "application/x-quillmarrow-skin", "Skin"},
                         {"qmr", "application/x-quillmarrow-package", "Skin <package> & co"},
                         {"qmri", "application/x-quillmarrow-module", "Model module"}}};
    }

    // The order matters: dataHome is built from temp, and dataHomeEnv takes dataHome's address, so
    // each must be constructed before the next.
    TempFolder temp;
    const wxString dataHome = temp.Sub("data");
    ScopedEnv dataHomeEnv{"XDG_DATA_HOME", &dataHome};
    FileAssociations associations;
};

TEST_F(FileAssociationsTest, WritesPackageAndDesktopEntryWhenMissing)
{
    ASSERT_TRUE(RegisterFileAssociations(associations));
    std::string package = ReadText(temp.Sub("data/mime/packages/quillmarrow.xml"));
    std::string entry = ReadText(temp.Sub("data/applications/quillmarrow.desktop"));
    // The closing quote after *.qmr is searched too, as the "*.qmri" pattern would otherwise
    // satisfy the check.
    for (const char* glob : {"*.ski", "*.qmr\"", "*.qmri"})
        EXPECT_NE(package.find(std::string("<glob pattern=\"") + glob), std::string::npos) << glob;
    EXPECT_NE(package.find("Skin &lt;package&gt; &amp; co"), std::string::npos);
    // In the file, the dollar sign and the inner quote each follow two backslashes: the desktop
    // entry's string rules reduce these to one, which then escapes the character inside the quoted
    // argument.
    EXPECT_NE(entry.find("Exec=\"/opt/my apps/\\\\$x/quill\\\\\"marrow\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-quillmarrow-skin;application/x-quillmarrow-package;"
                         "application/x-quillmarrow-module;\n"),
              std::string::npos);
    // rfind from position 0 can match just at the start, so the header must be the first line.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
}

// A percent sign in the path is doubled, while the closing %f stays a field code for the file to
// open.
TEST_F(FileAssociationsTest, PercentInTheProgramPathIsNoFieldCode)
{
    associations.executable = "/opt/100%f/quillmarrow";
    EXPECT_NE(DesktopEntryText(associations).find("Exec=\"/opt/100%%f/quillmarrow\" %f\n"), std::string::npos)
        << DesktopEntryText(associations);
}

TEST_F(FileAssociationsTest, AnInstallationGetsItsFilesWrittenAnew)
{
    const wxString share = temp.Sub("share");
    fs::create_directories(temp.Sub("share/applications"));
    // An existing entry is overwritten here, whereas RegisterFileAssociations keeps one.
    std::ofstream(temp.Sub("share/applications/quillmarrow.desktop")) << "an older entry";
    ASSERT_TRUE(InstallDesktopFiles(associations, share));
    EXPECT_EQ(ReadText(temp.Sub("share/applications/quillmarrow.desktop")), DesktopEntryText(associations));
    EXPECT_EQ(ReadText(temp.Sub("share/mime/packages/quillmarrow.xml")), MimePackageText(associations));

    // A program that opens no files: no file argument, no types, no package.
    FileAssociations manager;
    manager.appId = "drovak";
    manager.programName = "Drovak";
    manager.executable = "/opt/drovak";
    manager.icon = "drovak";
    ASSERT_TRUE(InstallDesktopFiles(manager, share));
    std::string entry = ReadText(temp.Sub("share/applications/drovak.desktop"));
    // Exec ends right after the quoted program, so no %f was added.
    EXPECT_NE(entry.find("Exec=\"/opt/drovak\"\nIcon=drovak\n"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("MimeType"), std::string::npos) << entry;
    EXPECT_FALSE(fs::exists(temp.Sub("share/mime/packages/drovak.xml")));

    std::ofstream(temp.Sub("blocked")) << "a file, not a folder";
    EXPECT_FALSE(InstallDesktopFiles(manager, temp.Sub("blocked")));
}

TEST_F(FileAssociationsTest, ExistingFilesAreLeftAlone)
{
    // Each file is judged by itself: the present entry is kept and the missing package is still
    // written.
    fs::create_directories(temp.Sub("data/applications"));
    std::ofstream(temp.Sub("data/applications/quillmarrow.desktop")) << "mine";
    ASSERT_TRUE(RegisterFileAssociations(associations));
    EXPECT_EQ(ReadText(temp.Sub("data/applications/quillmarrow.desktop")), "mine");
    EXPECT_TRUE(fs::exists(temp.Sub("data/mime/packages/quillmarrow.xml")));
}

TEST_F(FileAssociationsTest, UnwritableDataFolderIsReported)
{
    // XDG_DATA_HOME now names a plain file, so no folder can be made below it.
    std::ofstream(temp.Sub("data")) << "a file, not a folder";
    EXPECT_FALSE(RegisterFileAssociations(associations));
}

TEST(ScriptedDialogs, UnansweredMessagesAnswerAsARefusal)
{
    struct Case {
        long style;
        int answer;
    };
    // With no answer queued, Cancel wins over No where the box offers it, and a box with just OK
    // answers OK.
    const Case cases[] = {
        {wxOK | wxICON_INFORMATION, wxOK},
        {wxYES_NO | wxICON_QUESTION, wxNO},
        {wxYES_NO | wxCANCEL, wxCANCEL},
        {wxOK | wxCANCEL, wxCANCEL},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        EXPECT_EQ(dialogs.Message("text", "caption", c.style, nullptr), c.answer) << c.style;
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogs::Request::MessageBox);
        EXPECT_EQ(dialogs.requests[0].style, c.style);
    }
}

TEST(ScriptedDialogs, QueuedAnswersAreTakenInOrderAndEachRequestIsRecorded)
{
    ScriptedDialogs dialogs;
    dialogs.messageAnswers = {wxYES, wxNO};
    dialogs.fileAnswers = {{"/a", "/b"}};
    dialogs.folderAnswers = {"/f"};
    dialogs.textAnswers = {"typed", ""};

    EXPECT_EQ(dialogs.Message("t1", "c1", wxYES_NO, nullptr), wxYES);
    EXPECT_EQ(dialogs.Message("t2", "c2", wxYES_NO, nullptr), wxNO);
    // The two queued answers are used up, so this one falls back to No.
    EXPECT_EQ(dialogs.Message("t3", "c3", wxYES_NO, nullptr), wxNO);
    EXPECT_EQ(dialogs.ChooseFiles("m", "", "", "*.ski", wxFD_OPEN, nullptr), (std::vector<wxString>{"/a", "/b"}));
    EXPECT_TRUE(dialogs.ChooseFiles("m", "", "", "*.ski", wxFD_OPEN, nullptr).empty());
    EXPECT_EQ(dialogs.ChooseFolder("t", "p", "/start", nullptr), "/f");
    EXPECT_EQ(dialogs.ChooseFolder("t", "p", "/start", nullptr), "");

    wxString value = "before";
    EXPECT_TRUE(dialogs.AskText("m", "c", value, nullptr));
    EXPECT_EQ(value, "typed");
    // An empty answer is Cancel and leaves the value alone; so is no answer.
    EXPECT_FALSE(dialogs.AskText("m", "c", value, nullptr));
    EXPECT_FALSE(dialogs.AskText("m", "c", value, nullptr));
    EXPECT_EQ(value, "typed");

    EXPECT_TRUE(dialogs.messageAnswers.empty());
    EXPECT_TRUE(dialogs.textAnswers.empty());
    // Three message, two file, two folder and three text requests make 10: unanswered ones are
    // recorded too.
    ASSERT_EQ(dialogs.requests.size(), 10u);
    EXPECT_EQ(dialogs.requests[2].caption, "c3");
    EXPECT_EQ(dialogs.requests[3].kind, ScriptedDialogs::Request::Files);
    EXPECT_EQ(dialogs.requests[3].text, "*.ski");
    EXPECT_EQ(dialogs.requests[9].kind, ScriptedDialogs::Request::Text);
}

TEST(ScriptedDialogs, ChoicesAreAnsweredByIndexAndUnansweredOnesCancel)
{
    ScriptedDialogs dialogs;
    dialogs.choiceAnswers = {1};
    // The answer is an index, so 1 means "b"; once the queue is empty the answer is -1, as for
    // Cancel.
    EXPECT_EQ(dialogs.ChooseOne("Which?", "Pick", {"a", "b"}, nullptr), 1);
    EXPECT_EQ(dialogs.ChooseOne("Which?", "Pick", {"a", "b"}, nullptr), -1);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogs::Request::Choice);
    EXPECT_EQ(dialogs.requests[0].caption, "Pick");
    EXPECT_EQ(dialogs.requests[0].text, "Which?");
}

TEST(ScriptedDialogs, ChooseFileTakesTheFirstOfTheChosen)
{
    ScriptedDialogs dialogs;
    dialogs.fileAnswers = {{"/a", "/b"}};
    EXPECT_EQ(dialogs.ChooseFile("m", "", "", "*", wxFD_OPEN | wxFD_MULTIPLE, nullptr), "/a");
    // ChooseFile takes wxFD_MULTIPLE out of the style before it asks, since it returns one path.
    EXPECT_EQ(dialogs.requests[0].style, wxFD_OPEN);
    EXPECT_EQ(dialogs.ChooseFile("m", "", "", "*", wxFD_OPEN, nullptr), "");
}

}  // namespace

TEST(RealDialogs, OpenPatternsMatchAsOnWindows)
{
    struct Case {
        const char* wildcard;
        const char* expected;
    };
    // The cases cover several patterns in one field, upper-case input, an underscore, which has no
    // case, and a wildcard with no description. "*.*" turns into "*" as a pattern but stays in a
    // description, and empty input stays empty.
    const Case cases[] = {
        {"Skin (*.ski)|*.ski", "Skin (*.ski)|*.[sS][kK][iI]"},
        {"Pictures|*.gif;*.JPG|All|*", "Pictures|*.[gG][iI][fF];*.[jJ][pP][gG]|All|*"},
        {"Packages (*.qmr)|*.qmr|Modules|*.qmri", "Packages (*.qmr)|*.[qQ][mM][rR]|Modules|*.[qQ][mM][rR][iI]"},
        {"mma_ucp|mma_ucp", "mma_ucp|[mM][mM][aA]_[uU][cC][pP]"},
        {"*.ski", "*.ski|*.[sS][kK][iI]"},
        {"All files (*.*)|*.*|Menus|mma_ucp*;*.*", "All files (*.*)|*|Menus|[mM][mM][aA]_[uU][cC][pP]*;*"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsLikeWildcard(c.wildcard), c.expected) << c.wildcard;
}
