/*
 * Drives the install, patch and load handlers of the main form against a simulated phone and
 * checks what they leave: phone files, disk files, log, skin list and SkinsChanged. A test first
 * lays out the disk, the phone, the script and any P2K_PHONE_ variables, then calls Start, which
 * compiles the script and connects, so a script or a variable changed later is not picked up by
 * itself. File answers are queued before Click, because the handler asks its questions while Click
 * runs. A parameterised test repeats the install under transfer faults, and the last tests answer
 * real boxes instead of scripted ones.
 */
#include "skin_install_fixture.h"

#include "support/real_modal_boxes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The straight install, from the list of patches to the last log line. Archives go by the start of
// their name: Blue.dat and BlueSky.dat belong to Blue, Other.dat does not.
TEST_F(SkinInstallScripted, InstallPutsTheSkinItsArchivesAndWallpaperOnThePhone)
{
    BlueOnDisk();
    Start();
    dialogs.fileAnswers.push_back({wxString(local + "Blue.ski")});
    Click(&TForm1::BitBtn1Click);
    EXPECT_EQ(patches.shown, 1);
    // Start sets the flag to 0 and the hook only checks the box in the list, so a 1 here can only
    // come from the command taking over the checks.
    EXPECT_EQ(ScriptList.Item(0)->enabled, 1) << "the checks became the enabled flags";
    // The wallpaper line names C:\pics\Sunset.GIF. Its folder is dropped, the name goes to small
    // letters and the phone's picture folder is put in front; the picture itself is found on disk
    // as Sunset.gif, beside the skin.
    EXPECT_EQ(phone.Get("c/mobile/skins/Blue/Blue.ski"), Installed("/c/mobile/picture/sunset.gif"));
    EXPECT_EQ(phone.Get("c/mobile/skins/Blue/Blue.dat"), std::string(3000, 'd'));
    EXPECT_EQ(phone.Get("c/mobile/skins/Blue/BlueSky.dat"), std::string(100, 's'));
    EXPECT_FALSE(phone.Exists("c/mobile/skins/Blue/Other.dat"));
    EXPECT_EQ(phone.Get("c/mobile/picture/sunset.gif"), "GIF89a picture");
    EXPECT_EQ(SkinRows(), std::vector<std::string>{"Blue"});
    EXPECT_EQ(SkinsChanged, 1);
    // The count of 2 covers the archives alone; the skin file and the wallpaper are not part of
    // it.
    EXPECT_TRUE(Logged("Write 1 of 2 : /c/mobile/skins/Blue/Blue.dat -  0%"));
    EXPECT_TRUE(Logged("Write 2 of 2 : /c/mobile/skins/Blue/BlueSky.dat - 100%"));
    // A prefix left behind would show up in the progress lines of later transfers.
    EXPECT_EQ(form->Api()->ProgressPrefix(), "");
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
    EXPECT_STREQ(CurrentSkinName, "Blue");
}

TEST_F(SkinInstallScripted, InstallOverAnInstalledSkinRemovesItsOldFilesFirst)
{
    BlueOnDisk();
    phone.MakeFolder("c/mobile/skins/Blue");
    // The new text is about 2,500 bytes. Written over these 20,000 without removing or cutting the
    // file, it would leave a long tail of 'o'.
    phone.Put("c/mobile/skins/Blue/Blue.ski", std::string(20000, 'o'));
    phone.Put("c/mobile/skins/Blue/old.gif", "old");
    Start();
    dialogs.fileAnswers.push_back({wxString(local + "Blue.ski")});
    Click(&TForm1::BitBtn1Click);
    EXPECT_FALSE(phone.Exists("c/mobile/skins/Blue/old.gif"));
    EXPECT_EQ(phone.Get("c/mobile/skins/Blue/Blue.ski"), Installed("/c/mobile/picture/sunset.gif"))
        << "nothing of the longer old file is left";
}

