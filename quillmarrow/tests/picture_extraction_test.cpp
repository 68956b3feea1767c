/*
 * Copies pictures out of a skin's .dat archives into its working folder and checks files, types,
 * checksums and failures. A skin line gives id, offset, length and archive number; ExtractPicture
 * reads that range and either writes the picture at once or leaves it with a HeldPictures object,
 * whose StoreAll writes it later. Both ways share the pictureType table, which records the
 * extension under which an element's picture is stored. HeldPictures must be Reset to a folder
 * before use. SkinWithArchives builds the skin, its archives and the lines that the tests extract.
 */
#include "picture_extraction.h"
#include "crc32.h"
#include "hostile_pictures.h"
#include "memory_bounded_child.h"
#include "skin_test_support.h"

#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// A skin "S.ski" with archives "S.dat" (a GIF then a JPEG) and "S2.dat"
// (a JPEG), and its empty working folder.
struct SkinWithArchives {
    // Members are initialised in this order, and the paths below are made from folder, so it has
    // to stay first.
    ScratchFolder folder;
    std::string skin = folder.File("S.ski");
    std::string gifs = folder.File("gifs/");
    std::string gif = MakePicture(true, 20, 10);
    std::string jpeg = MakePicture(false, 120, 40);
    // Indexed by element id; holds .gif or .jpg once a picture is stored and is empty until then.
    std::array<std::string, kElementIdCount> pictureType;

    SkinWithArchives() {
        WriteFileBytes(skin, "H\n");
        // The JPEG begins where the GIF ends, at offset gif.size(). The text after it belongs to
        // no picture, and no line may take it in by its length.
        WriteFileBytes(folder.File("S.dat"), gif + jpeg + "Created with Brellmar's quillmarrow(Lacquerbench)");
        WriteFileBytes(folder.File("S2.dat"), jpeg);
        fs::create_directories(gifs);
    }
    // Archive number 0 means S.dat, as does the empty field in JpegLine, so the two helpers cover
    // both ways of naming the first archive.
    SkiFields GifLine(const std::string& id) const {
        return {"5", id, "0", std::to_string(gif.size()), "0", ""};
    }
    SkiFields JpegLine(const std::string& id) const {
        return {"5", id, std::to_string(gif.size()), std::to_string(jpeg.size()), "", ""};
    }
    PictureExtractResult Extract(const SkiFields& fields, bool checksum = false,
                                 const PictureFitter* fitter = nullptr, HeldPictures* held = nullptr) {
        // A new archive set for each call lets a test rewrite or add an archive between two
        // extractions; a set that is kept would hold on to what it opened.
        DatArchiveSet archives;
        return ExtractPicture(skin, gifs, fields, checksum, fitter, 75, pictureType, archives, held);
    }
    // Lists names only, folders included, so a folder put in a picture's place shows up like a
    // file.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(gifs))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST(PictureExtraction, CopiesPicturesByTypeAndTakesTheChecksum) {
    SkinWithArchives s;
    PictureExtractResult result = s.Extract(s.GifLine("630"), true);
    EXPECT_EQ(result.status, PictureExtractStatus::Ok);
    // The checksum is taken over the picture's own range and not over the whole archive.
    EXPECT_EQ(result.checksum, Crc32Update(0, s.gif.data(), s.gif.size()));
    EXPECT_EQ(ReadFileBytes(s.gifs + "630.gif"), s.gif);
    EXPECT_EQ(s.pictureType[630], ".gif");

    result = s.Extract(s.JpegLine("7"), false);
    EXPECT_EQ(result.status, PictureExtractStatus::Ok);
    // Without the checksum flag the result stays 0, though the picture is copied just the same.
    EXPECT_EQ(result.checksum, 0u);
    EXPECT_EQ(ReadFileBytes(s.gifs + "7.jpg"), s.jpeg);
    EXPECT_EQ(s.pictureType[7], ".jpg");

    // Archive number 2 names S2.dat.
    result = s.Extract({"5", "8", "0", std::to_string(s.jpeg.size()), "2", "extra"});
    EXPECT_EQ(result.status, PictureExtractStatus::Ok);
    EXPECT_EQ(ReadFileBytes(s.gifs + "8.jpg"), s.jpeg);
    EXPECT_EQ(s.Files(), (std::set<std::string>{"630.gif", "7.jpg", "8.jpg"}));
}

