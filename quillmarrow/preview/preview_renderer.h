#pragma once
#include "preview_state.h"

#include <wx/image.h>

#include <array>
#include <cstdint>
#include <string>

class OutlinedTextMask;
class TextMaskCache;
class TextMaskFont;
struct TextMask;

// Pictures the preview draws; a null or empty picture is not drawn.
struct PreviewPictures {
    const wxImage* wallpaper = nullptr;
    const wxImage* softkeyLeft = nullptr;
    const wxImage* softkeyMiddle = nullptr;
    const wxImage* softkeyRight = nullptr;
    const wxImage* symbols = nullptr;
    const wxImage* clockFace = nullptr;
    std::array<const wxImage*, 2> joyUp{};
    std::array<const wxImage*, 2> joyDown{};
    std::array<const wxImage*, 2> joyLeft{};
    std::array<const wxImage*, 2> joyRight{};
};

// The preview options of the main window's check boxes and spins.
struct PreviewOptions {
    bool softLeft = false;
    bool softMiddle = false;
    bool softRight = false;
    bool layout = false;
    bool analogClock = false;
    bool showSoftkeys = false;
    bool joyUp = false;
    bool joyDown = false;
    bool joyLeft = false;
    bool joyRight = false;
    bool borders = false;
    int hours = 0;
    int minutes = 0;
    RgbColour borderColour;
};

// Sample texts as Windows-1252 bytes, and the model's font sizes in points.
struct PreviewTexts {
    std::string title;
    std::string secondText;
    std::string leftSoftkey;
    std::string rightSoftkey;
    int textFontSize = 0;
    int softkeyFontSize = 0;
};

struct PreviewScene {
    int width = 0;
    int height = 0;
    PreviewState state;
    PreviewPictures pictures;
    PreviewOptions options;
    PreviewTexts texts;
};

// d / 2 + 0.5 truncated toward zero.
int Half(int d);

// One channel of a text pixel: m is the mask's red value (0 = ink).
int BlendChannel(int m, int b, int t, int c);

// Blends colour c with transparency t into the picture through the ink of
// the mask placed at (x, y); mask pixels off the picture are dropped.
void BlendTextIntoBitmap(wxImage& picture, int x, int y, const TextMask& mask, int t, RgbColour c);

// The text in its style: ink first, then ring 1 at (x - 1, y - 1) and ring 2
// at (x - 2, y - 2) when the outline is on and has that many rings.
void DrawOutlinedText(wxImage& picture, OutlinedTextMask& masks, int x, int y, const TextStyle& style);

// Draws a picture with its top-left corner at (x, y), leaving out the pixels
// of its mask colour and blending by its alpha channel; clipped.
void DrawPicture(wxImage& picture, const wxImage* source, int x, int y);

// A one-pixel line including both end points; clipped.
void DrawLine(wxImage& picture, int x0, int y0, int x1, int y1, RgbColour colour);

// The outline of the rectangle (its outermost pixels) in a dot-dash pattern
// that runs clockwise from the top-left corner; clipped, nothing for an
// empty rectangle.
void DrawDotDashRect(wxImage& picture, const PreviewRect& rect, RgbColour colour);

// The whole preview picture, width x height, RGB. The texts' masks come
// from the cache, which then keeps those of this frame only.
wxImage ComposePreview(const PreviewScene& scene, const TextMaskFont& font, TextMaskCache& masks);

// The first free screenshot file for base (folder and skin name): base +
// ".jpg", else base + "1.jpg", base + "2.jpg", ...
wxString NextScreenshotPath(const wxString& base);