// Checks the free space limit to the byte: one byte short is refused with a box, the exact amount
// is enough.
TEST_F(SkinInstallScripted, InstallNeedsTheSkinsSizeAnd30KBFree)
{
    BlueOnDisk();
    // Skin file and both archives, without the wallpaper: 2741 + 3000 + 100 = 5841 bytes. With the
    // 30000 in reserve, a quota of 35840 is refused and 35841 accepted.
    long long needed = (long long)(fs::file_size(local + "Blue.ski") + 3000 + 100);
    // The refused quota has to come first. Both rounds share one phone, and a finished install
    // would already have made the Blue folder and used up part of the quota.
    for (long long quota : {needed + 30000 - 1, needed + 30000}) {
        SCOPED_TRACE(quota);
        setenv("P2K_PHONE_QUOTA", std::to_string(quota).c_str(), 1);
        // Requests are counted per round: the file question is number 0, the error box number 1.
        dialogs.requests.clear();
        Start();
        dialogs.fileAnswers.push_back({wxString(local + "Blue.ski")});
        Click(&TForm1::BitBtn1Click);
        bool enough = quota == needed + 30000;
        EXPECT_EQ(phone.Exists("c/mobile/skins/Blue"), enough);
        if (!enough) {
            // The phone holds only empty folders at this point, so the space available equals the
            // quota.
            std::string text = "No free space. Available: " + std::to_string(quota) +
                               ", needed: " + std::to_string(needed) + " (30KB reserved)";
            ASSERT_EQ(dialogs.requests.size(), 2u);
            EXPECT_EQ(dialogs.requests[1].text, text);
            EXPECT_EQ(dialogs.requests[1].caption, "Error");
            EXPECT_TRUE(LoggedRed(text));
            EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
        }
        // Start makes a new form each round, so this one goes first. The pointer is cleared
        // because TearDown destroys whatever form it still finds there.
        form->Destroy();
        wxTheApp->ProcessIdle();
        form = nullptr;
    }
}

TEST_F(SkinInstallScripted, CancellingTheListChangesNothing)
{
    BlueOnDisk();
    Start();
    // The hook still checks every script but closes the list without OK, so the checks must not
    // reach the flags. No file answer is queued, as no question should come.
    patches.confirm = false;
    Click(&TForm1::BitBtn1Click);
    EXPECT_TRUE(dialogs.requests.empty()) << "no file question after the list was closed";
    EXPECT_EQ(ScriptList.Item(0)->enabled, 0) << "the flags stay";
    EXPECT_FALSE(phone.Exists("c/mobile/skins/Blue"));
}

TEST_F(SkinInstallScripted, PatchInPhoneRewritesTheSkinFileExactly)
{
    phone.MakeFolder("c/mobile/skins/Red");
    // Lines count from 0, so RemoveLineByNum(1) takes out the long line of 'x' and leaves "1 head"
    // and "keep", to which "patched" is added.
    phone.Put("c/mobile/skins/Red/Red.ski", "1 head\r\n" + std::string(3000, 'x') + "\r\nkeep\r\n");
    phone.MakeFolder("c/mobile/skins/Odd");
    // The patch looks for a file named after its folder, Odd.ski, which is not there.
    phone.Put("c/mobile/skins/Odd/Other.ski", "untouched");
    // Replaces the script SetUp wrote. It must be on disk before Start, which compiles it.
    WriteFile(program + "scripts/mark.c", "void PatchSKI() { RemoveLineByNum(1); AddLine(\"patched\"); }\n");
    Start();
    SelectSkin("Red");
    // Adds to the selection rather than moving it: SelectSkin only sets the state of its own row,
    // so the command gets both skins.
    SelectSkin("Odd");
    Click(&TForm1::sm5Click);
    EXPECT_EQ(phone.Get("c/mobile/skins/Red/Red.ski"), "1 head\nkeep\npatched\n")
        << "the shorter text leaves nothing of the old file";
    EXPECT_EQ(phone.Get("c/mobile/skins/Odd/Other.ski"), "untouched") << "a folder without its skin file is skipped";
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
    EXPECT_EQ(SkinsChanged, 1);
}

