#include "gif_animation_fitting.h"

#include "gd_image.h"

#include <wx/gifdecod.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct Frame {
    GdImage picture;
    // The frame's colours did not all fit the shared palette.
    bool ownPalette = false;
};

struct Span {
    int start;
    int length;
};

int Rounded(double value) {
    return static_cast<int>(value + 0.5);
}

// A frame's span scaled by factor, kept at least one pixel long and inside
// the limit rounding may pass.
Span ScaleSpan(int start, int length, double factor, int limit) {
    Span span{Rounded(start * factor), Rounded(length * factor)};
    span.start = std::min(span.start, limit - 1);
    span.length = std::clamp(span.length, 1, limit - span.start);
    return span;
}

// The frame as a palette picture of the colours it uses, in the order of
// their palette entries. Transparent pixels, and pixels naming an entry
// beyond the frame's palette, take the key colour.
GdImage FramePicture(const wxGIFDecoder& decoder, unsigned int frame) {
    const wxSize size = decoder.GetFrameSize(frame);
    GdImage picture(gdImageCreate(size.x, size.y));
    if (!picture)
        return picture;
    const unsigned char* pixels = decoder.GetData(frame);
    const unsigned char* palette = decoder.GetPalette(frame);
    const int colours = static_cast<int>(decoder.GetNcolours(frame));
    const int transparent = decoder.GetTransparentColourIndex(frame);
    const size_t count = static_cast<size_t>(size.x) * static_cast<size_t>(size.y);

    std::array<bool, gdMaxColors> used{};
    for (size_t i = 0; i < count; ++i)
        used[pixels[i]] = true;
    std::array<unsigned char, gdMaxColors> entry{};
    for (int index = 0; index < gdMaxColors; ++index) {
        if (!used[static_cast<size_t>(index)])
            continue;
        const bool key = index == transparent || index >= colours;
        const int red = key ? kKeyRed : palette[3 * index];
        const int green = key ? kKeyGreen : palette[3 * index + 1];
        const int blue = key ? kKeyBlue : palette[3 * index + 2];
        int colour = gdImageColorExact(picture.get(), red, green, blue);
        if (colour < 0)
            colour = gdImageColorAllocate(picture.get(), red, green, blue);
        entry[static_cast<size_t>(index)] = static_cast<unsigned char>(colour);
    }
    for (int y = 0; y < size.y; ++y) {
        const unsigned char* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(size.x);
        for (int x = 0; x < size.x; ++x)
            picture->pixels[y][x] = entry[row[x]];
    }
    return picture;
}

// Adds the frame's colours that shared lacks; false when shared filled up
// before all of them were in, and the frame must keep its own palette.
bool AddColours(gdImagePtr shared, gdImagePtr frame) {
    for (int i = 0; i < gdImageColorsTotal(frame); ++i) {
        const int red = gdImageRed(frame, i);
        const int green = gdImageGreen(frame, i);
        const int blue = gdImageBlue(frame, i);
        if (gdImageColorExact(shared, red, green, blue) >= 0)
            continue;
        if (gdImageColorsTotal(shared) >= gdMaxColors)
            return false;
        gdImageColorAllocate(shared, red, green, blue);
    }
    return true;
}

// The frame scaled into its new rectangle, on its own palette or on frame
// 0's (which the global palette is), the key colour transparent.
GdImage ScaledFrame(const Frame& frame, gdImagePtr first, int sharedKey, const Span& across, const Span& down) {
    gdImagePtr source = frame.picture.get();
    GdImage scaled(gdImageCreate(across.length, down.length));
    int fill = sharedKey;
    if (frame.ownPalette) {
        gdImagePaletteCopy(scaled.get(), source);
        fill = gdImageColorExact(source, kKeyRed, kKeyGreen, kKeyBlue);
    } else {
        if (source != first)
            gdImagePaletteCopy(source, first);
        gdImageColorTransparent(source, sharedKey);
        gdImagePaletteCopy(scaled.get(), first);
    }
    if (fill >= 0)
        gdImageFilledRectangle(scaled.get(), 0, 0, across.length - 1, down.length - 1, fill);
    gdImageCopyResized(scaled.get(), source, 0, 0, 0, 0, across.length, down.length, gdImageSX(source),
                       gdImageSY(source));
    gdImageColorTransparent(scaled.get(), fill);
    return scaled;
}

}  // namespace

FitStatus FitGifAnimation(const wxGIFDecoder& decoder, int width, int height, std::string& gif) {
    const wxSize screen = decoder.GetAnimationSize();
    const unsigned int count = decoder.GetFrameCount();
    const double scaleX = static_cast<double>(width) / screen.x;
    const double scaleY = static_cast<double>(height) / screen.y;

    // Frame 0's palette, grown by the other frames' colours while room is
    // left, becomes the global palette.
    GdImage shared(gdImageCreate(1, 1));
    std::vector<Frame> frames(count);
    for (unsigned int i = 0; i < count; ++i) {
        frames[i].picture = FramePicture(decoder, i);
        if (!frames[i].picture || !shared)
            return FitStatus::Damaged;
        frames[i].ownPalette = !AddColours(shared.get(), frames[i].picture.get());
    }
    gdImagePtr first = frames[0].picture.get();
    gdImagePaletteCopy(first, shared.get());
    const int sharedKey = gdImageColorExact(first, kKeyRed, kKeyGreen, kKeyBlue);

    GdImage screenPicture(gdImageCreate(width, height));
    if (!screenPicture)
        return FitStatus::BadSize;
    gdImagePaletteCopy(screenPicture.get(), first);
    gdImageColorTransparent(screenPicture.get(), sharedKey);
    int size = 0;
    void* data = gdImageGifAnimBeginPtr(screenPicture.get(), &size, 1, -1);
    gif = TakeGdBytes(data, size);
    for (unsigned int i = 0; i < count; ++i) {
        const wxPoint position = decoder.GetFramePosition(i);
        const wxSize frameSize = decoder.GetFrameSize(i);
        const Span across = ScaleSpan(position.x, frameSize.x, scaleX, width);
        const Span down = ScaleSpan(position.y, frameSize.y, scaleY, height);
        GdImage scaled = ScaledFrame(frames[i], first, sharedKey, across, down);
        const int delay = static_cast<int>(std::max(0L, decoder.GetDelay(i) / 10));
        const int disposal = static_cast<int>(decoder.GetDisposalMethod(i)) + 1;
        data = gdImageGifAnimAddPtr(scaled.get(), &size, frames[i].ownPalette ? 1 : 0, across.start, down.start,
                                    delay, disposal, nullptr);
        gif += TakeGdBytes(data, size);
    }
    data = gdImageGifAnimEndPtr(&size);
    gif += TakeGdBytes(data, size);
    return FitStatus::Ok;
}
