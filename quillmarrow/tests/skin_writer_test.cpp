#include "crc32.h"
#include "skin_test_support.h"
#include "skin_writer.h"
#include "temp_program_folder.h"
#include "write_failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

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
    SkinWriterTest() {
        settings.skinFile = folder.File("skins/Summer.ski");
        settings.workingFolder = folder.File("skins/gifs/");
        settings.partition = "/c/";
        fs::create_directories(settings.workingFolder);
    }
    void Load(const std::string& ski) {
        const TextTable table = TableFromText(ski);
        document.Clear();
        document.AppendRows(table.GetLineCount());
        for (int r = 0; r < table.GetLineCount(); ++r) {
            const SkiFields fields = ReadSkiFields(table.GetCells(r));
            for (int c = 0; c < kSkiFieldCount; ++c)
                document.SetCell(r, c, fields[static_cast<size_t>(c)]);
            int id = 0;
            if (r > 0 && ParseElementId(fields[1], id))
                tables.elementRow[static_cast<size_t>(id)] = r;
        }
    }
    void PutPicture(int id, const std::string& extension, const std::string& bytes) {
        WriteFileBytes(settings.workingFolder + std::to_string(id) + extension, bytes);
        tables.pictureType[static_cast<size_t>(id)] = extension;
    }
    SkinSavePlan Plan() {
        NoProgress progress;
        return PlanSkinSave(document, tables, settings, progress);
    }
    SkinSaveResult Save(const SkinSaveFiles& files = SkinSaveFiles()) {
        const SkinSavePlan plan = Plan();
        return WriteSkinFiles(plan, settings, files);
    }
    std::string Skins(const std::string& name) const { return folder.File("skins/" + name); }
    std::set<std::string> SkinFolderFiles() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Skins("")))
            if (entry.is_regular_file())
                names.insert(entry.path().filename().string());
        return names;
    }

    ScratchFolder folder;
    SkinSaveSettings settings;
    SkinDocument document;
    SkinElementTables tables;
    const std::string gif = MakePicture(true, 4, 3);
    const std::string jpeg = MakePicture(false, 5, 2);
};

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
    EXPECT_EQ(plan.archives[0].second, gif + jpeg + kCreatorText);
    EXPECT_EQ(plan.archives[1].first, "Summer2.dat");
    EXPECT_EQ(plan.archives[1].second, jpeg + kCreatorText);
    EXPECT_EQ(plan.wallpaperPhonePath, "/c/mobile/skins/Summer/my wall.jpg");
    EXPECT_TRUE(plan.missingPictures.empty()) << "631 never had a picture: left out silently";
    EXPECT_EQ(progress.last, 8);
    EXPECT_EQ(progress.lastMessage, "ID: 1016  Type: 6");

    ApplySavedRows(plan, document);
    EXPECT_EQ(document.GetCell(3, 2), "0");
    EXPECT_EQ(document.GetCell(4, 2), "-1") << "a line left out keeps its cells";
    EXPECT_EQ(document.GetCell(6, 2), "/c/mobile/skins/Summer/my wall.jpg");
}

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
    tables.pictureChecksum[7] = Crc32Update(0, gif.data(), gif.size());
    tables.pictureChecksum[8] = Crc32Update(0, gif.data(), gif.size());
    settings.lightSkin = true;
    SkinSavePlan plan = Plan();
    EXPECT_EQ(plan.skiText, "SKIN\n5 8 0 " + std::to_string(jpeg.size()) + " 1\n");
    ASSERT_EQ(plan.archives.size(), 1u);
    EXPECT_EQ(plan.archives[0].first, "Summer1.dat");
    EXPECT_EQ(plan.ownedArchives, (std::vector<std::string>{"Summer.dat", "Summer1.dat"}));

    settings.lightSkin = false;
    plan = Plan();
    EXPECT_EQ(plan.archives.size(), 2u);
}

TEST_F(SkinWriterTest, RefusesAnArchiveNumberThatIsNoNumber) {
    Load("SKIN\n5 7 0 9 /../x\n");
    PutPicture(7, ".gif", gif);
    const SkinSaveResult result = Save();
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.error.find("\"/../x\", which is no number"), std::string::npos) << result.error;
    EXPECT_FALSE(fs::exists(settings.skinFile));
}