TEST_F(SkinInstallScripted, PatchOnDiskKeepsABackupAndReplacesTheFileWhole)
{
    std::string skin = local + "Green.ski";
    // The backup must keep these bytes exactly, while the patched file gets LF line ends and loses
    // the tab, which counts as a line break like the other bytes up to 13.
    WriteFile(skin, "a 1\r\n\tb 2\r\n");
    // Longer than the skin, so a backup written over it without cutting would show its old tail.
    WriteFile(skin + ".backup", "an older backup, much longer than the skin file");
    Start();
    dialogs.fileAnswers.push_back({wxString(skin)});
    Click(&TForm1::sm6Click);
    EXPECT_EQ(ReadFile(skin + ".backup"), "a 1\r\n\tb 2\r\n");
    EXPECT_EQ(ReadFile(skin), "a 1\nb 2\npatched\n");
    EXPECT_FALSE(fs::exists(skin + ".drovak-new"));
    EXPECT_STREQ(CurrentSkinName, "Green");

    // A folder or a FIFO where the backup should go: no backup, so the skin
    // stays; the FIFO is neither opened (no hang) nor replaced.
    for (bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        // Clears what the round before left under this name: first the regular backup file, then
        // the folder.
        fs::remove_all(skin + ".backup");
        if (fifo)
            ASSERT_EQ(mkfifo((skin + ".backup").c_str(), 0600), 0);
        else
            fs::create_directories(skin + ".backup");
        dialogs.fileAnswers.push_back({wxString(skin)});
        Click(&TForm1::sm6Click);
        // The skin was patched once above. A second "patched" line would mean it was written
        // although no backup could be made.
        EXPECT_EQ(ReadFile(skin), "a 1\nb 2\npatched\n");
        EXPECT_TRUE(LoggedRed("Cannot write " + skin + ".backup (it is not a regular file); it is left as it was"));
        // In the FIFO round it must still be a FIFO, not a regular file put in its place.
        EXPECT_EQ(fs::is_fifo(skin + ".backup"), fifo);
    }
}

// A softkey fix whose loop never ends (the line it looks for is never
// replaced): the engine ends the script, the log says so in red, the run
// goes on and the manager stays ready for the next command.
TEST_F(SkinInstallScripted, AScriptThatLoopsForeverIsEndedAndTheManagerGoesOn)
{
    std::string skin = local + "Green.ski";
    WriteFile(skin, "0 120 3\r\n4 1 1 1 0\r\n");
    WriteFile(program + "scripts/mark.c", "void GetDescription(char d[]) { strcpy(d, \"Softkeys\"); }\n"
                                          "void PatchSKI()\n"
                                          "{\n"
                                          "    int n;\n"
                                          "    n = GetLineNum(\"0 120 \");\n"
                                          "    while (n >= 0) {\n"
                                          "        ReplaceLineByNum(n + 1, \"4 255 255 255 0\");\n"
                                          "        n = GetLineNum(\"0 120 \");\n"
                                          "    }\n"
                                          "    AddLine(\"never\");\n"
                                          "}\n");
    Start();
    dialogs.fileAnswers.push_back({wxString(skin)});
    Click(&TForm1::sm6Click);
    EXPECT_TRUE(LoggedRed("Runtime error: run too long (endless loop?), the call ends with 0"));
    EXPECT_EQ(ReadFile(skin), "0 120 3\n4 255 255 255 0\n") << "what the script did before it was ended";
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");

    // No line begins with "0 120 " here, so the loop is skipped and AddLine runs. This shows that
    // the ended run left nothing behind that stops the script.
    WriteFile(skin, "1 header\r\n");
    dialogs.fileAnswers.push_back({wxString(skin)});
    Click(&TForm1::sm6Click);
    EXPECT_EQ(ReadFile(skin), "1 header\nnever\n") << "the next run of the same script works";
}

// Load only writes the one skin file into a folder already on the phone. Without that folder it
// refuses with a box; archives and wallpaper are not sent.
TEST_F(SkinInstallScripted, LoadOnlyReplacesTheSkinFileOfAnInstalledSkin)
{
    phone.MakeFolder("c/mobile/skins/Blue");
    // Longer than the new text, so anything left of the old file would show.
    phone.Put("c/mobile/skins/Blue/Blue.ski", std::string(5000, 'o'));
    phone.Put("c/mobile/skins/Blue/Blue.dat", "dat");
    WriteFile(local + "Blue.ski", SkinText("sunset.gif"));
    WriteFile(local + "Sunset.gif", "not copied");
    WriteFile(local + "Gone.ski", "1 x\n");
    Start();
    dialogs.fileAnswers.push_back({wxString(local + "Gone.ski")});
    Click(&TForm1::sm7Click);
    // The file question comes first and the refusal second, so the skin's folder is looked for
    // only once a file is chosen.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].text, "Skin 'Gone' is not installed.");

    dialogs.fileAnswers.push_back({wxString(local + "Blue.ski")});
    Click(&TForm1::sm7Click);
    EXPECT_EQ(phone.Get("c/mobile/skins/Blue/Blue.ski"), Installed("/c/mobile/picture/sunset.gif"));
    EXPECT_EQ(phone.Get("c/mobile/skins/Blue/Blue.dat"), "dat");
    EXPECT_FALSE(phone.Exists("c/mobile/picture/sunset.gif")) << "only the skin file goes";
    EXPECT_EQ(SkinsChanged, 1);
}