// A cut picture is reported, and kept as the archive holds it, held or not,
// so that nothing is lost on the next save.
TEST(PictureExtraction, CutPicturesAreReportedAndKept) {
    SkinWithArchives s;
    const std::string cut = s.gif.substr(0, s.gif.size() - 3);
    WriteFileBytes(s.folder.File("S.dat"), cut);
    // The length is that of the cut picture, so the range fits the archive and the status can only
    // come from the picture itself.
    const SkiFields line = {"5", "50", "0", std::to_string(cut.size()), "0", ""};
    EXPECT_EQ(s.Extract(line).status, PictureExtractStatus::Damaged);
    EXPECT_EQ(ReadFileBytes(s.gifs + "50.gif"), cut);
    EXPECT_EQ(s.pictureType[50], ".gif");

    HeldPictures held;
    held.Reset(s.gifs);
    const SkiFields other = {"5", "51", "0", std::to_string(cut.size()), "0", ""};
    EXPECT_EQ(s.Extract(other, false, nullptr, &held).status, PictureExtractStatus::Damaged);
    // StoreAll returns the ids it could not write, so an empty list means success. Damaged
    // pictures are held and stored like good ones.
    EXPECT_TRUE(held.StoreAll(s.pictureType).empty());
    EXPECT_EQ(ReadFileBytes(s.gifs + "51.gif"), cut);
}

TEST(PictureExtraction, FindsArchivesNamedInAnotherLetterCase) {
    SkinWithArchives s;
    // On a file system that tells letter cases apart, S.dat no longer exists after this, so the
    // archive has to be found by comparing names without regard to case.
    fs::rename(s.folder.File("S.dat"), s.folder.File("s.DAT"));
    fs::rename(s.folder.File("S2.dat"), s.folder.File("S2.Dat"));
    EXPECT_EQ(s.Extract(s.GifLine("630")).status, PictureExtractStatus::Ok);
    EXPECT_EQ(ReadFileBytes(s.gifs + "630.gif"), s.gif);
    EXPECT_EQ(s.Extract({"5", "8", "0", std::to_string(s.jpeg.size()), "2", ""}).status, PictureExtractStatus::Ok);
    // Archive 3 exists in no spelling, so the search must still end in an error.
    EXPECT_EQ(s.Extract({"5", "9", "0", "1", "3", ""}).status, PictureExtractStatus::ArchiveError);
}

// An element has one picture. After each change of type only the new file may remain, or the
// folder would hold 40.gif and 40.jpg for the same id.
TEST(PictureExtraction, NewTypeReplacesThePictureOfTheOtherType) {
    SkinWithArchives s;
    ASSERT_EQ(s.Extract(s.JpegLine("40")).status, PictureExtractStatus::Ok);
    ASSERT_EQ(s.Extract(s.GifLine("40")).status, PictureExtractStatus::Ok);
    EXPECT_EQ(s.Files(), std::set<std::string>{"40.gif"});
    EXPECT_EQ(s.pictureType[40], ".gif");
    ASSERT_EQ(s.Extract(s.JpegLine("40")).status, PictureExtractStatus::Ok);
    EXPECT_EQ(s.Files(), std::set<std::string>{"40.jpg"});
    EXPECT_EQ(s.pictureType[40], ".jpg");
}

