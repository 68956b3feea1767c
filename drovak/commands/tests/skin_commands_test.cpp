/*
 * Saves, deletes and renames skin folders of a simulated phone and checks the files on both sides,
 * the dialogs, the log, the list refreshes and SkinsChanged. The fixture's Save, Rename and Delete
 * list the phone before they run the command, so they see what PutSkin has just put there; a test
 * that needs a file the list does not know takes these steps itself. Where a command is broken
 * off, the test connects the phone, starts it without faults and calls RecoverPhoneFiles before it
 * compares the folders.
 */
#include "skin_commands.h"
#include "phone_file_transaction.h"

#include "phone_command_fixture.h"

#include <cstring>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

typedef std::vector<std::string> Names;

// Save, Rename and Delete each go the same way: list the phone, select the rows, queue the
// answers, then run the command with a new context. The answers must be queued first, since the
// command asks while it runs.
class SkinCommands : public PhoneCommandTest {
protected:
    void PutSkin(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files)
    {
        phone.MakeFolder("a/mobile/skins/" + folder);
        for (const auto& file : files)
            phone.Put("a/mobile/skins/" + folder + "/" + file.first, file.second);
    }
    // The folder saved is not made here. Tests remove it between cases, so the command has to
    // create it.
    void Save(const std::vector<std::string>& selected)
    {
        ListPhone();
        rows.Select(selected);
        dialogs.folderAnswers.push_back(wxString(local + "saved"));
        CommandContext context = Context();
        SaveSelectedSkins(context, rows);
    }
    // The answers go to the rows in turn. A row whose folder is not in the list gets no question
    // and uses none.
    void Rename(const std::vector<std::string>& selected, const std::vector<std::string>& answers)
    {
        ListPhone();
        rows.Select(selected);
        for (const std::string& answer : answers)
            dialogs.textAnswers.push_back(wxString(answer));
        CommandContext context = Context();
        RenameSelectedSkins(context, rows);
    }
    // Looks at the simulated phone's folder directly, not through the phone's calls, so it shows
    // the exact case of each name and disturbs neither the journal nor a pending fault. A
    // directory iterator promises no order, hence the sort.
    Names Entries(const std::string& folder)
    {
        Names names;
        for (const auto& entry : fs::directory_iterator(phone.Local(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // What the files below the folder hold, in byte order.
    Names Contents(const std::string& folder)
    {
        // Only the bytes are collected, not the names. After a failed rename this shows that no
        // file was lost and none is there twice, whatever folder or name it ended up under.
        Names contents;
        for (const auto& entry : fs::recursive_directory_iterator(phone.Local(folder)))
            if (entry.is_regular_file())
                contents.push_back(phone.Get(fs::relative(entry.path(), phone.Root()).string()));
        std::sort(contents.begin(), contents.end());
        return contents;
    }
    Names RedLines()
    {
        Names lines;
        for (const RecordingLog::Line& line : log.lines)
            if (line.colour == LogRed)
                lines.push_back(line.text);
        return lines;
    }
    void Delete(const std::vector<std::string>& selected, int answer)
    {
        ListPhone();
        rows.Select(selected);
        dialogs.messageAnswers.push_back(answer);
        CommandContext context = Context();
        DeleteSelectedSkins(context, rows);
    }
};

TEST_F(SkinCommands, SaveCopiesTheFolderAndItsWallpaper)
{
    // 3000 bytes take more than one read, so the copy has to join the pieces correctly.
    std::string dat(3000, '\x5A');
    PutSkin("Blue", {{"Blue.ski", "1 2 3\r\n6 1015 /a/mobile/picture/old.gif\r\n6 1015 /a/mobile/picture/sky.gif\n"},
                     {"Blue1.dat", dat},
                     {"Blue2.dat", ""}});
    // The skin names its wallpaper under /a, but the pictures lie only on /c. Only the file name
    // from the line is used, and the file itself comes from PhonePictureDir.
    CopyFixedText(PhonePictureDir, sizeof PhonePictureDir, "/c/mobile/picture/");
    phone.Put("c/mobile/picture/sky.gif", "GIF89a sky");
    phone.Put("c/mobile/picture/old.gif", "GIF89a old");
    Save({"Blue"});

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogs::Request::Folder);
    EXPECT_EQ(dialogs.requests[0].caption, "Select directory");
    EXPECT_EQ(dialogs.requests[0].text, "Select directory to save skin(s):");
    EXPECT_STREQ(SkinSaveFolder, (local + "saved/").c_str());
    EXPECT_EQ(LocalText("saved/Blue/Blue1.dat"), dat);
    EXPECT_TRUE(LocalExists("saved/Blue/Blue2.dat")) << "an empty file is copied too";
    EXPECT_EQ(LocalText("saved/Blue/Blue.ski"), phone.Get("a/mobile/skins/Blue/Blue.ski"));
    EXPECT_EQ(LocalText("saved/Blue/sky.gif"), "GIF89a sky") << "the last wallpaper line counts";
    EXPECT_FALSE(LocalExists("saved/Blue/old.gif"));
    EXPECT_EQ(LastLog(), "Ready");
    EXPECT_NE(std::find(LogTexts().begin(), LogTexts().end(), "Reading 2 of 3 : /a/mobile/skins/Blue/Blue1.dat - 0%"),
              LogTexts().end());
    // The prefix for progress messages is cleared at the end; otherwise it would turn up in
    // messages of later commands.
    EXPECT_EQ(api->ProgressPrefix(), "");
    EXPECT_TRUE(refreshes.empty()) << "Save changes nothing on the phone";

    // The chooser starts where the last Save went.
    Save({"Blue"});
    EXPECT_EQ(dialogs.requests.back().folder, wxString(local + "saved/"));
}

TEST_F(SkinCommands, SaveWithoutAWallpaperCopiesTheFilesOnly)
{
    struct Case {
        const char* name;
        const char* skinFile;
        const char* text;
        bool wallpaper;
    };
    const Case cases[] = {
        {"no wallpaper line", "Red.ski", "1 2 3\n", false},
        {"skin file named otherwise", "Other.ski", "6 1015 sky.gif\n", false},
        {"wallpaper not on the phone", "Red.ski", "6 1015 C:\\pictures\\gone.gif\n", false},
        {"name cased otherwise", "RED.SKI", "6 1015 C:\\pictures\\sky.gif\n", true},
    };
    phone.Put("a/mobile/picture/sky.gif", "sky");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are emptied, because a skin file or a sky.gif left from another case could
        // change the result.
        fs::remove_all(phone.Local("a/mobile/skins/Red"));
        fs::remove_all(local + "saved");
        PutSkin("Red", {{c.skinFile, c.text}, {"Red1.dat", "dat"}});
        Save({"Red"});
        EXPECT_EQ(LocalText(std::string("saved/Red/") + c.skinFile), c.text);
        EXPECT_EQ(LocalText("saved/Red/Red1.dat"), "dat");
        EXPECT_EQ(LocalExists("saved/Red/sky.gif"), c.wallpaper);
    }
}

TEST_F(SkinCommands, WallpaperNames)
{
    struct Case {
        // A std::string because the last case holds a zero byte, where a plain character pointer
        // would end. Its length is given as 12 + 2 + 12 = 26, and the literal is split after \x0b
        // because the 6 that follows would otherwise be read as part of the escape.
        std::string text;
        const char* name;
    };
    // A line counts when it holds 6 1015 and a blank, even behind other text, so 61015 does not
    // match. The name is what follows the last slash or backslash, without the line end:
    // C:\pics\sea.jpg gives sea.jpg. With several such lines the last one wins, and lines of
    // another kind after it do not matter. The final case shows that a zero byte and a vertical
    // tab end a line too.
    const Case cases[] = {
        {"6 1015 /a/mobile/picture/sky.gif", "sky.gif"},
        {"x 6 1015 C:\\pics\\sea.jpg\r\n", "sea.jpg"},
        {"6 1015 bare.gif", "bare.gif"},
        {"6 1015 one.gif\n6 1015 two.gif\n7 1 2\n", "two.gif"},
        {"61015 no.gif\n", ""},
        {std::string("6 1015 a.gif\0\x0b" "6 1015 b.gif", 26), "b.gif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WallpaperName(std::vector<char>(c.text.begin(), c.text.end())), c.name) << c.text;
}

TEST_F(SkinCommands, SaveCancelledOrWithNothingSelected)
{
    PutSkin("Blue", {{"Blue.ski", "x"}});
    ListPhone();
    rows.Select({"Blue"});
    // No folder answer is queued yet, so this first Save is cancelled at the chooser.
    CommandContext context = Context();
    SaveSelectedSkins(context, rows);
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Ready"}) << "cancelled";
    EXPECT_TRUE(fs::is_empty(local));

    rows.Select({});
    // This time the chooser is answered but no row is selected. The folder is made beforehand, so
    // whatever the command left in it would show.
    fs::create_directory(local + "saved");
    dialogs.folderAnswers.push_back(wxString(local + "saved"));
    SaveSelectedSkins(context, rows);
    EXPECT_TRUE(fs::is_empty(local + "saved")) << "no row selected: nothing created";
    EXPECT_EQ(LastLog(), "Ready");
}

TEST_F(SkinCommands, SaveKeepsEveryFileInsideTheChosenFolder)
{
    // The wallpaper line names the folder above. Taken as a file name it would point outside the
    // skin's folder, so nothing may be copied for it.
    PutSkin("Blue", {{"Blue.ski", "6 1015 ..\n"}});
    phone.MakeFolder("a/mobile/skins/Blue/sub");
    phone.Put("a/mobile/skins/Blue/sub/deep.gif", "deep");
    Save({"Blue"});

    EXPECT_EQ(LocalText("saved/Blue/sub/deep.gif"), "deep") << "a sub-folder is made below the skin's";
    std::vector<std::string> saved;
    // Walks through all of local, not just the chosen folder, so that a file written beside it
    // would be found. The front of each path is cut off to compare the names below local.
    for (auto& entry : fs::recursive_directory_iterator(local))
        saved.push_back(entry.path().string().substr(local.size()));
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<std::string>{"saved", "saved/Blue", "saved/Blue/Blue.ski", "saved/Blue/sub",
                                               "saved/Blue/sub/deep.gif"}));
}

// A file that fails is left out, the next one is still tried, and the closing line names all that
// are missing. No partial file may stay: a short read counts as a failure just like a refused one.
TEST_F(SkinCommands, SaveSkipsWhatCannotBeReadOrWrittenAndEndsWithIt)
{
    struct Case {
        const char* faults;
        bool fifo;  // the local Blue1.dat is a FIFO, which is not written over
        bool first;
        bool second;
        const char* last;
    };
    // Blue.ski is read first, Blue1.dat second, and each is opened with File_Create even for
    // reading. File_Create:2 therefore hits Blue1.dat after Blue.ski has been saved. With the
    // phone gone at the first open, both files are named.
    const Case cases[] = {
        {"File_Read:1", false, false, true, "Not saved: /a/mobile/skins/Blue/Blue.ski"},
        {"File_Create:2", false, true, false, "Not saved: /a/mobile/skins/Blue/Blue1.dat"},
        {"File_Read:1:short", false, false, true, "Not saved: /a/mobile/skins/Blue/Blue.ski"},
        {"File_Create:1:disconnect", false, false, false,
         "Not saved: /a/mobile/skins/Blue/Blue.ski, /a/mobile/skins/Blue/Blue1.dat"},
        {"", true, true, false, "Not saved: /a/mobile/skins/Blue/Blue1.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        phone.Connect();
        fs::remove_all(local + "saved");
        // The folder was just removed, so it is made again to hold the FIFO before the command
        // starts.
        if (c.fifo) {
            fs::create_directories(local + "saved/Blue");
            ASSERT_EQ(mkfifo((local + "saved/Blue/Blue1.dat").c_str(), 0600), 0);
        }
        PutSkin("Blue", {{"Blue.ski", "ski"}, {"Blue1.dat", "dat"}});
        // Save lists the phone after this, so the counts hold only as long as a listing opens and
        // reads no file.
        StartPhone(c.faults);
        Save({"Blue"});
        EXPECT_EQ(LocalExists("saved/Blue/Blue.ski"), c.first);
        // Mere existence would not do here: in the FIFO case the name exists but no file was saved
        // under it.
        EXPECT_EQ(fs::is_regular_file(local + "saved/Blue/Blue1.dat"), c.second);
        EXPECT_EQ(LocalText("saved/Blue/Blue.ski"), c.first ? "ski" : "");
        EXPECT_EQ(LastLog(), c.last);
        EXPECT_EQ(log.lines.back().colour, LogRed) << "the status bar ends with the failure";
    }
}

// Answered No, the command logs Ready and stops. There is no refresh and SkinsChanged stays 0, as
// nothing on the phone is different.
TEST_F(SkinCommands, DeleteAnsweredNoLeavesThePhoneAlone)
{
    PutSkin("Blue", {{"Blue.ski", "x"}});
    Delete({"Blue"}, wxNO);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].text, "Delete selected skin(s)?");
    EXPECT_EQ(dialogs.requests[0].caption, "Delete");
    EXPECT_EQ(dialogs.requests[0].style, wxYES_NO | wxICON_QUESTION);
    EXPECT_TRUE(phone.Exists("a/mobile/skins/Blue/Blue.ski"));
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Ready"});
    EXPECT_TRUE(refreshes.empty());
    EXPECT_EQ(SkinsChanged, 0);
}

TEST_F(SkinCommands, DeleteRemovesTheSelectedFolders)
{
    PutSkin("Blue", {{"Blue.ski", "x"}, {"Blue1.dat", "y"}});
    PutSkin("Red", {{"Red.ski", "x"}});
    PutSkin("Green", {{"Green.ski", "x"}});
    // Gone has no folder in the list, so it is passed over without a call to the phone. The folder
    // after it is still deleted.
    Delete({"Blue", "Gone", "Green"}, wxYES);
    EXPECT_FALSE(phone.Exists("a/mobile/skins/Blue"));
    EXPECT_FALSE(phone.Exists("a/mobile/skins/Green"));
    EXPECT_TRUE(phone.Exists("a/mobile/skins/Red/Red.ski"));
    // Each folder takes one delete and one probe. The probe tries to create drovak_tf inside the
    // folder, and its failure with -1 is the good outcome: a file cannot be created in a folder
    // that is gone, so no further attempt follows.
    EXPECT_EQ(Calls("File_DeleteDir"),
              (std::vector<std::string>{"File_DeleteDir(\"/a/mobile/skins/Blue\") = 0",
                                        "File_DeleteDir(\"/a/mobile/skins/Green\") = 0"}));
    EXPECT_EQ(Calls("File_Create"),
              (std::vector<std::string>{"File_Create(\"/a/mobile/skins/Blue/drovak_tf\", 0x00000000) = -1",
                                        "File_Create(\"/a/mobile/skins/Green/drovak_tf\", 0x00000000) = -1"}));
    EXPECT_EQ(SkinsChanged, 1);
    // One refresh serves the whole command, not one for each folder.
    EXPECT_EQ(refreshes, std::vector<int>{1});
}

TEST_F(SkinCommands, AFolderThatWillNotGoCosts52Attempts)
{
    PutSkin("Blue", {{"Blue.ski", "x"}});
    ListPhone();
    // A file the list does not know keeps the folder on the phone.
    phone.Put("a/mobile/skins/Blue/unlisted", "z");
    rows.Select({"Blue"});
    dialogs.messageAnswers.push_back(wxYES);
    CommandContext context = Context();
    DeleteSelectedSkins(context, rows);
    // Here the probe succeeds, which tells the command that the folder is still there, and it
    // tries again until it gives up after 52 rounds. The probe file has to be removed each time,
    // or it would itself keep the folder from being deleted.
    EXPECT_EQ(Calls("File_DeleteDir").size(), 52u);
    EXPECT_EQ(Calls("File_Create").size(), 52u);
    EXPECT_FALSE(phone.Exists("a/mobile/skins/Blue/drovak_tf"));
    EXPECT_TRUE(phone.Exists("a/mobile/skins/Blue/unlisted"));
    // Reported as a change even though the folder stays, so the list is read again and shows what
    // is left.
    EXPECT_EQ(SkinsChanged, 1);
    EXPECT_EQ(refreshes, std::vector<int>{1});
}

TEST_F(SkinCommands, RenameMovesTheFilesUnderTheNewName)
{
    std::string ski(2500, 's');
    // A file name loses as many leading characters as the old folder name has, here three, and
    // gets the new name in front. Nobody checks that those characters are the old name: Old1.dat
    // becomes New1.dat, but wall.gif loses wal and becomes Newl.gif.
    PutSkin("Old", {{"Old.ski", ski}, {"Old1.dat", "dat"}, {"Oldsky.gif", "sky"}, {"wall.gif", "wall"}, {"a", "a"}});
    Rename({"Old"}, {"New"});
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogs::Request::Text);
    EXPECT_EQ(dialogs.requests[0].caption, "Rename");
    EXPECT_EQ(dialogs.requests[0].text, "Enter new name:");

