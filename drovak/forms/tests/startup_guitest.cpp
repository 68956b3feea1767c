/*
 * Starts the whole manager, with and without a phone library, and checks the window, the log, the
 * global state and the settings file it leaves. A folder plays the phone: creating or removing the
 * file "connected" in it plugs the phone in or out, and RunUntil keeps events going until the
 * program has noticed. Form1, PhoneConnected, SkinsChanged and ScriptList are globals that outlive
 * a test, so each test has to put back what it relies on. The first group answers message boxes
 * from a script, the last one lets real boxes open and presses their buttons.
 */
#include "drovak_app.h"
#include "folder_utils.h"
#include "main_form.h"
#include "manager_globals.h"
#include "patches_form.h"
#include "script_host.h"
#include "string_form.h"

#include "dialogs_seam.h"
#include "support/real_modal_boxes.h"
#include "support/run_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Reads in binary so that line ends compare byte for byte; a file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        iniPath = GetProgramFolder() + "drovak.ini";
        // Without a settings file each test begins as a first start, with default values.
        fs::remove(iniPath);
        // The variable has to be set before the tests run, since a null pointer cannot be assigned
        // to a string.
        phoneRoot = std::getenv("P2K_PHONE_ROOT");
        fs::remove(phoneRoot + "/connected");
        PhoneConnected = 0;
        SkinsChanged = 0;
        ScriptList.Clear();
    }
    void TearDown() override
    {
        // Form1 is null again once a test has closed the window itself, and then nothing is left
        // to destroy.
        if (Form1) {
            Form1->Destroy();
            wxTheApp->ProcessIdle();
        }
        fs::remove(phoneRoot + "/connected");
    }

    ScopedScriptedDialogs dialogs;
    std::string iniPath;
    std::string phoneRoot;
};

TEST_F(StartUp, WithoutPhoneLibrary)
{
    // No library by this name can be loaded. Start-up reports that once and carries on to "Ready",
    // with the phone buttons disabled.
    TForm1* form = StartManager("no_such_phone_library.dll");
    ASSERT_EQ(form, Form1);
    ASSERT_NE(frmString, nullptr);
    ASSERT_NE(Form3, nullptr);
    // As children of the main form, both are destroyed together with it.
    EXPECT_EQ(frmString->GetParent(), form);
    EXPECT_EQ(Form3->GetParent(), form);
    EXPECT_TRUE(form->IsShown());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].text, "P2KAPI initialization failed.");
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
    form->UpdateEnabledState();
    EXPECT_FALSE(form->BitBtn1->IsEnabled());
    EXPECT_EQ(ScriptList.Count(), 3) << "the example scripts the first start put into the program folder";
    EXPECT_TRUE(form->sm6->IsEnabled()) << "patching on disk needs no phone";

    EXPECT_TRUE(form->Close());
    // Close only schedules the deletion; Form1 becomes null when the idle pass deletes the form.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(Form1, nullptr);
    // The whole file is compared, so the order of sections and keys counts as well. The three
    // script lines match the three scripts counted above.
    EXPECT_EQ(ReadFile(iniPath),
              "\n[Scripts]\n./scripts/wallpaper_in_picture_folder.c = No\n./scripts/softkey_text_white.c = No\n"
              "./scripts/keep_a_copy.c = No\n"
              "\n[Settings]\nAutodetect skins path = Yes\nSkins path = /x/mobile/skins/\n"
              "SkinName = MacMetal (internal)\n");
}

