/*
 * Drives upload, download, delete, rename and sort of pictures against a simulated phone, and
 * checks the phone's files, the picture list, the dialogs and the log. A test puts files in place,
 * calls ListPhone so that PictureFiles knows them, selects rows, queues the dialog answers and
 * only then runs the command. A chooser with no answer queued counts as cancelled. StartPhone
 * names the call that is to fail, and the count starts there, so it comes after the calls that
 * must not be counted.
 */
#include "picture_commands.h"
#include "phone_file_transaction.h"

#include "phone_command_fixture.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class PictureCommands : public PhoneCommandTest {
protected:
    // Returns the full path, as the chooser would hand it over. The name is simply appended, so
    // local has to end with a slash.
    std::string PutLocal(const std::string& name, const std::string& bytes)
    {
        std::ofstream(local + name, std::ios::binary) << bytes;
        return local + name;
    }
    // Names come in list order, so a comparison with a vector checks the order of the entries as
    // well as which ones there are.
    std::vector<std::string> PictureNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < PictureFiles.Count(); ++i)
            names.push_back(PictureFiles.Item(i)->name);
        return names;
    }
    // All paths go in as one answer of a chooser that takes several files. The phone is not listed
    // here: a test calls ListPhone itself and sets freeSpace before the upload.
    void Upload(const std::vector<std::string>& paths)
    {
        // The chooser hands over the file system's names.
        std::vector<wxString> chosen;
        for (const std::string& path : paths)
            chosen.push_back(wxString(path.c_str(), *wxConvFileName));
        dialogs.fileAnswers.push_back(chosen);
        CommandContext context = Context();
        UploadPictures(context);
    }
    // Each answer serves one question, in the order in which the rows are asked about. The context
    // is made last, when rows and answers are ready.
    void Key(const std::vector<std::string>& selected, int key, const std::vector<std::string>& answers = {})
    {
        rows.Select(selected);
        for (const std::string& answer : answers)
            dialogs.textAnswers.push_back(wxString(answer));
        CommandContext context = Context();
        PictureListKey(context, rows, key);
    }
};

// The check is on the sum, before the first file is created. Three files of 40 KB need 120 KB:
// with 100 KB free the first two would fit, yet none is written. With exactly 120 KB free all
// three go, so need may equal what is available.
TEST_F(PictureCommands, UploadNeedsTheFreeSpaceOfAllChosenFiles)
{
    std::vector<std::string> paths = {PutLocal("a.gif", std::string(40 * 1024, 'a')),
                                      PutLocal("b.gif", std::string(40 * 1024, 'b')),
                                      PutLocal("c.gif", std::string(40 * 1024, 'c'))};
    ListPhone();
    freeSpace = 100 * 1024;
    Upload(paths);
    // The chooser comes before the box, because the space needed is known only once the files are
    // chosen.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogs::Request::Files);
    EXPECT_EQ(dialogs.requests[0].text, "Picture files (*.bmp; *.gif; *.png; *.jpg)|*.bmp;*.gif;*.png;*.jpg");
    EXPECT_TRUE(dialogs.requests[0].style & kChooseMultipleFiles);
    EXPECT_EQ(dialogs.requests[1].text, "No free space. Available: 100.0 KB, need: 120.0 KB");
    EXPECT_EQ(dialogs.requests[1].caption, "Error");
    EXPECT_EQ(dialogs.requests[1].style, wxOK | wxICON_WARNING);
    EXPECT_TRUE(Calls("File_Create").empty());
    EXPECT_EQ(LastLog(), "Ready");

    freeSpace = 120 * 1024;
    // Set back so that the 2 expected below belongs to the second upload alone.
    freeSpaceUpdates = 0;
    Upload(paths);
    EXPECT_EQ(phone.Get("a/mobile/picture/b.gif"), std::string(40 * 1024, 'b'));
    EXPECT_EQ(PictureNames(), (std::vector<std::string>{"a.gif", "b.gif", "c.gif"}));
    EXPECT_STREQ(PictureFiles.Item(2)->path, "/a/mobile/picture/c.gif");
    EXPECT_EQ(PictureFiles.Item(2)->size, 40 * 1024);
    // This counter was not set back, so the 1 covers the refused upload and the good one together.
    EXPECT_EQ(pictureRowsShown, 1);
    EXPECT_EQ(freeSpaceUpdates, 2);
    EXPECT_EQ(LastLog(), "Ready");
}