TEST(PictureExtraction, BadLinesLeaveTheWorkingFolderAsItWas) {
    SkinWithArchives s;
    ASSERT_EQ(s.Extract(s.GifLine("40")).status, PictureExtractStatus::Ok);
    const std::string size = std::to_string(s.gif.size());
    // Gives the folder a third archive that no case names, so the listing at the end must show it
    // untouched.
    WriteFileBytes(s.folder.File("S3.dat"), "PNG-ish picture bytes");
    const struct {
        const char* name;
        SkiFields fields;
        PictureExtractStatus status;
    } cases[] = {
        {"not yet in archive", {"5", "40", "-1", size, "0", ""}, PictureExtractStatus::NotInArchive},
        {"negative offset", {"5", "40", "-2", size, "0", ""}, PictureExtractStatus::ArchiveError},
        {"negative length", {"5", "40", "0", "-5", "0", ""}, PictureExtractStatus::ArchiveError},
        {"beyond the archive", {"5", "40", "1", "999999", "0", ""}, PictureExtractStatus::ArchiveError},
        {"overflowing sum", {"5", "40", "999999999999999999", "999999999999999999", "0", ""},
         PictureExtractStatus::ArchiveError},
        {"missing archive", {"5", "40", "0", "1", "9", ""}, PictureExtractStatus::ArchiveError},
        {"archive number names a path", {"5", "40", "0", size, "/../S", ""}, PictureExtractStatus::ArchiveError},
        {"id names a path", {"5", "../40", "0", size, "0", ""}, PictureExtractStatus::ArchiveError},
        {"id out of range", {"5", "4000", "0", size, "0", ""}, PictureExtractStatus::ArchiveError},
    };
    // Each case aims at element 40, whose GIF is already in place, so damage to it would show.
    // Offset -1 alone means that the picture is not in the archive yet; -2 is an error.
    for (const auto& c : cases) {
        EXPECT_EQ(s.Extract(c.fields, true).status, c.status) << c.name;
        EXPECT_EQ(s.Files(), std::set<std::string>{"40.gif"}) << c.name;
        EXPECT_EQ(ReadFileBytes(s.gifs + "40.gif"), s.gif) << c.name;
        EXPECT_EQ(s.pictureType[40], ".gif") << c.name;
    }
    // Nothing was written beside the skin either.
    std::set<std::string> top;
    // The id ../40 would lead from gifs to a file beside S.ski, so the parent folder is listed
    // too.
    for (const auto& entry : fs::directory_iterator(s.folder.Path()))
        top.insert(entry.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"S.ski", "S.dat", "S2.dat", "S3.dat", "gifs"}));
}

// Whatever does not start with "GIF" is stored as a JPEG under its id, byte
// for byte, held or not, so a save gives the archive back its bytes.
TEST(PictureExtraction, PicturesOfOtherKindsAreKeptAsJpeg) {
    const std::string png("\x89PNG\r\n\x1a\n picture bytes", 22);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"png", png}, {"text", "PNG-ish picture bytes"}, {"empty", ""}, {"gi", "GI"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new skin for each case, so the GIF stored next is what the odd picture has to replace.
        SkinWithArchives s;
        ASSERT_EQ(s.Extract(s.GifLine("40")).status, PictureExtractStatus::Ok);
        // Four filler bytes put the picture at offset 4. For the empty case that is the end of the
        // file with length 0, which is a valid range and gives an empty file.
        WriteFileBytes(s.folder.File("S3.dat"), "...." + c.bytes);
        const SkiFields line = {"5", "40", "4", std::to_string(c.bytes.size()), "3", ""};
        const PictureExtractResult result = s.Extract(line, true);
        EXPECT_EQ(result.status, PictureExtractStatus::NotAPicture);
        // NotAPicture is still a status with a stored file, so callers have to ask IsStoredPicture
        // instead of comparing with Ok.
        EXPECT_TRUE(IsStoredPicture(result.status));
        EXPECT_EQ(result.checksum, Crc32Update(0, c.bytes.data(), c.bytes.size()));
        // The bytes are not a GIF, so the element changes to .jpg and the old 40.gif has to go.
        EXPECT_EQ(s.Files(), std::set<std::string>{"40.jpg"});
        EXPECT_EQ(ReadFileBytes(s.gifs + "40.jpg"), c.bytes);
        EXPECT_EQ(s.pictureType[40], ".jpg");

        HeldPictures held;
        held.Reset(s.gifs);
        const SkiFields other = {"5", "41", "4", std::to_string(c.bytes.size()), "3", ""};
        EXPECT_EQ(s.Extract(other, false, nullptr, &held).status, PictureExtractStatus::NotAPicture);
        EXPECT_TRUE(held.StoreAll(s.pictureType).empty());
        EXPECT_EQ(ReadFileBytes(s.gifs + "41.jpg"), c.bytes);
    }
}

