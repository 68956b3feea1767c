/*
 * Scales GIF and JPEG pictures to a requested size and writes the result to a destination path.
 * The file functions read the source into memory and pass it to FitGifData or FitJpegData, which
 * check the size, the length and the header's claims before a decoder sees the bytes. A GIF with
 * one frame is scaled here with libgd; one with more frames is read by wxGIFDecoder and scaled by
 * FitGifAnimation. The outcome travels back as a FitStatus, and nothing is kept between calls.
 */
#include "picture_fitting.h"

#include "gd_image.h"
#include "gif_animation_fitting.h"
#include "gif_layout.h"
#include "picture_check.h"
#include "picture_extraction.h"

#include <wx/gifdecod.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// Asked before the source is looked at, so a bad size is reported even when the data is damaged
// too. The limit itself is allowed: 4096 passes and 4097 does not.
bool IsFitSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxFitSide && height <= kMaxFitSide;
}

FitStatus WriteResult(const std::string& destination, const std::string& bytes) {
    return WriteFileReplacing(destination, bytes) ? FitStatus::Ok : FitStatus::WriteFailed;
}

// Copies the source instead of encoding it again, so a JPEG loses no quality and a GIF keeps its
// palette and blocks.
FitStatus WriteUnchanged(const std::string& destination, size_t length, const unsigned char* bytes) {
    return WriteResult(destination, std::string(reinterpret_cast<const char*>(bytes), length));
}

// libgd reads sizes as int.
bool FitsGdLength(size_t length) {
    // The later casts of length to int rely on this upper limit; an empty source stops here and is
    // reported as damaged.
    return length > 0 && length <= static_cast<size_t>(INT_MAX);
}

// Whether the data may be handed to a decoder: its length fits libgd and
// its header claims no more than the bounds.
FitStatus CheckSource(size_t length, const unsigned char* bytes) {
    if (!FitsGdLength(length))
        return FitStatus::Damaged;
    switch (CheckPictureBounds(std::string_view(reinterpret_cast<const char*>(bytes), length))) {
    case PictureBounds::Within: return FitStatus::Ok;
    case PictureBounds::Unreadable: return FitStatus::Damaged;
    case PictureBounds::TooLarge: return FitStatus::TooLarge;
    }
    return FitStatus::Damaged;
}

void* GdData(const unsigned char* bytes) {
    // libgd's decoders take a non-const pointer but only read through it.
    return const_cast<unsigned char*>(bytes);
}

// Frees the key colour's way: the transparent entry and every entry the
// picture does not use become the key colour, so stray indices come out
// transparent instead of as whatever colour such an entry held.
void PaintFreeEntriesWithKey(gdImagePtr source, int transparent) {
    gdImageColorTransparent(source, -1);
    if (transparent >= 0)
        gdImageColorDeallocate(source, transparent);
    // Pixels keep their indices; only the colours behind them change. An entry is free when it
    // lies at or beyond colorsTotal or its open flag is set, as deallocating the transparent entry
    // does. Alpha is made opaque too, because libgd compares it when matching colours and the
    // target's key colour is opaque.
    for (int i = 0; i < gdMaxColors; ++i) {
        if (i < source->colorsTotal && !source->open[i])
            continue;
        source->red[i] = kKeyRed;
        source->green[i] = kKeyGreen;
        source->blue[i] = kKeyBlue;
        source->alpha[i] = gdAlphaOpaque;
    }
}

// A GIF without a transparent colour: interpolated through a true-colour
// copy, then matched to the (kept) palette, colours added while room is left.
void ScaleResampled(gdImagePtr source, gdImagePtr target, bool keepPalette) {
    // Copied first so that the picture's own colours are there to be matched before gdImageCopy
    // adds others.
    if (keepPalette)
        gdImagePaletteCopy(target, source);
    // libgd interpolates only into a true-colour picture; given a palette target,
    // gdImageCopyResampled falls back to copying the nearest pixel.
    GdImage trueColour(gdImageCreateTrueColor(gdImageSX(target), gdImageSY(target)));
    gdImageCopyResampled(trueColour.get(), source, 0, 0, 0, 0, gdImageSX(target), gdImageSY(target),
                         gdImageSX(source), gdImageSY(source));
    gdImageCopy(target, trueColour.get(), 0, 0, 0, 0, gdImageSX(target), gdImageSY(target));
}

