/*
 * Checks that a cache of text masks saves work without altering the picture. One scene is driven
 * through a table of changes that add up, and each step is composed twice, with a cache kept
 * across all steps and with a fresh one; the pixels must agree. The other tests call Masks() and
 * EndFrame() directly to see that an entry survives while it is asked for, that font, text and
 * size each tell entries apart, and that a text not asked for in a frame is gone after it.
 */
#include "full_preview_scene.h"
#include "preview_renderer.h"
#include "preview_text_mask.h"
#include "preview_text_mask_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The static is built on the first call and shared by every test here, so the environment variable
// counts only as it stood then. Unset, it falls back to the current directory.
const TextMaskFont& Font() {
    const char* source = std::getenv("P2K_SOURCE_DIR");
    static const TextMaskFont font(std::string(source ? source : ".") +
                                   "/quillmarrow/data/fonts/DejaVuSansCondensed-Bold.ttf");
    return font;
}

const TextMaskFont& UnusableFont() {
    static const TextMaskFont font("/nonexistent/font.ttf");
    return font;
}

// The full scene with rings of every count and a second alternate style.
PreviewScene RingScene(const std::vector<wxImage>& pictures) {
    // Both callers hold the pictures in a local declared before the scene, so the pictures outlive
    // it.
    PreviewScene scene = FullPreviewScene(pictures);
    scene.state.secondTextStyle.outlineCount = 1;
    scene.state.softkeyStyle[1].outlineCount = 1;
    scene.state.digitalClockStyle.colours[0] = {20, 20, 90};
    return scene;
}

