/*
 * Turns a text into a one-bit mask of its ink and grows outline rings around it. The constructor
 * takes line metrics from the font file's own tables; RenderTextMask uses them with gd, once to
 * measure and once to draw, then thresholds and crops the result. The second ring repeats the
 * outline step on the ink joined with the first ring. An unusable font gives an empty mask rather
 * than an error.
 */
#include "preview_text_mask.h"

#include "gd_image.h"
#include "whole_file.h"
#include "windows1252.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kPointsPerInch = 72.0;
// A pixel whose red value is at least this much counts as paper, not ink.
constexpr int kInkThreshold = 128;
// Room left and right of the measured text, for glyphs that reach past
// their advance.
constexpr int kSideMargin = 2;
// A text from a damaged table or model may ask for a picture of gigabytes;
// one this large is far beyond any phone screen and is not drawn.
constexpr int64_t kMaxMaskPixels = int64_t{1} << 24;

uint16_t ReadU16(const std::string& data, size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(data[at]) << 8) | static_cast<uint8_t>(data[at + 1]));
}

uint32_t ReadU32(const std::string& data, size_t at) {
    return (static_cast<uint32_t>(ReadU16(data, at)) << 16) | ReadU16(data, at + 2);
}

struct FontTable {
    size_t offset = 0;
    size_t length = 0;
};

// The table of that tag in a TrueType/OpenType file; length 0 when missing.
FontTable FindTable(const std::string& data, const char* tag) {
    if (data.size() < 12)
        return {};
    const size_t count = ReadU16(data, 4);
    for (size_t i = 0; i < count; ++i) {
        // A 12-byte header comes first, then 16-byte records with the tag at 0, the table's offset
        // at 8 and its length at 12.
        const size_t record = 12 + i * 16;
        if (record + 16 > data.size())
            break;
        if (data.compare(record, 4, tag) != 0)
            continue;
        const size_t offset = ReadU32(data, record + 8);
        const size_t length = ReadU32(data, record + 12);
        // Comparing with what remains after the offset keeps the sum from wrapping, and lets
        // callers read the table after checking its length alone.
        if (offset > data.size() || length > data.size() - offset)
            return {};
        return {offset, length};
    }
    return {};
}

// 12 points give 12 * 96 / 72 = 16 pixels.
double PixelsPerEm(int pointSize) {
    return pointSize * kScreenDpi / kPointsPerInch;
}

}  // namespace

TextMask TextMask::Blank(int width, int height) {
    TextMask mask;
    mask.width = std::max(width, 0);
    mask.height = std::max(height, 0);
    mask.ink.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 0);
    return mask;
}

// The line metrics are those Windows uses for a font (the OS/2 table's
// ascent and descent, else the horizontal header's), so the mask's height
// is what Windows would measure.
TextMaskFont::TextMaskFont(std::string fontFile) : fontFile_(std::move(fontFile)) {
    std::string data;
    ReadWholeFile(fontFile_, kMaxFontBytes, data);
    const FontTable head = FindTable(data, "head");
    if (head.length < 20)
        return;
    const FontTable os2 = FindTable(data, "OS/2");
    const FontTable hhea = FindTable(data, "hhea");
    if (os2.length >= 78) {
        ascent_ = ReadU16(data, os2.offset + 74);
        descent_ = ReadU16(data, os2.offset + 76);
    } else if (hhea.length >= 8) {
        // These two are signed, and the descent is negative below the baseline, so it is negated
        // to match the OS/2 value.
        ascent_ = static_cast<int16_t>(ReadU16(data, hhea.offset + 4));
        descent_ = -static_cast<int16_t>(ReadU16(data, hhea.offset + 6));
    } else {
        return;
    }
    // Set last, because IsUsable tests unitsPerEm_; the early returns above leave it 0.
    if (ascent_ + descent_ > 0)
        unitsPerEm_ = ReadU16(data, head.offset + 18);
}

int TextMaskFont::Ascent(int pointSize) const {
    if (!IsUsable())
        return 0;
    return static_cast<int>(std::ceil(ascent_ * PixelsPerEm(pointSize) / unitsPerEm_));
}

int TextMaskFont::LineHeight(int pointSize) const {
    if (!IsUsable())
        return 0;
    // Ascent and descent are rounded up separately: 1854 and 434 of 2048 units at 12 points are
    // 14.5 and 3.4 pixels, so 15 + 4 = 19, where rounding the sum would give 18.
    return Ascent(pointSize) + static_cast<int>(std::ceil(descent_ * PixelsPerEm(pointSize) / unitsPerEm_));
}

