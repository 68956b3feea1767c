#pragma once
#include <wx/bitmap.h>

#include <cstddef>
#include <cstdint>

// What a picture's header promises, read before anything is decoded.
struct PictureHeader {
    wxBitmapType type = wxBITMAP_TYPE_INVALID;
    uint32_t width = 0;
    uint32_t height = 0;
    // Pixels the decoder will hold: for a GIF the screen and every frame.
    uint64_t pixels = 0;
    // False for a JPEG or GIF whose data stops before its end.
    bool complete = true;
};

// Reads the header of a JPEG, GIF, PNG or BMP picture held in memory. False
// for anything else, for a header cut short and for a size of 0.
bool ReadPictureHeader(const unsigned char* data, size_t size, PictureHeader& header);
