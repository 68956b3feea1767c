#include "preview_renderer.h"

#include "preview_text_mask.h"

#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kPi = 3.141592653589793;
// On and off lengths of the border pen's dot-dash pattern.
constexpr int kDotDashPattern[] = {9, 6, 3, 6};
constexpr int kDotDashPeriod = 24;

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

bool Inside(const wxImage& picture, int x, int y) {
    return x >= 0 && y >= 0 && x < picture.GetWidth() && y < picture.GetHeight();
}

unsigned char* PixelAt(wxImage& picture, int x, int y) {
    return picture.GetData() + (static_cast<size_t>(y) * picture.GetWidth() + x) * 3;
}

void PutPixel(wxImage& picture, int x, int y, RgbColour colour) {
    if (!Inside(picture, x, y))
        return;
    unsigned char* p = PixelAt(picture, x, y);
    p[0] = colour.red;
    p[1] = colour.green;
    p[2] = colour.blue;
}

// Background filled with a one-pixel black frame, as a rectangle drawn with
// the drawing context's initial pen.
void FillBackground(wxImage& picture, RgbColour background) {
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    const size_t rowBytes = static_cast<size_t>(w) * 3;
    unsigned char* data = picture.GetData();
    for (int x = 0; x < w; ++x) {
        unsigned char* p = data + static_cast<size_t>(x) * 3;
        p[0] = background.red;
        p[1] = background.green;
        p[2] = background.blue;
    }
    for (int y = 1; y < h; ++y)
        std::memcpy(data + rowBytes * static_cast<size_t>(y), data, rowBytes);
    for (int x = 0; x < w; ++x) {
        PutPixel(picture, x, 0, RgbColour{});
        PutPixel(picture, x, h - 1, RgbColour{});
    }
    for (int y = 0; y < h; ++y) {
        PutPixel(picture, 0, y, RgbColour{});
        PutPixel(picture, w - 1, y, RgbColour{});
    }
}

// Horizontal position of a text of width tw in r by the placement rules of
// the softkeys (0 centred, 16 right, 32 and anything else left).
int SoftkeyTextX(const PreviewRect& r, int alignment, int tw) {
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
    if (layout)
        x = Half(r.width - tw) + r.x;
    else if (alignment == kAlignRight)
        return false;
    else
        x = r.x + 2;
    return true;
}

void DrawLineText(wxImage& picture, const TextMask& mask, const TextPlacement& placement, const TextStyle& style,
                  bool layout) {
    if (mask.IsEmpty())
        return;
    int x = 0;
    if (!LineTextX(placement.rect, placement.alignment, mask.width, layout, x))
        return;
    DrawOutlinedText(picture, mask, x, Half(placement.rect.height - mask.height) + placement.rect.y, style);
}

void DrawDigitalClock(wxImage& picture, const PreviewScene& scene, const TextMaskFont& font) {
    const TextPlacement& clock = scene.state.digitalClock;
    if (clock.alignment == kAlignLeft)
        return;
    const std::string text = std::to_string(scene.options.hours) + ":" + std::to_string(scene.options.minutes);
    const TextMask mask = RenderTextMask(font, text, scene.texts.textFontSize);
    if (mask.IsEmpty())
        return;
    const PreviewRect& r = clock.rect;
    DrawOutlinedText(picture, mask, (r.x + r.width - 1) - mask.width - 2, Half(r.height - mask.height) + r.y,
                     scene.state.digitalClockStyle);
}

struct Point {
    int x;
    int y;
};

Point HandEnd(int cx, int cy, double degrees, int length) {
    length = std::clamp(length, -kCoordinateLimit, kCoordinateLimit);
    const double a = degrees * kPi / 180.0;
    return {static_cast<int>(std::cos(a) * length + 0.5) + cx, static_cast<int>(std::sin(a) * length + 0.5) + cy};
}

