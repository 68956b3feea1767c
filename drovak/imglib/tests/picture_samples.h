#pragma once
// Pictures for the tests, encoded in memory.
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>

#include <string>

// The picture in a file format; GIF pictures get a palette first.
inline std::string Encode(const wxImage& image, wxBitmapType type)
{
    wxImage saved = image;
    if (type == wxBITMAP_TYPE_GIF) {
        wxPalette* palette = nullptr;
        wxQuantize::Quantize(image, saved, &palette, 256, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE);
        if (palette)
            saved.SetPalette(*palette);
        delete palette;
    }
    wxMemoryOutputStream out;
    if (!saved.SaveFile(out, type))
        return std::string();
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// A picture with a red left half and a blue right half.
inline wxImage TwoColours(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, x < width / 2 ? 255 : 0, 0, x < width / 2 ? 0 : 255);
    return image;
}

inline void PutLittle16(std::string& bytes, size_t at, unsigned value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

// A GIF header: screen size, no colour table, then the given blocks.
inline std::string GifWith(unsigned width, unsigned height, const std::string& blocks)
{
    std::string bytes = "GIF89a" + std::string(7, '\0');
    PutLittle16(bytes, 6, width);
    PutLittle16(bytes, 8, height);
    return bytes + blocks;
}

// An image descriptor of that size with one byte of picture data.
inline std::string GifFrame(unsigned width, unsigned height)
{
    std::string frame(10, '\0');
    frame[0] = 0x2C;
    PutLittle16(frame, 5, width);
    PutLittle16(frame, 7, height);
    return frame + std::string("\x02\x01\x00\x00", 4);
}