    EXPECT_FALSE(phone.Exists("a/mobile/skins/Old"));
    EXPECT_EQ(phone.Get("a/mobile/skins/New/New.ski"), ski);
    EXPECT_EQ(phone.Get("a/mobile/skins/New/New1.dat"), "dat");
    EXPECT_EQ(phone.Get("a/mobile/skins/New/Newsky.gif"), "sky");
    EXPECT_EQ(phone.Get("a/mobile/skins/New/Newl.gif"), "wall") << "the first three characters give way";
    EXPECT_EQ(phone.Get("a/mobile/skins/New/a"), "a") << "a name shorter than the old one stays";
    // Exactly one folder is made and one deleted, so an ordinary rename needs no helper folder.
    EXPECT_EQ(Calls("File_CreateDir"), std::vector<std::string>{"File_CreateDir(\"/a/mobile/skins/New/\", 0x00000002) = 0"});
    EXPECT_EQ(Calls("File_DeleteDir"), std::vector<std::string>{"File_DeleteDir(\"/a/mobile/skins/Old/\") = 0"});
    EXPECT_EQ(SkinsChanged, 1);
    EXPECT_EQ(refreshes, std::vector<int>{1});
    // Only the probe that finds the folder gone fails.
    std::vector<std::string> failures;
    for (const RecordingLog::Line& line : log.lines)
        if (line.colour == LogRed)
            failures.push_back(line.text);
    EXPECT_EQ(failures, std::vector<std::string>{"p2kapi.FileCreate|Open: failed"});
}

