/*
 * Checks ReadGifLayout against animations built in memory by MakeAnimation. The frames from
 * TwoFrames go in with known positions, delays and disposals, and the parsed layout has to give
 * them back. Other tests damage the bytes, move the second frame over the screen edge or pass data
 * that is no animation, and look at the complete flag or FramesInsideScreen.
 */
#include "gif_layout.h"

#include "gif_pictures.h"

#include <gtest/gtest.h>

namespace {

// The first frame covers the whole 30 x 20 screen and sets its own colours; the second is smaller,
// offset and has a transparent hole, so the two differ in every value the layout test compares by
// number.
std::vector<AnimationFrame> TwoFrames() {
    AnimationFrame first;
    first.width = 30;
    first.height = 20;
    first.delay = 7;
    first.disposal = gdDisposalNone;
    first.colours = {0x112233, 0x445566};
    AnimationFrame second;
    second.left = 5;
    second.top = 4;
    second.width = 12;
    second.height = 9;
    second.delay = 30;
    second.disposal = gdDisposalRestorePrevious;
    second.transparentHole = true;
    return {first, second};
}

TEST(GifLayout, ReadsTheScreenAndEveryFrame) {
    const GifLayout layout = ReadGifLayout(MakeAnimation(30, 20, TwoFrames()));
    ASSERT_TRUE(layout.complete);
    EXPECT_EQ(layout.version, "89a");
    EXPECT_EQ(layout.width, 30);
    EXPECT_EQ(layout.height, 20);
    EXPECT_TRUE(layout.globalPalette);
    EXPECT_TRUE(layout.loopExtension);
    // Has to be an ASSERT, since the indexing below would run past the end with fewer frames.
    ASSERT_EQ(layout.frames.size(), 2u);
    const GifFrameBlock& first = layout.frames[0];
    EXPECT_EQ(first.left + first.top, 0);
    EXPECT_EQ(first.width, 30);
    EXPECT_EQ(first.height, 20);
    EXPECT_EQ(first.delay, 7);
    EXPECT_EQ(first.disposal, gdDisposalNone);
    EXPECT_EQ(first.transparent, -1);
    EXPECT_TRUE(first.localPalette);
    const GifFrameBlock& second = layout.frames[1];
    EXPECT_EQ(second.left, 5);
    EXPECT_EQ(second.top, 4);
    EXPECT_EQ(second.width, 12);
    EXPECT_EQ(second.height, 9);
    EXPECT_EQ(second.delay, 30);
    EXPECT_EQ(second.disposal, gdDisposalRestorePrevious);
    // Only the presence of a transparent index is checked, as the test doesn't choose which one is
    // used; -1 means none.
    EXPECT_GE(second.transparent, 0);
    EXPECT_TRUE(layout.FramesInsideScreen());
}

TEST(GifLayout, AFileCutAnywhereIsIncomplete) {
    const std::string gif = MakeAnimation(30, 20, TwoFrames());
    // The semicolon is the GIF trailer byte. The longest cut below drops just this byte, so even a
    // file with all its frames counts as incomplete without it.
    ASSERT_EQ(gif.back(), ';');
    for (size_t cut = 0; cut < gif.size(); ++cut)
        EXPECT_FALSE(ReadGifLayout(gif.substr(0, cut)).complete) << "cut at " << cut;
    // Here the length is right and only the trailer is wrong, so the reader can't pass by counting
    // bytes.
    EXPECT_FALSE(ReadGifLayout(gif.substr(0, gif.size() - 1) + "x").complete);
}

TEST(GifLayout, FramesOutsideTheScreenAreTold) {
    std::vector<AnimationFrame> frames = TwoFrames();
    const struct {
        int left, top, width, height;
        // The first case touches both far edges exactly, 18 + 12 = 30 and 11 + 9 = 20, and is
        // still inside. The others go one pixel over: 19 + 12 = 31, 12 + 9 = 21 and a width of 31.
        bool inside;
    } cases[] = {
        {18, 11, 12, 9, true}, {19, 0, 12, 9, false}, {0, 12, 12, 9, false}, {0, 0, 31, 9, false},
    };
    for (const auto& c : cases) {
        frames[1].left = c.left;
        frames[1].top = c.top;
        frames[1].width = c.width;
        frames[1].height = c.height;
        const GifLayout layout = ReadGifLayout(MakeAnimation(30, 20, frames));
        ASSERT_TRUE(layout.complete);
        EXPECT_EQ(layout.FramesInsideScreen(), c.inside) << c.left << "," << c.top << " " << c.width;
    }
}

TEST(GifLayout, OtherDataIsNoGif) {
    // "GIF89a" is a valid signature with nothing after it, so matching the first six bytes must
    // not be enough.
    for (const std::string& bytes : {std::string(), std::string("GIF89a"), std::string("\xFF\xD8\xFF\xE0 jpeg", 9),
                                     std::string("BM not a gif at all")}) {
        EXPECT_FALSE(ReadGifLayout(bytes).complete) << bytes;
    }
}

}  // namespace
