// One full preview render at 240 x 320, as every refresh does it: wallpaper,
// pictures, all five texts with two outline rings each, the digital clock
// and then the analog clock, joystick arrows and borders. The texts' masks
// are kept between frames as in the editor; a third run changes the digital
// clock's text on every frame, as a clock tick does, so that each frame
// draws one text through the font engine.
#include "full_preview_scene.h"
#include "preview_renderer.h"
#include "preview_text_mask.h"
#include "preview_text_mask_cache.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWarmUps = 20;
constexpr int kFrames = 300;
constexpr double kMaxMilliseconds = 0.5;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median milliseconds per frame; before each frame, change may alter the
// scene (given the frame's number). Negative when a frame failed.
double RenderMilliseconds(PreviewScene& scene, const TextMaskFont& font,
                          const std::function<void(PreviewScene&, int)>& change) {
    TextMaskCache masks;
    for (int i = 0; i < kWarmUps; ++i) {
        change(scene, i);
        ComposePreview(scene, font, masks);
    }
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i) {
        change(scene, kWarmUps + i);
        const auto start = std::chrono::steady_clock::now();
        const wxImage picture = ComposePreview(scene, font, masks);
        const auto end = std::chrono::steady_clock::now();
        if (!picture.IsOk())
            return -1;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return Median(times);
}

void Unchanged(PreviewScene&, int) {}

// Consecutive frames show different minutes.
void NextMinute(PreviewScene& scene, int frame) {
    scene.options.minutes = frame % 60;
}

}  // namespace

int main() {
    const TextMaskFont font(QUILLMARROW_SOURCE_DATA_DIR "/fonts/DejaVuSansCondensed-Bold.ttf");
    if (!font.IsUsable()) {
        std::fprintf(stderr, "preview font not found: %s\n", font.File().c_str());
        return 2;
    }
    const std::vector<wxImage> pictures = FullScenePictures();
    PreviewScene scene = FullPreviewScene(pictures);
    const double digital = RenderMilliseconds(scene, font, Unchanged);
    PreviewScene ticking = scene;
    const double miss = RenderMilliseconds(ticking, font, NextMinute);
    scene.options.analogClock = true;
    const double analog = RenderMilliseconds(scene, font, Unchanged);
    if (digital < 0 || analog < 0 || miss < 0) {
        std::fprintf(stderr, "rendering failed\n");
        return 2;
    }
    const double worst = std::max(digital, analog);
    std::printf("preview render %dx%d: digital clock %.3f ms, analog clock %.3f ms per frame (median of %d)\n",
                kFullSceneWidth, kFullSceneHeight, digital, analog, kFrames);
    std::printf("with the digital clock's text changed on every frame: %.3f ms per frame (median of %d)\n", miss,
                kFrames);
    std::printf("limit %.1f ms per frame: %s\n", kMaxMilliseconds, worst <= kMaxMilliseconds ? "ok" : "TOO SLOW");
    return worst <= kMaxMilliseconds ? 0 : 1;
}