// Local names are the file system's (UTF-8 here); phone names and the texts
// in a skin file are Windows-1251, as the phone view shows them.
TEST_F(SkinInstallScripted, ASkinNamedInCyrillicIsInstalledAndLoadedUnderItsPhoneName)
{
    const std::string skinLocal = "\xd0\xa1\xd0\xb8\xd0\xbd\xd0\xb8\xd0\xb9";  // Синий
    // The same five letters, one byte each here and two bytes each in skinLocal.
    const std::string skinPhone = "\xd1\xe8\xed\xe8\xe9";
    const std::string skyLocal = "\xd0\x9d\xd0\xb5\xd0\xb1\xd0\xbe.gif";  // Небо.gif
    const std::string skyPhone = "\xcd\xe5\xe1\xee.gif";
    // The skin names its wallpaper in phone bytes while the picture lies on disk under its UTF-8
    // name, so the install has to convert the name to find it.
    WriteFile(local + skinLocal + ".ski", SkinText(skyPhone));
    WriteFile(local + skinLocal + "1.dat", "archive");
    WriteFile(local + skyLocal, "GIF89a sky");
    Start();
    // Converted as a file name, not as ordinary text, so the path leads back to the same bytes on
    // disk.
    const wxString chosen((local + skinLocal + ".ski").c_str(), *wxConvFileName);
    dialogs.fileAnswers.push_back({chosen});
    Click(&TForm1::BitBtn1Click);
    const std::string folder = "c/mobile/skins/" + skinPhone + "/";
    // The capital letter of the wallpaper's name (\xcd) stays, unlike the Latin capitals of
    // Sunset.GIF in the first test.
    EXPECT_EQ(phone.Get(folder + skinPhone + ".ski"), Installed("/c/mobile/picture/" + skyPhone));
    EXPECT_EQ(phone.Get(folder + skinPhone + "1.dat"), "archive");
    EXPECT_EQ(phone.Get("c/mobile/picture/" + skyPhone), "GIF89a sky");
    ASSERT_EQ(form->lv2->GetItemCount(), 1);
    EXPECT_EQ(form->lv2->GetItemText(0), wxString::FromUTF8(skinLocal.c_str()));
    EXPECT_STREQ(CurrentSkinName, skinPhone.c_str());

    phone.Put(folder + skinPhone + ".ski", "old");
    dialogs.fileAnswers.push_back({chosen});
    Click(&TForm1::sm7Click);
    EXPECT_EQ(phone.Get(folder + skinPhone + ".ski"), Installed("/c/mobile/picture/" + skyPhone));
    // Both are file questions, one for each command.
    EXPECT_EQ(dialogs.requests.size(), 2u) << "no \"is not installed\" box";
}