TEST(PictureExtraction, FitsToTheSizeOfTheCurrentPictureOfEitherType) {
    SkinWithArchives s;
    // The current picture: a JPEG of 120 by 40.
    ASSERT_EQ(s.Extract(s.JpegLine("50")).status, PictureExtractStatus::Ok);
    int calls = 0;
    int width = 0;
    int height = 0;
    // Receives the new picture's kind and bytes but the size of the picture it replaces, here a 20
    // by 10 GIF to fit into 120 by 40. It writes the result itself and reports success by its
    // return value.
    const PictureFitter fitter = [&](PictureKind kind, const std::string& bytes, const std::string& destination,
                                     int w, int h, int quality) {
        ++calls;
        EXPECT_EQ(quality, 75);
        width = w;
        height = h;
        EXPECT_EQ(kind, PictureKind::Gif);
        EXPECT_EQ(bytes, s.gif);
        WriteFileBytes(destination, MakePicture(true, w, h));
        return true;
    };
    ASSERT_EQ(s.Extract(s.GifLine("50"), false, &fitter).status, PictureExtractStatus::Ok);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 40);
    EXPECT_EQ(s.Files(), std::set<std::string>{"50.gif"});
    int w = 0;
    int h = 0;
    // Reads the size from the stored file, which shows that the fitter's output was kept and not
    // overwritten by the archive's bytes.
    ASSERT_TRUE(ReadPictureSize(s.gifs + "50.gif", w, h));
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 40);

    // Without a current picture there is no size to fit to: taken as it is.
    ASSERT_EQ(s.Extract(s.GifLine("51"), false, &fitter).status, PictureExtractStatus::Ok);
    // Still 1: the fitter was not called for element 51.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ReadFileBytes(s.gifs + "51.gif"), s.gif);
}

TEST(PictureExtraction, FailedFitKeepsThePictureItWasToReplace) {
    SkinWithArchives s;
    ASSERT_EQ(s.Extract(s.JpegLine("50")).status, PictureExtractStatus::Ok);
    // Reports failure without writing anything, so the old file and its type must not be given up
    // before the fitter has succeeded.
    const PictureFitter failing = [](PictureKind, const std::string&, const std::string&, int, int, int) {
        return false;
    };
    EXPECT_EQ(s.Extract(s.GifLine("50"), false, &failing).status, PictureExtractStatus::FitFailed);
    EXPECT_EQ(s.Files(), std::set<std::string>{"50.jpg"});
    EXPECT_EQ(ReadFileBytes(s.gifs + "50.jpg"), s.jpeg);
    EXPECT_EQ(s.pictureType[50], ".jpg");
}

// A directory where the new file has to go makes its write fail as a full
// disk would; the picture it was to replace stays.
TEST(PictureExtraction, FailedWriteKeepsThePictureItWasToReplace) {
    // A replacement of the same type goes through a .part file beside the old one, and one of
    // another type writes its own file, so each way is blocked at its own name.
    const struct {
        const char* name;
        const char* oldFile;
        const char* blocked;
    } cases[] = {
        {"same type: the new bytes cannot be written beside it", "40.gif", "40.gif.part"},
        {"other type: its file cannot be written", "40.jpg", "40.gif"},
    };
    for (const auto& c : cases) {
        SkinWithArchives s;
        WriteFileBytes(s.gifs + c.oldFile, "old picture");
        s.pictureType[40] = fs::path(c.oldFile).extension().string();
        fs::create_directories(s.gifs + c.blocked);
        // Removing an empty folder would succeed; with a file in it, it cannot be cleared away to
        // make room for the picture.
        WriteFileBytes(s.gifs + c.blocked + "/keep", "x");

        EXPECT_EQ(s.Extract(s.GifLine("40")).status, PictureExtractStatus::WriteFailed) << c.name;
        EXPECT_EQ(ReadFileBytes(s.gifs + c.oldFile), "old picture") << c.name;
        // The type must follow the file that is really there: in the second case it stays .jpg
        // although a GIF was asked for.
        EXPECT_EQ(s.pictureType[40], fs::path(c.oldFile).extension().string()) << c.name;
        EXPECT_EQ(s.Files(), (std::set<std::string>{c.oldFile, c.blocked})) << c.name;
    }
}

