#pragma once
#include "preview_state.h"

// Hue in degrees (0 <= hue < 360, or exactly -1 for greys, which have none),
// saturation 0..1, value 0..255.
struct HsvColour {
    double hue = 0;
    double saturation = 0;
    double value = 0;
};

constexpr double kNoHue = -1;

HsvColour RgbToHsv(int red, int green, int blue);
// Out-of-range input is brought back: hue by one turn, saturation and value
// clamped; each channel rounds half up.
RgbColour HsvToRgb(double hue, double saturation, double value);

// The shift of the colour-space command: hue in degrees (greys keep none),
// saturation in 255ths, brightness in value steps.
RgbColour ShiftColour(int red, int green, int blue, int hueShift, int saturationShift, int brightnessShift);
