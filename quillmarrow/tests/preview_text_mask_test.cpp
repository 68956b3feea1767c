/*
 * Follows text from the font file to the picture: TextMaskFont loads the face, RenderTextMask
 * turns a text into a trimmed mask of ink, and ComposePreview places such masks in the rectangles
 * of the scene. Masks are measured with InkOf and composed pictures with InkIn, both of which give
 * the box around the ink they find. The placement tests render the same text separately, work out
 * from its width and height where it has to land, and compare that with the box in the picture.
 * This works because the text ink is pure red on grey, while the rings are green and blue.
 */
#include "preview_renderer.h"
#include "preview_text_mask.h"
#include "preview_text_mask_cache.h"
#include "temp_program_folder.h"
#include "unreadable_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Kept apart from Font() so that a failed load can print the path that was tried.
std::string FontFile() {
    const char* source = std::getenv("P2K_SOURCE_DIR");
    return std::string(source ? source : ".") + "/quillmarrow/data/fonts/DejaVuSansCondensed-Bold.ttf";
}

// Loaded once on first use and shared by all tests in this group.
const TextMaskFont& Font() {
    static const TextMaskFont font(FontFile());
    return font;
}

wxImage Compose(const PreviewScene& scene) {
    // A new cache for each picture keeps the tests independent of one another and of their order.
    TextMaskCache masks;
    return ComposePreview(scene, Font(), masks);
}

// Bounds are inclusive, so a width is right - left + 1. They start inverted, left and top at
// 1048576 and right and bottom at -1, so that the first ink pixel sets all four through min and
// max.
struct InkBox {
    int left = 1 << 20;
    int top = 1 << 20;
    int right = -1;
    int bottom = -1;
    // Columns are never negative, so right leaves -1 with the first ink pixel and this one field
    // is enough.
    bool Empty() const { return right < 0; }
};