// Names the phone cannot store are refused before it is written: it keeps
// names in Windows-1251, so skins named 日本 and 中国 would both become the
// folder "??", the second replacing the first without a word; and it takes
// '?' and '*' as patterns.
TEST_F(SkinInstallScripted, SkinNamesThePhoneCannotStoreAreRefused)
{
    const std::string japan = "\xe6\x97\xa5\xe6\x9c\xac";  // 日本
    const std::string china = "\xe4\xb8\xad\xe5\x9b\xbd";  // 中国
    WriteFile(local + japan + ".ski", SkinText("sky.gif"));
    WriteFile(local + "Blue.ski", SkinText("sky.gif"));
    WriteFile(local + "Blue" + china + ".dat", "archive");
    WriteFile(local + "P?nk.ski", SkinText("sky.gif"));
    WriteFile(local + "Red.ski", SkinText("sky.gif"));
    WriteFile(local + "Red*.dat", "archive");
    WriteFile(local + "Green.ski", SkinText("s?y.gif"));
    WriteFile(local + "s?y.gif", "wallpaper");
    // Blue is already installed, so an install refused only because of its archive must leave this
    // older copy alone.
    phone.MakeFolder("c/mobile/skins/Blue");
    phone.Put("c/mobile/skins/Blue/Blue.ski", "installed");
    Start();
    // Taken after Start, so that only what the commands do can make a difference.
    const auto before = phone.Tree();
    const std::string outside = "The phone cannot store these names: they hold characters outside Windows-1251";
    const std::string pattern = "The phone cannot store these names: they hold '?' or '*'";
    struct Case {
        const char* command;
        void (TForm1::*handler)(wxCommandEvent&);
        std::string skin;     // UTF-8, as the skin's file is named
        std::string refused;  // UTF-8, the name the box ends with
        std::string box;      // how the box begins
    };
    // The refused name may be the skin's own, an archive's or the wallpaper's; one bad name stops
    // the whole command. For a pattern in the skin's name the box gives the name without ".ski".
    const Case cases[] = {
        {"install", &TForm1::BitBtn1Click, japan, japan + ".ski", outside},
        {"install with an archive", &TForm1::BitBtn1Click, "Blue", "Blue" + china + ".dat", outside},
        {"load only", &TForm1::sm7Click, japan, japan + ".ski", outside},
        {"install of a pattern", &TForm1::BitBtn1Click, "P?nk", "P?nk", pattern},
        {"install with a pattern archive", &TForm1::BitBtn1Click, "Red", "Red*.dat", pattern},
        {"install with a pattern wallpaper", &TForm1::BitBtn1Click, "Green", "s?y.gif", pattern},
        {"load only of a pattern", &TForm1::sm7Click, "P?nk", "P?nk", pattern},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        dialogs.requests.clear();
        // Start and the cases before have made calls of their own; the search below must see only
        // this command's.
        phone.ClearJournal();
        dialogs.fileAnswers.push_back({wxString((local + c.skin + ".ski").c_str(), *wxConvFileName)});
        Click(c.handler);
        ASSERT_EQ(dialogs.requests.size(), 2u) << "the file question and one box";
        const wxString& box = dialogs.requests[1].text;
        EXPECT_EQ(dialogs.requests[1].caption, "Error");
        EXPECT_TRUE(box.StartsWith(c.box)) << box;
        EXPECT_TRUE(box.EndsWith("\n" + wxString::FromUTF8(c.refused.c_str()))) << box;
        // An unchanged tree alone could also mean files written and then put back. The journal
        // shows that no changing call was made at all.
        for (const char* change : {"File_Create", "File_Delete", "File_Write"})
            EXPECT_EQ(phone.JournalText().find(change), std::string::npos) << phone.JournalText();
        EXPECT_EQ(phone.Tree(), before);
        EXPECT_EQ(SkinRows(), std::vector<std::string>{"Blue"});
        EXPECT_EQ(SkinsChanged, 0);
    }
    EXPECT_TRUE(LoggedRed("Name outside Windows-1251, not written to the phone: ??.ski"));
    EXPECT_TRUE(LoggedRed("Name with '?' or '*', not written to the phone: s?y.gif"));
}

