/*
 * Checks two questions asked of picture bytes: IsWholePicture tells whether a GIF or JPEG is
 * complete to its end, and CheckPictureBounds tells from the claimed sizes and frame counts
 * whether a picture is within limits, too large or unreadable. The first is tried on pictures from
 * MakePicture and on cut copies of them, the second on small hand-made headers that claim huge
 * sizes, along with two real pictures.
 */
#include "picture_check.h"
#include "hostile_pictures.h"
#include "skin_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureCheck, WholePicturesPassAndEveryCutOneFails) {
    for (bool gif : {true, false}) {
        const std::string whole = MakePicture(gif, 40, 30);
        EXPECT_TRUE(IsWholePicture(whole)) << gif;
        // Anything after a JPEG's end marker, or a GIF's trailer, is no cut.
        EXPECT_TRUE(IsWholePicture(whole + "trailing")) << gif;
        // Starts with the empty string and goes on in steps of 7 to keep the number of checks low.
        // The steps can miss the cut of just the last byte, so that one has its own check below.
        for (size_t length = 0; length < whole.size(); length += 7)
            EXPECT_FALSE(IsWholePicture(whole.substr(0, length))) << gif << " cut at " << length;
        EXPECT_FALSE(IsWholePicture(whole.substr(0, whole.size() - 1))) << gif;
    }
}

TEST(PictureCheck, OtherDataIsNoPicture) {
    // The lengths are given outright where a string holds a zero byte, which would otherwise end
    // it early. The last two begin or even end like a real picture but hold no image.
    for (const std::string& bytes : {std::string(), std::string("BM\x36\x00", 4), std::string("\x89PNG\r\n", 6),
                                     std::string("\xFF\xD8\xFF\xD9", 4), std::string("GIF89a")})
        EXPECT_FALSE(IsWholePicture(bytes)) << bytes.size();
}

TEST(PictureCheck, HeadersClaimingMoreThanTheBoundsAreRefusedUnread) {
    // A PNG keeps width and height in bytes 16 to 23. The cut case stops at 20, between the two,
    // and the largest case replaces just those eight bytes.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR\0\x01\x86\xA0\0\x01\x86\xA0\x08\x02\0\0\0", 29);
    // The height is stored as a negative number, which in a BMP means rows from top to bottom; its
    // size without the sign is what counts.
    std::string bmp = "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x30\x75\0\0\xD0\x8A\xFF\xFF", 12);
    std::string bmpWithin = bmp;
    // Clears the upper bytes of both sizes in place: width 0x7530 becomes 0x30, which is 48, and
    // the height becomes 0xD0, which is 208 and positive.
    bmpWithin[19] = bmpWithin[23] = '\0';
    bmpWithin[24] = bmpWithin[25] = '\0';
    // The cases sit on both sides of each limit: 4096 x 4096 is exactly 16777216 and passes, 4097
    // x 4096 is 16781312 and fails. Five frames of 4096 x 4096 pass one by one but hold 83886080
    // pixels together, above 67108864.
    const struct {
        const char* name;
        std::string bytes;
        PictureBounds bounds;
        const char* why;
    } cases[] = {
        {"gif 26000 x 26000", ClaimingGif(26000, 26000), PictureBounds::TooLarge,
         "it is 26000 x 26000 pixels, more than the 16777216 a skin's picture may have"},
        {"gif 46340 x 46340", ClaimingGif(46340, 46340), PictureBounds::TooLarge, "46340 x 46340 pixels"},
        {"gif 4096 x 4096", ClaimingGif(4096, 4096), PictureBounds::Within, ""},
        {"gif 4097 x 4096", ClaimingGif(4097, 4096), PictureBounds::TooLarge, "4097 x 4096"},
        {"gif frame larger than its screen", ClaimingGif(10, 10, 1, 20000, 20000), PictureBounds::TooLarge,
         "10 x 10 pixels with a larger frame"},
        {"gif 300000 frames", ClaimingGif(1, 1, 300000), PictureBounds::TooLarge,
         "it has 300000 frames, more than the 1000 a skin's picture may have"},
        {"gif 1000 frames", ClaimingGif(16, 16, 1000), PictureBounds::Within, ""},
        {"gif 1001 frames", ClaimingGif(16, 16, 1001), PictureBounds::TooLarge, "1001 frames"},
        {"gif frames too many pixels together", ClaimingGif(4096, 4096, 5), PictureBounds::TooLarge,
         "its 5 frames hold 83886080 pixels, more than the 67108864"},
        {"gif without frames", ClaimingGif(26000, 26000, 0), PictureBounds::Unreadable, ""},
        {"jpeg 60000 x 60000", ClaimingJpeg(60000, 60000), PictureBounds::TooLarge, "60000 x 60000"},
        {"jpeg 60000 x 60000 behind stray bytes", WithStrayBytes(ClaimingJpeg(60000, 60000)),
         PictureBounds::TooLarge, "60000 x 60000"},
        {"jpeg 4000 x 3000", ClaimingJpeg(4000, 3000), PictureBounds::Within, ""},
        {"jpeg without frame header", std::string("\xFF\xD8\xFF\xDA\0\x02\xFF\xD9", 8), PictureBounds::Unreadable, ""},
        {"jpeg cut in its frame header", ClaimingJpeg(8, 8).substr(0, ClaimingJpeg(8, 8).find("\xFF\xC0") + 6),
         PictureBounds::Unreadable, ""},
        {"png 100000 x 100000", png, PictureBounds::TooLarge, "100000 x 100000"},
        {"png cut", png.substr(0, 20), PictureBounds::Unreadable, ""},
        {"png 4294967295 x 4294967295", png.substr(0, 16) + std::string(8, '\xFF') + png.substr(24),
         PictureBounds::TooLarge, "4294967295 x 4294967295"},
        {"bmp 30000 x 30000 top down", bmp, PictureBounds::TooLarge, "30000 x 30000"},
        {"bmp 48 x 208", bmpWithin, PictureBounds::Within, ""},
        {"real gif", MakePicture(true, 176, 220), PictureBounds::Within, ""},
        {"real jpeg", MakePicture(false, 176, 220), PictureBounds::Within, ""},
        {"text", "not a picture", PictureBounds::Unreadable, ""},
        {"empty", "", PictureBounds::Unreadable, ""},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(CheckPictureBounds(c.bytes, &why), c.bounds) << c.name;
        // An empty expected text is found in anything, so this line says nothing for the accepted
        // and unreadable cases; the next one requires their reason to be empty.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(why.empty(), c.bounds != PictureBounds::TooLarge) << c.name;
    }
}

}  // namespace
