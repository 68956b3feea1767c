#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The block layout of a GIF, read without decoding its pictures: enough to
// tell a whole file from a truncated one and a still picture from an
// animation, and to see how an animation is put together.

struct GifFrameBlock {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool localPalette = false;
    // From the graphic control extension before the frame, -1 without one.
    int delay = -1;  // hundredths of a second
    int disposal = -1;
    int transparent = -1;
};

struct GifLayout {
    // The walk reached the trailer. A file cut anywhere, even between two
    // blocks, loses it.
    bool complete = false;
    std::string version;  // "87a" or "89a"
    int width = 0;        // the logical screen
    int height = 0;
    bool globalPalette = false;
    bool loopExtension = false;
    std::vector<GifFrameBlock> frames;

    // Every frame lies inside the logical screen and has pixels.
    bool FramesInsideScreen() const;
};

// A block that is neither an extension, a frame nor the trailer ends the
// walk unfinished.
GifLayout ReadGifLayout(const unsigned char* bytes, size_t length);
inline GifLayout ReadGifLayout(std::string_view bytes) {
    return ReadGifLayout(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
