/*
 * Exercises a skin save in its two steps: PlanSkinSave turns the document's rows and the picture
 * files of the working folder into the .ski text and archive bytes in memory, and WriteSkinFiles
 * brings that plan to disk. The first tests load a small document, put pictures beside it, save,
 * and compare the texts, the archives and the names left in the folder. The later ones save the
 * same plan over a known old skin while a step is cut off or made to fail, then compare the folder
 * byte for byte with snapshots taken before and after a whole save. Those tests must therefore put
 * the old skin back before each attempt, as the attempt before has changed the folder.
 */
#include "crc32.h"
#include "dat_archive.h"
#include "file_step_faults.h"
#include "file_transaction.h"
#include "file_transaction_journal.h"
#include "skin_test_support.h"
#include "skin_writer.h"
#include "temp_program_folder.h"
#include "text_table.h"
#include "unreadable_input.h"
#include "write_failures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Keeps just the latest report, which is enough to show that the plan went on to the last row and
// what it said there.
class NoProgress : public SkinSaveProgress {
public:
    void Progress(int position, const std::string& message) override {
        last = position;
        lastMessage = message;
    }
    int last = 0;
    std::string lastMessage;
};

// A document of the given .ski lines, the element rows of its ids set and
// its pictures lying in the working folder as the loader leaves them.
class SkinWriterTest : public ::testing::Test {
protected:
    // The working folder lies inside the skin's folder, so creating it creates both. Its path ends
    // in a slash because the picture names are appended to it directly. The partition is "/c/"
    // while the documents below say "/a/", so a phone path that was rewritten can be told from one
    // that was not.
    SkinWriterTest() {
        settings.skinFile = folder.File("skins/Summer.ski");
        settings.workingFolder = folder.File("skins/gifs/");
        settings.partition = "/c/";
        fs::create_directories(settings.workingFolder);
    }
    // Fills the document cell by cell and records the row of each element id, as the plan needs
    // both. The document is cleared first but the element tables are only added to, so a test
    // loads one document into its fresh fixture.
    void Load(const std::string& ski) {
        const TextTable table = TableFromText(ski);
        document.Clear();
        document.AppendRows(table.GetLineCount());
        for (int r = 0; r < table.GetLineCount(); ++r) {
            const SkiFields fields = ReadSkiFields(table.GetCells(r));
            for (int c = 0; c < kSkiFieldCount; ++c)
                document.SetCell(r, c, fields[static_cast<size_t>(c)]);
            int id = 0;
            // Row 0 is the header, and in "SKIN 1 E240" its second field is a number too. Without
            // the test for r > 0 it could be taken for element 1.
            if (r > 0 && ParseElementId(fields[1], id))
                tables.elementRow[static_cast<size_t>(id)] = r;
        }
    }
    // Writes the file and records its extension together, since the plan looks at both. Tests that
    // want the two to disagree change one of them afterwards. The bytes need not fit the
    // extension.
    void PutPicture(int id, const std::string& extension, const std::string& bytes) {
        WriteFileBytes(settings.workingFolder + std::to_string(id) + extension, bytes);
        tables.pictureType[static_cast<size_t>(id)] = extension;
    }
    SkinSavePlan Plan() {
        NoProgress progress;
        return PlanSkinSave(document, tables, settings, progress);
    }
    // Plans afresh on every call, so pictures put or removed since the last save count. The plan's
    // error is not looked at here: the plan goes on to WriteSkinFiles as it is, and the tests of
    // refused plans check that the result reports the failure.
    SkinSaveResult Save(const SkinSaveFiles& files = SkinSaveFiles()) {
        const SkinSavePlan plan = Plan();
        return WriteSkinFiles(plan, settings, files);
    }
    std::string Skins(const std::string& name) const { return folder.File("skins/" + name); }
    // Takes regular files only, so the "gifs" folder does not show. Hidden files do count, so a
    // temporary left by a save makes a comparison with the expected names fail.
    std::set<std::string> SkinFolderFiles() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Skins("")))
            if (entry.is_regular_file())
                names.insert(entry.path().filename().string());
        return names;
    }

    // The members are built in this order and destroyed in reverse, so the scratch folder exists
    // before the constructor body takes paths from it and outlives the other members.
    ScratchFolder folder;
    SkinSaveSettings settings;
    SkinDocument document;
    SkinElementTables tables;
    // The two pictures differ in format and size, so their bytes tell which one went into an
    // archive and at which offset.
    const std::string gif = MakePicture(true, 4, 3);
    const std::string jpeg = MakePicture(false, 5, 2);
};

// The last number of a picture line picks the archive: 0 gives "Summer.dat", 2 gives
// "Summer2.dat". Offsets count per archive. Element 7 starts at 0 in archive 0, 630 starts at 0 in
// archive 2, and 632, back in archive 0, starts where 7 ends, at gif.size(). The old offsets and
// lengths, such as 99 and 99, play no part in the new ones.
TEST_F(SkinWriterTest, PacksPicturesPerArchiveInRowOrderAndRewritesTheirLines) {
    Load("SKIN 1 E240 240 320 x\n"
         "5 7 0 99 0\n"
         "4 20 1 2 3 0\n"
         "5 630 99 99 2 keep\n"
         "5 631 -1 0 0\n"
         "5 632 5 5 0\n"
         "6 1015 /a/mobile/skins/Summer/my wall.jpg\n"
         "6 1016 plain\n");
    PutPicture(7, ".gif", gif);
    PutPicture(630, ".jpg", jpeg);
    PutPicture(632, ".gif", jpeg);  // recorded as GIF, lying as JPEG only
    fs::rename(settings.workingFolder + "632.gif", settings.workingFolder + "632.jpg");
    NoProgress progress;
    const SkinSavePlan plan = PlanSkinSave(document, tables, settings, progress);
    ASSERT_TRUE(plan.error.empty()) << plan.error;
    EXPECT_EQ(plan.skiText, "SKIN 1 E240 240 320 x\n"
                            "5 7 0 " + std::to_string(gif.size()) + " 0\n"
                            "4 20 1 2 3 0\n"
                            "5 630 0 " + std::to_string(jpeg.size()) + " 2 keep\n"
                            "5 632 " + std::to_string(gif.size()) + " " + std::to_string(jpeg.size()) + " 0\n"
                            "6 1015 /c/mobile/skins/Summer/my wall.jpg\n"
                            "6 1016 plain\n");
    ASSERT_EQ(plan.archives.size(), 2u);
    EXPECT_EQ(plan.archives[0].first, "Summer.dat");
    // The creator text closes each archive but is counted in no line: the offsets and lengths
    // cover the pictures alone.
    EXPECT_EQ(plan.archives[0].second, gif + jpeg + kCreatorText);
    EXPECT_EQ(plan.archives[1].first, "Summer2.dat");
    EXPECT_EQ(plan.archives[1].second, jpeg + kCreatorText);
    // Only the partition at the front changes, from "/a/" to "/c/", and the space in the name is
    // kept. The value "plain" of row 1016 has no partition to swap and comes through unchanged.
    EXPECT_EQ(plan.wallpaperPhonePath, "/c/mobile/skins/Summer/my wall.jpg");
    EXPECT_TRUE(plan.missingPictures.empty()) << "631 never had a picture: left out silently";
    // The document has eight rows with the header, and the last position is 8 although 631 was
    // left out of the text: progress counts rows of the document, not lines written.
    EXPECT_EQ(progress.last, 8);
    EXPECT_EQ(progress.lastMessage, "ID: 1016  Type: 6");

    // The saved values go back by document row, not by line of the text. Row 4, element 631, has
    // no line in the text, so the wallpaper is the sixth line there but still row 6 here, counted
    // from 0.
    ApplySavedRows(plan, document);
    EXPECT_EQ(document.GetCell(3, 2), "0");
    EXPECT_EQ(document.GetCell(4, 2), "-1") << "a line left out keeps its cells";
    EXPECT_EQ(document.GetCell(6, 2), "/c/mobile/skins/Summer/my wall.jpg");
}

