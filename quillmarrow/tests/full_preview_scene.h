/*
 * Builds a repeatable scene that fills nearly every part of the preview at once. FullScenePictures
 * makes the images from fixed seeds, and FullPreviewScene places them with styles, rectangles,
 * options and texts in one PreviewScene. The scene only points at the images, so the picture
 * vector has to be made first and outlive it.
 */
#pragma once
// The full 240 x 320 preview scene for the renderer's tests and benchmark:
// noisy wallpaper and pictures, all five texts with two outline rings each,
// both clocks' values, joystick arrows and borders.
#include "preview_renderer.h"

#include <random>
#include <vector>

constexpr int kFullSceneWidth = 240;
constexpr int kFullSceneHeight = 320;

// Random pixels; a masked picture has every third column in its mask colour.
inline wxImage NoisePicture(int width, int height, unsigned seed, bool masked) {
    // The standard fixes the output of mt19937, so a seed gives the same bytes on each platform
    // and runs stay comparable.
    std::mt19937 random(seed);
    // The false skips clearing the pixels, which is fine because the loop below writes all three
    // bytes of each one.
    wxImage image(width, height, false);
    unsigned char* data = image.GetData();
    for (int i = 0; i < width * height * 3; ++i)
        data[i] = static_cast<unsigned char>(random());
    if (masked) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; x += 3)
                image.SetRGB(x, y, 255, 0, 255);
        // Setting the colour also switches the mask on; without this call columns 0, 3, 6 and so
        // on would be plain magenta.
        image.SetMaskColour(255, 0, 255);
    }
    return image;
}

// Wallpaper, softkey, middle softkey, symbols, clock face and arrow, in the
// order FullPreviewScene takes them.
inline std::vector<wxImage> FullScenePictures() {
    // The sizes match the rectangles in FullPreviewScene, whose corners are inclusive: 0 to 99 by
    // 290 to 319 takes the 100 x 30 softkey picture, and 75 to 164 by 95 to 184 the 90 x 90 clock
    // face.
    return {NoisePicture(kFullSceneWidth, kFullSceneHeight, 1, false),
            NoisePicture(100, 30, 2, true),
            NoisePicture(40, 30, 3, true),
            NoisePicture(kFullSceneWidth, 20, 4, true),
            NoisePicture(90, 90, 5, true),
            NoisePicture(13, 8, 6, true)};
}

inline TextStyle TwoRingStyle(RgbColour ink) {
    TextStyle style;
    // The ink comes first and the rings follow, so an outlineCount of 2 needs three colours and
    // three transparencies.
    style.colours = {ink, RgbColour{255, 255, 255}, RgbColour{0, 0, 0}};
    style.transparencies = {0, 60, 128};
    style.outlineCount = 2;
    style.outlineOn = true;
    return style;
}

// Needs at least six pictures in the order of FullScenePictures. Don't pass a temporary vector,
// and don't resize it while the scene is in use, or the stored pointers dangle.
inline PreviewScene FullPreviewScene(const std::vector<wxImage>& pictures) {
    PreviewScene scene;
    scene.width = kFullSceneWidth;
    scene.height = kFullSceneHeight;
    PreviewState& s = scene.state;
    s.backgroundColour = {250, 240, 225};
    s.titleStyle = s.secondTextStyle = s.digitalClockStyle = TwoRingStyle({90, 20, 20});
    s.softkeyStyle = {TwoRingStyle({255, 255, 255}), TwoRingStyle({255, 240, 200})};
    s.title = {MakeRect(2, 22, 237, 46), kAlignCentre};
    s.secondText = {MakeRect(2, 48, 237, 70), kAlignCentre};
    s.digitalClock = {MakeRect(140, 76, 237, 98), kAlignRight};
    // The second placement of each softkey text lies one pixel further right and down than the
    // first, while the picture pairs below use the same rectangle twice.
    s.leftSoftkeyText = {TextPlacement{MakeRect(2, 292, 98, 317), kAlignLeft},
                         TextPlacement{MakeRect(3, 293, 99, 318), kAlignLeft}};
    s.rightSoftkeyText = {TextPlacement{MakeRect(141, 292, 237, 317), kAlignRight},
                          TextPlacement{MakeRect(142, 293, 238, 318), kAlignRight}};
    s.leftSoftkeyPicture = {MakeRect(0, 290, 99, 319), MakeRect(0, 290, 99, 319)};
    s.rightSoftkeyPicture = {MakeRect(140, 290, 239, 319), MakeRect(140, 290, 239, 319)};
    s.middleSoftkeyPicture = {MakeRect(100, 290, 139, 319), MakeRect(100, 290, 139, 319)};
    s.joyUp = {MakeRect(114, 292, 126, 299), MakeRect(114, 292, 126, 299)};
    s.joyDown = {MakeRect(114, 310, 126, 317), MakeRect(114, 310, 126, 317)};
    s.joyLeft = {MakeRect(104, 298, 111, 310), MakeRect(104, 298, 111, 310)};
    s.joyRight = {MakeRect(128, 298, 135, 310), MakeRect(128, 298, 135, 310)};
    s.clockRect = MakeRect(75, 95, 164, 184);
    s.hourColour = {30, 10, 10};
    s.minuteColour = {0, 90, 200};
    s.hourShadowColour = s.minuteShadowColour = {150, 130, 130};
    // Both lengths stay under 45, half the width of clockRect.
    s.hourLength = 26;
    s.minuteLength = 38;

    PreviewPictures& p = scene.pictures;
    p.wallpaper = &pictures[0];
    p.softkeyLeft = p.softkeyRight = &pictures[1];
    p.softkeyMiddle = &pictures[2];
    p.symbols = &pictures[3];
    p.clockFace = &pictures[4];
    p.joyUp = p.joyDown = p.joyLeft = p.joyRight = {&pictures[5], &pictures[5]};

    PreviewOptions& o = scene.options;
    o.layout = true;
    o.showSoftkeys = true;
    o.borders = true;
    o.hours = 10;
    o.minutes = 8;
    o.borderColour = {255, 255, 255};

    scene.texts = {"Lacquer Mobile", "Thu, Dec 17", "Menu", "Contacts", 12, 11};
    return scene;
}