TEST_F(PictureCommands, UploadWithoutTheFreeSpaceWritesNothing)
{
    // A phone that does not tell its free space is taken neither for full
    // nor for empty.
    std::string path = PutLocal("a.gif", "a picture");
    ListPhone();
    // A negative value means the size is unknown. It is checked before the chooser opens, so the
    // only request is the error box.
    freeSpace = -1;
    Upload({path});
    ASSERT_EQ(dialogs.requests.size(), 1u) << "no file is asked for";
    EXPECT_EQ(dialogs.requests[0].text, "The phone's free space could not be read; nothing is written to the phone.");
    EXPECT_EQ(dialogs.requests[0].caption, "Error");
    EXPECT_TRUE(phone.JournalText().empty());
    EXPECT_EQ(LastLog(), "The phone's free space could not be read; nothing is written to the phone.");
    EXPECT_EQ(log.lines.back().colour, LogRed);
}

TEST_F(PictureCommands, UploadKeepsTheNameAndReplacesThePhoneFile)
{
    phone.Put("a/mobile/picture/sky.gif", "old sky");
    ListPhone();
    freeSpace = 1 << 20;
    Upload({PutLocal("Sky.GIF", "new sky")});
    EXPECT_EQ(phone.Get("a/mobile/picture/Sky.GIF"), "new sky");
    EXPECT_FALSE(phone.Exists("a/mobile/picture/sky.gif"));
    EXPECT_EQ(PictureNames(), (std::vector<std::string>{"sky.gif", "Sky.GIF"})) << "listed twice until a refresh";
}

// A file that fails is passed over and the ones chosen after it are still uploaded, whether the
// local file cannot be opened or the phone refuses a write.
TEST_F(PictureCommands, UploadSkipsWhatCannotBeReadOrWritten)
{
    ListPhone();
    freeSpace = 1 << 20;
    // The path is built without PutLocal, so there is no file behind it.
    std::string gone = local + "gone.gif";
    Upload({gone, PutLocal("ok.gif", "fine")});
    EXPECT_TRUE(log.Has(LogRed, "Can't open file " + gone));
    EXPECT_FALSE(phone.Exists("a/mobile/picture/gone.gif"));
    EXPECT_EQ(phone.Get("a/mobile/picture/ok.gif"), "fine");

    // The list is emptied so that only this upload's entries are compared. The first write after
    // StartPhone belongs to big.gif, which was already created on the phone by then and has to be
    // removed again; next.gif meets no fault.
    PictureFiles.Clear();
    StartPhone("File_Write:1");
    Upload({PutLocal("big.gif", std::string(3000, 'x')), PutLocal("next.gif", "next")});
    EXPECT_FALSE(phone.Exists("a/mobile/picture/big.gif")) << "no half-written picture stays";
    EXPECT_EQ(PictureNames(), std::vector<std::string>{"next.gif"});

    // No answer is left for the chooser. It is the only request, so a cancelled upload shows no
    // box of its own.
    dialogs.requests.clear();
    CommandContext context = Context();
    UploadPictures(context);
    EXPECT_EQ(dialogs.requests.size(), 1u) << "cancelled";
    EXPECT_EQ(LastLog(), "Ready");
}

