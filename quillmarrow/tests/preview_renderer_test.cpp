/*
 * Checks the preview's drawing code by comparing pixels, from single blended channels up to whole
 * composed scenes. The primitive tests turn text rows into a mask, draw on a small filled image
 * and turn the result back into text rows, so a failure shows the picture itself. The scene tests
 * change a few fields of a PreviewScene, pass it through Compose and sample the points where
 * layers should appear or hide each other. Scenes hold plain pointers to images local to the test,
 * so those images have to live until Compose returns. The last test compares a full scene with a
 * PNG on disk and needs P2K_SOURCE_DIR in the environment.
 */
#include "preview_renderer.h"

#include "preview_text_mask.h"
#include "preview_text_mask_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const RgbColour kBlack{0, 0, 0};
const RgbColour kWhite{255, 255, 255};
const RgbColour kRed{255, 0, 0};
const RgbColour kGreen{0, 255, 0};
const RgbColour kBlue{0, 0, 255};
// Differs from the black frame and from the pure colours, so an untouched background pixel can be
// told from a drawn one.
const RgbColour kGrey{100, 100, 100};

RgbColour Pixel(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

wxImage Filled(int w, int h, RgbColour colour) {
    // With false the new pixels are left unset, so the loop has to write every one of them before
    // the image is used.
    wxImage image(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, colour.red, colour.green, colour.blue);
    return image;
}

// A mask drawn as text rows, '#' for ink.
TextMask MaskOf(const std::vector<std::string>& rows) {
    // The width comes from the first row alone, so every other row has to be at least as long; a
    // shorter one would be read past its end. No rows at all give a 0 x 0 mask.
    TextMask mask = TextMask::Blank(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                mask.SetInk(x, y);
    return mask;
}

// The inverse of MaskOf, so that expected masks can be written as rows and a mismatch prints as a
// drawing.
std::vector<std::string> RowsOf(const TextMask& mask) {
    std::vector<std::string> rows;
    for (int y = 0; y < mask.height; ++y) {
        std::string row;
        for (int x = 0; x < mask.width; ++x)
            row += mask.IsInk(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The picture as rows of characters, one per pixel, by a colour legend;
// '?' for colours outside it.
std::vector<std::string> Picture(const wxImage& image, const std::vector<std::pair<char, RgbColour>>& legend) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image.GetWidth(); ++x) {
            // A colour missing from the legend stays '?', which no expected picture contains.
            // Tests use this to catch stray pixels: a colour that must not appear is simply left
            // out of the legend. If two entries had the same colour, the later symbol would win.
            char c = '?';
            for (const auto& [symbol, colour] : legend)
                if (Pixel(image, x, y) == colour)
                    c = symbol;
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

struct BlendCase {
    // In the order BlendPixelByPixel passes them to BlendChannel: 0 for ink or non-zero for paper,
    // the channel already in the picture, the transparency from 0 (opaque) to 255 (invisible), and
    // the text colour's channel.
    int m, b, t, c, expected;
};

class BlendChannelCases : public testing::TestWithParam<BlendCase> {};

// The values follow c + (b - c) * t / 255, for example 200 + (100 - 200) * 51 / 255 = 180.
// Truncation applies to the final sum: 10 + (0 - 10) * 1 / 255 is 9.96 and gives 9, whereas
// truncating the small difference on its own would leave 10.
TEST_P(BlendChannelCases, MovesLinearlyFromColourToBackground) {
    const BlendCase& p = GetParam();
    EXPECT_EQ(BlendChannel(p.m, p.b, p.t, p.c), p.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BlendChannelCases,
    testing::Values(BlendCase{255, 10, 0, 200, 10},   // not ink: background
                    BlendCase{1, 10, 0, 200, 10},     // any non-zero mask value is paper
                    BlendCase{0, 77, 100, 77, 77},    // background equals colour
                    BlendCase{0, 10, 0, 200, 200},    // opaque
                    BlendCase{0, 10, 255, 200, 10},   // invisible
                    BlendCase{0, 200, 255, 10, 200},  // invisible, colour darker
                    BlendCase{0, 100, 51, 200, 180},  // colour above background
                    BlendCase{0, 200, 51, 100, 120},  // colour below background
                    BlendCase{0, 0, 1, 10, 9},        // 9.96 truncates
                    BlendCase{0, 10, 1, 0, 0}));      // 0.039 truncates

TEST(PreviewArithmetic, HalfRoundsUpThenTruncatesTowardZero) {
    // The results match (d + 1) / 2 in integer division: 5 gives 6 / 2 = 3, while -4 gives -3 / 2
    // = -1 and -5 gives -4 / 2 = -2. The negative cases matter because C++ division truncates
    // toward zero, so the rounding is not the same on both sides of it.
    const std::pair<int, int> cases[] = {{5, 3}, {4, 2}, {0, 0}, {1, 1}, {-1, 0}, {-3, -1}, {-4, -1}, {-5, -2}};
    for (const auto& [d, expected] : cases)
        EXPECT_EQ(Half(d), expected) << d;
}

TEST(PreviewArithmetic, MakeRectCountsRightAndBottomInclusive) {
    // Width is right - left + 1, here 10 - 3 + 1 = 8, and height is 20 - 4 + 1 = 17. Equal corners
    // therefore still cover one pixel, and swapped corners are neither reordered nor clamped: 4 -
    // 10 + 1 = -5.
    EXPECT_EQ(MakeRect(3, 4, 10, 20), (PreviewRect{3, 4, 8, 17}));
    EXPECT_EQ(MakeRect(5, 5, 5, 5), (PreviewRect{5, 5, 1, 1}));
    EXPECT_EQ(MakeRect(0, 0, 0, 0), (PreviewRect{0, 0, 1, 1}));
    EXPECT_EQ(MakeRect(10, 10, 4, 4), (PreviewRect{10, 10, -5, -5}));
}

TEST(OutlineMasks, FirstRingIsEveryNonInkNeighbourOfTheInk) {
    // The ring mask is one pixel larger on each side, so ink at (0, 0) and (1, 1) lies at (1, 1)
    // and (2, 2) in the 5 x 5 result. Those two cells stay empty although each is the other's
    // diagonal neighbour. The last row is blank because the bottom row of the source has no ink.
    const TextMask mask = MaskOf({"#..", ".#.", "..."});
    EXPECT_EQ(RowsOf(OutlineMask(mask)), (std::vector<std::string>{
                                             "###..",
                                             "#.##.",
                                             "##.#.",
                                             ".###.",
                                             ".....",
                                         }));
}

TEST(OutlineMasks, SecondRingIsAtDistanceTwo) {
    const TextMask mask = MaskOf({"#"});
    const TextMask ring1 = OutlineMask(mask);
    EXPECT_EQ(RowsOf(ring1), (std::vector<std::string>{"###", "#.#", "###"}));
    // The second ring grows by one more pixel per side, to 5 x 5. Its empty 3 x 3 middle covers
    // both the ink and the first ring, so the three layers share no pixel.
    EXPECT_EQ(RowsOf(OutlineMaskSecond(mask, ring1)), (std::vector<std::string>{
                                                          "#####",
                                                          "#...#",
                                                          "#...#",
                                                          "#...#",
                                                          "#####",
                                                      }));
}

TEST(OutlineMasks, RingsNeverOverlapTheInk) {
    // The shape has gaps and a hollow, where a ring pixel next to one stroke could easily fall on
    // another.
    const TextMask mask = MaskOf({"##.#", "#..#", ".##."});
    const TextMask ring1 = OutlineMask(mask);
    const TextMask ring2 = OutlineMaskSecond(mask, ring1);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.IsInk(x, y)) {
                // Each mask has its own origin: the first ring starts one pixel up and left of the
                // ink and the second ring two. A pixel (x, y) of the ink is therefore (x + 1, y +
                // 1) in the first and (x + 2, y + 2) in the second.
                EXPECT_FALSE(ring1.IsInk(x + 1, y + 1));
                EXPECT_FALSE(ring2.IsInk(x + 2, y + 2));
            }
    for (int y = 0; y < ring1.height; ++y)
        for (int x = 0; x < ring1.width; ++x)
            if (ring1.IsInk(x, y)) {
                // The two rings are only one pixel apart in origin, so the shift here is 1 rather
                // than 2.
                EXPECT_FALSE(ring2.IsInk(x + 1, y + 1));
            }
}

TEST(OutlineMasks, EmptyMaskGivesEmptyRings) {
    // The margin is added even to a 0 x 0 mask: 0 + 2 = 2 for the first ring, then 2 + 2 = 4 for
    // the second. Positions derived from the ring sizes therefore need no special case for empty
    // text.
    const TextMask empty;
    const TextMask ring1 = OutlineMask(empty);
    EXPECT_EQ(RowsOf(ring1), (std::vector<std::string>{"..", ".."}));
    const TextMask ring2 = OutlineMaskSecond(empty, ring1);
    EXPECT_EQ(ring2.width, 4);
    EXPECT_EQ(RowsOf(ring2), (std::vector<std::string>{"....", "....", "....", "...."}));
}

struct ClipCase {
    // Printed when the comparison fails, to tell which position went wrong.
    const char* what;
    int x;
    int y;
    std::vector<std::string> expected;
};

class BlendClipping : public testing::TestWithParam<ClipCase> {};

// A 2 x 2 ink square blended red into a 4 x 3 white picture.
TEST_P(BlendClipping, InkOffThePictureFallsOffItsEdge) {
    const ClipCase& c = GetParam();
    wxImage picture = Filled(4, 3, kWhite);
    // Transparency 0 is opaque, so every visible ink pixel turns pure red and the result depends
    // on clipping alone. At (-1, 0), for example, only the square's right column remains, in
    // column 0 of the picture.
    BlendTextIntoBitmap(picture, c.x, c.y, MaskOf({"##", "##"}), 0, kRed);
    EXPECT_EQ(Picture(picture, {{'.', kWhite}, {'R', kRed}}), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, BlendClipping,
    testing::Values(ClipCase{"inside", 1, 0, {".RR.", ".RR.", "...."}},
                    ClipCase{"over the left edge", -1, 0, {"R...", "R...", "...."}},
                    ClipCase{"over the top edge", 0, -1, {"RR..", "....", "...."}},
                    ClipCase{"over the right edge", 3, 1, {"....", "...R", "...R"}},
                    ClipCase{"over the bottom right corner", 3, 2, {"....", "....", "...R"}},
                    ClipCase{"over the top left corner", -1, -1, {"R...", "....", "...."}},
                    ClipCase{"wholly left", -2, 0, {"....", "....", "...."}},
                    ClipCase{"wholly below", 0, 3, {"....", "....", "...."}},
                    ClipCase{"far outside", -100000, 100000, {"....", "....", "...."}}));

TEST(BlendTextIntoBitmap, OnlyInkChangesAndTheTransparencyMixesWithWhatIsThere) {
    wxImage picture = Filled(3, 1, RgbColour{0, 100, 200});
    // 51 / 255 is one fifth, so each channel keeps a fifth of what was there: red 200 - 200 / 5 =
    // 160, green 200 - 100 / 5 = 180, blue 100 + 100 / 5 = 120. The middle pixel is paper and
    // keeps its colour exactly.
    BlendTextIntoBitmap(picture, 0, 0, MaskOf({"#.#"}), 51, RgbColour{200, 200, 100});
    EXPECT_EQ(Pixel(picture, 0, 0), (RgbColour{160, 180, 120}));
    EXPECT_EQ(Pixel(picture, 1, 0), (RgbColour{0, 100, 200}));
    EXPECT_EQ(Pixel(picture, 2, 0), (RgbColour{160, 180, 120}));
}

// The blend as the definition reads: every visible mask pixel, each
// channel through BlendChannel.
wxImage BlendPixelByPixel(const wxImage& picture, int x, int y, const TextMask& mask, int t, RgbColour c) {
    // wxImage objects share their pixels when copied by assignment; Copy() gives this reference
    // blend its own, so the caller's background can be used again.
    wxImage result = picture.Copy();
    for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i) {
            const int px = x + i;
            const int py = y + j;
            // Clipping is a plain test on each pixel, slow but easy to check by eye. It is the
            // reference that the clipping of BlendTextIntoBitmap is measured against.
            if (px < 0 || py < 0 || px >= result.GetWidth() || py >= result.GetHeight())
                continue;
            // The two conventions are opposite: in a TextMask a set value is ink, while
            // BlendChannel takes 0 as ink and anything else as paper.
            const int m = mask.IsInk(i, j) ? 0 : 255;
            // All three channels are read before SetRGB writes, and each picture pixel is visited
            // at most once, so the blend works on the original background. The casts keep the low
            // eight bits, which matters for transparencies outside 0 to 255, where BlendChannel's
            // result may not fit a byte.
            result.SetRGB(px, py, static_cast<unsigned char>(BlendChannel(m, result.GetRed(px, py), t, c.red)),
                          static_cast<unsigned char>(BlendChannel(m, result.GetGreen(px, py), t, c.green)),
                          static_cast<unsigned char>(BlendChannel(m, result.GetBlue(px, py), t, c.blue)));
        }
    return result;
}

TEST(BlendTextIntoBitmap, EqualsTheBlendOfEachPixelForEveryTransparency) {
    // The fixed seed makes a build draw the same masks, positions and colours on every run, so the
    // failing round named in the message can be reproduced.
    std::mt19937 random(11);
    const auto next = [&random](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    wxImage background(23, 17, false);
    for (int i = 0; i < 23 * 17 * 3; ++i)
        background.GetData()[i] = static_cast<unsigned char>(next(256));
    // Besides both ends and the middle of the range, this includes values next to and well outside
    // it (256, 300, -1, -40). For those the test asks only that both ways of blending agree, not
    // for any particular colour.
    for (int t : {0, 1, 60, 128, 254, 255, 256, 300, -1, -40}) {
        for (int round = 0; round < 20; ++round) {
            // Masks of up to 30 x 20 can exceed the 23 x 17 picture, and offsets run from -20 to
            // 19 and from -15 to 14. The rounds can thus hit every edge, cover the picture
            // completely or miss it.
            TextMask mask = TextMask::Blank(1 + next(30), 1 + next(20));
            for (uint8_t& ink : mask.ink)
                ink = next(3) == 0;
            const int x = next(40) - 20;
            const int y = next(30) - 15;
            const RgbColour c{static_cast<uint8_t>(next(256)), static_cast<uint8_t>(next(256)),
                              static_cast<uint8_t>(next(256))};
            // Each round starts from an untouched copy; otherwise earlier blends would pile up and
            // the comparison with the background would no longer hold.
            wxImage picture = background.Copy();
            BlendTextIntoBitmap(picture, x, y, mask, t, c);
            const wxImage expected = BlendPixelByPixel(background, x, y, mask, t, c);
            for (int py = 0; py < picture.GetHeight(); ++py)
                for (int px = 0; px < picture.GetWidth(); ++px)
                    ASSERT_EQ(Pixel(picture, px, py), Pixel(expected, px, py))
                        << "t " << t << " round " << round << " at " << px << "," << py;
        }
    }
}

TEST(BlendTextIntoBitmap, EmptyMaskChangesNothing) {
    wxImage picture = Filled(2, 2, kGrey);
    BlendTextIntoBitmap(picture, 0, 0, TextMask{}, 0, kRed);
    EXPECT_EQ(Picture(picture, {{'.', kGrey}}), (std::vector<std::string>{"..", ".."}));
}

// Index 0 of the colours and transparencies belongs to the ink, 1 to the first ring and 2 to the
// second, so the expected pictures show red inside green inside blue.
TextStyle Style(int outlineCount, bool outlineOn, int t0 = 0, int t1 = 0, int t2 = 0) {
    TextStyle style;
    style.colours = {kRed, kGreen, kBlue};
    style.transparencies = {t0, t1, t2};
    style.outlineCount = outlineCount;
    style.outlineOn = outlineOn;
    return style;
}

struct OutlineCase {
    const char* what;
    TextStyle style;
    std::vector<std::string> expected;
};

class OutlinedText : public testing::TestWithParam<OutlineCase> {};

TEST_P(OutlinedText, RingsFollowCountAndSwitch) {
    const OutlineCase& c = GetParam();
    wxImage picture = Filled(7, 7, kWhite);
    OutlinedTextMask masks(MaskOf({"#"}));
    // The position is that of the ink, not of the outline: the single pixel lands on (3, 3), while
    // the first ring begins at (2, 2) and the second at (1, 1). The 7 x 7 picture leaves a white
    // margin that would show a third ring.
    DrawOutlinedText(picture, masks, 3, 3, c.style);
    EXPECT_EQ(Picture(picture, {{'.', kWhite}, {'R', kRed}, {'G', kGreen}, {'B', kBlue}}), c.expected) << c.what;
}

// The outline appears only if the switch is on and the count is above zero; both ways of failing
// that end in this picture.
const std::vector<std::string> kInkOnly = {".......", ".......", ".......", "...R...",
                                           ".......", ".......", "......."};

INSTANTIATE_TEST_SUITE_P(
    Styles, OutlinedText,
    testing::Values(
        OutlineCase{"two rings", Style(2, true),
                    {".......", ".BBBBB.", ".BGGGB.", ".BGRGB.", ".BGGGB.", ".BBBBB.", "......."}},
        OutlineCase{"one ring", Style(1, true),
                    {".......", ".......", "..GGG..", "..GRG..", "..GGG..", ".......", "......."}},
        OutlineCase{"count two, outline off", Style(2, false), kInkOnly},
        OutlineCase{"count zero, outline on", Style(0, true), kInkOnly},
        OutlineCase{"count above two draws two rings", Style(5, true),
                    {".......", ".BBBBB.", ".BGGGB.", ".BGRGB.", ".BGGGB.", ".BBBBB.", "......."}},
        OutlineCase{"everything invisible", Style(2, true, 255, 255, 255),
                    {".......", ".......", ".......", ".......", ".......", ".......", "......."}}));

TEST(DrawLine, IncludesBothEndsAndClips) {
    wxImage picture = Filled(5, 4, kWhite);
    // The exact heights for columns 0 to 4 are 0, 0.5, 1, 1.5 and 2; halves round up, which gives
    // rows 0, 1, 1, 2, 2.
    DrawLine(picture, 0, 0, 4, 2, kRed);
    DrawLine(picture, 3, 3, 8, 3, kBlue);
    // This line ends one column short of the picture. Green is not in the legend, so a pixel of it
    // would show as '?'.
    DrawLine(picture, -3, 3, -1, 3, kGreen);
    EXPECT_EQ(Picture(picture, {{'.', kWhite}, {'R', kRed}, {'B', kBlue}}), (std::vector<std::string>{
                                                                                "R....",
                                                                                ".RR..",
                                                                                "...RR",
                                                                                "...BB",
                                                                            }));
}

// Lines from a damaged skin reach far outside: the part inside is drawn as
// the whole line would draw it, coming in or going out.
TEST(DrawLine, FarEndsDrawOnlyTheirVisiblePart) {
    wxImage picture = Filled(5, 4, kWhite);
    DrawLine(picture, 2, 0, 1000000, 0, kRed);
    DrawLine(picture, 1000000, 1, 0, 1, kBlue);
    // Both coordinates advance by 999999, so this is an exact diagonal: only (0, 2) and (1, 3) lie
    // in the picture. An endpoint moved to the border without keeping the slope would shift these
    // pixels.
    DrawLine(picture, 0, 2, 999999, 1000001, kGreen);
    EXPECT_EQ(Picture(picture, {{'.', kWhite}, {'R', kRed}, {'B', kBlue}, {'G', kGreen}}),
              (std::vector<std::string>{"..RRR", "BBBBB", "G....", ".G..."}));
}

TEST(DrawLine, SinglePointLine) {
    wxImage picture = Filled(3, 3, kWhite);
    DrawLine(picture, 1, 1, 1, 1, kRed);
    EXPECT_EQ(Picture(picture, {{'.', kWhite}, {'R', kRed}}), (std::vector<std::string>{"...", ".R.", "..."}));
}

TEST(DrawDotDashRect, RunsNineOnSixOffThreeOnSixOffClockwise) {
    wxImage picture = Filled(12, 8, kWhite);
    DrawDotDashRect(picture, PreviewRect{0, 0, 12, 8}, kRed);
    // The ring has 36 pixels: 12 along the top, 7 down the right, 11 back
    // along the bottom and 6 up the left; the pattern runs on around it.
    EXPECT_EQ(Picture(picture, {{'.', kWhite}, {'R', kRed}}), (std::vector<std::string>{
                                                                  "RRRRRRRRR...",
                                                                  "............",
                                                                  "............",
                                                                  "............",
                                                                  "R..........R",
                                                                  "R..........R",
                                                                  "R..........R",
                                                                  "RRRRRR......",
                                                              }));
}

TEST(DrawDotDashRect, DegenerateAndOutsideRectangles) {
    wxImage picture = Filled(4, 4, kWhite);
    // Zero or negative sizes draw nothing, not even the corner pixel, and neither do rectangles
    // wholly off the picture on either side.
    for (const PreviewRect& r : {PreviewRect{0, 0, 0, 0}, PreviewRect{1, 1, 0, 3}, PreviewRect{1, 1, 3, -1},
                                 PreviewRect{10, 10, 5, 5}, PreviewRect{-9, -9, 5, 5}})
        DrawDotDashRect(picture, r, kRed);
    EXPECT_EQ(Picture(picture, {{'.', kWhite}}), (std::vector<std::string>{"....", "....", "....", "...."}));

    // A rectangle one pixel wide is a single column, and its four pixels fit in the first dash of
    // nine. In the second rectangle only the top edge is on the picture: it starts two columns to
    // the left, so columns 0 to 3 are steps 2 to 5 of the dash. It is drawn later and takes over
    // the red pixel in row 3.
    DrawDotDashRect(picture, PreviewRect{1, 0, 1, 4}, kRed);
    DrawDotDashRect(picture, PreviewRect{-2, 3, 8, 5}, kBlue);
    EXPECT_EQ(Picture(picture, {{'.', kWhite}, {'R', kRed}, {'B', kBlue}}),
              (std::vector<std::string>{".R..", ".R..", ".R..", "BBBB"}));
}

TEST(DrawDotDashRect, HugeRectangleDrawsOnlyItsVisibleSides) {
    wxImage picture = Filled(12, 8, kWhite);
    const int huge = std::numeric_limits<int>::max();
    // Only the right end of this rectangle is visible. The pattern starts at its far left corner,
    // so the test does not fix which visible pixels are on a dash, only that the red ones lie on
    // the outline and that there are some.
    DrawDotDashRect(picture, MakeRect(-huge, 2, 10, 5), kRed);
    // All four sides of this one lie outside, so any blue pixel would fail the comparison with
    // white below.
    DrawDotDashRect(picture, MakeRect(-huge, -huge, huge, huge), kBlue);
    int red = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool onOutline = (y == 2 || y == 5) ? x <= 10 : (x == 10 && y > 2 && y < 5);
            if (Pixel(picture, x, y) == kRed) {
                ++red;
                EXPECT_TRUE(onOutline) << x << "," << y;
            } else {
                EXPECT_EQ(Pixel(picture, x, y), kWhite) << x << "," << y;
            }
        }
    EXPECT_GT(red, 0);
}

TEST(MakeRect, AbsurdCoordinatesStayWithoutOverflow) {
    const int huge = std::numeric_limits<int>::max();
    // The true width, from the smallest int to the largest plus one, does not fit an int. The test
    // accepts any rectangle that keeps its meaning: a positive width, a left edge below zero and a
    // right edge past column 240, with x + width still computable.
    const PreviewRect r = MakeRect(-huge - 1, 0, huge, 0);
    EXPECT_GT(r.width, 0);
    EXPECT_LT(r.x, 0);
    EXPECT_GT(r.x + r.width, 240);
}

wxImage MaskedPicture() {
    wxImage picture = Filled(2, 2, kBlue);
    // The top right pixel carries the mask colour and must let the picture below show through.
    picture.SetRGB(1, 0, 255, 0, 255);
    picture.SetMaskColour(255, 0, 255);
    return picture;
}

TEST(DrawPicture, LeavesMaskColourOutAndClips) {
    wxImage picture = Filled(3, 3, kWhite);
    const wxImage source = MaskedPicture();
    DrawPicture(picture, &source, 0, 0);
    DrawPicture(picture, &source, 2, 2);
    // Only the source's right column is visible here. Its masked upper pixel leaves the blue from
    // the first call at (0, 1), and its lower one adds blue at (0, 2).
    DrawPicture(picture, &source, -1, 1);
    // A missing picture and an empty wxImage are both accepted and draw nothing, so a scene may
    // leave its pictures unset.
    DrawPicture(picture, nullptr, 0, 0);
    const wxImage empty;
    DrawPicture(picture, &empty, 0, 0);
    EXPECT_EQ(Picture(picture, {{'.', kWhite}, {'B', kBlue}}), (std::vector<std::string>{"B..", "BB.", "B.B"}));
}

TEST(DrawPicture, BlendsByAlpha) {
    wxImage picture = Filled(2, 1, kWhite);
    wxImage source = Filled(2, 1, kBlack);
    // Adds the alpha channel that the two calls below fill; wxImage can set the alpha of a pixel
    // only once the channel exists.
    source.SetAlpha();
    source.SetAlpha(0, 0, 0);
    // 102 / 255 is 0.4, so black over white leaves 255 * 0.6 = 153 in each channel.
    source.SetAlpha(1, 0, 102);
    DrawPicture(picture, &source, 0, 0);
    EXPECT_EQ(Pixel(picture, 0, 0), kWhite);
    EXPECT_EQ(Pixel(picture, 1, 0), (RgbColour{153, 153, 153}));
}

// A picture without texts, from an empty mask cache.
wxImage Compose(const PreviewScene& scene) {
    // The path names no font and the cache is new for each call, so neither installed fonts nor an
    // earlier composition can affect the result.
    const TextMaskFont unusable("/nonexistent/font.ttf");
    TextMaskCache masks;
    return ComposePreview(scene, unusable, masks);
}

// A scene without texts: background, pictures, clock and borders only.
PreviewScene PlainScene() {
    PreviewScene scene;
    scene.width = 40;
    scene.height = 30;
    scene.state.backgroundColour = kGrey;
    return scene;
}

TEST(ComposePreview, BackgroundWithABlackFrame) {
    const wxImage picture = Compose(PlainScene());
    ASSERT_EQ(picture.GetWidth(), 40);
    ASSERT_EQ(picture.GetHeight(), 30);
    EXPECT_FALSE(picture.HasAlpha());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The frame is one pixel wide and lies inside the given size, so the scene's 40 x 30
            // includes it.
            const bool edge = x == 0 || y == 0 || x == 39 || y == 29;
            ASSERT_EQ(Pixel(picture, x, y), edge ? kBlack : kGrey) << x << "," << y;
        }
}

TEST(ComposePreview, AnalogClockAtThreeHasTheHourHandRightAndTheMinuteHandUp) {
    PreviewScene scene = PlainScene();
    scene.options.analogClock = true;
    scene.options.hours = 3;
    scene.options.minutes = 0;
    PreviewState& s = scene.state;
    s.clockRect = MakeRect(10, 5, 29, 24);  // 20 x 20: centre (19, 14)
    s.hourLength = 5;
    s.minuteLength = 8;
    s.hourColour = kRed;
    s.minuteColour = kBlue;
    s.hourShadowColour = kGreen;
    s.minuteShadowColour = kWhite;
    const wxImage picture = Compose(scene);
    // The hour hand is drawn last, so it covers the centre.
    for (int x = 19; x <= 24; ++x)
        EXPECT_EQ(Pixel(picture, x, 14), kRed) << x;
    // The hand covers its centre plus five pixels, columns 19 to 24, and must stop there.
    EXPECT_EQ(Pixel(picture, 25, 14), kGrey);
    for (int y = 7; y <= 13; ++y)
        EXPECT_EQ(Pixel(picture, 19, y), kBlue) << y;  // ends at cy - 8 + 1
    EXPECT_EQ(Pixel(picture, 19, 6), kGrey);
    // The shadow runs from (20, 15) to (25, 15). Its first pixel is checked separately at the end,
    // because the minute hand's shadow starts there too.
    for (int x = 21; x <= 25; ++x)
        EXPECT_EQ(Pixel(picture, x, 15), kGreen) << x;  // hour shadow, one down and right
    // Stops at row 13 because on row 14 the hour hand lies over this shadow.
    for (int y = 8; y <= 13; ++y)
        EXPECT_EQ(Pixel(picture, 20, y), kWhite) << y;  // minute shadow
    EXPECT_EQ(Pixel(picture, 20, 7), kGrey);
    EXPECT_EQ(Pixel(picture, 20, 15), kGreen);           // the hour shadow is drawn after the minute's
}

TEST(ComposePreview, AbsurdHandLengthsAndRectanglesFromADamagedSkinAreClipped) {
    PreviewScene scene = PlainScene();
    const int huge = std::numeric_limits<int>::max();
    scene.state.clockRect = MakeRect(0, 0, 39, 29);
    scene.state.hourLength = huge;
    scene.state.minuteLength = -huge;
    scene.state.hourColour = kRed;
    // With borders on, this outline would be walked pixel by pixel over billions of steps unless
    // it is clipped first; none of its sides touches the picture.
    scene.state.title.rect = MakeRect(-huge, -huge, huge, huge);
    scene.options.analogClock = true;
    scene.options.borders = true;
    scene.options.hours = 3;
    const wxImage picture = Compose(scene);
    // The hour hand at 3 runs right from the centre (19, 14) off the picture
    // (the clock's border, black by default, lies on column 39).
    for (int x = 20; x < 39; ++x)
        EXPECT_EQ(Pixel(picture, x, 14), kRed) << x;
}

TEST(ComposePreview, ClockFaceAtTheClockRectangleOnlyForTheAnalogClock) {
    const wxImage face = Filled(3, 2, kRed);
    for (bool analog : {false, true}) {
        PreviewScene scene = PlainScene();
        scene.options.analogClock = analog;
        scene.pictures.clockFace = &face;
        // The rectangle is 4 x 3 and the face only 3 x 2, so column 33 lies inside the rectangle
        // but must stay grey: the face is placed at the top left corner and not stretched.
        scene.state.clockRect = MakeRect(30, 20, 33, 22);
        // Hands and shadows take the colour of the face, so they cannot spoil the red pixels
        // checked below wherever they fall on it.
        scene.state.hourColour = scene.state.minuteColour = kRed;
        scene.state.hourShadowColour = scene.state.minuteShadowColour = kRed;
        const wxImage picture = Compose(scene);
        EXPECT_EQ(Pixel(picture, 30, 20), analog ? kRed : kGrey);
        EXPECT_EQ(Pixel(picture, 32, 21), analog ? kRed : kGrey);
        EXPECT_EQ(Pixel(picture, 33, 20), kGrey);
    }
}

struct PictureCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table may not capture anything; the picture
    // to place is handed in instead.
    void (*configure)(PreviewScene&, const wxImage*);
    // Top left corner where the picture is expected, or -1 if it must not be drawn at all.
    int x;
    int y;
};

class PicturePlacement : public testing::TestWithParam<PictureCase> {};

TEST_P(PicturePlacement, PictureAtTheTopLeftOfItsRectangle) {
    const PictureCase& c = GetParam();
    const wxImage marker = Filled(2, 2, kRed);
    PreviewScene scene = PlainScene();
    PreviewState& s = scene.state;
    // Index 0 is the normal rectangle and index 1 the pressed one. All keys and arrows share this
    // pair, so the position alone tells which state was drawn. Both are 9 x 9, larger than the 2 x
    // 2 marker.
    const std::array<PreviewRect, 2> rects = {PreviewRect{3, 4, 9, 9}, PreviewRect{20, 21, 9, 9}};
    for (auto* pair : {&s.leftSoftkeyPicture, &s.rightSoftkeyPicture, &s.middleSoftkeyPicture, &s.joyUp, &s.joyDown,
                       &s.joyLeft, &s.joyRight})
        *pair = rects;
    c.configure(scene, &marker);
    const wxImage picture = Compose(scene);
    int count = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            count += Pixel(picture, x, y) == kRed;
    // Exactly four red pixels also rules out a second copy in the other rectangle and stretching
    // to 9 x 9. The two cases at the origin show in addition that wallpaper and symbols are drawn
    // over the black frame, which would otherwise hide three of their pixels.
    EXPECT_EQ(count, c.x < 0 ? 0 : 4) << c.what;
    if (c.x >= 0) {
        EXPECT_EQ(Pixel(picture, c.x, c.y), kRed) << c.what;
        EXPECT_EQ(Pixel(picture, c.x + 1, c.y + 1), kRed) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PicturePlacement,
    testing::Values(
        PictureCase{"wallpaper at the origin",
                    [](PreviewScene& s, const wxImage* m) { s.pictures.wallpaper = m; }, 0, 0},
        PictureCase{"symbols at the origin", [](PreviewScene& s, const wxImage* m) { s.pictures.symbols = m; }, 0,
                    0},
        PictureCase{"left softkey, normal", [](PreviewScene& s, const wxImage* m) { s.pictures.softkeyLeft = m; },
                    3, 4},
        PictureCase{"left softkey, pressed",
                    [](PreviewScene& s, const wxImage* m) {
                        s.pictures.softkeyLeft = m;
                        s.options.softLeft = true;
                    },
                    20, 21},
        PictureCase{"right softkey, pressed",
                    [](PreviewScene& s, const wxImage* m) {
                        s.pictures.softkeyRight = m;
                        s.options.softRight = true;
                    },
                    20, 21},
        PictureCase{"middle softkey follows its own box",
                    [](PreviewScene& s, const wxImage* m) {
                        s.pictures.softkeyMiddle = m;
                        // Pressing the left key must not move the middle one.
                        s.options.softLeft = true;
                    },
                    3, 4},
        PictureCase{"middle softkey, pressed",
                    [](PreviewScene& s, const wxImage* m) {
                        s.pictures.softkeyMiddle = m;
                        s.options.softMiddle = true;
                    },
                    20, 21},
        PictureCase{"arrows hidden without the softkey box",
                    [](PreviewScene& s, const wxImage* m) { s.pictures.joyUp = {m, m}; }, -1, -1},
        PictureCase{"up arrow, normal picture at the normal rectangle",
                    [](PreviewScene& s, const wxImage* m) {
                        // The pressed slot stays null, so a red pixel can only come from the
                        // normal one.
                        s.pictures.joyUp = {m, nullptr};
                        s.options.showSoftkeys = true;
                    },
                    3, 4},
        PictureCase{"down arrow, pressed picture at the pressed rectangle",
                    [](PreviewScene& s, const wxImage* m) {
                        s.pictures.joyDown = {nullptr, m};
                        s.options.showSoftkeys = true;
                        s.options.joyDown = true;
                    },
                    20, 21},
        PictureCase{"left arrow's pressed picture unused while not pressed",
                    [](PreviewScene& s, const wxImage* m) {
                        // Only the pressed slot is filled: a missing normal picture is not
                        // replaced by the other one.
                        s.pictures.joyLeft = {nullptr, m};
                        s.options.showSoftkeys = true;
                    },
                    -1, -1},
        PictureCase{"right arrow, pressed",
                    [](PreviewScene& s, const wxImage* m) {
                        s.pictures.joyRight = {nullptr, m};
                        s.options.showSoftkeys = true;
                        s.options.joyRight = true;
                    },
                    20, 21}));

// Border pixels along the top edge of a rectangle start with a dash.
bool TopLeftBorderPixel(const wxImage& picture, const PreviewRect& r, RgbColour colour) {
    // The first dash covers offsets 0 to 8, so both its ends are tested. The rectangle has to be
    // at least nine pixels wide and lie inside the picture.
    return Pixel(picture, r.x, r.y) == colour && Pixel(picture, r.x + 8, r.y) == colour;
}

TEST(ComposePreview, BordersOutlineTextAndArrowRectanglesByTheirBoxes) {
    PreviewScene scene = PlainScene();
    scene.width = 200;
    scene.height = 200;
    PreviewState& s = scene.state;
    // The rectangles are 30 x 10 and kept apart from each other and from the frame, so a border
    // found at one of them cannot belong to a neighbour.
    s.title.rect = {2, 2, 30, 10};
    s.title.alignment = kAlignRight;  // not drawn, still outlined
    s.secondText.rect = {2, 20, 30, 10};
    s.digitalClock.rect = {2, 40, 30, 10};
    s.clockRect = {40, 40, 30, 10};
    s.leftSoftkeyText = {TextPlacement{{2, 60, 30, 10}, 0}, TextPlacement{{40, 60, 30, 10}, 0}};
    s.rightSoftkeyText = {TextPlacement{{2, 80, 30, 10}, 0}, TextPlacement{{40, 80, 30, 10}, 0}};
    s.joyUp = {PreviewRect{2, 100, 30, 10}, PreviewRect{40, 100, 30, 10}};
    s.joyDown = {PreviewRect{2, 120, 30, 10}, PreviewRect{40, 120, 30, 10}};
    s.joyLeft = {PreviewRect{2, 140, 30, 10}, PreviewRect{40, 140, 30, 10}};
    s.joyRight = {PreviewRect{2, 160, 30, 10}, PreviewRect{40, 160, 30, 10}};
    s.leftSoftkeyPicture = {PreviewRect{100, 2, 30, 10}, PreviewRect{100, 20, 30, 10}};
    scene.options.borderColour = kRed;

    const wxImage none = Compose(scene);
    EXPECT_FALSE(TopLeftBorderPixel(none, s.title.rect, kRed));

    scene.options.borders = true;
    // Of each pair only the rectangle for the current state is outlined: index 1 for the keys
    // pressed here, index 0 for the rest. showSoftkeys is left alone, so the arrow borders do not
    // depend on the arrows being shown.
    scene.options.softRight = true;
    scene.options.joyDown = true;
    scene.options.joyRight = true;
    const wxImage picture = Compose(scene);
    // The clock rectangle is expected without a border while the digital clock is on, and the
    // softkey picture rectangles never get one here, only the text rectangles do.
    const struct {
        PreviewRect rect;
        bool outlined;
    } expected[] = {
        {s.title.rect, true},           {s.secondText.rect, true},      {s.digitalClock.rect, true},
        {s.clockRect, false},           {s.leftSoftkeyText[0].rect, true},   {s.leftSoftkeyText[1].rect, false},
        {s.rightSoftkeyText[0].rect, false}, {s.rightSoftkeyText[1].rect, true},  {s.joyUp[0], true},
        {s.joyUp[1], false},            {s.joyDown[0], false},          {s.joyDown[1], true},
        {s.joyLeft[0], true},           {s.joyLeft[1], false},          {s.joyRight[0], false},
        {s.joyRight[1], true},          {s.leftSoftkeyPicture[0], false}, {s.leftSoftkeyPicture[1], false},
    };
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(TopLeftBorderPixel(picture, expected[i].rect, kRed), expected[i].outlined) << i;

    // Switching to the analog clock swaps the two: its rectangle gains the border and the digital
    // one loses it.
    scene.options.analogClock = true;
    const wxImage analog = Compose(scene);
    EXPECT_TRUE(TopLeftBorderPixel(analog, s.clockRect, kRed));
    EXPECT_FALSE(TopLeftBorderPixel(analog, s.digitalClock.rect, kRed));
}

}  // namespace

namespace {

// A small scene without text in which every drawing step leaves a mark:
// frame, wallpaper with a mask, the three softkey pictures, symbols, the
// analog clock with face and shadows, arrows and borders over all of it.
// The picture is compared with a golden PNG; set P2K_UPDATE_GOLDEN=1 to
// write it anew after a deliberate change.
TEST(ComposePreview, LayeredSceneMatchesTheGoldenPicture) {
    // Both SaveFile and LoadFile need the PNG handler; wxImage takes over the object, so it is not
    // deleted here.
    wxImage::AddHandler(new wxPNGHandler);
    wxImage wallpaper = Filled(30, 20, RgbColour{200, 220, 240});
    // Every fourth column is masked, so the background shows through in stripes and a wallpaper
    // drawn without its mask would be noticed.
    for (int x = 0; x < 30; x += 4)
        for (int y = 0; y < 20; ++y)
            wallpaper.SetRGB(x, y, 255, 0, 255);
    wallpaper.SetMaskColour(255, 0, 255);
    const wxImage softkey = Filled(6, 3, RgbColour{10, 120, 10});
    const wxImage symbols = Filled(48, 2, RgbColour{40, 40, 40});
    wxImage face = Filled(14, 14, RgbColour{250, 250, 0});
    face.SetRGB(0, 0, 255, 0, 255);
    face.SetMaskColour(255, 0, 255);
    const wxImage arrow = Filled(3, 2, RgbColour{0, 0, 160});

    PreviewScene scene;
    scene.width = 48;
    scene.height = 40;
    PreviewState& s = scene.state;
    s.backgroundColour = {120, 60, 30};
    s.leftSoftkeyPicture = {MakeRect(1, 34, 6, 36), MakeRect(2, 35, 7, 37)};
    s.middleSoftkeyPicture = {MakeRect(20, 34, 25, 36), MakeRect(21, 35, 26, 37)};
    s.rightSoftkeyPicture = {MakeRect(40, 34, 45, 36), MakeRect(41, 35, 46, 37)};
    s.clockRect = MakeRect(30, 4, 43, 17);
    s.hourLength = 4;
    s.minuteLength = 6;
    s.hourColour = {200, 0, 0};
    s.hourShadowColour = {90, 90, 90};
    s.minuteColour = {0, 0, 200};
    s.minuteShadowColour = {150, 150, 150};
    // Has no text to draw, so it contributes only its border, which crosses the pressed right
    // arrow at column 27 and so fixes their order.
    s.title.rect = MakeRect(2, 22, 27, 28);
    s.joyUp = {MakeRect(22, 24, 24, 25), MakeRect(22, 23, 24, 24)};
    s.joyRight = {MakeRect(26, 27, 28, 28), MakeRect(27, 27, 29, 28)};
    scene.pictures.wallpaper = &wallpaper;
    scene.pictures.softkeyLeft = scene.pictures.softkeyMiddle = scene.pictures.softkeyRight = &softkey;
    scene.pictures.symbols = &symbols;
    scene.pictures.clockFace = &face;
    scene.pictures.joyUp = scene.pictures.joyRight = {&arrow, &arrow};
    scene.options.analogClock = true;
    // At 7:40 neither hand points along an axis, unlike at three o'clock, so the picture also
    // fixes how slanted hands are drawn.
    scene.options.hours = 7;
    scene.options.minutes = 40;
    scene.options.softMiddle = true;
    scene.options.showSoftkeys = true;
    scene.options.joyRight = true;
    scene.options.borders = true;
    scene.options.borderColour = {255, 255, 255};
    const wxImage picture = Compose(scene);

    const char* source = std::getenv("P2K_SOURCE_DIR");
    // Stops the test before a file name is built from a null pointer.
    ASSERT_NE(source, nullptr);
    const wxString golden = wxString(source) + "/quillmarrow/tests/fixtures/preview/layered_scene.png";
    const char* update = std::getenv("P2K_UPDATE_GOLDEN");
    // Only the exact value 1 writes the file. The test then goes on to load and compare it, so an
    // update run also proves that the saved PNG gives back the same pixels.
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(picture.SaveFile(golden, wxBITMAP_TYPE_PNG));
    }
    wxImage expected;
    ASSERT_TRUE(expected.LoadFile(golden, wxBITMAP_TYPE_PNG)) << golden;
    // The sizes have to agree before the loop, which reads both pictures at the same coordinates.
    ASSERT_EQ(expected.GetWidth(), picture.GetWidth());
    ASSERT_EQ(expected.GetHeight(), picture.GetHeight());
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            ASSERT_EQ(Pixel(picture, x, y), Pixel(expected, x, y)) << x << "," << y;
}

}  // namespace
