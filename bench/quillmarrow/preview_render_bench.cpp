// One full preview render at 240 x 320, as every refresh does it: wallpaper,
// pictures, all five texts with two outline rings each, the digital clock
// and then the analog clock, joystick arrows and borders.
#include "preview_renderer.h"
#include "preview_text_mask.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr int kWarmUps = 20;
constexpr int kFrames = 300;
constexpr double kMaxMilliseconds = 5.0;

wxImage Noise(int width, int height, unsigned seed, bool masked) {
    std::mt19937 random(seed);
    wxImage image(width, height, false);
    unsigned char* data = image.GetData();
    for (int i = 0; i < width * height * 3; ++i)
        data[i] = static_cast<unsigned char>(random());
    if (masked) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; x += 3)
                image.SetRGB(x, y, 255, 0, 255);
        image.SetMaskColour(255, 0, 255);
    }
    return image;
}

TextStyle Outlined(RgbColour ink) {
    TextStyle style;
    style.colours = {ink, RgbColour{255, 255, 255}, RgbColour{0, 0, 0}};
    style.transparencies = {0, 60, 128};
    style.outlineCount = 2;
    style.outlineOn = true;
    return style;
}

PreviewScene FullScene(const std::vector<wxImage>& pictures) {
    PreviewScene scene;
    scene.width = kWidth;
    scene.height = kHeight;
    PreviewState& s = scene.state;
    s.backgroundColour = {250, 240, 225};
    s.titleStyle = s.secondTextStyle = s.digitalClockStyle = Outlined({90, 20, 20});
    s.softkeyStyle = {Outlined({255, 255, 255}), Outlined({255, 240, 200})};
    s.title = {MakeRect(2, 22, 237, 46), kAlignCentre};
    s.secondText = {MakeRect(2, 48, 237, 70), kAlignCentre};
    s.digitalClock = {MakeRect(140, 76, 237, 98), kAlignRight};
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double RenderMilliseconds(const PreviewScene& scene, const TextMaskFont& font, std::vector<double>& all) {
    for (int i = 0; i < kWarmUps; ++i)
        ComposePreview(scene, font);
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const wxImage picture = ComposePreview(scene, font);
        const auto end = std::chrono::steady_clock::now();
        if (!picture.IsOk())
            return -1;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    all.insert(all.end(), times.begin(), times.end());
    return Median(times);
}

}  // namespace

int main() {
    const TextMaskFont font(QUILLMARROW_SOURCE_DATA_DIR "/fonts/DejaVuSansCondensed-Bold.ttf");
    if (!font.IsUsable()) {
        std::fprintf(stderr, "preview font not found: %s\n", font.File().c_str());
        return 2;
    }
    const std::vector<wxImage> pictures = {Noise(kWidth, kHeight, 1, false), Noise(100, 30, 2, true),
                                           Noise(40, 30, 3, true),          Noise(kWidth, 20, 4, true),
                                           Noise(90, 90, 5, true),          Noise(13, 8, 6, true)};
    PreviewScene scene = FullScene(pictures);
    std::vector<double> all;
    const double digital = RenderMilliseconds(scene, font, all);
    scene.options.analogClock = true;
    const double analog = RenderMilliseconds(scene, font, all);
    if (digital < 0 || analog < 0) {
        std::fprintf(stderr, "rendering failed\n");
        return 2;
    }
    const double worst = std::max(digital, analog);
    std::printf("preview render %dx%d: digital clock %.3f ms, analog clock %.3f ms per frame (median of %d)\n",
                kWidth, kHeight, digital, analog, kFrames);
    std::printf("limit %.1f ms per frame: %s\n", kMaxMilliseconds, worst < kMaxMilliseconds ? "ok" : "TOO SLOW");
    return worst < kMaxMilliseconds ? 0 : 1;
}