TEST_F(PictureCommands, UploadRefusesNamesOutsideWindows1251)
{
    // Written as they are, both would become "??.png", the second replacing
    // the first without a word.
    const std::string japan = "\xe6\x97\xa5\xe6\x9c\xac.png";  // 日本.png
    const std::string china = "\xe4\xb8\xad\xe5\x9b\xbd.png";  // 中国.png
    const std::string sky = "\xd0\x9d\xd0\xb5\xd0\xb1\xd0\xbe.gif";  // Небо.gif
    // The same name as the phone holds it: one byte a letter in Windows-1251, so the four letters
    // are cd e5 e1 ee, where UTF-8 takes two bytes for each.
    const std::string skyOnPhone = "\xcd\xe5\xe1\xee.gif";
    ListPhone();
    freeSpace = 1 << 20;
    // Two uploads, one with nothing left to write and one with a good picture beside the refused
    // one. Each must show its own box, and the refused name must not hold up sky.
    Upload({PutLocal(japan, "japan")});
    Upload({PutLocal(china, "china"), PutLocal(sky, "sky")});
    EXPECT_EQ(Calls("File_Create").size(), 1u) << "only the picture whose name the phone can hold";
    EXPECT_FALSE(phone.Exists("a/mobile/picture/??.png"));
    EXPECT_EQ(phone.Get("a/mobile/picture/" + skyOnPhone), "sky");
    EXPECT_EQ(PictureNames(), std::vector<std::string>{skyOnPhone});
    // Each upload also opened a chooser, so the message boxes are picked out before they are
    // counted.
    std::vector<wxString> boxes;
    for (const ScriptedDialogs::Request& request : dialogs.requests)
        if (request.kind == ScriptedDialogs::Request::MessageBox)
            boxes.push_back(request.text);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].EndsWith("\n" + wxString::FromUTF8(japan.c_str()))) << boxes[0];
    EXPECT_TRUE(boxes[1].EndsWith("\n" + wxString::FromUTF8(china.c_str()))) << boxes[1];
    EXPECT_TRUE(boxes[1].StartsWith("The phone cannot store these names")) << boxes[1];
    // The log shows the names as written, and the command ends with them.
    std::vector<std::string> red;
    for (const RecordingLog::Line& line : log.lines)
        if (line.colour == LogRed)
            red.push_back(line.shown);
    // Each refused name gives two lines, one at the moment it is refused and one that closes the
    // command. The uploaded picture appears in neither.
    EXPECT_EQ(red, (std::vector<std::string>{"Name outside Windows-1251, not written to the phone: " + japan,
                                             "Not uploaded: " + japan,
                                             "Name outside Windows-1251, not written to the phone: " + china,
                                             "Not uploaded: " + china}));
    EXPECT_EQ(log.lines.back().colour, LogRed);
}

// The phone takes '?' and '*' as patterns: "a?.gif" beside "ab.gif" could
// not be told from it. Nothing of such a name is written, read or renamed.
TEST_F(PictureCommands, NamesWithPatternCharactersAreRefusedBeforeAnyChange)
{
    // ab.gif is what the pattern a?.gif would match, so it would suffer if the phone were asked
    // about that name. c*.gif is put there directly, since no command would create it.
    phone.Put("a/mobile/picture/ab.gif", "ab");
    phone.Put("a/mobile/picture/c*.gif", "made by hand");
    ListPhone();
    freeSpace = 1 << 20;
    phone.ClearJournal();
    // Both refused names share one box and one closing log line, in the order in which they were
    // chosen.
    Upload({PutLocal("a?.gif", "a?"), PutLocal("*.gif", "star"), PutLocal("fine.gif", "fine")});
    EXPECT_EQ(Calls("File_Create").size(), 1u) << "only the picture of a plain name";
    EXPECT_EQ(phone.Get("a/mobile/picture/fine.gif"), "fine");
    EXPECT_EQ(phone.Get("a/mobile/picture/ab.gif"), "ab");
    EXPECT_FALSE(phone.Exists("a/mobile/picture/a?.gif"));
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].text, "The phone cannot store these names: they hold '?' or '*', which the phone "
                                        "takes as a pattern.\n\na?.gif\n*.gif");
    EXPECT_EQ(dialogs.requests[1].caption, "Error");
    EXPECT_TRUE(log.Has(LogRed, "Name with '?' or '*', not written to the phone: a?.gif"));
    EXPECT_EQ(LastLog(), "Not uploaded: a?.gif, *.gif");
    EXPECT_EQ(log.lines.back().colour, LogRed);

    // Renamed to such a name, or from one, the phone is not asked.
    const std::map<std::string, std::string> before = phone.Tree();
    phone.ClearJournal();
    dialogs.requests.clear();
    Key({"ab.gif"}, WXK_F2, {"a?.gif"});
    EXPECT_TRUE(log.Has(LogRed, "Name with '?' or '*', not written to the phone: a?.gif"));
    // Here the old name is refused, so the new one is not asked for. The three requests are the
    // question and the box for ab.gif, then the box alone for c*.gif.
    Key({"c*.gif"}, WXK_F2, {"c.gif"});
    EXPECT_TRUE(log.Has(LogRed, "Name with '?' or '*', not written to the phone: c*.gif"));
    EXPECT_EQ(LastLog(), "Not renamed: c*.gif");
    EXPECT_EQ(dialogs.requests.size(), 3u) << "one name asked, two boxes";
    // File calls are journalled under names that begin with File_, so finding none means that no
    // file was opened, written or deleted.
    EXPECT_EQ(phone.JournalText().find("File_"), std::string::npos) << phone.JournalText();
    EXPECT_EQ(phone.Tree(), before);
}

