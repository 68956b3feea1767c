/*
 * Walks a GIF block by block and records the screen size, the frames and their timing without
 * decompressing pixels. One BlockReader holds the position, and its short mark, once set, stays
 * set and ends the walk. Graphic control values gather in a pending frame block, which the next
 * image descriptor completes and appends to the layout.
 */
#include "gif_layout.h"

#include <cstdint>

namespace {

constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kFrame = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControl = 0xF9;
constexpr uint8_t kApplication = 0xFF;
constexpr size_t kScreenDescriptorEnd = 13;
constexpr size_t kFrameDescriptorSize = 10;

// Reads the data front to back; every read past the end marks it short.
class BlockReader {
public:
    BlockReader(const unsigned char* bytes, size_t length) : bytes_(bytes), length_(length) {}

    bool Short() const { return short_; }
    // Looks ahead of the current position without moving it; past the end it gives 0, so callers
    // need no length checks of their own.
    uint8_t Byte(size_t offset = 0) {
        if (at_ + offset >= length_) {
            short_ = true;
            return 0;
        }
        return bytes_[at_ + offset];
    }
    // Low byte first: 0x40 followed by 0x01 gives 0x0140, or 320.
    int Word(size_t offset) { return Byte(offset) | Byte(offset + 1) << 8; }
    bool Matches(size_t offset, const char* text) {
        for (size_t i = 0; text[i]; ++i)
            if (Byte(offset + i) != static_cast<uint8_t>(text[i]))
                return false;
        return true;
    }
    // Landing exactly on the end is not yet short; the next Byte call is what marks it.
    void Skip(size_t count) {
        at_ += count;
        if (at_ > length_)
            short_ = true;
    }
    // A colour table of the size a packed field's low three bits give.
    void SkipPalette(uint8_t packed) { Skip(3u << ((packed & 7) + 1)); }
    // Data sub-blocks up to and including their zero-length end.
    void SkipSubBlocks() {
        while (!short_) {
            const uint8_t size = Byte();
            Skip(1u + size);
            if (size == 0)
                return;
        }
    }

private:
    const unsigned char* bytes_;
    size_t length_;
    size_t at_ = 0;
    bool short_ = false;
};

void ReadExtension(BlockReader& reader, GifLayout& layout, GifFrameBlock& next) {
    // Offset 0 is the introducer, 1 the label, 2 the first sub-block's size and 3 its first data
    // byte.
    const uint8_t label = reader.Byte(1);
    if (label == kGraphicControl) {
        const uint8_t packed = reader.Byte(3);
        // A packed byte of 0x09 gives disposal 2 and, with its lowest bit set, a transparent
        // index.
        next.disposal = (packed >> 2) & 7;
        next.delay = reader.Word(4);
        next.transparent = (packed & 1) ? reader.Byte(6) : -1;
    } else if (label == kApplication && reader.Matches(3, "NETSCAPE")) {
        layout.loopExtension = true;
    }
    // Skips only introducer and label, so that the sub-block walk starts on a size byte.
    reader.Skip(2);
    reader.SkipSubBlocks();
}

void ReadFrame(BlockReader& reader, GifLayout& layout, GifFrameBlock& next) {
    next.left = reader.Word(1);
    next.top = reader.Word(3);
    next.width = reader.Word(5);
    next.height = reader.Word(7);
    const uint8_t packed = reader.Byte(9);
    next.localPalette = (packed & 0x80) != 0;
    reader.Skip(kFrameDescriptorSize);
    if (next.localPalette)
        reader.SkipPalette(packed);
    reader.Skip(1);  // the LZW code size
    reader.SkipSubBlocks();
    layout.frames.push_back(next);
    // Resetting keeps one frame's delay, disposal and transparency from leaking into a later frame
    // that has no graphic control extension.
    next = GifFrameBlock();
}

}  // namespace

bool GifLayout::FramesInsideScreen() const {
    for (const GifFrameBlock& frame : frames)
        if (frame.width < 1 || frame.height < 1 || frame.left + frame.width > width ||
            frame.top + frame.height > height)
            return false;
    return true;
}

GifLayout ReadGifLayout(const unsigned char* bytes, size_t length) {
    GifLayout layout;
    BlockReader reader(bytes, length);
    // The screen descriptor must be there in full before the version is copied straight from the
    // bytes; otherwise the layout stays empty and incomplete.
    if (!reader.Matches(0, "GIF") || length < kScreenDescriptorEnd)
        return layout;
    layout.version.assign(reinterpret_cast<const char*>(bytes) + 3, 3);
    layout.width = reader.Word(6);
    layout.height = reader.Word(8);
    const uint8_t packed = reader.Byte(10);
    // The top bit announces the table and the low three bits size it: 7 means 3 << 8, or 768
    // bytes.
    layout.globalPalette = (packed & 0x80) != 0;
    reader.Skip(kScreenDescriptorEnd);
    if (layout.globalPalette)
        reader.SkipPalette(packed);

    GifFrameBlock next;
    while (!reader.Short()) {
        const uint8_t kind = reader.Byte();
        if (kind == kExtension) {
            ReadExtension(reader, layout, next);
        } else if (kind == kFrame) {
            ReadFrame(reader, layout, next);
        } else {
            // At the end of the data Byte gives 0, which is not the trailer, so a file cut between
            // blocks stays incomplete.
            layout.complete = kind == kTrailer && !reader.Short();
            break;
        }
    }
    return layout;
}
