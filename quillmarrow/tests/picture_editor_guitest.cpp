/*
 * Starts picture editors through StartPictureEditor and checks what reaches them. The editor is a
 * small shell script that writes its arguments to a file beside itself, which WaitForFile awaits
 * because the program runs on its own after the start.
 */
#include "picture_editor.h"

#include "editor_settings.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A stand-in editor that writes each argument it gets on a line of its own.
std::string MakeRecordingEditor(const ScratchFolder& folder, const std::string& name)
{
    const std::string program = folder.File(name);
    // The quoted "$@" keeps each argument whole, so one line in the .args file stands for one
    // argument.
    WriteFileBytes(program, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n");
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

std::string WaitForFile(const std::string& path)
{
    // Waits at most 200 rounds of 10 ms, about two seconds, and returns an empty string if the
    // file never comes.
    for (int i = 0; i < 200 && !fs::exists(path); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    // The shell creates the file before it writes the first line, so a short pause follows its
    // appearance.
    wxMilliSleep(20);
    return fs::exists(path) ? ReadFileBytes(path) : std::string();
}

TEST(PictureEditor, GetsThePictureAsOneArgumentWhateverBlanksTheyHold)
{
    ScratchFolder folder;
    const std::string editor = MakeRecordingEditor(folder, "my editor.sh");
    // A shell would split this name at the blanks and the semicolon and run the part in brackets.
    // Arriving as one unchanged line, it shows that none of that happened.
    const std::string picture = folder.File("two words; $(rm -rf x).gif");
    ASSERT_TRUE(StartPictureEditor(wxString::FromUTF8(editor), wxString::FromUTF8(picture)));
    EXPECT_EQ(WaitForFile(editor + ".args"), picture + "\n");
}

TEST(PictureEditor, AMissingOrNonProgramEditorIsReportedAsNotStarted)
{
    ScratchFolder folder;
    WriteFileBytes(folder.File("notes.txt"), "text");
    EXPECT_FALSE(StartPictureEditor(wxString::FromUTF8(folder.File("no such editor")), "x.gif"));
    EXPECT_FALSE(StartPictureEditor(wxString::FromUTF8(folder.File("notes.txt")), "x.gif"));
    EXPECT_FALSE(StartPictureEditor("no-such-editor-on-path", "x.gif"));

    EXPECT_FALSE(IsPictureEditorProgram(wxString::FromUTF8(folder.File("notes.txt"))));
    EXPECT_FALSE(IsPictureEditorProgram(wxString::FromUTF8(folder.File("no such editor"))));
    EXPECT_TRUE(IsPictureEditorProgram(wxString::FromUTF8(MakeRecordingEditor(folder, "e.sh"))));
}

TEST(PictureEditor, TheWindowsDefaultOpensThePictureWithTheDesktopsProgram)
{
    ScratchFolder folder;
    const std::string opener = MakeRecordingEditor(folder, "xdg-open");
    wxString path;
    wxGetEnv("PATH", &path);
    wxSetEnv("PATH", wxString::FromUTF8(folder.Path()) + ":" + path);
    const bool started = StartPictureEditor(kDefaultPictureEditor, "/tmp/w.gif");
    // PATH belongs to the whole process. It is restored before the assertion, which would leave
    // the test early on failure.
    wxSetEnv("PATH", path);
    ASSERT_TRUE(started);
    EXPECT_EQ(WaitForFile(opener + ".args"), "/tmp/w.gif\n");
}

}  // namespace
