/*
 * Checks the conversions between RGB and HSV and the shifting of a colour's hue, saturation and
 * brightness. Tables pin exact results for corner cases, and two loops send a grid of colours
 * there and back. In the tables hue is in degrees, saturation runs from 0 to 1 and value from 0 to
 * 255, with kNoHue standing for the missing hue of a grey.
 */
#include "colour_conversions.h"

#include <gtest/gtest.h>

namespace {

TEST(RgbToHsv, HueSaturationAndValueOfTheCornerCases)
{
    struct Case {
        int r, g, b;
        double hue, saturation, value;
    };
    // In the last row the largest part is 200 and the smallest 50, so saturation is 150 / 200 =
    // 0.75 and hue 60 * (100 - 50) / 150 = 20.
    const Case cases[] = {
        {255, 0, 0, 0, 1, 255},        // red
        {0, 255, 0, 120, 1, 255},      // green
        {0, 0, 255, 240, 1, 255},      // blue
        {255, 0, 255, 300, 1, 255},    // red and blue tie: red holds the maximum
        {255, 255, 0, 60, 1, 255},     // red and green tie
        {0, 255, 255, 180, 1, 255},    // green and blue tie: green holds it
        {255, 0, 128, 360 - 60 * 128.0 / 255, 1, 255},  // negative hue turned once
        {128, 128, 128, kNoHue, 0, 128},  // grey has no hue
        {0, 0, 0, 0, 0, 0},            // black has hue 0
        {200, 100, 50, 20, 0.75, 200},
    };
    for (const Case& c : cases) {
        const HsvColour hsv = RgbToHsv(c.r, c.g, c.b);
        EXPECT_DOUBLE_EQ(hsv.hue, c.hue) << c.r << " " << c.g << " " << c.b;
        EXPECT_DOUBLE_EQ(hsv.saturation, c.saturation) << c.r << " " << c.g << " " << c.b;
        EXPECT_DOUBLE_EQ(hsv.value, c.value) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(HsvToRgb, SectorsRoundingAndOutOfRangeInput)
{
    struct Case {
        double h, s, v;
        RgbColour expected;
    };
    // For {180, 0.5, 100} the lowest part is 100 * (1 - 0.5) = 50, and hue 180 puts green and blue
    // at the full 100.
    const Case cases[] = {
        {30, 1, 255, {255, 128, 0}},   // t = 127.5 rounds up
        {0, 1, 255, {255, 0, 0}},
        {120, 1, 255, {0, 255, 0}},
        {240, 1, 255, {0, 0, 255}},
        {300, 1, 255, {255, 0, 255}},
        {180, 0.5, 100, {50, 100, 100}},
        {360, 1, 255, {255, 0, 0}},    // one turn back
        {-180, 1, 255, {0, 255, 255}}, // one turn forward
        {kNoHue, 0.7, 90, {90, 90, 90}},
        {200, 0, 77, {77, 77, 77}},    // no saturation: grey
        {200, -0.3, 77, {77, 77, 77}},
        {0, 2, 255, {255, 0, 0}},      // saturation clamped to 1
        {0, 1, 400, {255, 0, 0}},      // value clamped to 255
        {0, 1, -5, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HsvToRgb(c.h, c.s, c.v), c.expected) << c.h << " " << c.s << " " << c.v;
}

TEST(HsvToRgb, EveryColourSurvivesTheRoundTrip)
{
    // The steps sample 52 * 86 * 37 = 165464 colours. Greys such as 105, 105, 105 are among them,
    // so HsvToRgb must also accept the kNoHue that RgbToHsv answers.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7) {
                const HsvColour hsv = RgbToHsv(r, g, b);
                const RgbColour back = HsvToRgb(hsv.hue, hsv.saturation, hsv.value);
                // ASSERT ends the test at the first mismatch; EXPECT could print a message for
                // thousands of colours.
                ASSERT_EQ(back, (RgbColour{uint8_t(r), uint8_t(g), uint8_t(b)})) << r << " " << g << " " << b;
            }
}

TEST(ShiftColour, TheColourSpaceCommandsShifts)
{
    struct Case {
        int r, g, b, hue, saturation, brightness;
        RgbColour expected;
    };
    // Saturation shifts count in 255ths: -255 takes red from 1 to 0, which leaves white. Raising
    // 10, 200, 30 by 255 stops at value 255 and scales the parts by 255 / 200 = 1.275, giving
    // 12.75, 255 and 38.25, rounded to 13, 255 and 38.
    const Case cases[] = {
        {128, 128, 128, 90, 0, 0, {128, 128, 128}},  // grey has no hue to shift
        {128, 128, 128, 0, 255, 0, {128, 128, 128}}, // and stays grey when saturated
        {0, 0, 0, 0, 255, 100, {100, 0, 0}},         // black has hue 0: it turns red
        {255, 0, 0, 180, 0, 0, {0, 255, 255}},
        {255, 0, 0, -180, 0, 0, {0, 255, 255}},
        {255, 0, 0, 120, 0, 0, {0, 255, 0}},
        {10, 200, 30, 0, 0, -255, {0, 0, 0}},
        {10, 200, 30, 0, 0, 255, {13, 255, 38}},
        {255, 0, 0, 0, -255, 0, {255, 255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftColour(c.r, c.g, c.b, c.hue, c.saturation, c.brightness), c.expected)
            << c.r << " " << c.g << " " << c.b << " by " << c.hue << " " << c.saturation << " " << c.brightness;
}

TEST(ShiftColour, AHueShiftAndItsReverseGiveTheColoursBack)
{
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                // Half a turn each way also crosses the ends of the hue circle: 300 + 180 has to
                // come out as 120.
                const RgbColour there = ShiftColour(r, g, b, 180, 0, 0);
                const RgbColour back = ShiftColour(there.red, there.green, there.blue, -180, 0, 0);
                // The colour in between is rounded to whole parts, so the way back may miss by
                // one.
                EXPECT_NEAR(back.red, r, 1) << r << " " << g << " " << b;
                EXPECT_NEAR(back.green, g, 1) << r << " " << g << " " << b;
                EXPECT_NEAR(back.blue, b, 1) << r << " " << g << " " << b;
            }
}

}  // namespace