// "" for pictures alike, else where and how they first differ.
std::string FirstDifference(const wxImage& a, const wxImage& b) {
    // Sizes go first because the loop runs over the extent of a and would read outside a smaller
    // b.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return "sizes differ";
    // Rows are scanned from the top, so the pixel reported is the leftmost one of the highest
    // differing row, given as x,y.
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

// One step of the walk. A lambda without captures converts to a plain function pointer, so the
// table needs no heavier callable.
struct SceneChange {
    const char* what;
    void (*apply)(PreviewScene&);
    // The font is passed beside the scene, so apply cannot change it; false selects UnusableFont()
    // for this step alone.
    bool usableFont;
};

// Order matters: each row edits the scene left by all rows before it and must change some pixel
// against the previous row. "title left" shows only because the row before it hid the title; moved
// ahead of that row it would leave the picture as it was and fail the test.
const SceneChange kChanges[] = {
    {"the first frame", [](PreviewScene&) {}, true},
    {"title text", [](PreviewScene& s) { s.texts.title = "Lacquer & Mobile"; }, true},
    {"second text as the title", [](PreviewScene& s) { s.texts.secondText = s.texts.title; }, true},
    {"text font size", [](PreviewScene& s) { s.texts.textFontSize = 14; }, true},
    {"softkey font size", [](PreviewScene& s) { s.texts.softkeyFontSize = 9; }, true},
    {"left softkey text", [](PreviewScene& s) { s.texts.leftSoftkey = "Men\xfc"; }, true},
    {"clock time", [](PreviewScene& s) { s.options.minutes = 9; }, true},
    {"analog clock", [](PreviewScene& s) { s.options.analogClock = true; }, true},
    {"digital clock again", [](PreviewScene& s) { s.options.analogClock = false; }, true},
    {"title outline count 0", [](PreviewScene& s) { s.state.titleStyle.outlineCount = 0; }, true},
    {"title outline count 1", [](PreviewScene& s) { s.state.titleStyle.outlineCount = 1; }, true},
    {"title outline count 2", [](PreviewScene& s) { s.state.titleStyle.outlineCount = 2; }, true},
    {"second text outline off", [](PreviewScene& s) { s.state.secondTextStyle.outlineOn = false; }, true},
    {"second text outline count 2", [](PreviewScene& s) {
         // The row before switched the outline off, so the new count would not show without this.
         s.state.secondTextStyle.outlineOn = true;
         s.state.secondTextStyle.outlineCount = 2;
     }, true},
    {"transparencies", [](PreviewScene& s) { s.state.titleStyle.transparencies = {17, 200, 254}; }, true},
    {"invisible softkey ink", [](PreviewScene& s) { s.state.softkeyStyle[0].transparencies = {255, 1, 99}; },
     true},
    {"colours", [](PreviewScene& s) {
         s.state.digitalClockStyle.colours = {RgbColour{0, 0, 0}, RgbColour{90, 20, 20}, RgbColour{1, 2, 3}};
     }, true},
    {"layout off: titles left", [](PreviewScene& s) { s.options.layout = false; }, true},
    {"title right: hidden", [](PreviewScene& s) { s.state.title.alignment = kAlignRight; }, true},
    {"title left", [](PreviewScene& s) { s.state.title.alignment = kAlignLeft; }, true},
    {"softkeys centred and left",
     [](PreviewScene& s) {
         // Entry 0 places the softkey text in its normal state; entry 1 takes over once softLeft
         // or softRight is set further down.
         s.state.leftSoftkeyText[0].alignment = kAlignCentre;
         s.state.rightSoftkeyText[0].alignment = kAlignLeft;
     },
     true},
    {"softkeys right and odd", [](PreviewScene& s) {
         s.state.leftSoftkeyText[0].alignment = kAlignRight;
         // An unknown value such as 5 is placed like left alignment, so the visible change in this
         // row comes from the left softkey.
         s.state.rightSoftkeyText[0].alignment = 5;
     }, true},
    {"digital clock left: hidden", [](PreviewScene& s) { s.state.digitalClock.alignment = kAlignLeft; }, true},
    {"alternate softkeys", [](PreviewScene& s) {
         // From here on the softkeys draw from entry 1, which is why the next row edits
         // rightSoftkeyText[1].
         s.options.softLeft = true;
         s.options.softRight = true;
     }, true},
    {"texts over the edges", [](PreviewScene& s) {
         // The title's rectangle starts left of and above the picture, so clipped drawing from a
         // kept mask is compared too.
         s.state.title.rect = MakeRect(-30, -8, 100, 5);
         s.state.rightSoftkeyText[1].rect = MakeRect(200, 310, 260, 330);
     }, true},
    {"empty title", [](PreviewScene& s) { s.texts.title.clear(); }, true},
    {"another face: nothing drawable", [](PreviewScene&) {}, false},
    {"the face back", [](PreviewScene&) {}, true},
};

// The cache only saves work: a scene drawn after any change of what decides
// the masks looks exactly as drawn from an empty cache.
TEST(TextMaskCache, KeptMasksDrawTheSamePixelsAsAnEmptyCache) {
    const std::vector<wxImage> pictures = FullScenePictures();
    PreviewScene scene = RingScene(pictures);
    TextMaskCache kept;
    // Stays invalid until the first picture is stored, which skips the comparison with a
    // predecessor for the first row.
    wxImage previous;
    for (const SceneChange& change : kChanges) {
        change.apply(scene);
        const TextMaskFont& font = change.usableFont ? Font() : UnusableFont();
        const wxImage picture = ComposePreview(scene, font, kept);
        // Built anew for each row, so the reference picture cannot contain a mask from an earlier
        // step.
        TextMaskCache empty;
        const wxImage expected = ComposePreview(scene, font, empty);
        EXPECT_EQ(FirstDifference(picture, expected), "") << change.what;
        // Each change shows in the picture, so a stale mask could not pass.
        if (previous.IsOk()) {
            EXPECT_NE(FirstDifference(picture, previous), "") << change.what;
        }
        // Assigning a wxImage shares its pixels by reference counting; Copy() gives previous
        // pixels of its own.
        previous = picture.Copy();
    }
}

TEST(TextMaskCache, AFrameAskingAgainGetsTheKeptMaskWithItsRings) {
    TextMaskCache cache;
    OutlinedTextMask& first = cache.Masks(Font(), "Menu", 11);
    // The address is remembered, not the content, so that a ring built a second time elsewhere
    // would be noticed.
    const TextMask* ring2 = &first.Ring2();
    // "Menu" was asked for in this frame, so ending it must leave the entry, and the references
    // into it, in place.
    cache.EndFrame();
    OutlinedTextMask& again = cache.Masks(Font(), "Menu", 11);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(&again.Ring2(), ring2);
    // Equal addresses say nothing about content, so the kept mask and its second ring are also
    // compared with ones made from scratch.
    const TextMask drawn = RenderTextMask(Font(), "Menu", 11);
    EXPECT_EQ(again.Mask().width, drawn.width);
    EXPECT_EQ(again.Mask().ink, drawn.ink);
    EXPECT_EQ(again.Ring2().ink, OutlineMaskSecond(drawn, OutlineMask(drawn)).ink);
}

struct KeyCase {
    const char* what;
    const TextMaskFont& font;
    const char* text;
    int pointSize;
};

// Asked for "Menu" at 11 points in the shipped face, then for another key:
// each asks anew and gets its own mask.
TEST(TextMaskCache, EveryPartOfTheKeyTellsMasksApart) {
    // Each row differs from the font, "Menu" and 11 in exactly one part, so a key that ignored
    // that part would find the first entry and leave the size at 1.
    const KeyCase cases[] = {{"text", Font(), "Men\xfc", 11},
                             {"point size", Font(), "Menu", 12},
                             {"font file", UnusableFont(), "Menu", 11}};
    for (const KeyCase& c : cases) {
        TextMaskCache cache;
        // Copied by value, so the comparison below does not depend on the first entry staying put
        // when the second is added.
        const TextMask menu = cache.Masks(Font(), "Menu", 11).Mask();
        const TextMask other = cache.Masks(c.font, c.text, c.pointSize).Mask();
        // The unusable font counts as well: its empty mask still takes an entry.
        EXPECT_EQ(cache.Size(), 2u) << c.what;
        const TextMask expected = RenderTextMask(c.font, c.text, c.pointSize);
        EXPECT_EQ(other.width, expected.width) << c.what;
        EXPECT_EQ(other.height, expected.height) << c.what;
        EXPECT_EQ(other.ink, expected.ink) << c.what;
        EXPECT_NE(other.ink, menu.ink) << c.what;
    }
}

TEST(TextMaskCache, KeepsOnlyTheTextsOfTheLastFrame) {
    TextMaskCache cache;
    cache.Masks(Font(), "Menu", 11);
    cache.Masks(Font(), "Menu", 11);
    cache.Masks(Font(), "Back", 11);
    // The first frame asks for two different texts, one of them twice, which makes two entries.
    // The second asks for "Back" alone and drops "Menu"; the third asks for nothing and empties
    // the cache.
    cache.EndFrame();
    EXPECT_EQ(cache.Size(), 2u);
    cache.Masks(Font(), "Back", 11);
    cache.EndFrame();
    EXPECT_EQ(cache.Size(), 1u);
    cache.EndFrame();
    EXPECT_EQ(cache.Size(), 0u);

    // A clock ticking through a day keeps one text, not every minute's.
    const std::vector<wxImage> pictures = FullScenePictures();
    PreviewScene scene = RingScene(pictures);
    for (int minute = 0; minute < 120; ++minute) {
        // Minute 75, for example, becomes 1:15, so each round gives the clock a text not seen
        // before.
        scene.options.hours = minute / 60;
        scene.options.minutes = minute % 60;
        ComposePreview(scene, Font(), cache);
        // No EndFrame() is called in this loop, so the count holds only if ComposePreview ends the
        // frame itself. Keeping the old clock text would give 6 from minute 1 on.
        EXPECT_EQ(cache.Size(), 5u) << minute;
    }
}

}  // namespace