void DrawAnalogClock(wxImage& picture, const PreviewScene& scene) {
    const PreviewState& s = scene.state;
    const int hours = scene.options.hours;
    const int minutes = scene.options.minutes;
    const double hourAngle = hours * 30 + minutes / 2.0 - 90;
    const double minuteAngle = minutes * 6 - 90;
    DrawPicture(picture, scene.pictures.clockFace, s.clockRect.x, s.clockRect.y);
    const int cx = static_cast<int>(s.clockRect.width / 2.0) + s.clockRect.x - 1;
    const int cy = static_cast<int>(s.clockRect.height / 2.0) + s.clockRect.y - 1;
    const Point m = HandEnd(cx, cy, minuteAngle, s.minuteLength);
    const Point h = HandEnd(cx, cy, hourAngle, s.hourLength);
    DrawLine(picture, cx + 1, cy + 1, m.x + 1, m.y + 1, s.minuteShadowColour);
    DrawLine(picture, cx + 1, cy + 1, h.x + 1, h.y + 1, s.hourShadowColour);
    DrawLine(picture, cx, cy, m.x, m.y, s.minuteColour);
    DrawLine(picture, cx, cy, h.x, h.y, s.hourColour);
}

void DrawSoftkeyText(wxImage& picture, const TextMask& mask, const TextPlacement& placement, const TextStyle& style) {
    if (mask.IsEmpty())
        return;
    const PreviewRect& r = placement.rect;
    DrawOutlinedText(picture, mask, SoftkeyTextX(r, placement.alignment, mask.width),
                     Half(r.height - mask.height) + r.y, style);
}

int Variant(bool alternate) {
    return alternate ? kAlternate : kNormal;
}

void DrawJoystickArrows(wxImage& picture, const PreviewScene& scene) {
    const PreviewState& s = scene.state;
    const PreviewPictures& p = scene.pictures;
    const PreviewOptions& o = scene.options;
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


int Half(int d) {
    return static_cast<int>(d / 2.0 + 0.5);
}

int BlendChannel(int m, int b, int t, int c) {
    if (m > 0 || b == c)
        return b;
    if (c > b)
        return static_cast<int>(c - ((c - b) / 255.0) * t);
    return static_cast<int>(c + ((b - c) / 255.0) * t);
}

void BlendTextIntoBitmap(wxImage& picture, int x, int y, const TextMask& mask, int t, RgbColour c) {
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + mask.width, picture.GetWidth());
    const int y1 = std::min(y + mask.height, picture.GetHeight());
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const int m = mask.IsInk(px - x, py - y) ? 0 : 255;
            unsigned char* p = PixelAt(picture, px, py);
            p[0] = static_cast<unsigned char>(BlendChannel(m, p[0], t, c.red));
            p[1] = static_cast<unsigned char>(BlendChannel(m, p[1], t, c.green));
            p[2] = static_cast<unsigned char>(BlendChannel(m, p[2], t, c.blue));
        }
    }
}

void DrawOutlinedText(wxImage& picture, const TextMask& mask, int x, int y, const TextStyle& style) {
    BlendTextIntoBitmap(picture, x, y, mask, style.transparencies[0], style.colours[0]);
    if (!style.outlineOn || style.outlineCount <= 0)
        return;
    const TextMask ring1 = OutlineMask(mask);
    BlendTextIntoBitmap(picture, x - 1, y - 1, ring1, style.transparencies[1], style.colours[1]);
    if (style.outlineCount <= 1)
        return;
    BlendTextIntoBitmap(picture, x - 2, y - 2, OutlineMaskSecond(mask, ring1), style.transparencies[2],
                        style.colours[2]);
}

