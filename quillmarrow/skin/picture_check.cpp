#include "picture_check.h"

#include "dat_archive.h"
#include "gif_layout.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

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

bool IsFrameMarker(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

uint32_t BigEndian(std::string_view bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

uint32_t LittleEndian(std::string_view bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// What a header claims: the picture's size, its frames and their pixels.
struct Claim {
    int64_t width = 0;
    int64_t height = 0;
    int64_t pixels = 0;  // width x height
    int64_t frames = 1;
    int64_t largestFrame = 0;  // pixels; the picture itself counts as one
    int64_t allFrames = 0;
};

// width x height, held at the largest int64_t where it would not fit.
int64_t Pixels(int64_t width, int64_t height) {
    return width != 0 && height > std::numeric_limits<int64_t>::max() / width ? std::numeric_limits<int64_t>::max()
                                                                               : width * height;
}

Claim StillClaim(int64_t width, int64_t height) {
    const int64_t pixels = Pixels(width, height);
    return {width, height, pixels, 1, pixels, pixels};
}

// The decoder skips stray bytes and fill bytes before a marker and takes
// the first frame header, so the walk does the same.
bool ReadJpegClaim(std::string_view bytes, Claim& claim) {
    const auto at = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    size_t pos = 2;
    while (pos + 1 < bytes.size()) {
        if (at(pos) != kMarker || at(pos + 1) == kMarker || at(pos + 1) == 0x00) {
            pos += at(pos) == kMarker && at(pos + 1) == 0x00 ? 2 : 1;
            continue;
        }
        const unsigned char marker = at(pos + 1);
        pos += 2;
        if (IsStandAloneMarker(marker))
            continue;
        if (marker == kEndOfImage || marker == kStartOfScan || pos + 2 > bytes.size())
            return false;
        if (IsFrameMarker(marker)) {
            if (pos + 7 > bytes.size())
                return false;
            claim = StillClaim(BigEndian(bytes, pos + 5, 2), BigEndian(bytes, pos + 3, 2));
            return true;
        }
        pos += BigEndian(bytes, pos, 2);
    }
    return false;
}

// The logical screen counts as a frame: what shows an animation whole
// allocates it.
bool ReadGifClaim(std::string_view bytes, Claim& claim) {
    const GifLayout layout = ReadGifLayout(bytes);
    if (layout.frames.empty())
        return false;
    claim = StillClaim(layout.width, layout.height);
    claim.frames = static_cast<int64_t>(layout.frames.size());
    claim.allFrames = 0;
    for (const GifFrameBlock& frame : layout.frames) {
        const int64_t pixels = int64_t{frame.width} * frame.height;
        claim.largestFrame = std::max(claim.largestFrame, pixels);
        claim.allFrames += pixels;
    }
    return true;
}

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr size_t kPngHeaderEnd = 24;
constexpr size_t kBmpHeaderEnd = 26;
constexpr uint32_t kBmpCoreHeaderSize = 12;

bool ReadPngClaim(std::string_view bytes, Claim& claim) {
    if (bytes.size() < kPngHeaderEnd || bytes.substr(12, 4) != "IHDR")
        return false;
    claim = StillClaim(BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4));
    return true;
}

// A bitmap stored top down gives a negative height.
bool ReadBmpClaim(std::string_view bytes, Claim& claim) {
    if (bytes.size() < kBmpHeaderEnd)
        return false;
    if (LittleEndian(bytes, 14, 4) == kBmpCoreHeaderSize) {
        claim = StillClaim(LittleEndian(bytes, 18, 2), LittleEndian(bytes, 20, 2));
        return true;
    }
    const auto width = static_cast<int32_t>(LittleEndian(bytes, 18, 4));
    const auto height = static_cast<int32_t>(LittleEndian(bytes, 22, 4));
    claim = StillClaim(std::abs(int64_t{width}), std::abs(int64_t{height}));
    return true;
}

bool ReadClaim(std::string_view bytes, Claim& claim) {
    switch (DetectPictureKind(bytes)) {
    case PictureKind::Gif: return ReadGifClaim(bytes, claim);
    case PictureKind::Jpeg: return ReadJpegClaim(bytes, claim);
    case PictureKind::Unknown: break;
    }
    if (bytes.compare(0, sizeof kPngSignature - 1, kPngSignature) == 0)
        return ReadPngClaim(bytes, claim);
    if (bytes.compare(0, 2, "BM") == 0)
        return ReadBmpClaim(bytes, claim);
    return false;
}

std::string MoreThan(int64_t bound) {
    return ", more than the " + std::to_string(bound) + " a skin's picture may have";
}

// Empty when the claim lies within the bounds.
std::string Excess(const Claim& claim) {
    if (claim.frames > kMaxPictureFrames)
        return "it has " + std::to_string(claim.frames) + " frames" + MoreThan(kMaxPictureFrames);
    if (claim.largestFrame > kMaxPicturePixels)
        return "it is " + std::to_string(claim.width) + " x " + std::to_string(claim.height) + " pixels" +
               (claim.pixels > kMaxPicturePixels ? "" : " with a larger frame") + MoreThan(kMaxPicturePixels);
    if (claim.allFrames > kMaxAnimationPixels)
        return "its " + std::to_string(claim.frames) + " frames hold " + std::to_string(claim.allFrames) +
               " pixels" + MoreThan(kMaxAnimationPixels);
    return std::string();
}

}  // namespace

PictureBounds CheckPictureBounds(std::string_view bytes, std::string* why) {
    Claim claim;
    if (!ReadClaim(bytes, claim))
        return PictureBounds::Unreadable;
    const std::string excess = Excess(claim);
    if (excess.empty())
        return PictureBounds::Within;
    if (why)
        *why = excess;
    return PictureBounds::TooLarge;
}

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
