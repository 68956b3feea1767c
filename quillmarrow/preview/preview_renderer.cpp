/*
 * Draws a phone screen described by a PreviewScene into a wxImage, pixel by pixel. ComposePreview
 * starts from a filled background and lays pictures, texts, a clock, joystick arrows and borders
 * over it, so the order of its calls decides what covers what. Text comes as masks from a
 * TextMaskCache, is placed by alignment rules that differ between lines, softkeys and the digital
 * clock, and is blended in by DrawOutlinedText. Options choose between the normal and alternate
 * variants of softkeys and arrows.
 */
#include "preview_renderer.h"

#include "preview_text_mask.h"
#include "preview_text_mask_cache.h"

#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kPi = 3.141592653589793;
// On and off lengths of the border pen's dot-dash pattern.
constexpr int kDotDashPattern[] = {9, 6, 3, 6};
// The sum of the pattern's lengths, 9 + 6 + 3 + 6. The two must change together, or DashOn would
// cut the pattern short or run past its end.
constexpr int kDotDashPeriod = 24;

// Walks the pattern, switching between on and off after each length. Index 40 has phase 16: less 9
// is 7, less 6 is 1, which falls within the 3, so the pixel is on. The index must not be negative.
bool DashOn(int64_t index) {
    int phase = static_cast<int>(index % kDotDashPeriod);
    bool on = true;
    for (int length : kDotDashPattern) {
        if (phase < length)
            return on;
        phase -= length;
        on = !on;
    }
    return on;
}

void SetColour(unsigned char* p, RgbColour colour) {
    p[0] = colour.red;
    p[1] = colour.green;
    p[2] = colour.blue;
}

// A picture's pixels with its size taken once, so that the drawing loops ask
// the image nothing per pixel.
struct Canvas {
    // Borrows the image's buffer, so the image must outlive the canvas and must not be resized
    // meanwhile.
    explicit Canvas(wxImage& picture)
        : data(picture.GetData()), width(picture.GetWidth()), height(picture.GetHeight()) {}

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Does not check the position; Put is the checked way to write a pixel.
    unsigned char* At(int x, int y) const { return data + (static_cast<size_t>(y) * width + x) * 3; }
    void Put(int x, int y, RgbColour colour) const {
        if (Inside(x, y))
            SetColour(At(x, y), colour);
    }

    unsigned char* data;
    int width;
    int height;
};

// Background filled with a one-pixel black frame, as a rectangle drawn with
// the drawing context's initial pen.
void FillBackground(wxImage& picture, RgbColour background) {
    const Canvas canvas(picture);
    const size_t rowBytes = static_cast<size_t>(canvas.width) * 3;
    // Needs a picture of at least one pixel, which ComposePreview ensures. With a height of 1 both
    // calls write the same row.
    std::memset(canvas.At(0, 0), 0, rowBytes);
    std::memset(canvas.At(0, canvas.height - 1), 0, rowBytes);
    if (canvas.height < 3)
        return;
    unsigned char* inner = canvas.At(0, 1);
    // Row 1 is built as a pattern, frame ends included, and then copied down to the last row but
    // one: in a picture 5 high, to rows 2 and 3.
    for (int x = 1; x < canvas.width - 1; ++x)
        SetColour(canvas.At(x, 1), background);
    SetColour(inner, RgbColour{});
    SetColour(canvas.At(canvas.width - 1, 1), RgbColour{});
    for (int y = 2; y < canvas.height - 1; ++y)
        std::memcpy(canvas.At(0, y), inner, rowBytes);
}

// BlendChannel of ink over every background value, for each channel of one
// colour at one transparency: a lookup per pixel instead of the arithmetic.
// Opaque ink (transparency 0) is the colour itself over any background.
class InkBlend {
public:
    InkBlend(int t, RgbColour c) {
        const unsigned char colour[] = {c.red, c.green, c.blue};
        for (size_t k = 0; k < 3; ++k) {
            if (t == 0) {
                table_[k].fill(colour[k]);
                continue;
            }
            // The first argument 0 stands for ink, the opposite of a TextMask, where ink is not 0.
            for (int b = 0; b < 256; ++b)
                table_[k][static_cast<size_t>(b)] = static_cast<unsigned char>(BlendChannel(0, b, t, colour[k]));
        }
    }

    void Apply(unsigned char* p) const {
        p[0] = table_[0][p[0]];
        p[1] = table_[1][p[1]];
        p[2] = table_[2][p[2]];
    }

private:
    std::array<std::array<unsigned char, 256>, 3> table_{};
};