// A load keeps its archives open: many pictures, several archives, one set.
TEST(PictureExtraction, OneArchiveSetServesAWholeLoad) {
    SkinWithArchives s;
    // One set is passed to each call below, unlike in the Extract helper, so later lines read from
    // archives that earlier ones opened. The lines go from S.dat to S2.dat and back to S.dat.
    DatArchiveSet archives;
    const SkiFields lines[] = {s.GifLine("1"), s.JpegLine("2"), {"5", "3", "0", std::to_string(s.jpeg.size()), "2", ""},
                               s.GifLine("4")};
    for (const SkiFields& line : lines)
        EXPECT_EQ(ExtractPicture(s.skin, s.gifs, line, false, nullptr, 75, s.pictureType, archives).status,
                  PictureExtractStatus::Ok)
            << line[1];
    EXPECT_EQ(s.Files(), (std::set<std::string>{"1.gif", "2.jpg", "3.jpg", "4.gif"}));
    EXPECT_EQ(ReadFileBytes(s.gifs + "2.jpg"), s.jpeg);
    EXPECT_EQ(ReadFileBytes(s.gifs + "3.jpg"), s.jpeg);
    EXPECT_EQ(ReadFileBytes(s.gifs + "4.gif"), s.gif);
    // A missing archive stays missing for the rest of the load, and bad
    // ranges still fail on an archive already open.
    EXPECT_EQ(ExtractPicture(s.skin, s.gifs, {"5", "5", "0", "1", "9", ""}, false, nullptr, 75, s.pictureType,
                             archives).status,
              PictureExtractStatus::ArchiveError);
    EXPECT_EQ(ExtractPicture(s.skin, s.gifs, {"5", "5", "1", "999999", "0", ""}, false, nullptr, 75, s.pictureType,
                             archives).status,
              PictureExtractStatus::ArchiveError);
    // Neither failed line may leave a file, whichever type it would have had.
    EXPECT_FALSE(fs::exists(s.gifs + "5.gif") || fs::exists(s.gifs + "5.jpg"));
}

// Held pictures are read and checked like stored ones but reach the working
// folder only when stored, unless a picture of the same id replaced them.
TEST(PictureExtraction, HeldPicturesAreStoredOnlyWhereNothingReplacedThem) {
    SkinWithArchives s;
    HeldPictures held;
    held.Reset(s.gifs);
    // Status and checksum come back at once although nothing is written: the picture is read and
    // judged when it is held, not when it is stored.
    const PictureExtractResult result = s.Extract(s.GifLine("10"), true, nullptr, &held);
    EXPECT_EQ(result.status, PictureExtractStatus::Ok);
    EXPECT_EQ(result.checksum, Crc32Update(0, s.gif.data(), s.gif.size()));
    ASSERT_EQ(s.Extract(s.GifLine("11"), true, nullptr, &held).status, PictureExtractStatus::Ok);
    ASSERT_EQ(s.Extract(s.JpegLine("12"), true, nullptr, &held).status, PictureExtractStatus::Ok);
    ASSERT_EQ(s.Extract(s.GifLine("13"), true, nullptr, &held).status, PictureExtractStatus::Ok);
    // Bad lines are refused as without holding, and hold nothing.
    EXPECT_EQ(s.Extract({"5", "14", "-1", "1", "0", ""}, true, nullptr, &held).status,
              PictureExtractStatus::NotInArchive);
    EXPECT_EQ(s.Extract({"5", "14", "1", "999999", "0", ""}, true, nullptr, &held).status,
              PictureExtractStatus::ArchiveError);
    // Both the folder and the type table stay as they were until StoreAll, so a held picture
    // cannot be mistaken for a stored one.
    EXPECT_TRUE(s.Files().empty());
    EXPECT_TRUE(s.pictureType[10].empty());

    // The merged skin's own pictures: 11 as a JPEG, 12 as a GIF; 13 is
    // released for another folder only, so its stock picture still lands here.
    ASSERT_EQ(s.Extract(s.JpegLine("11")).status, PictureExtractStatus::Ok);
    // Release drops what is held for this id, so StoreAll will not write the stock GIF over the
    // JPEG just stored. It has to be called once the replacement is in place.
    held.Release(s.gifs, 11);
    ASSERT_EQ(s.Extract(s.GifLine("12")).status, PictureExtractStatus::Ok);
    held.Release(s.gifs, 12);
    // The folder is part of the match: 13 is held for s.gifs, so this call does nothing.
    held.Release(s.folder.File("elsewhere/gifs/"), 13);
    EXPECT_TRUE(held.StoreAll(s.pictureType).empty());

    EXPECT_EQ(s.Files(), (std::set<std::string>{"10.gif", "11.jpg", "12.gif", "13.gif"}));
    EXPECT_EQ(ReadFileBytes(s.gifs + "10.gif"), s.gif);
    EXPECT_EQ(ReadFileBytes(s.gifs + "11.jpg"), s.jpeg);
    EXPECT_EQ(ReadFileBytes(s.gifs + "12.gif"), s.gif);
    EXPECT_EQ(ReadFileBytes(s.gifs + "13.gif"), s.gif);
    EXPECT_EQ(s.pictureType[10], ".gif");
    EXPECT_EQ(s.pictureType[11], ".jpg");
    EXPECT_EQ(s.pictureType[12], ".gif");
    // Stored once: a second store writes nothing again.
    fs::remove(s.gifs + "10.gif");
    EXPECT_TRUE(held.StoreAll(s.pictureType).empty());
    EXPECT_FALSE(fs::exists(s.gifs + "10.gif"));
}

