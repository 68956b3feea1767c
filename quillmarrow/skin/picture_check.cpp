#include "picture_check.h"

#include "dat_archive.h"
#include "gif_layout.h"

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kEndOfImage = 0xD9;

// Markers that stand alone, without a length: padding, the temporary
// marker, the restart markers and the start of the image.
bool IsStandAloneMarker(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// Walks the segments to the first scan; inside a scan a marker byte is never
// followed by the end marker's code unless the scan ends there.
bool IsWholeJpeg(std::string_view bytes) {
    const auto at = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    size_t pos = 2;
    while (pos + 1 < bytes.size()) {
        if (at(pos) != kMarker)
            return false;
        const unsigned char marker = at(pos + 1);
        pos += 2;
        if (marker == kMarker) {
            --pos;  // fill byte before a marker
            continue;
        }
        if (IsStandAloneMarker(marker))
            continue;
        if (marker == kEndOfImage || pos + 1 >= bytes.size())
            return false;
        if (marker == kStartOfScan)
            return bytes.find("\xFF\xD9", pos) != std::string_view::npos;
        pos += (size_t{at(pos)} << 8) | at(pos + 1);
    }
    return false;
}

}  // namespace

bool IsWholePicture(std::string_view bytes) {
    switch (DetectPictureKind(bytes)) {
    case PictureKind::Gif: {
        const GifLayout layout = ReadGifLayout(bytes);
        return layout.complete && !layout.frames.empty();
    }
    case PictureKind::Jpeg:
        return IsWholeJpeg(bytes);
    case PictureKind::Unknown:
        return false;
    }
    return false;
}