// Unlike an element that never had a picture, 7 has its type recorded, so its absence from the
// folder is reported. Its line is dropped and it takes no room in the archive: 8 starts at offset
// 0.
TEST_F(SkinWriterTest, ListsPicturesThatVanishedFromTheWorkingFolder) {
    Load("SKIN\n5 7 0 9 0\n5 8 9 9 0\n");
    PutPicture(7, ".gif", gif);
    PutPicture(8, ".jpg", jpeg);
    fs::remove(settings.workingFolder + "7.gif");
    const SkinSavePlan plan = Plan();
    EXPECT_EQ(plan.missingPictures, std::vector<int>{7});
    EXPECT_EQ(plan.skiText, "SKIN\n5 8 0 " + std::to_string(jpeg.size()) + " 0\n");
}

TEST_F(SkinWriterTest, LightSkinLeavesOutStockPictures) {
    Load("SKIN\n5 7 0 9 0\n5 8 9 9 1\n");
    PutPicture(7, ".gif", gif);
    PutPicture(8, ".jpg", jpeg);
    // Both elements get the checksum of the GIF as their stock picture. Element 7 holds that very
    // GIF and is left out, while 8 holds the JPEG, whose checksum differs, and stays.
    tables.pictureChecksum[7] = Crc32Update(0, gif.data(), gif.size());
    tables.pictureChecksum[8] = Crc32Update(0, gif.data(), gif.size());
    settings.lightSkin = true;
    SkinSavePlan plan = Plan();
    EXPECT_EQ(plan.skiText, "SKIN\n5 8 0 " + std::to_string(jpeg.size()) + " 1\n");
    ASSERT_EQ(plan.archives.size(), 1u);
    // Leaving out archive 0 does not renumber the rest: the picture of 8 stays in archive 1, as
    // its line says.
    EXPECT_EQ(plan.archives[0].first, "Summer1.dat");
    WriteFileBytes(Skins("Summer.dat"), "the stock pictures saved before");
    ASSERT_TRUE(WriteSkinFiles(plan, settings, SkinSaveFiles()).saved);
    EXPECT_EQ(SkinFolderFiles(), (std::set<std::string>{"Summer.ski", "Summer1.dat"}))
        << "an archive whose pictures are all left out goes";

    // The tables still hold the stock checksums, so the flag alone decides whether they matter.
    // With it off, both pictures are packed again, one in each archive.
    settings.lightSkin = false;
    plan = Plan();
    EXPECT_EQ(plan.archives.size(), 2u);
}

// The archive number becomes part of a file name, so text such as "/../x" would lead to a path
// outside the form name plus digits. The whole save is refused, and not even the .ski is written.
TEST_F(SkinWriterTest, RefusesAnArchiveNumberThatIsNoNumber) {
    Load("SKIN\n5 7 0 9 /../x\n");
    PutPicture(7, ".gif", gif);
    const SkinSaveResult result = Save();
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.error.find("\"/../x\", which is no number"), std::string::npos) << result.error;
    EXPECT_FALSE(fs::exists(settings.skinFile));
}

TEST_F(SkinWriterTest, RefusesAnArchiveTooLargeToBeOpenedAgain) {
    Load("SKIN\n5 7 0 9 0\n5 8 0 9 0\n5 9 0 9 1\n");
    // The bound holds for each archive, not for their sum. At first archives 0 and 1 hold one half
    // each, which passes, since element 8 has no picture yet. Once 8 has one, archive 0 gets two
    // halves, which fill the bound exactly, and the creator text comes on top.
    const std::string half(kMaxDatArchiveBytes / 2, 'x');
    PutPicture(7, ".jpg", half);
    PutPicture(9, ".jpg", half);
    SkinSavePlan plan = Plan();
    ASSERT_TRUE(plan.error.empty()) << "pictures up to the bound in each archive: " << plan.error;

    PutPicture(8, ".jpg", half);
    const SkinSaveResult result = Save();
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.error.find("\"Summer.dat\" would hold more than 64 MiB"), std::string::npos) << result.error;
    EXPECT_FALSE(fs::exists(settings.skinFile));
    EXPECT_FALSE(fs::exists(Skins("Summer.dat")));
}

// A save deletes the skin's archives S + ".dat" and S + digits + ".dat" it
// does not write, named by its lines or not, unless another skin owns them.
TEST_F(SkinWriterTest, TouchesOnlyArchivesTheSkinOwns) {
    Load("SKIN\n5 7 0 9 0\n5 8 0 9 1\n");
    PutPicture(7, ".gif", gif);
    tables.pictureType[8] = "";  // no picture: archive 1 is owned but no longer written
    // These four go or are replaced. "SUMMER.DAT" gives way to the new "Summer.dat", as letter
    // case does not count. Summer1.dat and Summer3.dat are name plus digits, and so is
    // "summer07.DAT", leading zero included.
    WriteFileBytes(Skins("SUMMER.DAT"), "old archive in other letter case");
    WriteFileBytes(Skins("Summer1.dat"), "old second archive");
    WriteFileBytes(Skins("Summer3.dat"), "an archive no line names");
    WriteFileBytes(Skins("summer07.DAT"), "an old archive in other letter case");
    // Both archives of Summer2 also have the form of Summer's, as numbers 2 and 21. The .ski
    // beside them decides: Summer2.dat is that skin's first archive by its name, and Summer21.dat
    // is its archive 1 because its line names 1. "Summerhouse" and "Summer 3" have more than
    // digits after the name, so they were never Summer's.
    WriteFileBytes(Skins("Summer2.ski"), "SKIN\n5 7 0 9 1\n");
    WriteFileBytes(Skins("Summer2.dat"), "the other skin's pictures");
    WriteFileBytes(Skins("Summer21.dat"), "the other skin's second archive");
    WriteFileBytes(Skins("Summerhouse.dat"), "no archive of the skin");
    WriteFileBytes(Skins("Summer 3.dat"), "no archive of the skin");
    const SkinSaveResult result = Save();
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(SkinFolderFiles(), (std::set<std::string>{"Summer.ski", "Summer.dat", "Summer2.ski", "Summer2.dat",
                                                         "Summer21.dat", "Summerhouse.dat", "Summer 3.dat"}));
    EXPECT_EQ(ReadFileBytes(Skins("Summer.dat")), gif + kCreatorText);
    EXPECT_EQ(ReadFileBytes(Skins("Summer2.dat")), "the other skin's pictures");
    // The result lists the archives written, not those deleted.
    EXPECT_EQ(result.archives, std::vector<std::string>{Skins("Summer.dat")});
}