TEST_F(SkinInstallScripted, SkinFilesThatAreNoSkinsChangeNothing)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* red;
    };
    // All these bytes are between 0 and 13 and so end lines, which leaves no line with text. The
    // length 4 is given because a plain literal would stop at its first zero.
    const Case cases[] = {
        {"Empty", "", "holds no lines"},
        {"Breaks", "\r\r\r", "holds no lines"},
        {"Zeros", std::string("\0\0\x01\x0d", 4), "holds no lines"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = local + c.name + ".ski";
        WriteFile(path, c.bytes);
        dialogs.fileAnswers.push_back({wxString(path)});
        Click(&TForm1::BitBtn1Click);
        EXPECT_TRUE(LoggedRed(path + " " + c.red));
        EXPECT_FALSE(phone.Exists(std::string("c/mobile/skins/") + c.name));
    }
    // Lines longer than a line holds are cut, and it says how many.
    const std::string longLine(4 * 1024 * 1024, 'L');
    // The rest of a long line is dropped, not carried over into a next line: 4 MB of 'L' become
    // one line of 2047.
    const std::string cut(2047, 'L');
    struct LongCase {
        std::string text;
        const char* red;
        std::string patched;
    };
    // The second text ends without a line break, and its last line is still cut, counted and
    // written with one.
    const LongCase longCases[] = {
        {longLine + "\nshort\n", "1 line of %s was longer than 2047 bytes and is cut", cut + "\nshort\npatched\n"},
        {longLine + "\n" + longLine + "\n" + longLine, "3 lines of %s were longer than 2047 bytes and are cut",
         cut + "\n" + cut + "\n" + cut + "\npatched\n"},
    };
    std::string path = local + "Long.ski";
    for (const LongCase& c : longCases) {
        SCOPED_TRACE(c.red);
        WriteFile(path, c.text);
        dialogs.fileAnswers.push_back({wxString(path)});
        Click(&TForm1::sm6Click);
        EXPECT_TRUE(LoggedRed(wxString::Format(c.red, path).ToStdString()));
        EXPECT_EQ(ReadFile(path), c.patched);
    }
}

// Bytes 0 to 13 end a line and are dropped, NUL among them: a skin file
// holding zeros is split there, not refused.
TEST_F(SkinInstallScripted, ZeroBytesEndLinesLikeTheOtherControlBytes)
{
    // An octal escape takes at most three digits, so "\0002" is a zero byte followed by the
    // character 2. The last "\0" is part of the data; sizeof - 1 leaves out only the literal's own
    // terminator.
    const char text[] = "1 head\0\0002 200 7\x01\r\n4 100 1 2 3 0\0";
    WriteFile(local + "Zero.ski", std::string(text, sizeof text - 1));
    Start();
    dialogs.fileAnswers.push_back({wxString(local + "Zero.ski")});
    Click(&TForm1::BitBtn1Click);
    EXPECT_EQ(phone.Get("c/mobile/skins/Zero/Zero.ski"), "1 head\n2 200 7\n4 100 1 2 3 0\npatched\n");
}

// A skin of 300,000 lines is far from what patching may hold in memory.
TEST_F(SkinInstallScripted, ASkinOfManyLinesIsPatched)
{
    std::string text;
    for (int i = 0; i < 300000; ++i)
        text += "2 " + std::to_string(i) + " 0\r\n";
    WriteFile(local + "Many.ski", text);
    Start();
    dialogs.fileAnswers.push_back({wxString(local + "Many.ski")});
    Click(&TForm1::sm6Click);
    std::string expected;
    for (int i = 0; i < 300000; ++i)
        expected += "2 " + std::to_string(i) + " 0\n";
    EXPECT_EQ(ReadFile(local + "Many.ski"), expected + "patched\n");
    // The backup keeps the CR LF line ends the patched file has lost.
    EXPECT_EQ(ReadFile(local + "Many.ski.backup"), text);
}

// One fault and what it should lead to. The rule goes into P2K_PHONE_FAIL, halfWritten is the
// phone path the log must name, and disconnects tells whether the phone is lost with the call.
struct FaultCase {
    const char* name;
    const char* rule;
    const char* halfWritten;
    bool disconnects;
};

