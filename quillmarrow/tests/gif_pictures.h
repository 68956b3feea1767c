#pragma once
// GIF animations made with libgd for the fitting tests and benchmark.
#include <gd.h>

#include <string>
#include <vector>

struct AnimationFrame {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    int delay = 10;  // hundredths of a second
    int disposal = gdDisposalNone;
    // 0xRRGGBB; pixel i of the frame (row by row) takes colour i modulo
    // their count.
    std::vector<int> colours{0x000000};
    // A transparent square in the frame's middle, a third of each side.
    bool transparentHole = false;
};

// What write (a libgd writer to memory, given the size to fill) wrote.
template <typename Writer>
std::string GdBytes(Writer write) {
    int size = 0;
    void* data = write(&size);
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
    gdFree(data);
    return bytes;
}

// The frame's picture, on a palette of its own colours (and the hole's).
inline gdImagePtr MakeFramePicture(const AnimationFrame& frame) {
    gdImagePtr picture = gdImageCreate(frame.width, frame.height);
    std::vector<int> entries;
    for (int colour : frame.colours)
        entries.push_back(gdImageColorAllocate(picture, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            gdImageSetPixel(picture, x, y, entries[static_cast<size_t>(y * frame.width + x) % entries.size()]);
    if (frame.transparentHole) {
        const int hole = gdImageColorAllocate(picture, 0, 255, 0);
        gdImageColorTransparent(picture, hole);
        gdImageFilledRectangle(picture, frame.width / 3, frame.height / 3, frame.width * 2 / 3 - 1,
                               frame.height * 2 / 3 - 1, hole);
    }
    return picture;
}

// An animation of a width x height screen, every frame on its own palette,
// looping forever.
inline std::string MakeAnimation(int width, int height, const std::vector<AnimationFrame>& frames) {
    gdImagePtr screen = gdImageCreate(width, height);
    gdImageColorAllocate(screen, 0, 0, 0);
    std::string gif = GdBytes([&](int* size) { return gdImageGifAnimBeginPtr(screen, size, 1, 0); });
    for (const AnimationFrame& frame : frames) {
        gdImagePtr picture = MakeFramePicture(frame);
        gif += GdBytes([&](int* size) {
            return gdImageGifAnimAddPtr(picture, size, 1, frame.left, frame.top, frame.delay, frame.disposal, nullptr);
        });
        gdImageDestroy(picture);
    }
    gif += GdBytes([](int* size) { return gdImageGifAnimEndPtr(size); });
    gdImageDestroy(screen);
    return gif;
}
