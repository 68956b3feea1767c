#include "whole_picture.h"

#include "guarded_pipe.h"
#include "hostile_pictures.h"
#include "memory_bounded_child.h"
#include "picture_extraction.h"
#include "picture_fitting.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// What a child may take beyond what it started with before the readers are
// believed to have allocated what a header claimed; the limit only keeps a
// reader that does from taking the machine's memory.
constexpr size_t kAllowedGrowth = 64u << 20;
constexpr size_t kChildLimit = 4ull << 30;

const struct {
    const char* file;
    std::string bytes;
    const char* claim;
} kHostile[] = {
    {"7.gif", ClaimingGif(26000, 26000), "it is 26000 x 26000 pixels"},
    {"630.gif", ClaimingGif(46340, 46340), "it is 46340 x 46340 pixels"},
    {"877.gif", ClaimingGif(1, 1, 300000), "it has 300000 frames"},
    {"wall.jpg", ClaimingJpeg(60000, 60000), "it is 60000 x 60000 pixels"},
};

class WholePicture : public testing::Test {
protected:
    static void SetUpTestSuite() { wxInitAllImageHandlers(); }
    ScratchFolder folder;
};

// Refused by its header, with the picture named, before a decoder sees it:
// the child's memory does not grow by what the header claims.
TEST_F(WholePicture, PicturesClaimingMoreThanTheBoundsAreRefusedNamed) {
    for (const auto& c : kHostile) {
        SCOPED_TRACE(c.file);
        const wxString path = folder.File(c.file);
        WriteFileBytes(folder.File(c.file), c.bytes);
        const std::string expected = std::string("The picture ") + c.file + " is not read: " + c.claim;
        for (const bool whole : {true, false}) {
            const ChildRun run = RunWithMemoryBudget(kChildLimit, [&] {
                wxImage image;
                const PictureRead read = whole ? LoadWholePicture(path, image)
                                               : LoadBoundedPicture(path, image, wxBITMAP_TYPE_ANY);
                return !read.loaded && !image.IsOk() && read.tooLarge.StartsWith(expected);
            });
            EXPECT_TRUE(run.returnedTrue) << whole << ": " << run.how;
            EXPECT_LT(run.peakGrowth, kAllowedGrowth) << whole;
        }
    }
}

TEST_F(WholePicture, PicturesWithinTheBoundsAreRead) {
    const struct {
        const char* file;
        std::string bytes;
        wxBitmapType type;
        bool whole;  // LoadWholePicture reads it
    } cases[] = {
        {"a.gif", MakePicture(true, 176, 220), wxBITMAP_TYPE_GIF, true},
        {"b.jpg", MakePicture(false, 240, 320), wxBITMAP_TYPE_JPEG, true},
        {"c.jpg", WithStrayBytes(MakePicture(false, 30, 20)), wxBITMAP_TYPE_JPEG, false},
    };
    for (const auto& c : cases) {
        WriteFileBytes(folder.File(c.file), c.bytes);
        wxImage image;
        const PictureRead bounded = LoadBoundedPicture(folder.File(c.file), image, c.type);
        EXPECT_TRUE(bounded.loaded && image.IsOk()) << c.file;
        EXPECT_TRUE(bounded.tooLarge.empty()) << c.file;
        EXPECT_EQ(LoadWholePicture(folder.File(c.file), image).loaded, c.whole) << c.file;
    }
}

// What is no regular file, or larger than any archive could hold, is no
// picture: nothing waits for a pipe or reads a device.
TEST_F(WholePicture, PipesDevicesAndHugeFilesAreNoPictures) {
    const GuardedPipe pipe(folder.File("pipe.gif"));
    ASSERT_TRUE(pipe.Made());
    fs::create_symlink(pipe.Path(), folder.File("link.gif"));
    fs::create_symlink("/dev/zero", folder.File("zero.gif"));
    WriteFileBytes(folder.File("huge.gif"), MakePicture(true, 8, 8));
    fs::resize_file(folder.File("huge.gif"), kMaxDatArchiveBytes + 1);
    for (const char* name : {"pipe.gif", "link.gif", "zero.gif", "huge.gif", "missing.gif"}) {
        wxImage image;
        EXPECT_FALSE(LoadBoundedPicture(folder.File(name), image, wxBITMAP_TYPE_GIF).loaded) << name;
        EXPECT_FALSE(LoadWholePicture(folder.File(name), image).loaded) << name;
        int width = 0;
        int height = 0;
        EXPECT_FALSE(ReadPictureSize(folder.File(name), width, height)) << name;
        EXPECT_EQ(FitGifFile(folder.File(name), folder.File("out.gif"), 4, 4, true, true), FitStatus::Unreadable) << name;
    }
    EXPECT_FALSE(fs::exists(folder.File("out.gif")));
    EXPECT_FALSE(pipe.Released());
}

}  // namespace
