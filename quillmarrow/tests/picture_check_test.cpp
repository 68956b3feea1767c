#include "picture_check.h"
#include "skin_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureCheck, WholePicturesPassAndEveryCutOneFails) {
    for (bool gif : {true, false}) {
        const std::string whole = MakePicture(gif, 40, 30);
        EXPECT_TRUE(IsWholePicture(whole)) << gif;
        // Anything after a JPEG's end marker, or a GIF's trailer, is no cut.
        EXPECT_TRUE(IsWholePicture(whole + "trailing")) << gif;
        for (size_t length = 0; length < whole.size(); length += 7)
            EXPECT_FALSE(IsWholePicture(whole.substr(0, length))) << gif << " cut at " << length;
        EXPECT_FALSE(IsWholePicture(whole.substr(0, whole.size() - 1))) << gif;
    }
}

TEST(PictureCheck, OtherDataIsNoPicture) {
    for (const std::string& bytes : {std::string(), std::string("BM\x36\x00", 4), std::string("\x89PNG\r\n", 6),
                                     std::string("\xFF\xD8\xFF\xD9", 4), std::string("GIF89a")})
        EXPECT_FALSE(IsWholePicture(bytes)) << bytes.size();
}

}  // namespace