class SkinInstallFaults : public SkinInstallScripted, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SkinInstallFaults, AFailedTransferLeavesThePhoneAsItWasAndSaysSo)
{
    const FaultCase& c = GetParam();
    BlueOnDisk();
    // Set before Start, because the library takes its faults when the form connects.
    setenv("P2K_PHONE_FAIL", c.rule, 1);
    Start();
    dialogs.fileAnswers.push_back({wxString(local + "Blue.ski")});
    Click(&TForm1::BitBtn1Click);
    EXPECT_TRUE(LoggedRed(std::string(c.halfWritten) + " is not on the phone whole"));
    EXPECT_TRUE(LoggedRed("p2kapi.FileWrite: failed"));
    // A copy, not a reference: the status bar is compared with it again after more events have run
    // and the log may have grown.
    const LogDocument::Entry last = form->LogLines().Entries().back();
    EXPECT_EQ(last.colour, LogRed) << "the log ends with the failure";
    EXPECT_EQ(form->sb->GetStatusText(), wxString(last.text)) << "and so does the status bar";
    EXPECT_EQ(form->sb->GetForegroundColour(), *wxRED);
    // A phone still connected is put right within the command. A lost one can't be reached, so its
    // files wait for the next connect, and the last message says which of the two it is.
    if (c.disconnects) {
        EXPECT_EQ(last.text, "Install of Blue failed; the phone's files are put back when it is connected again");
        EXPECT_EQ(PhoneConnected, 0);
        EXPECT_EQ(form->lv2->GetItemCount(), 0);
        // The monitor's own word of the phone gone comes later: the view
        // shows it already, and the status bar keeps the failure.
        int looks = 0;
        // Nothing is waited for: the condition only counts, so that events are handled for some 30
        // looks and a late disconnect notice has its chance to overwrite the status.
        RunUntil([&] { return ++looks > 30; });
        EXPECT_EQ(form->sb->GetStatusText(), wxString(last.text));
        // Connected again, the phone gets back what it held.
        phone.Connect();
        // The rule goes before InitMonitor sets the library up again; otherwise the second write
        // after the reconnect could lose the phone once more.
        unsetenv("P2K_PHONE_FAIL");
        form->Api()->InitMonitor(PhoneConnectCallback);
        ASSERT_TRUE(RunUntil([] { return PhoneConnected == 1; }));
        // Being connected is not enough: the files are put back by the refresh that follows, so
        // this waits for it to end.
        ASSERT_TRUE(RunUntil([this] { return !form->Api()->Busy(); }));
        EXPECT_TRUE(LoggedRed("Putting back the phone files an unfinished change left"));
    } else {
        EXPECT_EQ(last.text, "Install of Blue failed; the phone's files are as they were");
    }
    EXPECT_FALSE(phone.Exists("c/mobile/skins/Blue")) << "nothing of the install is left";
    EXPECT_TRUE(SkinRows().empty()) << "and the list shows none";
    // The journal must be gone once the phone is put right, or a later connect would find an
    // unfinished change again.
    EXPECT_FALSE(fs::exists(program + "drovak.journal"));
}

// The second write falls inside Blue.ski, which takes several chunks, so the file is left in part.
// The case's name becomes part of the test's name and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Faults, SkinInstallFaults,
                         ::testing::Values(FaultCase{"FailingWrite", "File_Write:2", "/c/mobile/skins/Blue/Blue.ski", false},
                                           FaultCase{"Disconnect", "File_Write:2:disconnect",
                                                     "/c/mobile/skins/Blue/Blue.ski", true}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(SkinInstallScripted, APatchTheFullPhoneCannotHoldLeavesTheSkinFileAsItWas)
{
    phone.MakeFolder("c/mobile/skins/Red");
    phone.Put("c/mobile/skins/Red/Red.ski", "a\n");
    // Adds one line of 1999 bytes, short enough not to be cut at 2047.
    WriteFile(program + "scripts/mark.c", "char big[2000];\n"
                                          "void PatchSKI() { memset(big, 66, 1999); AddLine(big); }\n");
    // The old file of 2 bytes fits, the patched one of 2002 does not. The lack of space must be
    // found before the old file is given up.
    setenv("P2K_PHONE_QUOTA", "1000", 1);
    Start();
    SelectSkin("Red");
    Click(&TForm1::sm5Click);
    EXPECT_EQ(phone.Get("c/mobile/skins/Red/Red.ski"), "a\n");
    EXPECT_TRUE(LoggedRed("No free space for the patched /c/mobile/skins/Red/Red.ski; it is left as it was"));
}

TEST_F(SkinInstallScripted, AFailedReadInThePhoneLeavesTheSkinFileAsItWas)
{
    phone.MakeFolder("c/mobile/skins/Red");
    // Takes more than one read, so the second can fail when part of the text is already there.
    // Patching that part and writing it back would cut the skin short.
    phone.Put("c/mobile/skins/Red/Red.ski", std::string(3000, 'r') + "\n");
    setenv("P2K_PHONE_FAIL", "File_Read:2", 1);
    Start();
    SelectSkin("Red");
    Click(&TForm1::sm5Click);
    EXPECT_EQ(phone.Get("c/mobile/skins/Red/Red.ski"), std::string(3000, 'r') + "\n");
    EXPECT_TRUE(LoggedRed("p2kapi.FileRead: failed"));
}

// The same commands with the real boxes: the list, the file chooser and the
// message boxes show and are answered as a person would. They show over the
// form in the screen's far corner, out of the way of other window tests
// that read the screen.
class SkinInstallRealBoxes : public SkinInstall {
protected:
    // Stands in for the person at the list: checks the first script, whose flag Start turned off,
    // and presses OK through the form's own handler. An ASSERT here leaves only this function, not
    // the test.
    static void ConfirmList(wxDialog* dialog)
    {
        TForm3* list = dynamic_cast<TForm3*>(dialog);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->btnClose->IsShown());
        list->clb->Check(0, true);
        wxCommandEvent click(wxEVT_BUTTON);
        list->BitBtn1Click(click);
    }
    RealModalBoxes boxes;
};

