#pragma once
// Helpers shared by the skin file and loading tests.
#include "ski_file.h"
#include "text_table.h"

#include <gd.h>

#include <string>

// A table read from text already in memory, given in the line-end style
// expected, so no box is shown.
inline TextTable TableFromText(const std::string& text, char separator = ' ', bool expectUnix = true,
                               int skipLines = 0) {
    TextTable table;
    table.LoadText(text, separator, expectUnix, skipLines);
    return table;
}

// A document row as its .ski line, without the line end.
inline std::string SkiLineOf(const SkinDocument& document, int row) {
    std::string line = FormatSkiLine(document.GetRow(row));
    line.pop_back();
    return line;
}

// A real picture of the given size, so decoders and fitters can read it.
inline std::string MakePicture(bool gif, int width, int height, int colour = 0x336699) {
    gdImagePtr image = gif ? gdImageCreate(width, height) : gdImageCreateTrueColor(width, height);
    const int c = gdImageColorAllocate(image, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    gdImageFilledRectangle(image, 0, 0, width - 1, height - 1, c);
    int size = 0;
    void* data = gif ? gdImageGifPtr(image, &size) : gdImageJpegPtr(image, &size, 90);
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
    gdFree(data);
    gdImageDestroy(image);
    return bytes;
}
