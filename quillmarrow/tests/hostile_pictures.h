#pragma once
// Pictures of a few bytes whose headers claim more than any skin's picture:
// what a decoder that believes them allocates is what they claim.
#include "skin_test_support.h"

#include <string>

inline void PutLe16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// A GIF of a width x height screen with a two-colour palette and frames
// frames of frameWidth x frameHeight at 0,0 (the screen's size when 0),
// each holding a few bytes of picture data; 35 bytes for one frame.
inline std::string ClaimingGif(int width, int height, int frames = 1, int frameWidth = 0, int frameHeight = 0) {
    std::string gif = "GIF89a";
    PutLe16(gif, width);
    PutLe16(gif, height);
    gif += std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9);
    for (int i = 0; i < frames; ++i) {
        gif += '\x2C';
        PutLe16(gif, 0);
        PutLe16(gif, 0);
        PutLe16(gif, frameWidth ? frameWidth : width);
        PutLe16(gif, frameHeight ? frameHeight : height);
        gif += std::string("\0\x02\x02\x44\x01\0", 6);
    }
    return gif + ';';
}

// A whole JPEG whose frame header claims width x height.
inline std::string ClaimingJpeg(int width, int height) {
    std::string jpeg = MakePicture(false, 8, 8);
    const size_t frame = jpeg.find("\xFF\xC0");
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

// The same JPEG with stray bytes before its first segment, which the
// decoder skips with a warning.
inline std::string WithStrayBytes(const std::string& jpeg) {
    return jpeg.substr(0, 2) + std::string("\x00\x11\x22", 3) + jpeg.substr(2);
}