void DrawPicture(wxImage& picture, const wxImage* source, int x, int y) {
    if (!source || !source->IsOk())
        return;
    const bool masked = source->HasMask();
    const unsigned char maskRed = source->GetMaskRed();
    const unsigned char maskGreen = source->GetMaskGreen();
    const unsigned char maskBlue = source->GetMaskBlue();
    const unsigned char* alpha = source->HasAlpha() ? source->GetAlpha() : nullptr;
    const unsigned char* data = source->GetData();
    const int sw = source->GetWidth();
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + sw, picture.GetWidth());
    const int y1 = std::min(y + source->GetHeight(), picture.GetHeight());
    for (int py = y0; py < y1; ++py) {
        const size_t rowStart = static_cast<size_t>(py - y) * sw;
        const unsigned char* s = data + (rowStart + (x0 - x)) * 3;
        unsigned char* p = PixelAt(picture, x0, py);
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
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    int error = dx + dy;
    for (;;) {
        PutPixel(picture, x0, y0, colour);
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
    const int64_t w = picture.GetWidth();
    const int64_t h = picture.GetHeight();
    const int64_t left = rect.x;
    const int64_t top = rect.y;
    const int64_t right = left + rect.width - 1;
    const int64_t bottom = top + rect.height - 1;
    const auto plot = [&](int64_t index, int64_t x, int64_t y) {
        if (DashOn(index))
            PutPixel(picture, static_cast<int>(x), static_cast<int>(y), colour);
    };
    // Clockwise from the top-left corner; index counts the ring's pixels.
    if (top >= 0 && top < h)
        for (int64_t x = std::max<int64_t>(left, 0); x <= std::min(right, w - 1); ++x)
            plot(x - left, x, top);
    int64_t base = right - left + 1;
    if (right >= 0 && right < w)
        for (int64_t y = std::max<int64_t>(top + 1, 0); y <= std::min(bottom, h - 1); ++y)
            plot(base + y - top - 1, right, y);
    base += bottom - top;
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

wxImage ComposePreview(const PreviewScene& scene, const TextMaskFont& font) {
    const PreviewState& s = scene.state;
    const PreviewOptions& o = scene.options;
    const PreviewPictures& p = scene.pictures;
    wxImage picture(std::max(scene.width, 1), std::max(scene.height, 1), false);
    FillBackground(picture, s.backgroundColour);

    DrawPicture(picture, p.wallpaper, 0, 0);
    const PreviewRect& left = s.leftSoftkeyPicture[static_cast<size_t>(Variant(o.softLeft))];
    const PreviewRect& right = s.rightSoftkeyPicture[static_cast<size_t>(Variant(o.softRight))];
    const PreviewRect& middle = s.middleSoftkeyPicture[static_cast<size_t>(Variant(o.softMiddle))];
    DrawPicture(picture, p.softkeyLeft, left.x, left.y);
    DrawPicture(picture, p.softkeyRight, right.x, right.y);
    DrawPicture(picture, p.softkeyMiddle, middle.x, middle.y);
    DrawPicture(picture, p.symbols, 0, 0);

    const int textSize = scene.texts.textFontSize;
    DrawLineText(picture, RenderTextMask(font, scene.texts.title, textSize), s.title, s.titleStyle, o.layout);
    DrawLineText(picture, RenderTextMask(font, scene.texts.secondText, textSize), s.secondText, s.secondTextStyle,
                 o.layout);
    if (o.analogClock)
        DrawAnalogClock(picture, scene);
    else
        DrawDigitalClock(picture, scene, font);

    const int softkeySize = scene.texts.softkeyFontSize;
    const size_t leftVariant = static_cast<size_t>(Variant(o.softLeft));
    const size_t rightVariant = static_cast<size_t>(Variant(o.softRight));
    DrawSoftkeyText(picture, RenderTextMask(font, scene.texts.leftSoftkey, softkeySize),
                    s.leftSoftkeyText[leftVariant], s.softkeyStyle[leftVariant]);
    DrawSoftkeyText(picture, RenderTextMask(font, scene.texts.rightSoftkey, softkeySize),
                    s.rightSoftkeyText[rightVariant], s.softkeyStyle[rightVariant]);

    if (o.showSoftkeys)
        DrawJoystickArrows(picture, scene);
    if (o.borders)
        DrawBorders(picture, scene);
    return picture;
}

wxString NextScreenshotPath(const wxString& base) {
    wxString path = base + ".jpg";
    for (unsigned long n = 1; wxFileName::Exists(path); ++n)
        path = base + wxString::Format("%lu", n) + ".jpg";
    return path;
}
