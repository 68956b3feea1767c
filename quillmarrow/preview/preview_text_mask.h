#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A monochrome picture of a text: ink pixels and the rest. An outline ring
// has the same form, two pixels wider and higher than what it was grown from.
struct TextMask {
    int width = 0;
    int height = 0;
    // Row by row, 1 for ink.
    std::vector<uint8_t> ink;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool IsInk(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<size_t>(y * width + x)] != 0;
    }
    static TextMask Blank(int width, int height);
    void SetInk(int x, int y) { ink[static_cast<size_t>(y * width + x)] = 1; }
};

// The preview's text face, read from a font file so that every machine draws
// the same pixels. Point sizes are taken at 96 pixels per inch. A file that
// is no regular file or larger than kMaxFontBytes (far more than any face
// of a few scripts holds) is unusable.
constexpr size_t kMaxFontBytes = size_t{32} << 20;

class TextMaskFont {
public:
    explicit TextMaskFont(std::string fontFile);

    bool IsUsable() const { return unitsPerEm_ > 0; }
    const std::string& File() const { return fontFile_; }
    // Height of a line of the given point size: ascent plus descent.
    int LineHeight(int pointSize) const;
    int Ascent(int pointSize) const;

private:
    std::string fontFile_;
    int unitsPerEm_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
};

// The text (Windows-1252 bytes) drawn black on white and cut to its ink:
// horizontally to the inked columns, vertically by the same number of rows
// above and below so that the mask keeps the line's vertical centring.
// Empty when nothing is inked or the font is unusable.
TextMask RenderTextMask(const TextMaskFont& font, const std::string& text, int pointSize);

// The non-ink pixels next to the ink in any of eight directions, on a mask
// two pixels wider and higher (mask pixel (x, y) is (x + 1, y + 1) there).
TextMask OutlineMask(const TextMask& mask);

// The pixels at distance 2 from the ink, on a mask four pixels larger.
TextMask OutlineMaskSecond(const TextMask& mask, const TextMask& ring1);

// A text mask with its outline rings, each ring grown from the mask the
// first time it is asked for and kept with it.
class OutlinedTextMask {
public:
    explicit OutlinedTextMask(TextMask mask) : mask_(std::move(mask)) {}

    const TextMask& Mask() const { return mask_; }
    const TextMask& Ring1();
    const TextMask& Ring2();

private:
    TextMask mask_;
    std::optional<TextMask> ring1_;
    std::optional<TextMask> ring2_;
};