TEST_F(StartUp, WithPhoneLibraryThePhoneConnectsAndGoes)
{
    fs::create_directories(phoneRoot + "/a/mobile/skins");
    TForm1* form = StartManager("p2kapi2.dll");
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");

    // The temporary stream creates an empty file and closes it at the end of the statement; its
    // existence alone is the signal.
    std::ofstream(phoneRoot + "/connected") << "";
    ASSERT_TRUE(RunUntil([] { return PhoneConnected == 1; }));
    form->UpdateEnabledState();
    EXPECT_TRUE(form->BitBtn1->IsEnabled());
    EXPECT_TRUE(form->BitBtn8->IsEnabled());

    // Stands for a skin changed during the connection. Unplugging must drop the mark, or closing
    // below would ask about a restart.
    SkinsChanged = 1;
    fs::remove(phoneRoot + "/connected");
    ASSERT_TRUE(RunUntil([] { return PhoneConnected == 0; }));
    EXPECT_EQ(SkinsChanged, 0);
    form->UpdateEnabledState();
    EXPECT_FALSE(form->BitBtn1->IsEnabled());

    EXPECT_TRUE(form->Close()) << "no restart question after the phone went away";
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_NE(ReadFile(iniPath).find("SkinName = MacMetal (internal)\n"), std::string::npos);
}

// The first refresh may end before the start-up's last line or after it;
// either way a phone that was not read is what the window ends with, in red,
// as after a reconnect.
TEST_F(StartUp, ARefreshThatCouldNotCountTheFilesEndsTheStartUpInRed)
{
    static const char missed[] = "Not read from the phone, so nothing is listed: the file list";
    fs::create_directories(phoneRoot + "/a/mobile/skins");
    std::ofstream(phoneRoot + "/connected") << "";
    for (bool refreshFirst : {true, false}) {
        SCOPED_TRACE(refreshFirst ? "refresh before the form shows" : "refresh whenever it comes");
        // Set before the form is made, so that the very first refresh meets the failing count.
        setenv("P2K_PHONE_FAIL", "File_CountEx:1", 1);
        TForm1* form;
        if (refreshFirst) {
            // Building the form directly, without StartManager, lets the refresh finish before
            // Show, which fixes the order that is otherwise up to timing.
            form = new TForm1("p2kapi2.dll");
            ASSERT_TRUE(RunUntil([form] {
                return !form->Api()->Busy() && form->LogLines().Entries().back().text == std::string(missed);
            }));
            form->Show();
        } else {
            form = StartManager("p2kapi2.dll");
            // Both conditions are needed: the connection is already marked while the refresh it
            // started may still be running.
            ASSERT_TRUE(RunUntil([form] { return PhoneConnected == 1 && !form->Api()->Busy(); }));
        }
        unsetenv("P2K_PHONE_FAIL");
        const LogDocument::Entry last = form->LogLines().Entries().back();
        EXPECT_EQ(last.text, missed);
        EXPECT_EQ(last.colour, LogRed);
        EXPECT_EQ(form->sb->GetStatusText().ToStdString(), missed);
        form->Destroy();
        wxTheApp->ProcessIdle();
        // The next round waits for this to become 1, and a value left over from this round would
        // end that wait at once.
        PhoneConnected = 0;
    }
}

// A connect reported twice, as by a watcher a later start of the library
// replaced, reads the phone once: the first reading's red line stays.
TEST_F(StartUp, AConnectReportedTwiceReadsThePhoneOnce)
{
    static const char missed[] = "Not read from the phone, so nothing is listed: the file list";
    fs::create_directories(phoneRoot + "/a/mobile/skins");
    std::ofstream(phoneRoot + "/connected") << "";
    setenv("P2K_PHONE_FAIL", "File_CountEx:1", 1);
    TForm1* form = StartManager("p2kapi2.dll");
    unsetenv("P2K_PHONE_FAIL");
    ASSERT_TRUE(RunUntil([form] { return PhoneConnected == 1 && !form->Api()->Busy(); }));
    const size_t lines = form->LogLines().Entries().size();

    // The report comes from another thread, as a watcher's would. Joining it first makes sure that
    // whatever it queued is there before the wait for an empty queue begins.
    std::thread([] { PhoneConnectCallback(1); }).join();
    ASSERT_TRUE(RunUntil([] { return !wxTheApp->HasPendingEvents(); }));
    // A second reading would have added lines to the log.
    EXPECT_EQ(form->LogLines().Entries().size(), lines);
    EXPECT_EQ(form->LogLines().Entries().back().text, missed);
}

