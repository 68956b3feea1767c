/*
 * Checks how a skin's .dat archives are named, how a picture's bytes are cut out of them and how
 * the picture's kind is told from its first bytes. An offset and a length come in as text, and the
 * answer is a status plus the bytes. ReadDatPicture takes one archive per call, while a
 * DatArchiveSet serves many reads and can also say why an archive was not readable. The tests work
 * on small files in scratch folders, so each range can be checked by hand.
 */
#include "dat_archive.h"
#include "guarded_pipe.h"
#include "skin_test_support.h"

#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Zero and an empty number both mean the archive without a suffix, and other digits are appended
// as they stand, so "00" is not the same as "0". Anything but digits is refused, which keeps signs
// and path separators out of the file name.
TEST(DatArchive, NamesArchivesAfterTheSkinAndNumber) {
    const struct {
        std::string number;
        bool valid;
        std::string path;
    } cases[] = {
        {"0", true, "/s/My Skin.dat"},
        {"", true, "/s/My Skin.dat"},
        {"1", true, "/s/My Skin1.dat"},
        {"12", true, "/s/My Skin12.dat"},
        {"00", true, "/s/My Skin00.dat"},
        {"-1", false, ""},
        {"../x", false, ""},
        {"1/2", false, ""},
        {"a", false, ""},
    };
    for (const auto& c : cases) {
        std::string path;
        EXPECT_EQ(DatArchivePath("/s/My Skin.ski", c.number, path), c.valid) << c.number;
        // On a refused number only the return value counts, and the path is not looked at.
        if (c.valid) {
            EXPECT_EQ(path, c.path) << c.number;
        }
    }
    std::string path;
    // The dot in the folder name must survive: only the ending of the file name is replaced.
    ASSERT_TRUE(DatArchivePath("/s.d/Moto.ski", "3", path));
    EXPECT_EQ(path, "/s.d/Moto3.dat");
    EXPECT_EQ(DatArchiveSuffix("0"), "");
    EXPECT_EQ(DatArchiveSuffix("7"), "7");
}

TEST(DatArchive, ReadsOnlyRangesInsideTheArchive) {
    ScratchFolder folder;
    const std::string archive = folder.File("s.dat");
    WriteFileBytes(archive, "GIF89aABCDEFGHIJ");  // 16 bytes
    // The archive has 16 bytes, so 6 + 10 just fits and 6 + 11 does not. An empty range may start
    // at 16, the very end, but not at 17. Offset -1 alone means the picture isn't in the archive,
    // while other negative numbers are out of range. In the last row the offset is 2^64 - 1, and
    // adding 1 in 64 bits would wrap to 0 and look valid, so a range can't be judged by a plain
    // sum.
    const struct {
        std::string offset;
        std::string length;
        DatReadStatus status;
        std::string bytes;
    } cases[] = {
        {"0", "6", DatReadStatus::Ok, "GIF89a"},
        {"6", "10", DatReadStatus::Ok, "ABCDEFGHIJ"},
        {"16", "0", DatReadStatus::Ok, ""},
        {"-1", "6", DatReadStatus::NotInArchive, ""},
        {"6", "11", DatReadStatus::OutOfRange, ""},
        {"17", "0", DatReadStatus::OutOfRange, ""},
        {"-2", "6", DatReadStatus::OutOfRange, ""},
        {"0", "-1", DatReadStatus::OutOfRange, ""},
        {"0", "-6", DatReadStatus::OutOfRange, ""},
        {"x", "6", DatReadStatus::OutOfRange, ""},
        {"0", "6x", DatReadStatus::OutOfRange, ""},
        {"", "6", DatReadStatus::OutOfRange, ""},
        {"0", "", DatReadStatus::OutOfRange, ""},
        // Sums that would overflow a 64-bit offset.
        {"999999999999999999", "999999999999999999", DatReadStatus::OutOfRange, ""},
        {"1", "9223372036854775807", DatReadStatus::OutOfRange, ""},
        {"18446744073709551615", "1", DatReadStatus::OutOfRange, ""},
    };
    for (const auto& c : cases) {
        // The old content shows that a failed read empties the caller's string and doesn't leave
        // earlier bytes in it.
        std::string bytes = "old";
        EXPECT_EQ(ReadDatPicture(archive, c.offset, c.length, bytes), c.status) << c.offset << " " << c.length;
        EXPECT_EQ(bytes, c.bytes) << c.offset << " " << c.length;
    }
}

// With a size of zero, one byte at offset 0 is too much but an empty range fits. The -1 offset
// keeps its own status even when there is no file.
TEST(DatArchive, MissingArchiveHasSizeZero) {
    ScratchFolder folder;
    std::string bytes;
    EXPECT_EQ(ReadDatPicture(folder.File("none.dat"), "0", "1", bytes), DatReadStatus::OutOfRange);
    EXPECT_EQ(ReadDatPicture(folder.File("none.dat"), "0", "0", bytes), DatReadStatus::Ok);
    EXPECT_EQ(ReadDatPicture(folder.File("none.dat"), "-1", "0", bytes), DatReadStatus::NotInArchive);
}