// Horizontal position of a text of width tw in r by the placement rules of
// the softkeys (0 centred, 16 right, 32 and anything else left).
int SoftkeyTextX(const PreviewRect& r, int alignment, int tw) {
    // For a box at x 10, 50 wide, and a text 20 wide, centred gives 25, right gives 37 and left
    // gives 12. Right alignment thus leaves columns 57 to 59 free, left alignment columns 10 and
    // 11.
    switch (alignment) {
    case kAlignCentre:
        return Half(r.width - tw) + r.x;
    case kAlignRight:
        return (r.x + r.width - 1) - tw - 2;
    default:
        return r.x + 2;
    }
}

// Title and second text: centred when the layout box is checked, else
// hidden when right-aligned and left otherwise. False when not drawn.
bool LineTextX(const PreviewRect& r, int alignment, int tw, bool layout, int& x) {
    // With layout set the alignment is not looked at. When the result is false, x stays as it was.
    if (layout)
        x = Half(r.width - tw) + r.x;
    else if (alignment == kAlignRight)
        return false;
    else
        x = r.x + 2;
    return true;
}

void DrawLineText(wxImage& picture, OutlinedTextMask& masks, const TextPlacement& placement, const TextStyle& style,
                  bool layout) {
    const TextMask& mask = masks.Mask();
    if (mask.IsEmpty())
        return;
    int x = 0;
    if (!LineTextX(placement.rect, placement.alignment, mask.width, layout, x))
        return;
    DrawOutlinedText(picture, masks, x, Half(placement.rect.height - mask.height) + placement.rect.y, style);
}

void DrawDigitalClock(wxImage& picture, const PreviewScene& scene, const TextMaskFont& font, TextMaskCache& cache) {
    const TextPlacement& clock = scene.state.digitalClock;
    // Left alignment hides the clock; any other value, centred included, puts it at the right
    // edge, by the same sum as a right-aligned softkey text.
    if (clock.alignment == kAlignLeft)
        return;
    const std::string text = std::to_string(scene.options.hours) + ":" + std::to_string(scene.options.minutes);
    OutlinedTextMask& masks = cache.Masks(font, text, scene.texts.textFontSize);
    const TextMask& mask = masks.Mask();
    if (mask.IsEmpty())
        return;
    const PreviewRect& r = clock.rect;
    DrawOutlinedText(picture, masks, (r.x + r.width - 1) - mask.width - 2, Half(r.height - mask.height) + r.y,
                     scene.state.digitalClockStyle);
}

struct Point {
    int x;
    int y;
};

Point HandEnd(int cx, int cy, double degrees, int length) {
    // Bounds the length from a damaged skin before it is used, so the hand's end stays near the
    // centre by at most about kCoordinateLimit.
    length = std::clamp(length, -kCoordinateLimit, kCoordinateLimit);
    const double a = degrees * kPi / 180.0;
    return {static_cast<int>(std::cos(a) * length + 0.5) + cx, static_cast<int>(std::sin(a) * length + 0.5) + cy};
}

void DrawAnalogClock(wxImage& picture, const PreviewScene& scene) {
    const PreviewState& s = scene.state;
    const int hours = scene.options.hours;
    const int minutes = scene.options.minutes;
    // Taking off 90 makes twelve o'clock point up, as 0 degrees points right and y grows
    // downwards. At 3:30 the hour hand stands at 90 + 15 - 90 = 15 degrees, half way from three to
    // four, and the minute hand at 180 - 90 = 90, straight down. Hours past 12 only add a full
    // turn.
    const double hourAngle = hours * 30 + minutes / 2.0 - 90;
    const double minuteAngle = minutes * 6 - 90;
    DrawPicture(picture, scene.pictures.clockFace, s.clockRect.x, s.clockRect.y);
    const int cx = static_cast<int>(s.clockRect.width / 2.0) + s.clockRect.x - 1;
    const int cy = static_cast<int>(s.clockRect.height / 2.0) + s.clockRect.y - 1;
    const Point m = HandEnd(cx, cy, minuteAngle, s.minuteLength);
    const Point h = HandEnd(cx, cy, hourAngle, s.hourLength);
    // Both shadows, one pixel down and right, come before both hands, so neither shadow covers a
    // hand.
    DrawLine(picture, cx + 1, cy + 1, m.x + 1, m.y + 1, s.minuteShadowColour);
    DrawLine(picture, cx + 1, cy + 1, h.x + 1, h.y + 1, s.hourShadowColour);
    DrawLine(picture, cx, cy, m.x, m.y, s.minuteColour);
    DrawLine(picture, cx, cy, h.x, h.y, s.hourColour);
}