TextMask RenderTextMask(const TextMaskFont& font, const std::string& text, int pointSize) {
    if (text.empty() || pointSize <= 0 || !font.IsUsable())
        return {};
    std::string utf8(FromWindows1252(text).utf8_str());
    // gd reads "&#...;" as a character reference; keep a literal ampersand.
    for (size_t at = 0; (at = utf8.find('&', at)) != std::string::npos; at += 5)
        utf8.replace(at, 1, "&#38;");
    gdFTStringExtra extra{};
    // The resolution must be the one PixelsPerEm assumes, or the glyphs would not fit the line
    // metrics.
    extra.flags = gdFTEX_RESOLUTION | gdFTEX_FONTPATHNAME | gdFTEX_CHARMAP;
    extra.charmap = gdFTEX_Unicode;
    extra.hdpi = static_cast<int>(kScreenDpi);
    extra.vdpi = static_cast<int>(kScreenDpi);
    int box[8] = {};
    // Without a picture gd only measures, filling box with the corners as x, y pairs: 0 and 6 are
    // the left x values, 2 and 4 the right ones.
    if (gdImageStringFTEx(nullptr, box, 0, font.File().c_str(), pointSize, 0.0, 0, 0, utf8.c_str(), &extra) != nullptr)
        return {};

    const int left = std::min(box[0], box[6]);
    const int right = std::max(box[2], box[4]);
    // With left = -1 and right = 30 the width is 36, and drawing starts at 2 + 1 = 3, so the box
    // covers columns 2 to 33.
    const int w = right - left + 1 + 2 * kSideMargin;
    const int h = font.LineHeight(pointSize);
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxMaskPixels)
        return {};
    GdImage picture(gdImageCreateTrueColor(w, h));
    if (!picture)
        return {};
    const int white = gdTrueColor(255, 255, 255);
    const int black = gdTrueColor(0, 0, 0);
    gdImageFilledRectangle(picture.get(), 0, 0, w - 1, h - 1, white);
    gdImageStringFTEx(picture.get(), box, black, font.File().c_str(), pointSize, 0.0, kSideMargin - left,
                      font.Ascent(pointSize), utf8.c_str(), &extra);

    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    TextMask full = TextMask::Blank(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (gdTrueColorGetRed(gdImageTrueColorPixel(picture.get(), x, y)) >= kInkThreshold)
                continue;
            full.SetInk(x, y);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0)
        return {};

    // The smaller blank margin is cut from both sides: with h = 19 and ink in rows 3 to 14, m =
    // min(3, 4) = 3 and rows 3 to 15 stay.
    const int m = std::min(y0, h - 1 - y1);
    TextMask mask = TextMask::Blank(x1 - x0 + 1, h - 2 * m);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (full.IsInk(x0 + x, m + y))
                mask.SetInk(x, y);
    return mask;
}

TextMask OutlineMask(const TextMask& mask) {
    TextMask ring = TextMask::Blank(mask.width + 2, mask.height + 2);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.IsInk(x, y))
                continue;
            // IsInk is false outside the mask, so ink at the edge gets its ring too; the extra
            // border keeps the target inside ring, which SetInk does not check.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (!mask.IsInk(x + dx, y + dy))
                        ring.SetInk(x + dx + 1, y + dy + 1);
        }
    }
    return ring;
}

// The ink is joined in, shifted by one to ring1's coordinates, so that the second ring cannot fall
// on it; ring1 must come from the same mask. A single pixel grows to a 3 x 3 block, whose ring is
// the 16 border pixels of a 5 x 5 mask.
TextMask OutlineMaskSecond(const TextMask& mask, const TextMask& ring1) {
    TextMask grown = TextMask::Blank(ring1.width, ring1.height);
    for (int y = 0; y < grown.height; ++y)
        for (int x = 0; x < grown.width; ++x)
            if (ring1.IsInk(x, y) || mask.IsInk(x - 1, y - 1))
                grown.SetInk(x, y);
    return OutlineMask(grown);
}

const TextMask& OutlinedTextMask::Ring1() {
    if (!ring1_)
        ring1_ = OutlineMask(mask_);
    return *ring1_;
}

const TextMask& OutlinedTextMask::Ring2() {
    if (!ring2_)
        ring2_ = OutlineMaskSecond(mask_, Ring1());
    return *ring2_;
}