TEST_F(SkinWriterTest, TouchesOnlyArchivesTheSkinOwns) {
    Load("SKIN\n5 7 0 9 0\n5 8 0 9 1\n");
    PutPicture(7, ".gif", gif);
    tables.pictureType[8] = "";  // no picture: archive 1 is owned but no longer written
    WriteFileBytes(Skins("SUMMER.DAT"), "old archive in other letter case");
    WriteFileBytes(Skins("Summer1.dat"), "old second archive");
    WriteFileBytes(Skins("Summer3.dat"), "an archive no line names");
    WriteFileBytes(Skins("Summer2.ski"), "SKIN\n");
    WriteFileBytes(Skins("Summer2.dat"), "the other skin's pictures");
    WriteFileBytes(Skins("Summer21.dat"), "the other skin's second archive");
    const SkinSaveResult result = Save();
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(SkinFolderFiles(), (std::set<std::string>{"Summer.ski", "Summer.dat", "Summer3.dat", "Summer2.ski",
                                                         "Summer2.dat", "Summer21.dat"}));
    EXPECT_EQ(ReadFileBytes(Skins("Summer.dat")), gif + kCreatorText);
    EXPECT_EQ(ReadFileBytes(Skins("Summer2.dat")), "the other skin's pictures");
    EXPECT_EQ(result.archives, std::vector<std::string>{Skins("Summer.dat")});
}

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
    WriteFileBytes(Skins("sun.ski"), "SKIN\r\n5 7 0 9 0\r\n5 1300 0 6536 1\r\n");
    WriteFileBytes(Skins("Sun1.dat"), "the other skin's second archive");
    const SkinSaveResult result = Save();
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.error.find("\"Sun1.dat\" would overwrite the pictures of the skin \"sun\""), std::string::npos)
        << result.error;
    EXPECT_EQ(ReadFileBytes(Skins("Sun1.dat")), "the other skin's second archive");
    EXPECT_FALSE(fs::exists(Skins("Sun1.ski")));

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
    PutPicture(7, ".gif", std::string(3000, 'G'));
    PutPicture(8, ".gif", "GIF" + std::string(30000, 'x'));
    WriteFileBytes(Skins("Summer.ski"), "old ski");
    WriteFileBytes(Skins("Summer.dat"), "old dat");
    WriteFileBytes(Skins("Summer1.dat"), "old dat 1");
    SkinSaveFiles files;
    files.commandFiles = true;
    SkinSaveResult result;
    {
        ScopedFileSizeLimit limit(20000);
        result = Save(files);
    }
    EXPECT_FALSE(result.saved);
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
    EXPECT_NE(ReadFileBytes(Skins("install_Summer.p2kc")).find("cp wall.jpg\r\nto /c/mobile/picture/wall.jpg\r\n"),
              std::string::npos);

    fs::remove(folder.File("pictures/wall.jpg"));
    WriteFileBytes(Skins("Summer.ski"), "old ski");
    const SkinSaveResult vanished = Save(files);
    EXPECT_FALSE(vanished.saved);
    EXPECT_EQ(vanished.error.rfind("Could not read the wallpaper \"" + files.wallpaperFile + "\"", 0), 0u)
        << vanished.error;
    EXPECT_EQ(ReadFileBytes(Skins("Summer.ski")), "old ski");

    WriteFileBytes(folder.File("pictures/Summer.ski"), jpeg);
    files.wallpaperFile = folder.File("pictures/Summer.ski");
    const SkinSaveResult clash = Save(files);
    EXPECT_FALSE(clash.saved);
    EXPECT_NE(clash.error.find("has the name of a file of the skin itself"), std::string::npos) << clash.error;
    EXPECT_EQ(ReadFileBytes(Skins("Summer.ski")), "old ski");
}

TEST_F(SkinWriterTest, PlacesCommandFilesAsTheOptionsAndPackageModeSay) {
    Load("SKIN\n5 7 0 9 0\n");
    PutPicture(7, ".gif", gif);
    SkinSaveFiles files;
    files.commandFiles = true;
    files.options.inSkinFolder = false;
    SkinSaveResult result = Save(files);
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(result.installFile, folder.File("install_Summer.p2kc"));
    EXPECT_EQ(ReadFileBytes(folder.File("install_Summer.p2kc")),
              "md /c/mobile/skins/Summer\r\ncp skins\\Summer.ski\r\nto /c/mobile/skins/Summer/Summer.ski\r\n"
              "cp skins\\Summer.dat\r\nto /c/mobile/skins/Summer/Summer.dat\r\n");
    EXPECT_EQ(ReadFileBytes(folder.File("uninstall_Summer.p2kc")), "rd /c/mobile/skins/Summer\r\n");

    files.packageMode = true;
    files.options.inSkinFolder = true;
    result = Save(files);
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(result.installFile, folder.File("install_Summer.p2kc"));
    EXPECT_EQ(result.installTemporary, folder.File("install.tmp"));
    EXPECT_EQ(result.uninstallTemporary, folder.File("uninstall.tmp"));
    EXPECT_NE(ReadFileBytes(folder.File("install.tmp")).find("cp skin\\Summer.dat\r\n"), std::string::npos);
}

TEST(SkinName, IsTheFileNameWithoutExtensionAndMustBeInstallable) {
    EXPECT_EQ(SkinNameOf("/x/y/Summer.ski"), "Summer");
    EXPECT_EQ(SkinNameOf("/x/y/my.skin.SKI"), "my.skin");
    EXPECT_TRUE(IsInstallableSkinName("Summer_2-b.x"));
    for (const char* name : {"", "My Skin", "Sommer\xE4", "a\\b", "tab\there", "line\nend"})
        EXPECT_FALSE(IsInstallableSkinName(name)) << name;
}

}  // namespace