void DrawSoftkeyText(wxImage& picture, OutlinedTextMask& masks, const TextPlacement& placement,
                     const TextStyle& style) {
    const TextMask& mask = masks.Mask();
    if (mask.IsEmpty())
        return;
    const PreviewRect& r = placement.rect;
    DrawOutlinedText(picture, masks, SoftkeyTextX(r, placement.alignment, mask.width),
                     Half(r.height - mask.height) + r.y, style);
}

int Variant(bool alternate) {
    return alternate ? kAlternate : kNormal;
}

void DrawJoystickArrows(wxImage& picture, const PreviewScene& scene) {
    const PreviewState& s = scene.state;
    const PreviewPictures& p = scene.pictures;
    const PreviewOptions& o = scene.options;
    // One option picks both the picture and its rectangle, so the two belong to the same variant.
    // The array members are references into the scene and are not copied.
    const struct {
        bool alternate;
        const std::array<const wxImage*, 2>& pictures;
        const std::array<PreviewRect, 2>& rects;
    } arrows[] = {
        {o.joyUp, p.joyUp, s.joyUp},
        {o.joyDown, p.joyDown, s.joyDown},
        {o.joyLeft, p.joyLeft, s.joyLeft},
        {o.joyRight, p.joyRight, s.joyRight},
    };
    for (const auto& arrow : arrows) {
        const int v = Variant(arrow.alternate);
        DrawPicture(picture, arrow.pictures[static_cast<size_t>(v)], arrow.rects[static_cast<size_t>(v)].x,
                    arrow.rects[static_cast<size_t>(v)].y);
    }
}

void DrawBorders(wxImage& picture, const PreviewScene& scene) {
    const PreviewState& s = scene.state;
    const PreviewOptions& o = scene.options;
    // Follows the same options as the drawing, so the frames lie round the variants in use. The
    // arrows' rectangles are framed even when showSoftkeys is off and the arrows are not drawn.
    const PreviewRect rects[] = {
        s.title.rect,
        s.secondText.rect,
        o.analogClock ? s.clockRect : s.digitalClock.rect,
        s.leftSoftkeyText[static_cast<size_t>(Variant(o.softLeft))].rect,
        s.rightSoftkeyText[static_cast<size_t>(Variant(o.softRight))].rect,
        s.joyUp[static_cast<size_t>(Variant(o.joyUp))],
        s.joyDown[static_cast<size_t>(Variant(o.joyDown))],
        s.joyLeft[static_cast<size_t>(Variant(o.joyLeft))],
        s.joyRight[static_cast<size_t>(Variant(o.joyRight))],
    };
    for (const PreviewRect& rect : rects)
        DrawDotDashRect(picture, rect, o.borderColour);
}

}  // namespace


// Adds a half and cuts toward zero: 5 gives 3, 4 gives 2 and -3 gives -1. A negative d comes from
// a text larger than its box.
int Half(int d) {
    return static_cast<int>(d / 2.0 + 0.5);
}

// With m above 0 there is no ink and the background b stays. Otherwise t moves the result from the
// ink colour c at 0 towards b at 255, and the fraction is cut: c 200 over b 100 at t 128 is 200 -
// 50.2, giving 149, while c 100 over b 200 is 100 + 50.2, giving 150.
int BlendChannel(int m, int b, int t, int c) {
    if (m > 0 || b == c)
        return b;
    if (c > b)
        return static_cast<int>(c - ((c - b) / 255.0) * t);
    return static_cast<int>(c + ((b - c) / 255.0) * t);
}

// Only ink pixels change (BlendChannel leaves the background for the rest),
// so each visible mask row is walked beside its picture row.
void BlendTextIntoBitmap(wxImage& picture, int x, int y, const TextMask& mask, int t, RgbColour c) {
    const Canvas canvas(picture);
    // Limits the mask to its visible part. With x at -4, x0 is 0 and each row starts at mask
    // column 4.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + mask.width, canvas.width);
    const int y1 = std::min(y + mask.height, canvas.height);
    if (x0 >= x1 || y0 >= y1)
        return;
    const InkBlend blend(t, c);
    for (int py = y0; py < y1; ++py) {
        const uint8_t* ink = mask.ink.data() + static_cast<size_t>(py - y) * mask.width + (x0 - x);
        unsigned char* p = canvas.At(x0, py);
        for (int n = x1 - x0; n > 0; --n, ++ink, p += 3)
            if (*ink)
                blend.Apply(p);
    }
}