// "7" and "007" name one element: the stock picture held under one text
// and the opened skin's under the other are one picture, stored once under
// the element's plain id, and so is a picture copied without holding.
TEST(PictureExtraction, TwoTextsOfOneIdHoldAndStoreOnePicture) {
    SkinWithArchives s;
    HeldPictures held;
    held.Reset(s.gifs);
    ASSERT_EQ(s.Extract(s.GifLine("7"), true, nullptr, &held).status, PictureExtractStatus::Ok);
    // Held under a text that differs but the same number, so it takes the place of the GIF. Were
    // the texts compared, both 7.gif and 007.jpg would be stored.
    ASSERT_EQ(s.Extract(s.JpegLine("007"), false, nullptr, &held).status, PictureExtractStatus::Ok);
    EXPECT_TRUE(held.StoreAll(s.pictureType).empty());
    EXPECT_EQ(s.Files(), std::set<std::string>{"7.jpg"});
    EXPECT_EQ(ReadFileBytes(s.gifs + "7.jpg"), s.jpeg);
    EXPECT_EQ(s.pictureType[7], ".jpg");

    // The same holds without holding: 0007 writes 7.gif and removes the 7.jpg stored before.
    ASSERT_EQ(s.Extract(s.GifLine("0007")).status, PictureExtractStatus::Ok);
    EXPECT_EQ(s.Files(), std::set<std::string>{"7.gif"});
    EXPECT_EQ(s.pictureType[7], ".gif");
}

TEST(PictureExtraction, HeldPictureOfTheOtherTypeReplacesTheOldFile) {
    SkinWithArchives s;
    ASSERT_EQ(s.Extract(s.JpegLine("20")).status, PictureExtractStatus::Ok);
    HeldPictures held;
    held.Reset(s.gifs);
    ASSERT_EQ(s.Extract(s.GifLine("20"), false, nullptr, &held).status, PictureExtractStatus::Ok);
    // Holding a GIF does not touch the stored JPEG; the exchange happens in StoreAll, so the
    // element is never without its file in between.
    EXPECT_EQ(s.Files(), std::set<std::string>{"20.jpg"});
    EXPECT_TRUE(held.StoreAll(s.pictureType).empty());
    EXPECT_EQ(s.Files(), std::set<std::string>{"20.gif"});
    EXPECT_EQ(s.pictureType[20], ".gif");
}

TEST(PictureExtraction, HeldPicturesThatCannotBeWrittenAreNamed) {
    SkinWithArchives s;
    HeldPictures held;
    // Holding needs no folder, so both extractions succeed and the failure shows only in StoreAll.
    held.Reset(s.folder.File("no such folder/"));
    ASSERT_EQ(s.Extract(s.GifLine("30"), false, nullptr, &held).status, PictureExtractStatus::Ok);
    ASSERT_EQ(s.Extract(s.JpegLine("31"), false, nullptr, &held).status, PictureExtractStatus::Ok);
    // The failed pictures come back as id texts. Their types stay empty and the folder is not
    // created for them.
    EXPECT_EQ(held.StoreAll(s.pictureType), (std::vector<std::string>{"30", "31"}));
    EXPECT_TRUE(s.pictureType[30].empty());
    EXPECT_FALSE(fs::exists(s.folder.File("no such folder")));

    // A reset forgets what was held.
    held.Reset(s.gifs);
    ASSERT_EQ(s.Extract(s.GifLine("32"), false, nullptr, &held).status, PictureExtractStatus::Ok);
    // The second Reset is for the same folder and still empties the store, so element 32 is
    // neither written nor reported.
    held.Reset(s.gifs);
    EXPECT_TRUE(held.StoreAll(s.pictureType).empty());
    EXPECT_TRUE(s.Files().empty());
}