// The target's own files go, including extra.txt, which no renamed file would have replaced. The
// folder itself is used as it is, hence no File_CreateDir.
TEST_F(SkinCommands, RenameOntoAnExistingFolderReplacesItsFiles)
{
    PutSkin("Old", {{"Old.ski", "old"}});
    PutSkin("New", {{"New.ski", "new"}, {"extra.txt", "extra"}});
    Rename({"Old"}, {"New"});
    EXPECT_EQ(phone.Get("a/mobile/skins/New/New.ski"), "old");
    EXPECT_FALSE(phone.Exists("a/mobile/skins/New/extra.txt"));
    EXPECT_TRUE(Calls("File_CreateDir").empty());
    EXPECT_FALSE(phone.Exists("a/mobile/skins/Old"));
}

TEST_F(SkinCommands, RenameThatChangesNothing)
{
    PutSkin("Old", {{"Old.ski", "old"}});
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        int requests;
    };
    const Case cases[] = {{"cancelled", {""}, 1}, {"unchanged", {"Old"}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.requests.clear();
        Rename({"Old"}, c.answers);
        EXPECT_EQ(int(dialogs.requests.size()), c.requests);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_TRUE(refreshes.empty());
        EXPECT_EQ(SkinsChanged, 0);
        EXPECT_EQ(phone.Get("a/mobile/skins/Old/Old.ski"), "old");
    }

    // No skin folder on the phone: no question at all.
    fs::remove_all(phone.Local("a/mobile/skins/Old"));
    dialogs.requests.clear();
    // Rename lists the phone again, so the selected row no longer has a folder behind it and is
    // passed over before the question.
    Rename({"Old"}, {"New"});
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(SkinCommands, RenameAsksOncePerSelectedFolder)
{
    PutSkin("A", {{"A.ski", "a"}});
    PutSkin("B", {{"B.ski", "b"}});
    PutSkin("C", {{"C.ski", "c"}});
    // The answer for B leaves B alone without ending the command: C is still asked about and
    // renamed. The list is refreshed once, after the last row.
    Rename({"A", "B", "C"}, {"A2", "", "C2"});
    EXPECT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(phone.Get("a/mobile/skins/A2/A2.ski"), "a");
    EXPECT_EQ(phone.Get("a/mobile/skins/B/B.ski"), "b");
    EXPECT_EQ(phone.Get("a/mobile/skins/C2/C2.ski"), "c");
    EXPECT_EQ(refreshes.size(), 1u);
}

TEST_F(SkinCommands, RenameToACaseChangeRenamesTheFolderToo)
{
    // The phone knows one folder by both names and renames none: the files
    // wait in a folder of their own while the folder is made anew.
    std::string ski(1500, 'k');
    PutSkin("Old", {{"Old.ski", ski}, {"Old1.dat", "dat"}});
    // This folder already has a name that the waiting folder might take. The command must neither
    // put files into it nor delete it, so it has to find another name.
    PutSkin("old.tmp", {{"mine", "someone else's"}});
    Rename({"Old"}, {"old"});
    EXPECT_EQ(Entries("a/mobile/skins"), (Names{"old", "old.tmp"})) << "no waiting folder is left";
    EXPECT_EQ(Entries("a/mobile/skins/old"), (Names{"old.ski", "old1.dat"}));
    EXPECT_EQ(phone.Get("a/mobile/skins/old/old.ski"), ski);
    EXPECT_EQ(phone.Get("a/mobile/skins/old/old1.dat"), "dat");
    EXPECT_EQ(Entries("a/mobile/skins/old.tmp"), Names{"mine"}) << "a folder of the waiting name is left alone";
    EXPECT_EQ(SkinsChanged, 1);
    EXPECT_EQ(refreshes, std::vector<int>{1});
    // Only the probes that find the two folders gone fail.
    EXPECT_EQ(RedLines(), Names(2, "p2kapi.FileCreate|Open: failed"));
    ListPhone();
    // The two are the renamed folder and old.tmp. The new listing confirms that the phone reports
    // the name in its new case.
    ASSERT_EQ(SkinDirs.Count(), 2);
    EXPECT_STREQ(SkinDirs.Item(0)->name, "old");
}

// A change of case copies the files twice, out to the waiting folder and back, so faults are set
// in both halves. The first copy takes three writes, two for Old.ski and one for Old1.dat;
// File_Write:4 and 5 thus strike Old.ski on its way back, when the old folder is already gone.
// File_CreateDir:2 is the folder being made anew, after the waiting folder.
TEST_F(SkinCommands, ACaseChangeThatFailsLosesNoFile)
{
    struct Case {
        const char* faults;
        const char* folder;  // the skins folder's one entry once the phone is put back
    };
    // Old.ski takes two chunks and comes first, Old1.dat one; the waiting
    // folder is made first. Once the folder is made anew, it goes again and
    // the old one comes back, in its own case, with the files.
    const Case cases[] = {
        {"File_Read:1", "Old"},
        {"File_Read:2:short", "Old"},
        {"File_Write:2", "Old"},
        {"File_Create:2", "Old"},
        {"File_CreateDir:2", "Old"},
        {"File_DeleteDir:1:disconnect", "Old"},
        {"File_Write:4", "Old"},
        {"File_Write:5", "Old"},
        {"File_Create:4:disconnect", "Old"},
        {"File_Write:5:disconnect", "Old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        phone.Connect();
        fs::remove_all(phone.Local("a/mobile/skins"));
        phone.MakeFolder("a/mobile/skins");
        PutSkin("Old", {{"Old.ski", std::string(1500, 'k')}, {"Old1.dat", std::string(100, 'd')}});
        StartPhone(c.faults);
        Rename({"Old"}, {"old"});
        EXPECT_EQ(LastLog(), "Not renamed: Old");
        EXPECT_EQ(log.lines.back().colour, LogRed);
        phone.Connect();
        // Recovery writes to the phone itself, so the phone must be connected and free of faults
        // before it starts.
        StartPhone("");
        EXPECT_TRUE(RecoverPhoneFiles(*api));
        // A single entry rules out both a leftover waiting folder and the folder in its new case.
        EXPECT_EQ(Entries("a/mobile/skins"), Names{c.folder});
        EXPECT_EQ(Entries(std::string("a/mobile/skins/") + c.folder), (Names{"Old.ski", "Old1.dat"}));
        Names contents = Contents("a/mobile/skins");
        EXPECT_EQ(contents, (Names{std::string(100, 'd'), std::string(1500, 'k')})) << "each file once and whole";
    }
}

TEST_F(SkinCommands, AFailedRenameLeavesBothFoldersAsTheyWere)
{
    // Old.ski takes two chunks and comes first, Old1.dat one; New holds a
    // file of its own, which goes first.
    for (const char* faults : {"File_Read:2", "File_Write:2", "File_Create:3", "File_Write:3:short",
                               "File_Delete:2", "File_DeleteDir:1:disconnect"}) {
        SCOPED_TRACE(faults);
        phone.Connect();
        // Each fault starts from the same two folders, so what an earlier round left behind cannot
        // pass for a good result.
        fs::remove_all(phone.Local("a/mobile/skins"));
        phone.MakeFolder("a/mobile/skins");
        PutSkin("Old", {{"Old.ski", std::string(1500, 'k')}, {"Old1.dat", std::string(100, 'd')}});
        PutSkin("New", {{"New.ski", "new"}});
        StartPhone(faults);
        Rename({"Old"}, {"New"});
        EXPECT_EQ(LastLog(), "Not renamed: Old");
        EXPECT_EQ(log.lines.back().colour, LogRed) << "the status bar ends with the failure";
        // A refresh records the phone's status. After a disconnect it must be the status of a
        // phone that is gone, not the one from before the rename.
        EXPECT_EQ(refreshes.back(), api->GetStatus()) << "the list shows what the phone holds";
        phone.Connect();
        StartPhone("");
        EXPECT_TRUE(RecoverPhoneFiles(*api));
        EXPECT_EQ(Entries("a/mobile/skins"), (Names{"New", "Old"}));
        EXPECT_EQ(phone.Get("a/mobile/skins/Old/Old.ski"), std::string(1500, 'k'));
        EXPECT_EQ(phone.Get("a/mobile/skins/Old/Old1.dat"), std::string(100, 'd'));
        EXPECT_EQ(Entries("a/mobile/skins/New"), Names{"New.ski"});
        EXPECT_EQ(phone.Get("a/mobile/skins/New/New.ski"), "new");
    }
}

TEST_F(SkinCommands, APhoneGoneDuringRenameLosesNothing)
{
    PutSkin("Old", {{"Old.ski", std::string(3000, 'k')}, {"Old1.dat", "dat"}});
    StartPhone("File_Write:2:disconnect");
    Rename({"Old"}, {"New"});
    phone.Connect();
    // Checked before recovery runs. It proves that the phone went in the middle of a file; without
    // it the test could pass although the fault never struck.
    EXPECT_TRUE(phone.Exists("a/mobile/skins/New/New.ski")) << "half written when the phone went";
    StartPhone("");
    EXPECT_TRUE(RecoverPhoneFiles(*api)) << "the next connect puts it right";
    EXPECT_FALSE(phone.Exists("a/mobile/skins/New"));
    EXPECT_EQ(phone.Get("a/mobile/skins/Old/Old.ski"), std::string(3000, 'k'));
    EXPECT_EQ(phone.Get("a/mobile/skins/Old/Old1.dat"), "dat");
}

TEST_F(SkinCommands, RenamesOfSeveralFoldersFollowEachOther)
{
    // The second row finds the folder the first rename made, with the
    // sizes its files have now.
    PutSkin("A", {{"A.ski", std::string(2000, 'a')}});
    PutSkin("B", {{"B.ski", "b"}});
    // The first rename replaces the files of B, so B.ski then holds the 2000 bytes of A. The
    // second takes them on to C. The list read before the command still gives B.ski one byte; a
    // rename that relied on it would copy a single byte.
    Rename({"A", "B"}, {"B", "C"});
    EXPECT_EQ(Entries("a/mobile/skins"), Names{"C"});
    EXPECT_EQ(phone.Get("a/mobile/skins/C/C.ski"), std::string(2000, 'a'));
    EXPECT_EQ(refreshes.size(), 1u);
}

// A dot would name the skins folder itself, and a slash or backslash would lead into another
// folder. All are refused after the question and before any folder is made, with one log line and
// no refresh.
TEST_F(SkinCommands, NewNamesThatWouldLeaveTheSkinsFolderAreRefused)
{
    PutSkin("Old", {{"Old.ski", "old"}});
    for (const char* name : {"../picture", ".", "a/b", "a\\b"}) {
        SCOPED_TRACE(name);
        // Cleared in each round, because the line count below must be that of one refusal.
        log.lines.clear();
        Rename({"Old"}, {name});
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.Has(LogRed, std::string("Invalid name: ") + name));
        EXPECT_EQ(phone.Get("a/mobile/skins/Old/Old.ski"), "old");
        EXPECT_TRUE(Calls("File_CreateDir").empty());
        EXPECT_TRUE(refreshes.empty());
    }
}

TEST_F(SkinCommands, NewNamesOutsideWindows1251AreRefused)
{
    // Both would be written as "??".
    PutSkin("Old", {{"Old.ski", "old"}});
    ListPhone();
    rows.Select({"Old"});
    // Built from UTF-8 here, as the fixture's Rename leaves the conversion of its answers to the
    // default of wxString.
    dialogs.textAnswers.push_back(wxString::FromUTF8("\xe6\x97\xa5\xe6\x9c\xac"));  // 日本
    CommandContext context = Context();
    RenameSelectedSkins(context, rows);
    // The question for the name and the box that refuses it. The check needs the answer, so it
    // cannot come earlier.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].kind, ScriptedDialogs::Request::MessageBox);
    EXPECT_TRUE(dialogs.requests[1].text.EndsWith(wxString::FromUTF8("\n\xe6\x97\xa5\xe6\x9c\xac")));
    EXPECT_TRUE(log.Has(LogRed, "Name outside Windows-1251, not written to the phone: ??"));
    EXPECT_EQ(Entries("a/mobile/skins"), Names{"Old"});
    EXPECT_EQ(phone.Get("a/mobile/skins/Old/Old.ski"), "old");
    EXPECT_TRUE(refreshes.empty());
    EXPECT_EQ(SkinsChanged, 0);
}

TEST_F(SkinCommands, NamesWithPatternCharactersAreRefused)
{
    // The phone would list "B?ue" as the pattern it is, finding "Blue" too.
    PutSkin("Blue", {{"Blue.ski", "blue"}});
    PutSkin("Re*", {{"Re*.ski", "made by hand"}});
    ListPhone();
    // Taken after the listing, to compare all of the phone's files at the end and not just the two
    // skins.
    const std::map<std::string, std::string> before = phone.Tree();
    phone.ClearJournal();
    rows.Select({"Blue"});
    dialogs.textAnswers.push_back("B?ue");
    CommandContext context = Context();
    RenameSelectedSkins(context, rows);
    // No answer is queued: the old name already holds a pattern character, so the box comes
    // without a question.
    rows.Select({"Re*"});
    RenameSelectedSkins(context, rows);
    ASSERT_EQ(dialogs.requests.size(), 3u) << "one name asked, two boxes";
    EXPECT_TRUE(dialogs.requests[1].text.EndsWith("'?' or '*', which the phone takes as a pattern.\n\nB?ue"));
    EXPECT_TRUE(dialogs.requests[2].text.EndsWith("\n\nRe*"));
    EXPECT_TRUE(log.Has(LogRed, "Name with '?' or '*', not written to the phone: B?ue"));
    EXPECT_EQ(LastLog(), "Not renamed: Re*");
    EXPECT_EQ(phone.JournalText().find("File_"), std::string::npos) << phone.JournalText();
    EXPECT_EQ(phone.Tree(), before);
}

TEST_F(SkinCommands, CommandsWaitForTheOneRunning)
{
    PutSkin("Blue", {{"Blue.ski", "x"}});
    ListPhone();
    rows.Select({"Blue"});
    // Holds the phone as a running command does, until the end of the test. Each of the three
    // commands then has to return at once, without a dialog or a log line, and must not wait,
    // since the guard is held by the same thread.
    PhoneCommandGuard running(*api);
    CommandContext context = Context();
    SaveSelectedSkins(context, rows);
    DeleteSelectedSkins(context, rows);
    RenameSelectedSkins(context, rows);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(phone.Exists("a/mobile/skins/Blue/Blue.ski"));
}

}  // namespace
