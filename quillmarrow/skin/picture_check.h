#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Whether a GIF or JPEG holds the whole of its data: a GIF's blocks reach
// its trailer, a JPEG's first scan is followed by the end marker. Decoders
// make up what a cut picture lacks and call it good, so a cut is told here.
// False for anything that is neither.
bool IsWholePicture(std::string_view bytes);

// What a few bytes of header may make a decoder allocate. A skin's pictures
// are at most the phone's screen, a few hundred pixels a side, and a
// wallpaper may start as a photo, so a frame may have 4096 x 4096 pixels; an
// animation up to kMaxPictureFrames frames and kMaxAnimationPixels pixels in
// all. The decoders take about four bytes a pixel at most.
constexpr int64_t kMaxPicturePixels = int64_t{1} << 24;
constexpr int64_t kMaxPictureFrames = 1000;
constexpr int64_t kMaxAnimationPixels = int64_t{1} << 26;

enum class PictureBounds {
    Within,
    Unreadable,  // no GIF, JPEG, PNG or BMP header that gives the size
    TooLarge,
};

// Reads the size a picture's header claims, without decoding it: a GIF's
// logical screen and every frame's descriptor, a JPEG's frame header (past
// stray bytes, as the decoder reads it), a PNG's or a BMP's header. For
// TooLarge, why (when given) says what was claimed, as a clause: "it is
// 26000 x 26000 pixels, more than the 16777216 a skin's picture may have".
PictureBounds CheckPictureBounds(std::string_view bytes, std::string* why = nullptr);