// An archive that is no regular file, or larger than any skin's, is not
// read: nothing waits for a pipe or reads a device without end, and the set
// tells why once for all its pictures.
TEST(DatArchive, ArchivesThatAreNoFileOrTooLargeAreUnreadable) {
    ScratchFolder folder;
    const GuardedPipe pipe(folder.File("pipe.dat"));
    ASSERT_TRUE(pipe.Made());
    // A link is judged by what it leads to, so this one must be refused just like the pipe itself.
    fs::create_symlink(pipe.Path(), folder.File("link.dat"));
    fs::create_symlink("/dev/zero", folder.File("zero.dat"));
    WriteFileBytes(folder.File("large.dat"), "GIF89a");
    // Resizing makes a file of this length without the test writing its content. One byte over the
    // limit must be refused, while limit.dat has exactly the limit and must still be read.
    fs::resize_file(folder.File("large.dat"), kMaxDatArchiveBytes + 1);
    WriteFileBytes(folder.File("limit.dat"), "GIF89a");
    fs::resize_file(folder.File("limit.dat"), kMaxDatArchiveBytes);
    std::string bytes;
    // Shared by all the archives below, so the set has to keep a separate reason for each path.
    DatArchiveSet archives;
    const char* const notRegular = "Not a regular file but a folder, a device, a pipe or a link to one";
    const std::pair<const char*, const char*> unreadable[] = {
        {"pipe.dat", notRegular}, {"link.dat", notRegular}, {"zero.dat", notRegular}, {"large.dat", "Larger than 64 MiB"}};
    for (const auto& archive : unreadable) {
        EXPECT_EQ(ReadDatPicture(folder.File(archive.first), "0", "6", bytes), DatReadStatus::Unreadable)
            << archive.first;
        EXPECT_EQ(archives.Read(folder.File(archive.first), "0", "6", bytes), DatReadStatus::Unreadable);
        // Even an empty range is unreadable here, unlike with a missing archive, where the same
        // request gives Ok.
        EXPECT_EQ(archives.Read(folder.File(archive.first), "0", "0", bytes), DatReadStatus::Unreadable);
        EXPECT_EQ(archives.Problem(folder.File(archive.first)), archive.second);
    }
    EXPECT_EQ(archives.Read(folder.File("none.dat"), "0", "1", bytes), DatReadStatus::OutOfRange);
    // Missing and unreadable stay apart: the read before this one fails by its range alone, so
    // there is no reason to report.
    EXPECT_EQ(archives.Problem(folder.File("none.dat")), "") << "a missing archive is no archive to tell of";
    EXPECT_FALSE(pipe.Released());
    EXPECT_EQ(ReadDatPicture(folder.File("limit.dat"), "0", "6", bytes), DatReadStatus::Ok);
    EXPECT_EQ(bytes, "GIF89a");
}

// One set answers many reads from each archive it opened, each range
// checked against that archive's own size.
TEST(DatArchive, SetReadsManyRangesFromSeveralArchives) {
    ScratchFolder folder;
    WriteFileBytes(folder.File("s.dat"), "GIF89aABCDEFGHIJ");
    // Five bytes, written under a name in capitals and asked for in small letters below.
    WriteFileBytes(folder.File("S1.DAT"), "\xFF\xD8xyz");
    DatArchiveSet archives;
    // The reads switch between archives on purpose. Offset 2 with length 4 ends at 6, past the 5
    // bytes of s1.dat though well inside the 16 of s.dat, so a size carried over from the other
    // archive would show. The last row reads s.dat again after the failures, which must not have
    // spoiled it.
    const struct {
        std::string file;
        std::string offset;
        std::string length;
        DatReadStatus status;
        std::string bytes;
    } cases[] = {
        {"s.dat", "0", "6", DatReadStatus::Ok, "GIF89a"},
        {"s1.dat", "2", "3", DatReadStatus::Ok, "xyz"},  // found whatever its letter case
        {"s.dat", "6", "4", DatReadStatus::Ok, "ABCD"},
        {"s1.dat", "2", "4", DatReadStatus::OutOfRange, ""},
        {"s.dat", "10", "6", DatReadStatus::Ok, "EFGHIJ"},
        {"s.dat", "10", "7", DatReadStatus::OutOfRange, ""},
        {"none.dat", "0", "1", DatReadStatus::OutOfRange, ""},
        {"none.dat", "0", "0", DatReadStatus::Ok, ""},
        {"s.dat", "-1", "0", DatReadStatus::NotInArchive, ""},
        {"s.dat", "0", "3", DatReadStatus::Ok, "GIF"},
    };
    for (const auto& c : cases) {
        std::string bytes = "old";
        EXPECT_EQ(archives.Read(folder.File(c.file), c.offset, c.length, bytes), c.status)
            << c.file << " " << c.offset << " " << c.length;
        EXPECT_EQ(bytes, c.bytes) << c.file << " " << c.offset << " " << c.length;
    }
}

// The first three letters "GIF" in capitals, or the two bytes FF D8, are enough, and no version or
// further header is looked for. Input shorter than that, even empty, is Unknown.
TEST(DatArchive, TellsGifFromJpeg) {
    const struct {
        std::string bytes;
        PictureKind kind;
    } cases[] = {
        {"GIF89a...", PictureKind::Gif},
        {"GIF", PictureKind::Gif},
        {"\xFF\xD8\xFF\xE0", PictureKind::Jpeg},
        {"\xFF\xD8", PictureKind::Jpeg},
        {"GI", PictureKind::Unknown},
        {"gif89a", PictureKind::Unknown},
        {"\x89PNG", PictureKind::Unknown},
        {"", PictureKind::Unknown},
        {"\xFF", PictureKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectPictureKind(c.bytes), c.kind) << c.bytes;
    // Pictures from the test helper are checked too, so the rule is not tried on hand-written
    // prefixes alone.
    EXPECT_EQ(DetectPictureKind(MakePicture(true, 4, 4)), PictureKind::Gif);
    EXPECT_EQ(DetectPictureKind(MakePicture(false, 4, 4)), PictureKind::Jpeg);
    EXPECT_STREQ(PictureExtension(PictureKind::Gif), ".gif");
    EXPECT_STREQ(PictureExtension(PictureKind::Jpeg), ".jpg");
}

}  // namespace