void DrawOutlinedText(wxImage& picture, OutlinedTextMask& masks, int x, int y, const TextStyle& style) {
    // The text and its two rings take entries 0, 1 and 2 of the style. The ring masks begin one
    // and two pixels further up and left than the text, hence the offsets below.
    BlendTextIntoBitmap(picture, x, y, masks.Mask(), style.transparencies[0], style.colours[0]);
    if (!style.outlineOn || style.outlineCount <= 0)
        return;
    BlendTextIntoBitmap(picture, x - 1, y - 1, masks.Ring1(), style.transparencies[1], style.colours[1]);
    if (style.outlineCount <= 1)
        return;
    BlendTextIntoBitmap(picture, x - 2, y - 2, masks.Ring2(), style.transparencies[2], style.colours[2]);
}

void DrawPicture(wxImage& picture, const wxImage* source, int x, int y) {
    if (!source || !source->IsOk())
        return;
    // The mask colour comes before alpha: a pixel in that colour is skipped whatever its alpha is.
    const bool masked = source->HasMask();
    const unsigned char maskRed = source->GetMaskRed();
    const unsigned char maskGreen = source->GetMaskGreen();
    const unsigned char maskBlue = source->GetMaskBlue();
    const unsigned char* alpha = source->HasAlpha() ? source->GetAlpha() : nullptr;
    const unsigned char* data = source->GetData();
    const int sw = source->GetWidth();
    const Canvas canvas(picture);
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + sw, canvas.width);
    const int y1 = std::min(y + source->GetHeight(), canvas.height);
    for (int py = y0; py < y1; ++py) {
        const size_t rowStart = static_cast<size_t>(py - y) * sw;
        const unsigned char* s = data + (rowStart + (x0 - x)) * 3;
        unsigned char* p = canvas.At(x0, py);
        if (!masked && !alpha) {
            std::memcpy(p, s, static_cast<size_t>(x1 - x0) * 3);
            continue;
        }
        for (int px = x0; px < x1; ++px, s += 3, p += 3) {
            if (masked && s[0] == maskRed && s[1] == maskGreen && s[2] == maskBlue)
                continue;
            if (!alpha) {
                p[0] = s[0];
                p[1] = s[1];
                p[2] = s[2];
                continue;
            }
            // Alpha has one byte per pixel, so it is indexed apart from s, which steps by three. A
            // channel of 200 at alpha 128 over 100 gives (25600 + 12700) / 255, cut to 150.
            const int a = alpha[rowStart + (px - x)];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<unsigned char>((s[k] * a + p[k] * (255 - a)) / 255);
        }
    }
}