// A GIF with a transparent colour: nearest pixel, so no colour is mixed
// with the transparent one; the key colour is the target's transparent
// first colour.
void ScaleKeyed(gdImagePtr source, gdImagePtr target) {
    PaintFreeEntriesWithKey(source, gdImageGetTransparent(source));
    const int key = gdImageColorAllocate(target, kKeyRed, kKeyGreen, kKeyBlue);
    gdImageCopyResized(target, source, 0, 0, 0, 0, gdImageSX(target), gdImageSY(target), gdImageSX(source),
                       gdImageSY(source));
    // Marked after the copy because libgd does not match a colour to an entry already marked
    // transparent; marked earlier, the key pixels would get a second, opaque entry.
    gdImageColorTransparent(target, key);
}

FitStatus FitStillGif(size_t length, const unsigned char* bytes, const std::string& destination, int width,
                      int height, bool resample, bool keepPalette) {
    GdImage source(gdImageCreateFromGifPtr(static_cast<int>(length), GdData(bytes)));
    if (!source)
        return FitStatus::Damaged;
    // Compared after decoding, so a still GIF that libgd cannot read is reported as damaged even
    // when no scaling is needed.
    if (gdImageSX(source.get()) == width && gdImageSY(source.get()) == height)
        return WriteUnchanged(destination, length, bytes);
    GdImage target(gdImageCreate(width, height));
    if (!target)
        return FitStatus::BadSize;
    if (gdImageGetTransparent(source.get()) < 0 && resample)
        ScaleResampled(source.get(), target.get(), keepPalette);
    else
        ScaleKeyed(source.get(), target.get());
    std::string gif = EncodeGif(target.get());
    // A GIF signature has six bytes with the version digit at index 4, so anything shorter,
    // including the empty string of a failed encoding, must stop before that index is written.
    if (gif.size() < 6)
        return FitStatus::WriteFailed;
    gif[4] = '9';  // GIF87a becomes GIF89a, which phones expect of every GIF
    return WriteResult(destination, gif);
}

// A dot before the last slash belongs to a folder: skins.v2/logo has no extension, while
// skins.v2/Logo.GIF gives gif.
std::string LowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

const unsigned char* Bytes(const std::string& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

}  // namespace

FitStatus FitGifData(size_t length, const unsigned char* bytes, const std::string& destination, int width,
                     int height, bool resample, bool keepPalette) {
    if (!IsFitSize(width, height))
        return FitStatus::BadSize;
    if (const FitStatus checked = CheckSource(length, bytes); checked != FitStatus::Ok)
        return checked;
    // libgd reads a truncated GIF as far as it goes and makes up the rest,
    // so the block layout is checked first; it also tells an animation.
    const GifLayout layout = ReadGifLayout(bytes, length);
    if (!layout.complete || layout.frames.empty())
        return FitStatus::Damaged;
    if (layout.frames.size() == 1)
        return FitStillGif(length, bytes, destination, width, height, resample, keepPalette);
    // Decided from the block layout alone; neither decoder has run at this point.
    if (layout.width == width && layout.height == height)
        return WriteUnchanged(destination, length, bytes);
    if (!layout.FramesInsideScreen())
        return FitStatus::OddFrames;
    // FitGifAnimation relies on frames that passed the layout checks, so the decoder must agree
    // with the layout on the number of frames and the screen size.
    wxGIFDecoder decoder;
    wxMemoryInputStream stream(bytes, length);
    if (decoder.LoadGIF(stream) != wxGIF_OK || decoder.GetFrameCount() != layout.frames.size() ||
        decoder.GetAnimationSize() != wxSize(layout.width, layout.height))
        return FitStatus::Damaged;
    std::string gif;
    const FitStatus status = FitGifAnimation(decoder, width, height, gif);
    return status == FitStatus::Ok ? WriteResult(destination, gif) : status;
}