// Archive 2 of Summer and the first archive of summer2 are one file. The owner is found although
// its letter case differs, and although its .ski has no picture lines: the archive of a skin's
// bare name belongs to it regardless. The error gives the owner's name in its own spelling.
TEST_F(SkinWriterTest, RefusesToWriteAnArchiveOfAnotherSkin) {
    Load("SKIN\n5 7 0 9 2\n");
    PutPicture(7, ".gif", gif);
    WriteFileBytes(Skins("Summer.ski"), "old ski");
    WriteFileBytes(Skins("summer2.ski"), "SKIN\n");
    WriteFileBytes(Skins("Summer2.dat"), "the other skin's pictures");
    const SkinSaveResult result = Save();
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.error.find("\"Summer2.dat\" would overwrite the pictures of the skin \"summer2\""),
              std::string::npos)
        << result.error;
    EXPECT_EQ(ReadFileBytes(Skins("Summer.ski")), "old ski");
    EXPECT_EQ(ReadFileBytes(Skins("Summer2.dat")), "the other skin's pictures");
}

// "Sun1.dat" is the first archive of the skin Sun1 and the second of the
// skin Sun beside it: a save as Sun1 must not write over Sun's pictures.
TEST_F(SkinWriterTest, RefusesToWriteAFurtherArchiveOfAnotherSkin) {
    settings.skinFile = Skins("Sun1.ski");
    Load("SKIN\n5 7 0 9 0\n");
    PutPicture(7, ".gif", gif);
    // The last number of the second picture line is 1, so this skin's further archive is "sun"
    // plus "1", the very file Sun1 would write. The line ends are the other style here, and the
    // neighbour's lines must be understood in both.
    WriteFileBytes(Skins("sun.ski"), "SKIN\r\n5 7 0 9 0\r\n5 1300 0 6536 1\r\n");
    WriteFileBytes(Skins("Sun1.dat"), "the other skin's second archive");
    const SkinSaveResult result = Save();
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.error.find("\"Sun1.dat\" would overwrite the pictures of the skin \"sun\""), std::string::npos)
        << result.error;
    EXPECT_EQ(ReadFileBytes(Skins("Sun1.dat")), "the other skin's second archive");
    EXPECT_FALSE(fs::exists(Skins("Sun1.ski")));

    // With 2 in place of 1 the neighbour uses Sun2.dat. Sun1.dat has the form of its archives but
    // no line of it names number 1, so the save may take the file over.
    WriteFileBytes(Skins("sun.ski"), "SKIN\n5 7 0 9 0\n5 1300 0 6536 2\n");
    const SkinSaveResult unused = Save();
    ASSERT_TRUE(unused.saved) << "Sun names no archive 1: " << unused.error;
    EXPECT_EQ(ReadFileBytes(Skins("Sun1.dat")), gif + kCreatorText);
}

TEST_F(SkinWriterTest, LeavesAnArchiveItNoLongerWritesToTheSkinThatUsesItToo) {
    Load("SKIN\n5 7 0 9 0\n5 8 0 9 1\n");
    PutPicture(7, ".gif", gif);
    tables.pictureType[8] = "";
    WriteFileBytes(Skins("Summer1.ski"), "SKIN\n5 7 0 9 0\n");
    WriteFileBytes(Skins("Summer1.dat"), "the first archive of Summer1");
    const SkinSaveResult result = Save();
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(ReadFileBytes(Skins("Summer1.dat")), "the first archive of Summer1");
}

TEST_F(SkinWriterTest, AWriteThatFailsHalfWayLeavesTheOldSkin) {
    Load("SKIN\n5 7 0 9 0\n5 8 0 9 1\n");
    // With the limit of 20000 bytes the first archive, 3000 bytes and the creator text, can be
    // written in full, while the second, with 30003 bytes of picture, cannot. The failure thus
    // comes after one new archive is already on disk under a temporary name.
    PutPicture(7, ".gif", std::string(3000, 'G'));
    PutPicture(8, ".gif", "GIF" + std::string(30000, 'x'));
    WriteFileBytes(Skins("Summer.ski"), "old ski");
    WriteFileBytes(Skins("Summer.dat"), "old dat");
    WriteFileBytes(Skins("Summer1.dat"), "old dat 1");
    SkinSaveFiles files;
    files.commandFiles = true;
    SkinSaveResult result;
    {
        // The block ends the limit before the checks, so it bears on the save alone.
        ScopedFileSizeLimit limit(20000);
        result = Save(files);
    }
    EXPECT_FALSE(result.saved);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // error begins with the text. The same form is used in the tests below.
    EXPECT_EQ(result.error.rfind("Could not write \"" + Skins("Summer1.dat") + "\": File too large", 0), 0u)
        << result.error;
    EXPECT_EQ(SkinFolderFiles(), (std::set<std::string>{"Summer.ski", "Summer.dat", "Summer1.dat"}));
    EXPECT_EQ(ReadFileBytes(Skins("Summer.ski")), "old ski");
    EXPECT_EQ(ReadFileBytes(Skins("Summer.dat")), "old dat");
}

