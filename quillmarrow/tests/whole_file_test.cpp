#include "whole_file.h"

#include "dat_archive.h"
#include "guarded_pipe.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

constexpr size_t kBound = 1024;

struct ReadCase {
    const char* name;  // the file in the folder, or an absolute path
    size_t maxBytes;
    WholeFileStatus status;
    std::string why;
};

// A folder holding every kind of thing a reader may be pointed at: files
// within, at and beyond the bound (the large one sparse), a pipe, links to
// it and to a device, a folder, a link to nothing.
class WholeFileTest : public ::testing::Test {
protected:
    WholeFileTest() {
        WriteFileBytes(folder.File("small"), "GIF89a bytes\0with a NUL"s);
        WriteFileBytes(folder.File("empty"), "");
        WriteFileBytes(folder.File("limit"), std::string(kBound, 'x'));
        WriteFileBytes(folder.File("beyond"), std::string(kBound + 1, 'x'));
        WriteFileBytes(folder.File("huge"), "GIF89a");
        fs::resize_file(folder.File("huge"), kMaxDatArchiveBytes + 1);
        fs::create_symlink(pipe.Path(), folder.File("link to pipe"));
        fs::create_symlink("/dev/zero", folder.File("link to zero"));
        fs::create_symlink(folder.File("small"), folder.File("link to small"));
        fs::create_symlink(folder.File("nothing"), folder.File("dangling"));
        fs::create_directories(folder.File("folder"));
    }
    std::string Path(const char* name) const { return name[0] == '/' ? name : folder.File(name); }

    ScratchFolder folder;
    GuardedPipe pipe{folder.File("pipe")};
};

// Only a regular file within its reader's bound is read; what else there is
// says why, and nothing waits for a pipe's writer.
TEST_F(WholeFileTest, ReadsOnlyRegularFilesWithinTheBound) {
    ASSERT_TRUE(pipe.Made());
    const std::string notRegular = "Not a regular file but a folder, a device, a pipe or a link to one";
    const ReadCase cases[] = {
        {"small", kBound, WholeFileStatus::Read, ""},
        {"link to small", kBound, WholeFileStatus::Read, ""},
        {"empty", kBound, WholeFileStatus::Read, ""},
        {"limit", kBound, WholeFileStatus::Read, ""},
        {"beyond", kBound, WholeFileStatus::TooLarge, "Larger than 1 KiB"},
        {"beyond", kBound + 1, WholeFileStatus::Read, ""},
        {"huge", kMaxDatArchiveBytes, WholeFileStatus::TooLarge, "Larger than 64 MiB"},
        {"limit", 1000, WholeFileStatus::TooLarge, "Larger than 1000 bytes"},
        {"limit", 1, WholeFileStatus::TooLarge, "Larger than 1 byte"},
        {"pipe", kBound, WholeFileStatus::NotRegular, notRegular},
        {"link to pipe", kBound, WholeFileStatus::NotRegular, notRegular},
        {"link to zero", kBound, WholeFileStatus::NotRegular, notRegular},
        {"/dev/zero", kBound, WholeFileStatus::NotRegular, notRegular},
        {"folder", kBound, WholeFileStatus::NotRegular, notRegular},
        {"nothing", kBound, WholeFileStatus::Missing, "No such file or directory"},
        {"dangling", kBound, WholeFileStatus::Missing, "No such file or directory"},
        {"small/inside", kBound, WholeFileStatus::Failed, "Not a directory"},
    };
    for (const ReadCase& c : cases) {
        std::string bytes = "left from before";
        const WholeFileRead read = ReadWholeFile(Path(c.name), c.maxBytes, bytes);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.Ok(), c.status == WholeFileStatus::Read) << c.name;
        EXPECT_EQ(read.Why(), c.why) << c.name;
        EXPECT_EQ(bytes, read.Ok() ? ReadFileBytes(Path(c.name)) : std::string()) << c.name;
    }
    EXPECT_FALSE(pipe.Released());
}

// A file that claims no size and holds more, as the kernel's own files do,
// is read on to its end, and refused once it grows past the bound.
TEST_F(WholeFileTest, AFileLongerThanItsSizeSaysIsReadToItsEndWithinTheBound) {
    ASSERT_EQ(fs::file_size("/proc/self/maps"), 0u);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile("/proc/self/maps", kMaxDatArchiveBytes, bytes).Ok());
    EXPECT_NE(bytes.find("[stack]"), std::string::npos);
    const WholeFileRead read = ReadWholeFile("/proc/self/maps", 16, bytes);
    EXPECT_EQ(read.status, WholeFileStatus::TooLarge);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