// An open holds the stock picture and then the opened skin's own under the
// same id: the later one is stored, whatever its type.
TEST(PictureExtraction, HeldPictureHeldAgainIsReplaced) {
    SkinWithArchives s;
    HeldPictures held;
    held.Reset(s.gifs);
    // A held set belongs to the one folder given to Reset.
    EXPECT_TRUE(held.IsFor(s.gifs));
    EXPECT_FALSE(held.IsFor(s.folder.File("elsewhere/gifs/")));
    // Element 40 goes from GIF to JPEG and 41 the other way, so the outcome depends on the order
    // of holding and not on the type.
    ASSERT_EQ(s.Extract(s.GifLine("40"), true, nullptr, &held).status, PictureExtractStatus::Ok);
    ASSERT_EQ(s.Extract(s.JpegLine("40"), false, nullptr, &held).status, PictureExtractStatus::Ok);
    ASSERT_EQ(s.Extract(s.JpegLine("41"), true, nullptr, &held).status, PictureExtractStatus::Ok);
    ASSERT_EQ(s.Extract(s.GifLine("41"), false, nullptr, &held).status, PictureExtractStatus::Ok);
    EXPECT_TRUE(s.Files().empty());
    EXPECT_TRUE(held.StoreAll(s.pictureType).empty());
    EXPECT_EQ(s.Files(), (std::set<std::string>{"40.jpg", "41.gif"}));
    EXPECT_EQ(ReadFileBytes(s.gifs + "40.jpg"), s.jpeg);
    EXPECT_EQ(ReadFileBytes(s.gifs + "41.gif"), s.gif);
}

// A skin's hundreds of pictures: each lands once with its own bytes and
// type, and those that cannot be written are named in the order of their ids.
TEST(PictureExtraction, ManyHeldPicturesAreAllStoredAndFailuresNamedInOrder) {
    SkinWithArchives s;
    HeldPictures held;
    held.Reset(s.gifs);
    std::set<std::string> expected;
    std::vector<std::string> blocked;
    for (int id = 1; id <= 300; ++id) {
        const std::string idText = std::to_string(id);
        // Ids divisible by 3 are JPEGs and the rest GIFs, 100 and 200 of them. The loop at the end
        // uses the same rule to tell what each file must hold.
        const bool gif = id % 3 != 0;
        ASSERT_EQ(s.Extract(gif ? s.GifLine(idText) : s.JpegLine(idText), false, nullptr, &held).status,
                  PictureExtractStatus::Ok);
        const std::string file = idText + (gif ? ".gif" : ".jpg");
        // A folder in the place of every 37th picture makes its write fail.
        if (id % 37 == 0) {
            // The inner folder keeps the outer one from being empty. Eight ids are blocked this
            // way, 37 to 296, and 111 and 222 among them are JPEGs.
            fs::create_directories(s.gifs + file + "/x");
            // Collected in rising order of number, which is the order StoreAll must use: sorted as
            // text, 111 would come before 37.
            blocked.push_back(idText);
        }
        // Blocked names are expected too, because the folder in the picture's place appears in the
        // listing under that name.
        expected.insert(file);
    }
    EXPECT_EQ(held.StoreAll(s.pictureType), blocked);
    EXPECT_EQ(s.Files(), expected);
    for (int id = 1; id <= 300; ++id) {
        const std::string idText = std::to_string(id);
        const bool gif = id % 3 != 0;
        if (id % 37 == 0) {
            // A picture that could not be written must not be given a type, even though something
            // with its name exists.
            EXPECT_TRUE(s.pictureType[static_cast<size_t>(id)].empty()) << id;
            continue;
        }
        EXPECT_EQ(s.pictureType[static_cast<size_t>(id)], gif ? ".gif" : ".jpg") << id;
        EXPECT_EQ(ReadFileBytes(s.gifs + idText + (gif ? ".gif" : ".jpg")), gif ? s.gif : s.jpeg) << id;
    }
    // The failed pictures are let go as well: their folders still stand in the way, yet a second
    // call reports nothing.
    EXPECT_TRUE(held.StoreAll(s.pictureType).empty());
}