TEST_F(SkinWriterTest, CopiesAWallpaperFromElsewhereIntoTheSkinFolder) {
    Load("SKIN\n6 1015 /a/mobile/picture/wall.jpg\n");
    WriteFileBytes(folder.File("pictures/wall.jpg"), jpeg);
    SkinSaveFiles files;
    files.wallpaperFile = folder.File("pictures/wall.jpg");
    files.commandFiles = true;
    const SkinSaveResult result = Save(files);
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(result.wallpaperFile, Skins("wall.jpg"));
    EXPECT_EQ(ReadFileBytes(Skins("wall.jpg")), jpeg);
    // The copy in the skin's folder is what the install commands name on the computer's side, so
    // the command file works without the folder the wallpaper came from. On the phone it still
    // goes to the path of row 1015, with the partition swapped.
    EXPECT_NE(ReadFileBytes(Skins("install_Summer.p2kc")).find("cp wall.jpg\r\nto /c/mobile/picture/wall.jpg\r\n"),
              std::string::npos);

    // The earlier save put a new .ski in place, so old text is written again to show that this
    // failure leaves it alone. The same is checked after each refusal below.
    fs::remove(folder.File("pictures/wall.jpg"));
    WriteFileBytes(Skins("Summer.ski"), "old ski");
    const SkinSaveResult vanished = Save(files);
    EXPECT_FALSE(vanished.saved);
    EXPECT_EQ(vanished.error.rfind("Could not read the wallpaper \"" + files.wallpaperFile + "\"", 0), 0u)
        << vanished.error;
    EXPECT_EQ(ReadFileBytes(Skins("Summer.ski")), "old ski");

    // A copy keeps the wallpaper's own name, so this one would land on the .ski the save itself
    // writes.
    WriteFileBytes(folder.File("pictures/Summer.ski"), jpeg);
    files.wallpaperFile = folder.File("pictures/Summer.ski");
    const SkinSaveResult clash = Save(files);
    EXPECT_FALSE(clash.saved);
    EXPECT_NE(clash.error.find("has the name of a file of the skin itself"), std::string::npos) << clash.error;
    EXPECT_EQ(ReadFileBytes(Skins("Summer.ski")), "old ski");

    // The save's journal may name a wallpaper copy by a picture's name only.
    for (const char* name : {"wall.txt", "wall", ".wall.jpg"}) {
        // The first two lack a picture's extension. The third has one but begins with a dot, as
        // the save's hidden temporaries do, and is refused with the same message.
        WriteFileBytes(folder.File("pictures/") + name, jpeg);
        files.wallpaperFile = folder.File("pictures/") + name;
        const SkinSaveResult refused = Save(files);
        EXPECT_FALSE(refused.saved) << name;
        EXPECT_EQ(refused.error, "The wallpaper \"" + files.wallpaperFile +
                                     "\" has no picture's name (such as .jpg, .gif, .bmp or .png), so it is not copied "
                                     "into the skin's folder!\r\nRename it and choose it again.");
        EXPECT_FALSE(fs::exists(Skins(name))) << name;
    }
    EXPECT_EQ(ReadFileBytes(Skins("Summer.ski")), "old ski");
    // The extension counts in either letter case. The bytes are those of a JPEG, so the name alone
    // is judged, not the content.
    WriteFileBytes(folder.File("pictures/Beach.PNG"), jpeg);
    files.wallpaperFile = folder.File("pictures/Beach.PNG");
    const SkinSaveResult png = Save(files);
    ASSERT_TRUE(png.saved) << png.error;
    EXPECT_EQ(ReadFileBytes(Skins("Beach.PNG")), jpeg);
}

// A picture, the wallpaper or another skin's .ski that is a pipe, a link to
// one or larger than any such file never holds the save up: the save names
// the file and why it was not read, and leaves the old skin; a neighbour's
// .ski that cannot be read counts as owning the archives it might.
TEST_F(SkinWriterTest, InputsThatAreNoFileOrTooLargeNeverHoldTheSaveUp) {
    Load("SKIN\n5 7 0 9 0\n6 1015 /a/mobile/picture/wall.jpg\n");
    SkinSaveFiles files;
    files.commandFiles = true;
    for (const UnreadableInput kind : kUnreadableInputs) {
        SCOPED_TRACE(NameOf(kind));
        PutPicture(7, ".gif", gif);
        // First the neighbour's .ski is the input that cannot be read, with picture and wallpaper
        // out of the way. Summer12.dat could be archive 12 of Summer or archive 2 of Summer1.
        // Without Summer1's lines this cannot be told, so the file has to stay, yet the save goes
        // through.
        files.wallpaperFile.clear();
        WriteFileBytes(Skins("Summer.ski"), "old ski");
        WriteFileBytes(Skins("Summer12.dat"), "perhaps the second archive of Summer1");
        {
            const auto guard = PutUnreadableInput(kind, Skins("Summer1.ski"), kMaxTextTableBytes);
            const SkinSaveResult saved = Save(files);
            ASSERT_TRUE(saved.saved) << saved.error;
            EXPECT_EQ(ReadFileBytes(Skins("Summer12.dat")), "perhaps the second archive of Summer1");
            EXPECT_TRUE(!guard || !guard->Released());
        }
        // The save above succeeded and replaced the .ski, so the old text is put back for the
        // failures that follow.
        WriteFileBytes(Skins("Summer.ski"), "old ski");
        const std::string picture = settings.workingFolder + "7.gif";
        const std::string wallpaper = folder.File("pictures/wall.jpg");
        const std::pair<std::string, std::string> inputs[] = {
            {picture, "Could not read the picture \"" + picture + "\": "},
            {wallpaper, "Could not read the wallpaper \"" + wallpaper + "\": "},
        };
        for (const auto& input : inputs) {
            const auto guard = PutUnreadableInput(kind, input.first, kMaxDatArchiveBytes);
            // Just one input is bad at a time: the wallpaper is named only in its own round, so
            // the error must be about the input under test.
            files.wallpaperFile = input.first == wallpaper ? wallpaper : std::string();
            const SkinSaveResult saved = Save(files);
            EXPECT_FALSE(saved.saved) << input.first;
            EXPECT_EQ(saved.error, input.second + WhyUnreadable(kind, "64 MiB"));
            EXPECT_EQ(ReadFileBytes(Skins("Summer.ski")), "old ski");
            EXPECT_TRUE(!guard || !guard->Released()) << input.first;
            // The unreadable input is removed before a real picture is written, as writing to that
            // path could otherwise go into the pipe or through the link. Without the new picture
            // the wallpaper's round would fail on the picture instead.
            fs::remove(input.first);
            PutPicture(7, ".gif", gif);
        }
    }
}

TEST_F(SkinWriterTest, PlacesCommandFilesAsTheOptionsAndPackageModeSay) {
    Load("SKIN\n5 7 0 9 0\n");
    PutPicture(7, ".gif", gif);
    SkinSaveFiles files;
    files.commandFiles = true;
    // The command files go to the parent of the skin's folder, so the paths on the computer's side
    // gain the folder's name, as in "skins\Summer.ski". Those paths use backslashes and the
    // phone's use slashes.
    files.options.inSkinFolder = false;
    SkinSaveResult result = Save(files);
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(result.installFile, folder.File("install_Summer.p2kc"));
    EXPECT_EQ(ReadFileBytes(folder.File("install_Summer.p2kc")),
              "md /c/mobile/skins/Summer\r\ncp skins\\Summer.ski\r\nto /c/mobile/skins/Summer/Summer.ski\r\n"
              "cp skins\\Summer.dat\r\nto /c/mobile/skins/Summer/Summer.dat\r\n");
    EXPECT_EQ(ReadFileBytes(folder.File("uninstall_Summer.p2kc")), "rd /c/mobile/skins/Summer\r\n");

    // Package mode outweighs the option: inSkinFolder is true here, yet the files still go to the
    // parent folder. The temporary install file beside them takes its sources from "skin\" instead
    // of the folder's real name.
    files.packageMode = true;
    files.options.inSkinFolder = true;
    result = Save(files);
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(result.installFile, folder.File("install_Summer.p2kc"));
    EXPECT_EQ(result.installTemporary, folder.File("install.tmp"));
    EXPECT_EQ(result.uninstallTemporary, folder.File("uninstall.tmp"));
    EXPECT_NE(ReadFileBytes(folder.File("install.tmp")).find("cp skin\\Summer.dat\r\n"), std::string::npos);
}