// With one picture selected the chooser asks for a file, not a folder. The local name is then
// free: sub/sea.jpg is saved as mine.jpg, without its sub-folder.
TEST_F(PictureCommands, DownloadOnePictureToTheChosenFile)
{
    phone.MakeFolder("a/mobile/picture/sub");
    phone.Put("a/mobile/picture/sub/sea.jpg", "sea");
    ListPhone();
    rows.Select({"sub/sea.jpg"});
    dialogs.fileAnswers.push_back({wxString(local + "mine.jpg")});
    CommandContext context = Context();
    DownloadSelectedPictures(context, rows);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, "Save As");
    EXPECT_TRUE(dialogs.requests[0].style & kChooseToSave);
    EXPECT_EQ(LocalText("mine.jpg"), "sea");
    EXPECT_EQ(LastLog(), "Ready");

    // Cancelled: nothing read, nothing logged.
    log.lines.clear();
    DownloadSelectedPictures(context, rows);
    EXPECT_TRUE(log.lines.empty());

    // A picture gone since the listing writes nothing; a FIFO is not
    // written over. Either ends the command in red.
    ASSERT_EQ(mkfifo((local + "fifo").c_str(), 0600), 0);
    // Each round has one cause of failure: either the phone's first read fails and the target is
    // an ordinary new file, or the phone works and the target is the FIFO.
    for (const char* faults : {"File_Read:1", ""}) {
        SCOPED_TRACE(faults);
        StartPhone(faults);
        std::string target = *faults ? "again.jpg" : "fifo";
        dialogs.fileAnswers.push_back({wxString(local + target)});
        CommandContext failing = Context();
        DownloadSelectedPictures(failing, rows);
        EXPECT_FALSE(LocalExists("again.jpg"));
        EXPECT_EQ(LastLog(), "Not downloaded: sub/sea.jpg");
        EXPECT_EQ(log.lines.back().colour, LogRed);
    }
    // Still a FIFO, so it was not removed and replaced by a file either.
    EXPECT_EQ(fs::status(local + "fifo").type(), fs::file_type::fifo);
}

// With several rows selected the command asks for a folder and keeps each picture's path below it,
// so sub/c.jpg lands in pics/sub. The row missing.gif has no entry in the list; it is passed over
// and does not count as a failure, since the command still ends with Ready.
TEST_F(PictureCommands, DownloadSeveralPicturesIntoAFolder)
{
    phone.MakeFolder("a/mobile/picture/sub");
    phone.Put("a/mobile/picture/a.gif", "a");
    phone.Put("a/mobile/picture/b.png", "b");
    phone.Put("a/mobile/picture/sub/c.jpg", "c");
    ListPhone();
    rows.Select({"a.gif", "missing.gif", "sub/c.jpg"});
    dialogs.folderAnswers.push_back(wxString(local + "pics"));
    fs::create_directory(local + "pics");
    CommandContext context = Context();
    DownloadSelectedPictures(context, rows);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogs::Request::Folder);
    EXPECT_EQ(dialogs.requests[0].caption, "Select directory");
    EXPECT_EQ(dialogs.requests[0].text, "Select directory to save skin:");
    EXPECT_EQ(LocalText("pics/a.gif"), "a");
    EXPECT_EQ(LocalText("pics/sub/c.jpg"), "c");
    EXPECT_FALSE(LocalExists("pics/b.png"));
    // The chosen folder is remembered with a slash at its end, and the next chooser starts from
    // it.
    EXPECT_STREQ(PictureSaveFolder, (local + "pics/").c_str());
    EXPECT_EQ(LastLog(), "Ready");

    // Cancelled: "Ready" and nothing more.
    log.lines.clear();
    DownloadSelectedPictures(context, rows);
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Ready"});
    EXPECT_EQ(dialogs.requests.back().folder, wxString(local + "pics/")) << "the chooser starts where it went last";

    // One that cannot be read is named at the end, in red.
    StartPhone("File_Read:2");
    dialogs.folderAnswers.push_back(wxString(local + "pics"));
    CommandContext failing = Context();
    DownloadSelectedPictures(failing, rows);
    EXPECT_EQ(LastLog(), "Not downloaded: sub/c.jpg");
    EXPECT_EQ(log.lines.back().colour, LogRed);
}