TEST_F(SkinInstallRealBoxes, InstallAndNoFreeSpace)
{
    BlueOnDisk();
    Start(true);
    // Answers are queued in the order the boxes will open: list, file chooser, then a message box
    // if one is due.
    boxes.Answer(ConfirmList);
    boxes.ChooseFile(local + "Blue.ski");
    Click(&TForm1::BitBtn1Click);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].title, "SKI patches");
    EXPECT_EQ(phone.Get("c/mobile/skins/Blue/Blue.ski"), Installed("/c/mobile/picture/sunset.gif"));

    // The running library does not see the new quota until InitMonitor sets it up again; the
    // refresh this starts must end before the next command.
    setenv("P2K_PHONE_QUOTA", "1000", 1);
    form->Api()->InitMonitor(PhoneConnectCallback);
    ASSERT_TRUE(RunUntil([this] { return !form->Api()->Busy(); }));
    boxes.Answer(ConfirmList);
    boxes.ChooseFile(local + "Blue.ski");
    boxes.Press(wxID_OK);
    Click(&TForm1::BitBtn1Click);
    // Two boxes from the first install and three from this one: list, chooser and error.
    ASSERT_EQ(boxes.shown.size(), 5u);
    EXPECT_EQ(boxes.shown[4].title, "Error");
    // The first install left more than 1000 bytes on the phone, so the space is given as 0, not as
    // a negative number.
    EXPECT_EQ(boxes.shown[4].message.rfind("No free space. Available: 0, needed: ", 0), 0u);
}

TEST_F(SkinInstallRealBoxes, PatchInPhoneOnDiskAndLoadOnly)
{
    phone.MakeFolder("c/mobile/skins/Red");
    phone.Put("c/mobile/skins/Red/Red.ski", "a\n");
    WriteFile(local + "Green.ski", "g\n");
    WriteFile(local + "Gone.ski", "x\n");
    Start(true);

    // Patching in the phone works on the selected row and asks for no file, so only the list is
    // answered.
    SelectSkin("Red");
    boxes.Answer(ConfirmList);
    Click(&TForm1::sm5Click);
    EXPECT_EQ(phone.Get("c/mobile/skins/Red/Red.ski"), "a\npatched\n");

    boxes.Answer(ConfirmList);
    boxes.ChooseFile(local + "Green.ski");
    Click(&TForm1::sm6Click);
    EXPECT_EQ(ReadFile(local + "Green.ski"), "g\npatched\n");
    EXPECT_EQ(ReadFile(local + "Green.ski.backup"), "g\n");

    boxes.Answer(ConfirmList);
    boxes.ChooseFile(local + "Gone.ski");
    boxes.Press(wxID_OK);
    Click(&TForm1::sm7Click);
    // One box for the patch in the phone, two for the patch on disk and three for the refused load
    // make six, the refusal last.
    ASSERT_EQ(boxes.shown.size(), 6u);
    EXPECT_EQ(boxes.shown[5].message, "Skin 'Gone' is not installed.");
    EXPECT_EQ(boxes.shown[5].title, "Error");
}

}  // namespace