FitStatus FitJpegData(size_t length, const unsigned char* bytes, const std::string& destination, int width,
                      int height, int quality) {
    if (!IsFitSize(width, height))
        return FitStatus::BadSize;
    if (const FitStatus checked = CheckSource(length, bytes); checked != FitStatus::Ok)
        return checked;
    GdImage source(gdImageCreateFromJpegPtr(static_cast<int>(length), GdData(bytes)));
    if (!source)
        return FitStatus::Damaged;
    if (gdImageSX(source.get()) == width && gdImageSY(source.get()) == height)
        return WriteUnchanged(destination, length, bytes);
    // A JPEG has no palette or transparent colour to keep, so the interpolation goes straight into
    // a true-colour target.
    GdImage target(gdImageCreateTrueColor(width, height));
    if (!target)
        return FitStatus::BadSize;
    gdImageCopyResampled(target.get(), source.get(), 0, 0, 0, 0, width, height, gdImageSX(source.get()),
                         gdImageSY(source.get()));
    int size = 0;
    void* data = gdImageJpegPtr(target.get(), &size, quality);
    return WriteResult(destination, TakeGdBytes(data, size));
}

FitStatus FitGifFile(const std::string& source, const std::string& destination, int width, int height,
                     bool resample, bool keepPalette) {
    // The whole source is in memory before anything is written, so source and destination may name
    // the same file.
    std::string bytes;
    if (!ReadPictureFile(source, bytes).Ok())
        return FitStatus::Unreadable;
    return FitGifData(bytes.size(), Bytes(bytes), destination, width, height, resample, keepPalette);
}

FitStatus FitJpegFile(const std::string& source, const std::string& destination, int width, int height,
                      int quality) {
    std::string bytes;
    if (!ReadPictureFile(source, bytes).Ok())
        return FitStatus::Unreadable;
    return FitJpegData(bytes.size(), Bytes(bytes), destination, width, height, quality);
}

FitStatus FitPictureFile(const std::string& source, const std::string& destination, int width, int height,
                         int quality) {
    // The name alone chooses the path, not the contents: picture.JPG is accepted and picture.jpeg
    // is not.
    const std::string extension = LowerExtension(source);
    if (extension == "gif")
        return FitGifFile(source, destination, width, height, true, true);
    if (extension == "jpg")
        return FitJpegFile(source, destination, width, height, quality);
    return FitStatus::NotAPicture;
}

// Goes by the kind the caller passes rather than by a file name, and folds the reason for a
// failure into false.
bool FitPicture(PictureKind kind, const std::string& bytes, const std::string& destination, int width, int height,
                int quality) {
    switch (kind) {
    case PictureKind::Gif:
        return FitGifData(bytes.size(), Bytes(bytes), destination, width, height, true, true) == FitStatus::Ok;
    case PictureKind::Jpeg:
        return FitJpegData(bytes.size(), Bytes(bytes), destination, width, height, quality) == FitStatus::Ok;
    case PictureKind::Unknown:
        break;
    }
    return false;
}

// Returns string literals, which the caller must not free.
const char* FitStatusText(FitStatus status) {
    switch (status) {
    case FitStatus::Ok: return "The picture was fitted.";
    case FitStatus::BadSize: return "The requested size is not a picture size.";
    case FitStatus::NotAPicture: return "Only GIF and JPG pictures can be fitted.";
    case FitStatus::Unreadable: return "The picture file cannot be read.";
    case FitStatus::Damaged: return "The picture is damaged or truncated.";
    case FitStatus::TooLarge: return "The picture claims more pixels or frames than a skin's picture may have.";
    case FitStatus::OddFrames: return "A frame of the animation lies outside the animation.";
    case FitStatus::WriteFailed: return "The fitted picture cannot be written.";
    }
    return "";
}