// Two editors save skins of one name in sibling folders at once, their
// command files beside the folders: both saves write the same command files
// and sweep the same folder for their leftovers, yet neither fails nor
// leaves a hidden file.
TEST(SkinSavesAtOnce, SiblingSkinsOfOneNameShareTheirCommandFilesFolder) {
    const ScratchFolder folder;
    SkinSaveFiles files;
    files.commandFiles = true;
    files.options.inSkinFolder = false;
    // Makes the plan by hand, so no document or picture files are needed. The archive is one
    // letter three times, "AAA" or "BBB", which tells whose save wrote it. The number of failed
    // saves is returned to serve as the exit status, and ten at most fits there.
    const auto saveTimes = [&](const std::string& skins, char picture) {
        SkinSaveSettings settings;
        settings.skinFile = skins + "Sun.ski";
        settings.workingFolder = skins;
        settings.partition = "/c/";
        SkinSavePlan plan;
        plan.skiText = "SKIN\n5 7 0 3 0\n";
        plan.archives = {{"Sun.dat", std::string(3, picture)}};
        int failed = 0;
        for (int save = 0; save < 10; ++save)
            failed += WriteSkinFiles(plan, settings, files).saved ? 0 : 1;
        return failed;
    };
    for (int round = 0; round < 5; ++round) {
        std::vector<pid_t> editors;
        for (const char* skin : {"A", "B"}) {
            const std::string skins = folder.File(skin + std::string("/"));
            fs::create_directories(skins);
            // Both children are started before either is waited for, so their saves overlap. A
            // child leaves by _exit, which runs no destructors: otherwise it would carry on as a
            // second test run and remove the scratch folder its sibling still uses.
            editors.push_back(::fork());
            ASSERT_GE(editors.back(), 0);
            if (editors.back() == 0)
                ::_exit(saveTimes(skins, skin[0]));
        }
        for (const pid_t editor : editors) {
            int status = 0;
            ASSERT_EQ(::waitpid(editor, &status, 0), editor);
            // A child ended by a signal has no exit status to trust, so WIFEXITED is checked
            // first.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << WEXITSTATUS(status) << " failed saves in round " << round;
        }
    }
    EXPECT_EQ(HiddenEntries(folder.Path()), std::set<std::string>{});
    for (const char* skin : {"A", "B"}) {
        EXPECT_EQ(ReadFileBytes(folder.File(skin + std::string("/Sun.dat"))), std::string(3, skin[0]));
        EXPECT_EQ(HiddenEntries(folder.File(skin + std::string("/"))), std::set<std::string>{});
    }
    EXPECT_TRUE(fs::exists(folder.File("install_Sun.p2kc")));
}

// A skin in its folder as an earlier save left it, beside another skin and a
// hidden file of the desktop's, and the new skin a save of the document
// gives: every file the save writes, replaces or removes takes part.
class SkinSaveCommitTest : public SkinWriterTest {
protected:
    using Files = std::map<std::string, std::string>;