// Asks the main form to close every millisecond, wherever start-up is.
class CloseEveryMillisecond : public wxTimer {
public:
    CloseEveryMillisecond() { Start(1); }
    void Notify() override
    {
        // Counts every tick, also those where there is no form to close.
        ++tries;
        if (Form1)
            Form1->Close();
    }
    int tries = 0;
};

TEST(StartUpWithRealBoxes, ClosingDuringStartUpWaitsForItsEnd)
{
    std::string ini = GetProgramFolder() + "drovak.ini";
    fs::remove(ini);
    // A large settings file makes start-up long.
    {
        // The inner block closes the stream, so all 3000 entries are on disk before start-up reads
        // them.
        std::ofstream out(ini);
        out << "[Settings]\nSkinName = Big\n[Scripts]\n";
        for (int i = 0; i < 3000; ++i)
            out << "./scripts/none" << i << ".c = No\n";
    }
    SkinsChanged = 0;
    RealModalBoxes boxes;
    // The answer is lined up beforehand, because StartManager does not return while the error box
    // is open.
    boxes.Press(wxID_OK);
    CloseEveryMillisecond closer;
    TForm1* form = StartManager("no_such_phone_library.dll");
    ASSERT_NE(form, nullptr);
    // The form is gone after this, so only Form1 is looked at and the local pointer is never
    // followed.
    ASSERT_TRUE(RunUntil([] { return Form1 == nullptr; })) << "the close went through once start-up ended";
    closer.Stop();
    EXPECT_GT(closer.tries, 0);
    ASSERT_EQ(boxes.shown.size(), 1u) << "the real error box showed and was answered";
    EXPECT_EQ(boxes.shown[0].message, "P2KAPI initialization failed.");
    EXPECT_EQ(boxes.shown[0].title, "Error");
    std::string written = ReadFile(ini);
    // "Big" came from the file, while the autodetect line was not in it. Finding both shows that
    // the settings were read before the close wrote them back.
    EXPECT_NE(written.find("SkinName = Big\n"), std::string::npos);
    EXPECT_NE(written.find("Autodetect skins path = Yes\n"), std::string::npos);
    fs::remove(ini);
}

TEST(StartUpWithRealBoxes, ClosingWhileTheRestartQuestionShows)
{
    std::string ini = GetProgramFolder() + "drovak.ini";
    fs::remove(ini);
    RealModalBoxes boxes;
    boxes.Press(wxID_OK);
    TForm1* form = StartManager("no_such_phone_library.dll");
    // Set only after start-up, so that the close now has a reason to ask about a restart.
    SkinsChanged = 1;
    boxes.Press(wxID_NO);
    // A second close arrives while the question is up; the answer closes.
    CloseEveryMillisecond closer;
    ASSERT_TRUE(RunUntil([] { return Form1 == nullptr; }));
    closer.Stop();
    // One error box and one question: the closes that kept arriving did not open a second
    // question.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].message, "Some skins were changed.\nReboot phone?");
    EXPECT_EQ(boxes.shown[1].title, "Quit");
    EXPECT_NE(form, nullptr);
    EXPECT_TRUE(fs::exists(ini));
    // These tests have no fixture to reset the globals, so the mark is cleared here for whatever
    // runs next.
    SkinsChanged = 0;
}

TEST(StartUpWithRealBoxes, AnEngineOfAnotherVersionIsReportedOnce)
{
    RealModalBoxes boxes;
    boxes.Press(wxID_OK);
    TForm1* form = StartManager("no_such_phone_library.dll");
    ASSERT_EQ(boxes.shown.size(), 1u);
    int compiled = ScriptList.Count();
    boxes.Press(wxID_OK);
    LoadScripts(form, "foreign_engine.dll");
    ASSERT_EQ(boxes.shown.size(), 2u);
    // The text names Gossamine.dll although another file was asked for.
    EXPECT_EQ(boxes.shown[1].message, "Can't load Gossamine.dll");
    EXPECT_EQ(boxes.shown[1].title, "Error");
    EXPECT_EQ(ScriptList.Count(), compiled) << "the manager runs on with the scripts it has";
    // Destroying the form directly skips the closing steps, and with them any question.
    form->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
