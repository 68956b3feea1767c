#pragma once
#include <array>
#include <cstdint>

struct RgbColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const RgbColour& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const RgbColour& other) const { return !(*this == other); }
};

// A skin's colour value as one channel: taken modulo 256.
uint8_t ColourChannel(int value);

// x = left, y = top, width and height from inclusive right and bottom.
struct PreviewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PreviewRect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// Coordinates and lengths from a skin are held within this, far beyond any
// phone screen, so that no sum of them overflows.
constexpr int kCoordinateLimit = 1 << 20;

PreviewRect MakeRect(int left, int top, int right, int bottom);

// How the phone draws one text: the ink colour and up to two one-pixel
// outline rings, each with a transparency 0 (opaque) to 255 (invisible).
struct TextStyle {
    std::array<RgbColour, 3> colours{};
    std::array<int, 3> transparencies{};
    int outlineCount = 0;
    bool outlineOn = false;
};

struct TextPlacement {
    PreviewRect rect;
    // 0 centre, 16 right, 32 left.
    int alignment = 0;
};

constexpr int kAlignCentre = 0;
constexpr int kAlignRight = 16;
constexpr int kAlignLeft = 32;

// Index 0 of the pairs is the normal state, 1 the alternate state that the
// preview shows while the matching check box is checked.
enum PreviewVariant { kNormal = 0, kAlternate = 1 };

// What the preview keeps of the first screens of the screen list.
struct PreviewState {
    TextStyle titleStyle;
    TextStyle secondTextStyle;
    TextStyle digitalClockStyle;
    std::array<TextStyle, 2> softkeyStyle;

    TextPlacement title;
    TextPlacement secondText;
    TextPlacement digitalClock;
    std::array<TextPlacement, 2> leftSoftkeyText;
    std::array<TextPlacement, 2> rightSoftkeyText;

    std::array<PreviewRect, 2> leftSoftkeyPicture;
    std::array<PreviewRect, 2> rightSoftkeyPicture;
    std::array<PreviewRect, 2> middleSoftkeyPicture;
    std::array<PreviewRect, 2> joyUp;
    std::array<PreviewRect, 2> joyDown;
    std::array<PreviewRect, 2> joyLeft;
    std::array<PreviewRect, 2> joyRight;

    RgbColour backgroundColour;

    RgbColour hourColour;
    RgbColour hourShadowColour;
    RgbColour minuteColour;
    RgbColour minuteShadowColour;
    // Kept for the property controls; the renderer draws the hands opaque.
    int hourTransparency = 0;
    int hourShadowTransparency = 0;
    int minuteTransparency = 0;
    int minuteShadowTransparency = 0;
    int hourLength = 0;
    int minuteLength = 0;
    PreviewRect clockRect;
};
