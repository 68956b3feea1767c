/*
 * Converts colours between RGB and HSV, and shifts a colour by going to HSV, adding the offsets
 * and coming back. Range repair is left to HsvToRgb, so ShiftColour may hand it values beyond the
 * limits.
 */
#include "colour_conversions.h"

#include <algorithm>
#include <cmath>

HsvColour RgbToHsv(int red, int green, int blue)
{
    const int max = std::max({red, green, blue});
    const int min = std::min({red, green, blue});
    const double delta = max - min;
    HsvColour hsv;
    hsv.value = max;
    if (max == 0)
        return hsv;  // black has hue 0, not "no hue"
    hsv.saturation = delta / max;
    if (hsv.saturation == 0) {
        hsv.hue = kNoHue;
        return hsv;
    }
    // Ties go to the earlier channel in the order red, green, blue.
    double hue;
    if (red == max)
        hue = (green - blue) / delta;
    else if (green == max)
        hue = (blue - red) / delta + 2;
    else
        hue = (red - green) / delta + 4;
    hue *= 60;
    // Magenta (255, 0, 255) counts as red-led: (0 - 255) / 255 * 60 = -60, which becomes 300.
    hsv.hue = hue < 0 ? hue + 360 : hue;
    return hsv;
}

namespace {

uint8_t Channel(double v)
{
    return static_cast<uint8_t>(static_cast<int>(v + 0.5));
}

}  // namespace

RgbColour HsvToRgb(double h, double s, double v)
{
    if (h != kNoHue) {
        if (h >= 360)
            h -= 360;
        else if (h < 0)
            h += 360;
    }
    if (s >= 1) {
        s = 1;
    } else if (s <= 0) {
        s = 0;
        h = kNoHue;
    }
    v = std::clamp(v, 0.0, 255.0);
    if (s == 0 || h == kNoHue)
        return {Channel(v), Channel(v), Channel(v)};

    // k is the 60-degree sector and f the position within it. Hue 300 at full saturation and value
    // 255 gives k = 5, f = 0, p = 0 and q = 255, so (255, 0, 255).
    const int k = static_cast<int>(std::floor(h / 60));
    const double f = h / 60 - k;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (k) {
    case 0: return {Channel(v), Channel(t), Channel(p)};
    case 1: return {Channel(q), Channel(v), Channel(p)};
    case 2: return {Channel(p), Channel(v), Channel(t)};
    case 3: return {Channel(p), Channel(q), Channel(v)};
    case 4: return {Channel(t), Channel(p), Channel(v)};
    default: return {Channel(v), Channel(p), Channel(q)};
    }
}

RgbColour ShiftColour(int red, int green, int blue, int hueShift, int saturationShift, int brightnessShift)
{
    HsvColour hsv = RgbToHsv(red, green, blue);
    // Adding to the -1 of a grey would turn the marker into a real hue.
    if (hsv.hue != kNoHue)
        hsv.hue += hueShift;
    hsv.saturation += saturationShift / 255.0;
    hsv.value += brightnessShift;
    return HsvToRgb(hsv.hue, hsv.saturation, hsv.value);
}