// Both commands stop at the box before they start any work, so not even Ready is logged.
TEST_F(PictureCommands, NothingSelectedAsksForASelection)
{
    ListPhone();
    rows.Select({});
    CommandContext context = Context();
    DownloadSelectedPictures(context, rows);
    DeleteSelectedPictures(context, rows);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    for (const ScriptedDialogs::Request& request : dialogs.requests) {
        EXPECT_EQ(request.text, "Please select file(s).");
        EXPECT_EQ(request.caption, "Error");
        EXPECT_EQ(request.style, wxOK | wxICON_WARNING);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PictureCommands, DeleteAsksThenRemovesTheSelectedPictures)
{
    phone.Put("a/mobile/picture/a.gif", "a");
    phone.Put("a/mobile/picture/b.gif", "b");
    phone.Put("a/mobile/picture/c.gif", "c");
    ListPhone();
    rows.Select({"a.gif", "c.gif"});
    CommandContext context = Context();
    // Answered No, the command leaves without a log line; Ready comes only when something was
    // done.
    dialogs.messageAnswers.push_back(wxNO);
    DeleteSelectedPictures(context, rows);
    EXPECT_EQ(dialogs.requests[0].text, "Delete selected file(s).");
    EXPECT_EQ(dialogs.requests[0].caption, "Delete");
    EXPECT_EQ(dialogs.requests[0].style, wxYES_NO | wxICON_WARNING);
    EXPECT_TRUE(phone.Exists("a/mobile/picture/a.gif"));
    EXPECT_TRUE(log.lines.empty());

    dialogs.messageAnswers.push_back(wxYES);
    DeleteSelectedPictures(context, rows);
    EXPECT_FALSE(phone.Exists("a/mobile/picture/a.gif"));
    EXPECT_FALSE(phone.Exists("a/mobile/picture/c.gif"));
    EXPECT_TRUE(phone.Exists("a/mobile/picture/b.gif"));
    // The test does not list the phone again, so the entries must have left PictureFiles through
    // the command itself.
    EXPECT_EQ(PictureNames(), std::vector<std::string>{"b.gif"});
    EXPECT_EQ(pictureRowsShown, 1);
    EXPECT_EQ(freeSpaceUpdates, 1);
    EXPECT_EQ(LastLog(), "Ready");

    // One the phone keeps stays in the list, and the command ends with it.
    phone.Put("a/mobile/picture/a.gif", "a");
    ListPhone();
    rows.Select({"a.gif", "b.gif"});
    // Started after the listing and after the earlier deletes, so the second delete counted from
    // here is the one for b.gif. The first, for a.gif, still takes effect.
    StartPhone("File_Delete:2");
    dialogs.messageAnswers.push_back(wxYES);
    CommandContext failing = Context();
    DeleteSelectedPictures(failing, rows);
    EXPECT_FALSE(phone.Exists("a/mobile/picture/a.gif"));
    EXPECT_TRUE(phone.Exists("a/mobile/picture/b.gif"));
    EXPECT_EQ(PictureNames(), std::vector<std::string>{"b.gif"});
    EXPECT_EQ(LastLog(), "Not deleted: b.gif");
    EXPECT_EQ(log.lines.back().colour, LogRed);
}

TEST_F(PictureCommands, RenameMovesThePictureAndItsEntry)
{
    phone.Put("a/mobile/picture/sky.gif", std::string(1500, 's'));
    phone.Put("a/mobile/picture/sea.gif", "sea");
    ListPhone();
    // Each selected row is asked about in turn. sea.gif is answered with its own name, which
    // changes nothing, so the counters below show the work of one rename.
    Key({"sky.gif", "sea.gif"}, WXK_F2, {"Blue sky.gif", "sea.gif"});
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].caption, "Rename");
    EXPECT_EQ(dialogs.requests[0].text, "Enter new name:");
    EXPECT_EQ(phone.Get("a/mobile/picture/Blue sky.gif"), std::string(1500, 's'));
    EXPECT_FALSE(phone.Exists("a/mobile/picture/sky.gif"));
    // The renamed picture stands last, although Blue sky.gif would sort before sea.gif: the list
    // is not put in order again after a rename.
    EXPECT_EQ(PictureNames(), (std::vector<std::string>{"sea.gif", "Blue sky.gif"}));
    EXPECT_STREQ(PictureFiles.Item(1)->path, "/a/mobile/picture/Blue sky.gif");
    EXPECT_EQ(pictureRowsShown, 1);
    EXPECT_EQ(freeSpaceUpdates, 1);
    EXPECT_EQ(LastLog(), "Ready");

    // The picture's own name: nothing at all.
    log.lines.clear();
    Key({"sea.gif"}, WXK_F2, {"sea.gif"});
    EXPECT_TRUE(log.lines.empty());
    // Still the 1 from the rename above, so keeping the name does not show the rows again.
    EXPECT_EQ(pictureRowsShown, 1);
}