    // Runs one whole save to learn what the new skin looks like, with the old skin's snapshot
    // taken just before. The folder holds the new skin afterwards, so every test begins with
    // PutOldSkin. The plan is made once and reused, so later saves differ only in what is done to
    // them.
    SkinSaveCommitTest() {
        Load("SKIN 1 E240\n5 7 0 9 0\n5 8 0 9 1\n6 1015 /a/mobile/picture/wall.jpg\n");
        PutPicture(7, ".gif", gif);
        PutPicture(8, ".jpg", jpeg);
        WriteFileBytes(folder.File("pictures/wall.jpg"), jpeg + "wall");
        files.wallpaperFile = folder.File("pictures/wall.jpg");
        files.commandFiles = true;
        plan = Plan();
        PutOldSkin();
        oldFiles = VisibleFiles();
        const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
        // The fatal form of the check returns from the function and cannot be used in a
        // constructor, so this one only records the failure.
        EXPECT_TRUE(saved.saved) << saved.error;
        newFiles = VisibleFiles();
        // If the two snapshots were equal, the tests could not tell an undone save from a finished
        // one.
        EXPECT_NE(newFiles, oldFiles);
    }
    // Empties the folder but for the pictures, so that no journal or temporary of an earlier
    // attempt is carried over. The save then replaces the .ski, two archives and the install file,
    // deletes Summer7.dat, and adds wall.jpg and the uninstall file, which are absent here. Winter
    // and ".directory" must stay as they are.
    void PutOldSkin() {
        for (const auto& entry : fs::directory_iterator(Skins("")))
            if (entry.path().filename() != "gifs")
                fs::remove_all(entry.path());
        // The lines fit the archive below: 7 is three bytes at 0 and 8 three bytes at 3, which
        // together are "GIFGIF".
        WriteFileBytes(Skins("Summer.ski"), "SKIN 1 E240\n5 7 0 3 0\n5 8 3 3 0\n");
        WriteFileBytes(Skins("Summer.dat"), "GIFGIF" + std::string(kCreatorText));
        WriteFileBytes(Skins("Summer1.dat"), "an old archive 1");
        WriteFileBytes(Skins("Summer7.dat"), "an archive no line names any more");
        WriteFileBytes(Skins("install_Summer.p2kc"), "md /a/mobile/skins/Summer\r\n");
        WriteFileBytes(Skins("Winter.ski"), "SKIN\n5 7 0 3 0\n");
        WriteFileBytes(Skins("Winter.dat"), "GIF");
        WriteFileBytes(Skins(".directory"), "[Desktop Entry]\n");
    }
    // The skin folder's files with their bytes, hidden ones left out.
    Files VisibleFiles() const {
        Files visible;
        for (const auto& entry : fs::directory_iterator(Skins("")))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                visible[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        return visible;
    }

    SkinSaveFiles files;
    SkinSavePlan plan;
    Files oldFiles;
    Files newFiles;
};

// A save killed at any step, as by a power cut or the session ending, opens
// as the old skin or the new one, byte for byte, with nothing hidden left.
TEST_F(SkinSaveCommitTest, ASaveCutOffAtAnyStepOpensAsTheOldSkinOrTheNew) {
    int opensOld = 0;
    int opensNew = 0;
    // Each pass cuts the save one step later. The pass whose step lies beyond the save's last one
    // runs through, is checked like the others, and ends the loop.
    for (int step = 1;; ++step) {
        PutOldSkin();
        const CutOff cut = RunCutOffAtStep(step, [this] { WriteSkinFiles(plan, settings, files); });
        // Recovery is what opening the skin begins with, so the files are compared after it, not
        // as the cut left them.
        const JournalRecovery recovery = RecoverSkinSave(settings.skinFile);
        ASSERT_TRUE(recovery.Finished()) << recovery.error;
        const Files opened = VisibleFiles();
        EXPECT_TRUE(opened == oldFiles || opened == newFiles) << "cut off at step " << step;
        EXPECT_EQ(HiddenEntries(Skins("")), std::set<std::string>{".directory"}) << "cut off at step " << step;
        ++(opened == newFiles ? opensNew : opensOld);
        if (cut == CutOff::Finished)
            break;
    }
    // The lower bounds keep the test from passing on nothing: if no step were counted, the first
    // pass would finish and opensOld would stay 0.
    EXPECT_GT(opensOld, 20) << "every write, flush and move before the commit's last";
    EXPECT_GT(opensNew, 5) << "from the last move on";
}

// The next save takes over what a save cut off left, whatever step it was.
TEST_F(SkinSaveCommitTest, TheNextSaveFinishesASaveCutOff) {
    for (int rename = 1; rename <= 6; ++rename) {
        PutOldSkin();
        ASSERT_EQ(RunCutOffAtStep(rename, [this] { WriteSkinFiles(plan, settings, files); }, "rename"),
                  CutOff::Stopped);
        // No recovery is called in between: the save has to settle the old journal by itself. The
        // outcome must be the new skin, not either of the two, because this save runs to its end.
        const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
        ASSERT_TRUE(saved.saved) << saved.error;
        EXPECT_EQ(VisibleFiles(), newFiles) << "cut off at rename " << rename;
        EXPECT_EQ(HiddenEntries(Skins("")), std::set<std::string>{".directory"}) << "cut off at rename " << rename;
    }
}

// Any move of the commit that fails puts every old file back before the
// save reports it.
TEST_F(SkinSaveCommitTest, AMoveThatFailsPutsEveryOldFileBack) {
    int failedMoves = 0;
    for (int failing = 1;; ++failing) {
        PutOldSkin();
        int renames = 0;
        SkinSaveResult saved;
        {
            // The count goes up on renames only, as the name is compared first. With failing at 3,
            // renames 1 and 2 pass, the third gives EIO, and later ones pass again, so the moves
            // that put the old files back can succeed.
            ScopedFileStepHook hook([&renames, failing](const char* step) {
                return std::strcmp(step, "rename") == 0 && ++renames == failing ? EIO : 0;
            });
            saved = WriteSkinFiles(plan, settings, files);
        }
        // Fewer renames than the one to fail means that none failed and the save went through, so
        // every move has had its turn.
        if (renames < failing)
            break;
        ++failedMoves;
        EXPECT_FALSE(saved.saved) << "rename " << failing;
        EXPECT_TRUE(saved.oldFilesKept) << "rename " << failing;
        EXPECT_EQ(saved.error.rfind("Could not replace \"" + Skins(""), 0), 0u) << saved.error;
        EXPECT_NE(saved.error.find("Input/output error"), std::string::npos) << saved.error;
        EXPECT_EQ(VisibleFiles(), oldFiles) << "rename " << failing;
        EXPECT_EQ(HiddenEntries(Skins("")), std::set<std::string>{".directory"}) << "rename " << failing;
    }
    // Four files take two moves each and two new files one each, 4 * 2 + 2 = 10. Summer7.dat is
    // deleted and adds no move.
    EXPECT_EQ(failedMoves, 10) << "the .ski, both archives and the install file aside and in, "
                                  "the new wallpaper copy and uninstall file in";
}

// Hidden temporaries and backups that saves without a journal left behind
// go with the next save of their skin; another skin's stay.
TEST_F(SkinSaveCommitTest, TheNextSaveRemovesTheSkinsHiddenLeftovers) {
    PutOldSkin();
    // The first two are of the right form but belong to Winter, and the last merely begins like
    // the journal's name.
    const std::set<std::string> others{".directory", ".Winter.dat.new.Ab12Cd", ".Winter.ski.old.Xy9876",
                                       ".Summer.ski.journalish"};
    for (const std::string& name : others)
        WriteFileBytes(Skins(name), "not this skin's");
    // The form is a dot, a file name of the skin, ".new." or ".old." and six letters or digits. It
    // counts for archives no line names, in other letter case, and for the command files and the
    // wallpaper copy. ".SUMMER12.dat" is Summer's here because no Summer12.ski lies beside it.
    for (const char* name : {".Summer.ski.new.Ab12Cd", ".Summer.dat.old.Ab12Cd", ".Summer7.dat.new.q1Q1q1",
                             ".SUMMER12.dat.new.Q2q2Q2", ".install_Summer.p2kc.new.xyz789", ".wall.jpg.old.123456"})
        WriteFileBytes(Skins(name), std::string(1000, 'x'));
    const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
    ASSERT_TRUE(saved.saved) << saved.error;
    EXPECT_EQ(HiddenEntries(Skins("")), others);
    EXPECT_EQ(VisibleFiles(), newFiles);
}

// Any name may be saved, so hidden names of the form a save's temporaries
// and backups nearly have are other skins' files: saving "Summer" keeps
// the skin ".Summer.ski.new" and its archives whole.
TEST_F(SkinSaveCommitTest, ASaveKeepsTheFilesOfASkinNamedLikeItsTemporaries) {
    PutOldSkin();
    // What follows ".new." or ".old." in these names is an extension such as "ski" or "p2kc", not
    // six characters, and ".Summer.ski.new1.dat" has no ".new." at all. They start with a dot, so
    // the visible files leave them out and each is read by itself below.
    const Files others{{".Summer.ski.new.ski", "SKIN\n5 7 0 3 0\n5 8 0 3 1\n"},
                       {".Summer.ski.new.dat", "GIF"},
                       {".Summer.ski.new1.dat", "GIF"},
                       {".Summer.dat.old.ski", "SKIN\n"},
                       {".Summer.dat.old.dat", "GIF"},
                       {".install_Summer.p2kc.new.p2kc", "md /a/mobile/skins/x\r\n"}};
    for (const auto& other : others)
        WriteFileBytes(Skins(other.first), other.second);
    const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
    ASSERT_TRUE(saved.saved) << saved.error;
    EXPECT_EQ(VisibleFiles(), newFiles);
    for (const auto& other : others)
        EXPECT_EQ(ReadFileBytes(Skins(other.first)), other.second) << other.first;
}

// A save of the skin Summer12 cut off in its moves may have put its .ski
// aside: its journal still tells that Summer12.dat, of the form of Summer's
// archives, is Summer12's, so saving Summer meanwhile leaves it and its
// backup, and Summer12 opens after as its old skin or its new one.
TEST_F(SkinSaveCommitTest, ASaveKeepsTheFilesOfAnotherSkinsSaveCutOff) {
    SkinSaveSettings other = settings;
    other.skinFile = Skins("Summer12.ski");
    SkinSavePlan otherPlan;
    otherPlan.skiText = "SKIN\n5 7 0 6 0\n";
    otherPlan.archives = {{"Summer12.dat", "NEWGIF"}};
    // The length in each .ski fits its own archive, 3 for "GIF" and 6 for "NEWGIF". A mix of an
    // old and a new file equals neither map, and a missing file is left out of the map, so that
    // shows as well.
    const Files otherOld{{"Summer12.ski", "SKIN\n5 7 0 3 0\n"}, {"Summer12.dat", "GIF"}};
    const Files otherNew{{"Summer12.ski", otherPlan.skiText}, {"Summer12.dat", "NEWGIF"}};
    const auto otherFiles = [this] {
        Files skin;
        for (const char* name : {"Summer12.ski", "Summer12.dat"})
            if (fs::exists(Skins(name)))
                skin[name] = ReadFileBytes(Skins(name));
        return skin;
    };
    // The archive aside and in, then the .ski aside and in.
    for (int rename = 1; rename <= 4; ++rename) {
        PutOldSkin();
        for (const auto& file : otherOld)
            WriteFileBytes(Skins(file.first), file.second);
        // Only the other skin's save is cut off. Summer's save then runs in full over the same
        // folder before Summer12 is recovered, so whatever Summer wrongly removed would be missing
        // by then.
        ASSERT_EQ(RunCutOffAtStep(rename, [&] { WriteSkinFiles(otherPlan, other, SkinSaveFiles()); }, "rename"),
                  CutOff::Stopped);
        const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
        ASSERT_TRUE(saved.saved) << saved.error;
        const JournalRecovery recovery = RecoverSkinSave(other.skinFile);
        ASSERT_TRUE(recovery.Finished()) << recovery.error;
        const Files opened = otherFiles();
        EXPECT_TRUE(opened == otherOld || opened == otherNew) << "cut off at rename " << rename;
        EXPECT_EQ(HiddenEntries(Skins("")), std::set<std::string>{".directory"}) << "cut off at rename " << rename;
        // Summer12's files are no part of the snapshot of the new skin, so they go before the
        // comparison.
        for (const auto& file : otherOld)
            fs::remove(Skins(file.first));
        EXPECT_EQ(VisibleFiles(), newFiles) << "cut off at rename " << rename;
    }
}

// Each folder listing of a save, failed in turn, ends the save with the
// folder and the reason, the old skin whole: never saved with a stale
// archive of the old skin beside the new one, never an abort.
TEST_F(SkinSaveCommitTest, AFolderListingThatFailsEndsTheSave) {
    files.options.inSkinFolder = false;  // the command files are listed for in the parent
    PutOldSkin();
    oldFiles = VisibleFiles();
    int listings = 0;
    for (int failing = 1;; ++failing) {
        PutOldSkin();
        // Taken anew in each pass, after the old skin is put back, so a file the failed save adds
        // to the parent shows up as a difference.
        const Files parentBefore = FilesOf(folder.Path());
        int lists = 0;
        SkinSaveResult saved;
        {
            // Fails one listing per pass, counted from 1. The first is of the skin's folder, the
            // second of the parent, where the command files go. In the third pass nothing fails,
            // lists stays at 2, and the loop ends with listings at 2.
            ScopedFileStepHook hook([&lists, failing](const char* step) {
                return std::strcmp(step, "list") == 0 && ++lists == failing ? EIO : 0;
            });
            saved = WriteSkinFiles(plan, settings, files);
        }
        if (lists < failing) {
            ASSERT_TRUE(saved.saved) << saved.error;
            EXPECT_FALSE(fs::exists(Skins("Summer7.dat"))) << "the stale archive goes with a save";
            break;
        }
        ++listings;
        const std::string folderListed = failing == 1 ? Skins("") : folder.Path();
        EXPECT_FALSE(saved.saved) << "listing " << failing;
        EXPECT_TRUE(saved.oldFilesKept);
        EXPECT_EQ(saved.error, "Could not list the folder \"" + folderListed + "\": Input/output error");
        EXPECT_EQ(VisibleFiles(), oldFiles) << "listing " << failing;
        EXPECT_EQ(FilesOf(folder.Path()), parentBefore) << "listing " << failing;
        EXPECT_EQ(HiddenEntries(Skins("")), std::set<std::string>{".directory"}) << "listing " << failing;
    }
    EXPECT_EQ(listings, 2) << "the skin's folder and the command files' folder";
}

// A journal beside the skin may name only the files a save of the skin
// writes, in the form a save writes them: one planted by a package or
// another program that names a file of the parent folder, another skin's
// or any other file is refused whole by the next open and save, nothing
// changes, and the message says to move it away.
TEST_F(SkinSaveCommitTest, AJournalNamingFilesNoSaveOfTheSkinWritesChangesNothing) {
    PutOldSkin();
    WriteFileBytes(folder.File("victim.txt"), "someone else's");
    WriteFileBytes(Skins("notes.txt"), "notes");
    WriteFileBytes(Skins("Summer12.ski"), "SKIN\n5 7 0 3 0\n");
    WriteFileBytes(Skins("Summer12.dat"), "GIF12");
    const std::string journal = Skins(".Summer.ski.journal");
    const auto record = [](std::initializer_list<std::string> fields) { return JournalRecord(fields); };
    // Builds the records with the same functions a real save uses, so the journal is well formed
    // and is refused for what it names. The "back" record at the end says that the moves are being
    // undone.
    const auto gone = [&](const std::string& path, const std::string& bytes) {
        // A committed move whose old file "never existed": undoing it would
        // remove the file as the save's new one.
        JournalPlan planted;
        planted.journal = journal;
        JournalMove move;
        move.target = path;
        move.temporary = FolderOfPath(path) + "." + NameOfPath(path) + ".new.Ab12Cd";
        move.backup = FolderOfPath(path) + "." + NameOfPath(path) + ".old.Ab12Cd";
        // Size and checksum are taken from the bytes passed in. Where these are the file's own,
        // the file looks just like one the save had put there, so only the check of its name can
        // spare it.
        move.size = bytes.size();
        move.checksum = Crc32Update(0, bytes.data(), bytes.size());
        planted.moves.push_back(move);
        return CommitRecords(planted, std::string()) + record({"back"});
    };
    const struct {
        const char* name;
        std::string journal;
        bool savesOwn;  // names only the skin's own files
    } cases[] = {
        {"a file of the parent folder", gone(folder.File("victim.txt"), "someone else's"), false},
        {"a temporary of a file of the parent folder", record({"temporary", "../.victim.txt.new.Ab12Cd"}), false},
        {"another skin's file", gone(Skins("Winter.ski"), "SKIN\n5 7 0 3 0\n"), false},
        {"another skin's archive", gone(Skins("Winter.dat"), "GIF"), false},
        // Summer12.dat has the form of Summer's archives, but is the first
        // archive of the skin Summer12.
        {"another skin's archive named as the skin's", gone(Skins("Summer12.dat"), "GIF12"), false},
        {"a file of the folder no save writes", gone(Skins("notes.txt"), "notes"), false},
        {"a hidden file of the folder", gone(Skins(".directory"), "[Desktop Entry]\n"), false},
        // A journal that would delete the live skin: Summer.ski as a new
        // file, of bytes it does not hold.
        {"the skin's own file of other bytes", gone(Skins("Summer.ski"), "other bytes"), true},
    };
    // The temporary named by the second case really exists, so that removing it would show in the
    // parent's snapshot.
    WriteFileBytes(folder.File(".victim.txt.new.Ab12Cd"), "x");
    for (const auto& c : cases) {
        WriteFileBytes(journal, c.journal);
        // The snapshots are taken with the journal in place, so equality afterwards also means
        // that the refused journal itself was left there.
        const Files skins = FilesOf(Skins(""));
        const Files parent = FilesOf(folder.Path());
        const JournalRecovery recovery = RecoverSkinSave(settings.skinFile);
        EXPECT_EQ(recovery.outcome, JournalRecovery::Outcome::Refused) << c.name;
        EXPECT_NE(recovery.error.find(c.savesOwn ? "move the journal away to go on" : "move it away to go on"),
                  std::string::npos)
            << c.name << ": " << recovery.error;
        EXPECT_EQ(FilesOf(Skins("")), skins) << c.name;
        EXPECT_EQ(FilesOf(folder.Path()), parent) << c.name;
        const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
        EXPECT_FALSE(saved.saved) << c.name;
        EXPECT_EQ(saved.error, "A change cut off before could not be finished: " + recovery.error) << c.name;
        EXPECT_EQ(FilesOf(Skins("")), skins) << c.name;
        EXPECT_EQ(FilesOf(folder.Path()), parent) << c.name;
    }
    EXPECT_EQ(ReadFileBytes(folder.File("victim.txt")), "someone else's");
    EXPECT_EQ(ReadFileBytes(Skins("notes.txt")), "notes");
    EXPECT_EQ(ReadFileBytes(Skins("Summer12.dat")), "GIF12");
    // These were added for the cases and are unknown to the snapshot of the old skin.
    for (const char* name : {"notes.txt", "Summer12.ski", "Summer12.dat"})
        fs::remove(Skins(name));
    EXPECT_EQ(VisibleFiles(), oldFiles);

    // Moved away, the skin saves again.
    fs::remove(journal);
    const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
    ASSERT_TRUE(saved.saved) << saved.error;
    EXPECT_EQ(VisibleFiles(), newFiles);
}

// Which archives are the skin's and not another skin's the folder's
// entries tell: while they cannot be listed, a save cut off is neither
// finished nor undone by an open or the next save, and both say why.
TEST_F(SkinSaveCommitTest, ASaveCutOffIsLeftWhileItsFolderCannotBeListed) {
    PutOldSkin();
    // The third rename lies within the commit, so the journal is there and some files may already
    // have been moved.
    ASSERT_EQ(RunCutOffAtStep(3, [this] { WriteSkinFiles(plan, settings, files); }, "rename"), CutOff::Stopped);
    const Files before = FilesOf(Skins(""));
    const std::string unchecked = "Could not list the folder \"" + Skins("") + "\": Input/output error, so \"" +
                                  Skins(".Summer.ski.journal") + "\" cannot be checked. Nothing was changed.";
    {
        ScopedFileStepHook hook(FailSteps(1, 1, "list"));
        const JournalRecovery recovery = RecoverSkinSave(settings.skinFile);
        EXPECT_EQ(recovery.outcome, JournalRecovery::Outcome::Refused);
        EXPECT_EQ(recovery.error, unchecked);
        EXPECT_FALSE(recovery.filesWhole) << "an open reads nothing of what may be a mix";
    }
    EXPECT_EQ(FilesOf(Skins("")), before);
    {
        // The hook of the block above is gone with its count, so the save's first listing fails as
        // the open's did.
        ScopedFileStepHook hook(FailSteps(1, 1, "list"));
        const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
        EXPECT_FALSE(saved.saved);
        EXPECT_EQ(saved.error, "A change cut off before could not be finished: " + unchecked);
    }
    EXPECT_EQ(FilesOf(Skins("")), before);

    // With listings working again the journal is finished or undone as usual: two refused attempts
    // have not used it up.
    const JournalRecovery recovery = RecoverSkinSave(settings.skinFile);
    ASSERT_TRUE(recovery.Finished()) << recovery.error;
    const Files opened = VisibleFiles();
    EXPECT_TRUE(opened == oldFiles || opened == newFiles);
    EXPECT_EQ(HiddenEntries(Skins("")), std::set<std::string>{".directory"});
}

// A file of the skin that is a pipe, a device or a link to one is never
// replaced by the save's rename.
TEST_F(SkinSaveCommitTest, ASkinFileThatIsNoRegularFileRefusesTheSave) {
    // One name is a file the old skin has and the save would replace, the other one it would newly
    // add. For the second, erase and remove find nothing to do.
    for (const char* name : {"Summer1.dat", "uninstall_Summer.p2kc"}) {
        PutOldSkin();
        Files expected = oldFiles;
        expected.erase(name);
        fs::remove(Skins(name));
        ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
        // The link itself is an ordinary entry of the folder and the pipe lies outside it, so the
        // save has to look at what the link leads to.
        fs::create_symlink(folder.File("pipe"), Skins(name));
        const SkinSaveResult saved = WriteSkinFiles(plan, settings, files);
        EXPECT_FALSE(saved.saved) << name;
        EXPECT_EQ(saved.error, "\"" + Skins(name) +
                                   "\" is not a regular file but a folder, a device, a pipe or a link to one: it is "
                                   "left as it is")
            << name;
        // symlink_status looks at the link itself, whereas status would follow it to the pipe.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Skins(name)))) << name;
        EXPECT_TRUE(fs::is_fifo(folder.File("pipe"))) << name;
        fs::remove(Skins(name));
        EXPECT_EQ(VisibleFiles(), expected) << name;
        EXPECT_EQ(HiddenEntries(Skins("")), std::set<std::string>{".directory"}) << name;
        // The pipe has to go before the next round, as mkfifo fails on a name that exists.
        fs::remove(folder.File("pipe"));
    }
}

// Just the last extension is cut off, in either letter case: "my.skin.SKI" gives "my.skin". Spaces
// stay, and archive and command file names are built on this name.
TEST(SkinName, IsTheFileNameWithoutExtension) {
    EXPECT_EQ(SkinNameOf("/x/y/Summer.ski"), "Summer");
    EXPECT_EQ(SkinNameOf("/x/y/my.skin.SKI"), "my.skin");
    EXPECT_EQ(SkinNameOf("/x/y/My Skin.ski"), "My Skin");
}

}  // namespace