InkBox InkOf(const TextMask& mask) {
    InkBox box;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.IsInk(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(TextMaskFont, ReadsTheLineMetricsOfTheShippedFace) {
    // Fatal, because the metrics below say nothing about a face that did not load.
    ASSERT_TRUE(Font().IsUsable()) << FontFile();
    // 12 points are 16 pixels at 96 pixels per inch; a line is taller.
    EXPECT_GT(Font().LineHeight(12), 16);
    // 24 is one and a half times the 16 pixels of the type size, a loose upper bound for one line.
    EXPECT_LT(Font().LineHeight(12), 24);
    EXPECT_GT(Font().Ascent(12), Font().LineHeight(12) / 2);
    EXPECT_LT(Font().LineHeight(8), Font().LineHeight(12));
}

TEST(TextMaskFont, MissingOrDamagedFileIsUnusableAndDrawsNothing) {
    const TextMaskFont missing("/nonexistent/font.ttf");
    EXPECT_FALSE(missing.IsUsable());
    EXPECT_EQ(missing.LineHeight(12), 0);
    EXPECT_TRUE(RenderTextMask(missing, "Menu", 12).IsEmpty());

    const char* source = std::getenv("P2K_SOURCE_DIR");
    // This file exists and can be opened, so it is its content that has to be refused, unlike the
    // missing path above.
    const TextMaskFont notAFont(std::string(source ? source : ".") + "/quillmarrow/data/Data/Groups.csv");
    EXPECT_FALSE(notAFont.IsUsable());

    // Nor is one that is a pipe, a link to one or far too large: unread.
    ScratchFolder folder;
    for (const UnreadableInput kind : kUnreadableInputs) {
        // The same file name serves every kind, and the guard lives until the end of the round.
        // kMaxFontBytes is passed along so that the oversized kind can be made to exceed the
        // limit.
        const auto guard = PutUnreadableInput(kind, folder.File("face.ttf"), kMaxFontBytes);
        const TextMaskFont unread(folder.File("face.ttf"));
        EXPECT_FALSE(unread.IsUsable()) << NameOf(kind);
        EXPECT_TRUE(RenderTextMask(unread, "Menu", 12).IsEmpty()) << NameOf(kind);
        // The guard may be null for some kinds, and then there is nothing to ask; otherwise it
        // must still be unreleased after the attempt to load.
        EXPECT_TRUE(!guard || !guard->Released()) << NameOf(kind);
    }
}

TEST(RenderTextMask, NoInkNoMask) {
    for (const char* text : {"", " ", "   "})
        EXPECT_TRUE(RenderTextMask(Font(), text, 12).IsEmpty()) << '"' << text << '"';
    // A size of zero or below gives an empty mask, just as a text without ink does.
    EXPECT_TRUE(RenderTextMask(Font(), "Menu", 0).IsEmpty());
    EXPECT_TRUE(RenderTextMask(Font(), "Menu", -3).IsEmpty());
}

TEST(RenderTextMask, TextFarLargerThanAnyScreenIsNotDrawn) {
    // 200 points are about 267 pixels at 96 per inch, so 2000 such letters would need a mask
    // hundreds of thousands of pixels wide.
    EXPECT_TRUE(RenderTextMask(Font(), std::string(2000, 'W'), 200).IsEmpty());
    // A single letter of the same size is still drawn, so it is the extent of the mask that is
    // limited and not the point size.
    EXPECT_FALSE(RenderTextMask(Font(), "W", 200).IsEmpty());
}

TEST(RenderTextMask, TrimsToTheInkColumnsAndSymmetricallyInRows) {
    // The samples put ink at different heights: descenders in "gyp", a mark near the top, one at
    // the bottom, and words with spaces or digits.
    for (const char* text : {"Menu", "Lacquer Mobile", "9:5", "gyp", "'", "_", "Contacts"}) {
        const TextMask mask = RenderTextMask(Font(), text, 12);
        ASSERT_FALSE(mask.IsEmpty()) << text;
        const InkBox ink = InkOf(mask);
        EXPECT_EQ(ink.left, 0) << text;
        EXPECT_EQ(ink.right, mask.width - 1) << text;
        // Rows are cut by the same count above and below, so the ink touches
        // one of the two edges at least.
        EXPECT_TRUE(ink.top == 0 || ink.bottom == mask.height - 1) << text;
        EXPECT_LE(mask.height, Font().LineHeight(12)) << text;
        // The same number of rows goes above and below, so the difference is twice the cut and
        // must be even: 19 rows with 3 cut on each side leave 13, a difference of 6.
        EXPECT_EQ((Font().LineHeight(12) - mask.height) % 2, 0) << text;
    }
}

TEST(RenderTextMask, KeepsTheVerticalCentringOfTheLine) {
    // An apostrophe sits high and an underscore low: both keep their
    // distance from the line's middle, so their masks are tall.
    const TextMask high = RenderTextMask(Font(), "'", 12);
    const TextMask low = RenderTextMask(Font(), "_", 12);
    const TextMask dash = RenderTextMask(Font(), "-", 12);
    // With ink in rows 4 to 8 of a 20 row line, only 4 rows can go on each side. That leaves 12
    // rows with the ink in rows 0 to 4, touching the top and ending above the middle. The
    // underscore is the mirror case.
    EXPECT_EQ(InkOf(high).top, 0);
    EXPECT_LT(InkOf(high).bottom, high.height / 2);
    EXPECT_EQ(InkOf(low).bottom, low.height - 1);
    EXPECT_GT(InkOf(low).top, low.height / 2);
    // The dash lies near the middle, so many rows can go on both sides and its mask ends up lower.
    EXPECT_LT(dash.height, high.height);
}

TEST(RenderTextMask, LongerTextAndLargerSizeGiveLargerMasks) {
    const TextMask m = RenderTextMask(Font(), "M", 12);
    const TextMask mm = RenderTextMask(Font(), "MM", 12);
    const TextMask big = RenderTextMask(Font(), "M", 24);
    EXPECT_GT(mm.width, m.width);
    EXPECT_GT(big.width, m.width);
    EXPECT_GT(big.height, m.height);
}

TEST(RenderTextMask, ReadsWindows1252Bytes) {
    // "Menü" with the Windows-1252 byte for u with diaeresis, and an
    // ampersand that must stay a character.
    const TextMask umlaut = RenderTextMask(Font(), "Men\xfc", 12);
    const TextMask plain = RenderTextMask(Font(), "Menu", 12);
    ASSERT_FALSE(umlaut.IsEmpty());
    // The two dots sit above the last letter and add no width, so only the ink may differ.
    EXPECT_EQ(umlaut.width, plain.width);
    EXPECT_NE(umlaut.ink, plain.ink);
    // Read as markup, "&#66;" would stand for the letter B and the mask would be as wide as that
    // of "AB". Being wider shows that each character was drawn as it stands.
    const TextMask ampersand = RenderTextMask(Font(), "A&#66;", 12);
    EXPECT_GT(ampersand.width, RenderTextMask(Font(), "AB", 12).width);
}

// Rendering keeps no state that shows: a second call with equal arguments gives equal ink.
TEST(RenderTextMask, SameTextSameMask) {
    const TextMask a = RenderTextMask(Font(), "Lacquer Mobile", 11);
    const TextMask b = RenderTextMask(Font(), "Lacquer Mobile", 11);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.ink, b.ink);
}

// Has equal channels, so no untouched background pixel can pass for red ink or for a pure green or
// blue ring.
const RgbColour kGrey{100, 100, 100};
const RgbColour kInk{255, 0, 0};

TextStyle InkStyle() {
    TextStyle style;
    // The first colour is the text itself, the next two are the rings. Both rings have no red, so
    // InkIn does not count them as text.
    style.colours = {kInk, RgbColour{0, 255, 0}, RgbColour{0, 0, 255}};
    return style;
}

// A bare 240 by 320 scene on grey. Tests add the texts and rectangles they need and can rely on
// all styles having the same ink.
PreviewScene TextScene() {
    PreviewScene scene;
    scene.width = 240;
    scene.height = 320;
    scene.state.backgroundColour = kGrey;
    scene.state.titleStyle = InkStyle();
    scene.state.secondTextStyle = InkStyle();
    scene.state.digitalClockStyle = InkStyle();
    scene.state.softkeyStyle = {InkStyle(), InkStyle()};
    scene.texts.textFontSize = 12;
    // Differs from the text size on purpose: softkey expectations must render at 11 points and the
    // others at 12.
    scene.texts.softkeyFontSize = 11;
    return scene;
}

// Where ink of the text colour landed inside the region.
InkBox InkIn(const wxImage& picture, const PreviewRect& region) {
    // Only exact red counts, so a blended or ring pixel is left out. The region is cut to the
    // picture first, which allows callers to pass one that reaches beyond it.
    InkBox box;
    for (int y = std::max(region.y, 0); y < std::min(region.y + region.height, picture.GetHeight()); ++y)
        for (int x = std::max(region.x, 0); x < std::min(region.x + region.width, picture.GetWidth()); ++x)
            if (picture.GetRed(x, y) == kInk.red && picture.GetGreen(x, y) == 0 && picture.GetBlue(x, y) == 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Must match the size that TextScene sets.
const PreviewRect kWhole{0, 0, 240, 320};

struct LineCase {
    const char* what;
    bool layout;
    int alignment;
    // -1: not drawn; 0: left at r.x + 2; 1: centred.
    int placement;
};

class TitlePlacement : public testing::TestWithParam<LineCase> {};

TEST_P(TitlePlacement, TitleAndSecondTextFollowLayoutAndAlignment) {
    const LineCase& c = GetParam();
    // Title and second text follow the same rules, so each case runs once for either of them.
    for (bool second : {false, true}) {
        PreviewScene scene = TextScene();
        const PreviewRect r{20, 30, 200, 40};
        TextPlacement& placement = second ? scene.state.secondText : scene.state.title;
        placement = {r, c.alignment};
        (second ? scene.texts.secondText : scene.texts.title) = "Lacquer";
        scene.options.layout = c.layout;
        const wxImage picture = Compose(scene);
        const InkBox ink = InkIn(picture, kWhole);
        const TextMask mask = RenderTextMask(Font(), "Lacquer", 12);
        if (c.placement < 0) {
            EXPECT_TRUE(ink.Empty()) << c.what;
            // Goes on to the second text instead of leaving the test, so hiding is checked for
            // both.
            continue;
        }
        ASSERT_FALSE(ink.Empty()) << c.what;
        // For a mask 60 wide, centring in this rectangle gives 70 + 20 = 90 as its left column,
        // and left alignment gives 22. The mask has ink in its first and last column, so the box
        // must match it exactly.
        const int x = c.placement == 0 ? r.x + 2 : Half(r.width - mask.width) + r.x;
        EXPECT_EQ(ink.left, x) << c.what;
        EXPECT_EQ(ink.right, x + mask.width - 1) << c.what;
        const int y = Half(r.height - mask.height) + r.y;
        // Vertical trimming guarantees ink at only one of the two edges, so the exact match is
        // asked of either one and the other is merely bounded.
        EXPECT_TRUE(ink.top == y || ink.bottom == y + mask.height - 1) << c.what;
        EXPECT_GE(ink.top, y) << c.what;
        EXPECT_LE(ink.bottom, y + mask.height - 1) << c.what;
    }
}

// With layout on, the alignment has no effect and all three values are centred. Without it, 16
// hides the line and each other value tried goes left, even the odd 7.
INSTANTIATE_TEST_SUITE_P(Rules, TitlePlacement,
                         testing::Values(LineCase{"layout centres alignment 0", true, 0, 1},
                                         LineCase{"layout centres even right alignment", true, 16, 1},
                                         LineCase{"layout centres left alignment", true, 32, 1},
                                         LineCase{"without layout, alignment 0 is left", false, 0, 0},
                                         LineCase{"without layout, alignment 32 is left", false, 32, 0},
                                         LineCase{"without layout, right alignment hides", false, 16, -1},
                                         LineCase{"without layout, odd alignment is left", false, 7, 0}));

// The expected rule is separate from the alignment so that a value without a meaning of its own,
// such as 5, can be expected to act as 32.
struct SoftkeyCase {
    const char* what;
    int alignment;
    // 0 centred, 16 right, 32 left.
    int rule;
};

class SoftkeyPlacement : public testing::TestWithParam<SoftkeyCase> {};

TEST_P(SoftkeyPlacement, SoftkeyTextsFollowTheirAlignment) {
    const SoftkeyCase& c = GetParam();
    const TextMask mask = RenderTextMask(Font(), "Menu", 11);
    for (bool pressed : {false, true}) {
        for (bool right : {false, true}) {
            PreviewScene scene = TextScene();
            const PreviewRect r = pressed ? PreviewRect{30, 280, 90, 30} : PreviewRect{10, 285, 100, 30};
            // The entry that should not be used gets a rectangle near the top right, so drawing
            // from the wrong one moves the ink and fails the position checks.
            const PreviewRect other{150, 10, 80, 20};
            auto& texts = right ? scene.state.rightSoftkeyText : scene.state.leftSoftkeyText;
            texts[pressed ? 1 : 0] = {r, c.alignment};
            texts[pressed ? 0 : 1] = {other, c.alignment};
            (right ? scene.texts.rightSoftkey : scene.texts.leftSoftkey) = "Menu";
            (right ? scene.options.softRight : scene.options.softLeft) = pressed;
            const wxImage picture = Compose(scene);
            const InkBox ink = InkIn(picture, kWhole);
            ASSERT_FALSE(ink.Empty()) << c.what;
            // Left placement is the default. For right alignment in the rectangle at 10 with width
            // 100, a mask 30 wide starts at 109 - 30 - 2 = 77 and ends at 106.
            int x = r.x + 2;
            if (c.rule == 0)
                x = Half(r.width - mask.width) + r.x;
            else if (c.rule == 16)
                x = (r.x + r.width - 1) - mask.width - 2;
            EXPECT_EQ(ink.left, x) << c.what << " pressed " << pressed << " right " << right;
            EXPECT_GE(ink.top, Half(r.height - mask.height) + r.y) << c.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, SoftkeyPlacement,
                         testing::Values(SoftkeyCase{"centred", 0, 0}, SoftkeyCase{"right", 16, 16},
                                         SoftkeyCase{"left", 32, 32}, SoftkeyCase{"other values go left", 5, 32}));

TEST(DigitalClock, ShowsHoursAndMinutesWithoutLeadingZerosRightAligned) {
    // For the clock, alignment 0 means right aligned just like 16, unlike the texts above.
    for (int alignment : {0, 16}) {
        PreviewScene scene = TextScene();
        const PreviewRect r{20, 100, 200, 30};
        scene.state.digitalClock = {r, alignment};
        scene.options.hours = 9;
        scene.options.minutes = 5;
        const wxImage picture = Compose(scene);
        const TextMask expected = RenderTextMask(Font(), "9:5", 12);
        const InkBox ink = InkIn(picture, kWhole);
        ASSERT_FALSE(ink.Empty());
        // The last column of the rectangle is 219; the mask starts at 219 - width - 2, so its last
        // ink lies in column 216.
        EXPECT_EQ(ink.right, r.x + r.width - 1 - 2 - 1);
        EXPECT_EQ(ink.right - ink.left + 1, expected.width);
        // Makes sure the width check above can tell "9:5" from the padded form.
        EXPECT_NE(expected.width, RenderTextMask(Font(), "09:05", 12).width);
    }
}

TEST(DigitalClock, LeftAlignmentHidesItAndTheAnalogClockReplacesIt) {
    PreviewScene scene = TextScene();
    scene.state.digitalClock = {PreviewRect{20, 100, 200, 30}, 32};
    scene.options.hours = 10;
    EXPECT_TRUE(InkIn(Compose(scene), kWhole).Empty());
    // Alignment 0 would show the digital clock, so the missing ink below can only be due to the
    // analog one.
    scene.state.digitalClock.alignment = 0;
    scene.options.analogClock = true;
    EXPECT_TRUE(InkIn(Compose(scene), kWhole).Empty());
}

TEST(ComposePreview, TextsOutsideThePictureAreClipped) {
    PreviewScene scene = TextScene();
    scene.texts.title = "Lacquer Mobile Lacquer Mobile";
    scene.state.title = {PreviewRect{-60, -5, 10, 4}, 0};
    scene.texts.leftSoftkey = "Menu";
    scene.state.leftSoftkeyText[0] = {PreviewRect{230, 315, 40, 20}, 32};
    scene.texts.secondText = "Far away";
    // Lies wholly outside the picture, so no part of it may be drawn or disturb the rest.
    scene.state.secondText = {PreviewRect{5000, 5000, 10, 10}, 0};
    const wxImage picture = Compose(scene);
    // The title starts 58 pixels left of the picture and its baseline lies a
    // few rows below the top edge; the left softkey runs off the bottom
    // right corner.
    const InkBox title = InkIn(picture, PreviewRect{0, 0, 240, 20});
    ASSERT_FALSE(title.Empty());
    EXPECT_EQ(title.top, 0);
    EXPECT_LT(title.left, 12);
    EXPECT_LT(title.bottom, 8);
    const InkBox softkey = InkIn(picture, PreviewRect{200, 300, 40, 20});
    ASSERT_FALSE(softkey.Empty());
    // Left alignment puts the text at 230 + 2, and the last row of the picture cuts it at 319.
    EXPECT_EQ(softkey.left, 232);
    EXPECT_EQ(softkey.bottom, 319);
    EXPECT_EQ(picture.GetWidth(), 240);
    EXPECT_EQ(picture.GetHeight(), 320);
}

TEST(ComposePreview, OutlineRingsSurroundTheText) {
    PreviewScene scene = TextScene();
    scene.texts.title = "Menu";
    scene.state.title = {PreviewRect{20, 30, 200, 40}, 0};
    scene.state.titleStyle.outlineOn = true;
    scene.state.titleStyle.outlineCount = 2;
    const wxImage picture = Compose(scene);
    const InkBox ink = InkIn(picture, kWhole);
    ASSERT_FALSE(ink.Empty());
    // Ring 2 (blue) reaches two pixels beyond the ink on the left.
    EXPECT_EQ(picture.GetBlue(ink.left - 2, (ink.top + ink.bottom) / 2) == 255 ||
                  picture.GetBlue(ink.left - 2, ink.top) == 255 || picture.GetBlue(ink.left - 2, ink.bottom) == 255,
              true);
    // Counts the pixels of ring 1 in the column beside the ink, from one row above it to one
    // below. The grey background has green 100 and does not count.
    int green = 0;
    for (int y = ink.top - 1; y <= ink.bottom + 1; ++y)
        green += picture.GetGreen(ink.left - 1, y) == 255;
    EXPECT_GT(green, 0);
}

}  // namespace