// Whatever call fails, the picture must be whole under its old name in the end. One case changes
// only the case of the name: there the new name is the same file to the phone, so a careless write
// would destroy the bytes being moved.
TEST_F(PictureCommands, RenameThatCannotWriteKeepsThePicture)
{
    struct Case {
        const char* faults;
        const char* newName;
    };
    const Case cases[] = {{"File_Write:1", "new.gif"},
                          {"File_Write:2:disconnect", "new.gif"},
                          {"File_Write:1", "SKY.GIF"},
                          {"File_Create:2", "new.gif"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.faults) + " " + c.newName);
        // An earlier case may have left the phone disconnected, and its leftovers could hide a
        // loss in this one, so each case connects and builds the folder anew.
        phone.Connect();
        fs::remove_all(phone.Local("a/mobile/picture"));
        phone.MakeFolder("a/mobile/picture");
        phone.Put("a/mobile/picture/sky.gif", std::string(1500, 's'));
        // The listing runs without faults, and the phone is started again with them afterwards, so
        // that the calls made by ListPhone are not counted.
        StartPhone("");
        ListPhone();
        StartPhone(c.faults);
        Key({"sky.gif"}, WXK_F2, {c.newName});
        EXPECT_EQ(LastLog(), "Not renamed: sky.gif");
        EXPECT_EQ(log.lines.back().colour, LogRed) << "the status bar ends with the failure";
        // A phone that went away has the rest put back when it is back.
        phone.Connect();
        StartPhone("");
        // Runs after each case, with or without a disconnect, and has to report success in all of
        // them.
        EXPECT_TRUE(RecoverPhoneFiles(*api));
        EXPECT_EQ(phone.Get("a/mobile/picture/sky.gif"), std::string(1500, 's'));
        EXPECT_FALSE(phone.Exists("a/mobile/picture/new.gif"));
        // The list was not read again, so this shows that the failed rename left the old entry in
        // place.
        EXPECT_EQ(PictureNames(), std::vector<std::string>{"sky.gif"});
    }
}

TEST_F(PictureCommands, RenameChangingCaseOnlyKeepsEveryByte)
{
    // 2500 bytes take more than one write, so a chunk that was lost or written twice would show in
    // the comparison.
    phone.Put("a/mobile/picture/sky.gif", std::string(2500, 's'));
    ListPhone();
    Key({"sky.gif"}, WXK_F2, {"Sky.GIF"});
    EXPECT_EQ(phone.Get("a/mobile/picture/Sky.GIF"), std::string(2500, 's'));
    EXPECT_FALSE(phone.Exists("a/mobile/picture/sky.gif"));
    // The bytes may not stay behind under a helper name either.
    EXPECT_FALSE(phone.Exists("a/mobile/picture/Sky.GIF.tmp"));
    EXPECT_EQ(PictureNames(), std::vector<std::string>{"Sky.GIF"});
}