// A line only moves on in x and y: once it has left the picture in a
// direction it moves in, no later pixel is drawn, so a clock hand of a
// damaged skin far longer than the screen stops there.
void DrawLine(wxImage& picture, int x0, int y0, int x1, int y1, RgbColour colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    const Canvas canvas(picture);
    const int w = canvas.width;
    const int h = canvas.height;
    // Bresenham's algorithm: with dx counted positive and dy negative, one error term serves steep
    // and flat lines in any direction. From (0,0) to (4,2) it draws (0,0), (1,1), (2,1), (3,2) and
    // (4,2), both ends included.
    int error = dx + dy;
    for (;;) {
        canvas.Put(x0, y0, colour);
        // A vertical line has sx -1, so one lying left of the picture stops at once. A line that
        // starts on the left and moves right goes on, since it may still enter.
        if ((x0 == x1 && y0 == y1) || (sx > 0 ? x0 >= w : x0 < 0) || (sy > 0 ? y0 >= h : y0 < 0))
            return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// Walks only the visible part of each side, so a rectangle from a damaged
// skin far larger than the picture costs no more than the picture itself.
void DrawDotDashRect(wxImage& picture, const PreviewRect& rect, RgbColour colour) {
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const Canvas canvas(picture);
    const int64_t w = canvas.width;
    const int64_t h = canvas.height;
    // The sums are made in 64 bits so that x + width cannot overflow with a damaged skin's
    // numbers.
    const int64_t left = rect.x;
    const int64_t top = rect.y;
    const int64_t right = left + rect.width - 1;
    const int64_t bottom = top + rect.height - 1;
    // The index counts from the corner of the whole rectangle, not of its visible part: with left
    // at -5 the first visible pixel on top has index 5, so clipping does not shift the dashes.
    const auto plot = [&](int64_t index, int64_t x, int64_t y) {
        if (DashOn(index))
            canvas.Put(static_cast<int>(x), static_cast<int>(y), colour);
    };
    // Clockwise from the top-left corner; index counts the ring's pixels.
    if (top >= 0 && top < h)
        for (int64_t x = std::max<int64_t>(left, 0); x <= std::min(right, w - 1); ++x)
            plot(x - left, x, top);
    // From here on base is the index of the next side's first pixel, and each side leaves out the
    // corners already counted. A 4 by 3 rectangle has 0 to 3 on top, 4 and 5 on the right, 6 to 8
    // along the bottom and 9 on the left.
    int64_t base = right - left + 1;
    if (right >= 0 && right < w)
        for (int64_t y = std::max<int64_t>(top + 1, 0); y <= std::min(bottom, h - 1); ++y)
            plot(base + y - top - 1, right, y);
    base += bottom - top;
    // A rectangle one row high is complete here. Walking back over the same pixels with other
    // indices would fill the gaps, as plot only adds dots. The test for one column below has the
    // same reason.
    if (bottom == top)
        return;
    if (bottom >= 0 && bottom < h)
        for (int64_t x = std::max<int64_t>(left, 0); x <= std::min(right - 1, w - 1); ++x)
            plot(base + right - 1 - x, x, bottom);
    base += right - left;
    if (right == left)
        return;
    if (left >= 0 && left < w)
        for (int64_t y = std::max<int64_t>(top + 1, 0); y <= std::min(bottom - 1, h - 1); ++y)
            plot(base + bottom - 1 - y, left, y);
}

wxImage ComposePreview(const PreviewScene& scene, const TextMaskFont& font, TextMaskCache& masks) {
    const PreviewState& s = scene.state;
    const PreviewOptions& o = scene.options;
    const PreviewPictures& p = scene.pictures;
    // The image is created without clearing its pixels because FillBackground writes them all.
    // Sizes below 1 become 1, which FillBackground needs.
    wxImage picture(std::max(scene.width, 1), std::max(scene.height, 1), false);
    FillBackground(picture, s.backgroundColour);

    DrawPicture(picture, p.wallpaper, 0, 0);
    // The options pick only the place here; the scene brings a single picture for each softkey.
    const PreviewRect& left = s.leftSoftkeyPicture[static_cast<size_t>(Variant(o.softLeft))];
    const PreviewRect& right = s.rightSoftkeyPicture[static_cast<size_t>(Variant(o.softRight))];
    const PreviewRect& middle = s.middleSoftkeyPicture[static_cast<size_t>(Variant(o.softMiddle))];
    DrawPicture(picture, p.softkeyLeft, left.x, left.y);
    DrawPicture(picture, p.softkeyRight, right.x, right.y);
    DrawPicture(picture, p.softkeyMiddle, middle.x, middle.y);
    DrawPicture(picture, p.symbols, 0, 0);

    // Title, second text and digital clock share this size; the softkey labels have their own.
    // Texts come after the symbols picture and so lie over it.
    const int textSize = scene.texts.textFontSize;
    DrawLineText(picture, masks.Masks(font, scene.texts.title, textSize), s.title, s.titleStyle, o.layout);
    DrawLineText(picture, masks.Masks(font, scene.texts.secondText, textSize), s.secondText, s.secondTextStyle,
                 o.layout);
    if (o.analogClock)
        DrawAnalogClock(picture, scene);
    else
        DrawDigitalClock(picture, scene, font, masks);

    const int softkeySize = scene.texts.softkeyFontSize;
    const size_t leftVariant = static_cast<size_t>(Variant(o.softLeft));
    const size_t rightVariant = static_cast<size_t>(Variant(o.softRight));
    DrawSoftkeyText(picture, masks.Masks(font, scene.texts.leftSoftkey, softkeySize),
                    s.leftSoftkeyText[leftVariant], s.softkeyStyle[leftVariant]);
    DrawSoftkeyText(picture, masks.Masks(font, scene.texts.rightSoftkey, softkeySize),
                    s.rightSoftkeyText[rightVariant], s.softkeyStyle[rightVariant]);

    if (o.showSoftkeys)
        DrawJoystickArrows(picture, scene);
    if (o.borders)
        DrawBorders(picture, scene);
    // Called last, when no mask obtained from the cache for this picture is still in use.
    masks.EndFrame();
    return picture;
}

wxString NextScreenshotPath(const wxString& base) {
    wxString path = base + ".jpg";
    // Takes the first free name: base.jpg, then base1.jpg, base2.jpg and so on, so a gap left by a
    // deleted file is filled. Nothing is created, so a second call before the file is saved
    // returns the same path.
    for (unsigned long n = 1; wxFileName::Exists(path); ++n)
        path = base + wxString::Format("%lu", n) + ".jpg";
    return path;
}