TEST(PictureExtraction, PictureSizeOfBadFilesIsUnknown) {
    ScratchFolder folder;
    WriteFileBytes(folder.File("a.gif"), "GIF89a broken");
    WriteFileBytes(folder.File("b.jpg"), "\xFF\xD8 broken");
    WriteFileBytes(folder.File("c.png"), "\x89PNG");
    WriteFileBytes(folder.File("d.gif"), "");
    int w = 0;
    int h = 0;
    // The signature, not the extension, is only part of what is needed: two files start like
    // pictures but break off, one is of another kind, one is empty and the last does not exist.
    for (const char* name : {"a.gif", "b.jpg", "c.png", "d.gif", "none.gif"})
        EXPECT_FALSE(ReadPictureSize(folder.File(name), w, h)) << name;
}

// A size read decodes the picture, so a header claiming more than the
// bounds is refused first; a child reading them never grows by the claim.
TEST(PictureExtraction, PictureSizeOfAPictureClaimingTooMuchIsUnknown) {
    ScratchFolder folder;
    WriteFileBytes(folder.File("a.gif"), ClaimingGif(26000, 26000));
    WriteFileBytes(folder.File("b.gif"), ClaimingGif(46340, 46340));
    WriteFileBytes(folder.File("c.jpg"), ClaimingJpeg(60000, 60000));
    WriteFileBytes(folder.File("d.jpg"), WithStrayBytes(ClaimingJpeg(60000, 60000)));
    for (const char* name : {"a.gif", "b.gif", "c.jpg", "d.jpg"}) {
        // Runs the read in a child with a budget of 4 GiB, so a decoder that believed the claim
        // would hurt only the child. The lambda is negated: true means the size was refused.
        const ChildRun run = RunWithMemoryBudget(4ull << 30, [&] {
            int w = 0;
            int h = 0;
            return !ReadPictureSize(folder.File(name), w, h);
        });
        EXPECT_TRUE(run.returnedTrue) << name << ": " << run.how;
        // A GIF of 26000 x 26000 has 676 million pixels, far above the 64 MiB of growth allowed
        // here even at one byte each.
        EXPECT_LT(run.peakGrowth, 64u << 20) << name;
    }
    // Stray bytes before a segment do not hide a picture of a good size.
    WriteFileBytes(folder.File("e.jpg"), WithStrayBytes(MakePicture(false, 30, 20)));
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ReadPictureSize(folder.File("e.jpg"), w, h));
    // Checks both numbers at once: 30 * 100 + 20 is 3020, and swapped sizes would give 2030.
    EXPECT_EQ(w * 100 + h, 3020);
}

TEST(PictureExtraction, ReplacingWriteLeavesNoTemporaryFile) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileReplacing(folder.File("x.gif"), "one"));
    // The second write meets an existing file, which has to be replaced whole and not appended to.
    ASSERT_TRUE(WriteFileReplacing(folder.File("x.gif"), "two"));
    EXPECT_EQ(ReadFileBytes(folder.File("x.gif")), "two");
    EXPECT_FALSE(fs::exists(folder.File("x.gif.part")));
    // Missing folders are not created: the write fails.
    EXPECT_FALSE(WriteFileReplacing(folder.File("no/such/folder/x.gif"), "three"));

    // A temporary file left by an earlier failure is written over.
    WriteFileBytes(folder.File("x.gif.part"), "stale");
    ASSERT_TRUE(WriteFileReplacing(folder.File("x.gif"), "four"));
    EXPECT_EQ(ReadFileBytes(folder.File("x.gif")), "four");
    EXPECT_FALSE(fs::exists(folder.File("x.gif.part")));

    // A folder in the file's place is no file to replace.
    fs::create_directories(folder.File("d.gif/inner"));
    EXPECT_FALSE(WriteFileReplacing(folder.File("d.gif"), "five"));
    EXPECT_TRUE(fs::is_directory(folder.File("d.gif/inner")));
    EXPECT_FALSE(fs::exists(folder.File("d.gif.part")));
}

}  // namespace