TEST_F(PictureCommands, PicturesWhoseNamesDifferInCaseOnly)
{
    // The simulated phone keeps both when the exact names are given.
    phone.Put("a/mobile/picture/sky.gif", "small sky");
    phone.Put("a/mobile/picture/SKY.GIF", "big sky");
    ListPhone();
    // The listing is in byte order, where capital letters come before small ones.
    ASSERT_EQ(PictureNames(), (std::vector<std::string>{"SKY.GIF", "sky.gif"}));
    // Both are written into one local folder, so the test needs a local file system that tells
    // names apart by case.
    rows.Select({"sky.gif", "SKY.GIF"});
    fs::create_directory(local + "pics");
    dialogs.folderAnswers.push_back(wxString(local + "pics"));
    CommandContext context = Context();
    DownloadSelectedPictures(context, rows);
    EXPECT_EQ(LocalText("pics/sky.gif"), "small sky");
    EXPECT_EQ(LocalText("pics/SKY.GIF"), "big sky");

    // Renamed onto its twin, neither is added to the other: the phone takes
    // either name for the other, so both stay as they are, and it says so.
    Key({"sky.gif"}, WXK_F2, {"SKY.GIF"});
    EXPECT_EQ(phone.Get("a/mobile/picture/SKY.GIF"), "big sky");
    EXPECT_EQ(phone.Get("a/mobile/picture/sky.gif"), "small sky");
    EXPECT_EQ(LastLog(), "Not renamed: sky.gif");
}

// The name would lead from the picture folder into the skins folder. It is refused before a file
// is created, and the picture keeps its old name.
TEST_F(PictureCommands, RenameRefusesNamesOutsideThePictureFolder)
{
    phone.Put("a/mobile/picture/sky.gif", "sky");
    ListPhone();
    Key({"sky.gif"}, WXK_F2, {"../skins/sky.gif"});
    EXPECT_TRUE(log.Has(LogRed, "Invalid name: ../skins/sky.gif"));
    EXPECT_EQ(phone.Get("a/mobile/picture/sky.gif"), "sky");
    EXPECT_TRUE(Calls("File_Create").empty());
}

// A restart needs no selected row. SkinsChanged is set to a known value first, because this key
// must leave it as it is.
TEST_F(PictureCommands, F10RestartsThePhoneOnly)
{
    ListPhone();
    SkinsChanged = 0;
    Key({}, WXK_F10);
    EXPECT_EQ(Calls("P2K_Restart").size(), 1u);
    EXPECT_EQ(LastLog(), "Ready");
    EXPECT_EQ(SkinsChanged, 0);

    phone.ClearJournal();
    log.lines.clear();
    // F3 stands for a key without a command: the phone is not called and nothing is logged.
    Key({}, WXK_F3);
    EXPECT_TRUE(phone.JournalText().empty());
    EXPECT_TRUE(log.lines.empty());
}

// Sizes of 1, 3 and 2 bytes and one capital letter make the three orders differ: C a b in byte
// order as listed, b C a by size, a b C by name. A sort that did nothing could not pass.
TEST_F(PictureCommands, SortByNameOrSize)
{
    phone.Put("a/mobile/picture/a.gif", "1");
    phone.Put("a/mobile/picture/b.gif", "123");
    phone.Put("a/mobile/picture/C.gif", "12");
    ListPhone();
    ASSERT_EQ(PictureNames(), (std::vector<std::string>{"C.gif", "a.gif", "b.gif"}));
    CommandContext context = Context();
    // The number chooses the sort key: 1 is the size, 0 the name.
    SortPictures(context, 1);
    EXPECT_EQ(PictureNames(), (std::vector<std::string>{"b.gif", "C.gif", "a.gif"})) << "largest first";
    SortPictures(context, 0);
    EXPECT_EQ(PictureNames(), (std::vector<std::string>{"a.gif", "b.gif", "C.gif"})) << "case ignored";
    EXPECT_EQ(pictureRowsShown, 2);
}

}  // namespace
