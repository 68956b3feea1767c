#pragma once
#include "dat_archive.h"

#include <cstddef>
#include <string>

// Scaling skin pictures to the size the phone expects for their element.
// The frames of animated GIFs are read with wx's GIF decoder, which needs
// wx's window library; that is why fitting lives in this layer and the
// import, which knows no window, is handed FitPicture as its fitter.
//
// Every fit either writes the whole destination or leaves it as it was: the
// result goes to a file beside it that then replaces it. A picture that
// already has the requested size is written back byte for byte.

enum class FitStatus {
    Ok,
    BadSize,      // a requested side below 1 or above kMaxFitSide
    NotAPicture,  // FitPictureFile: the extension is neither gif nor jpg
    Unreadable,   // the source cannot be read, is no regular file or is larger than kMaxDatArchiveBytes
    Damaged,      // the data does not decode as its kind (also a truncated GIF)
    TooLarge,     // the header claims more pixels or frames than CheckPictureBounds allows
    OddFrames,    // an animation frame lies outside the animation's screen
    WriteFailed,  // the destination cannot be written
};

// The phones' pictures are a few hundred pixels a side; a larger request
// comes from a damaged picture header and would only exhaust memory.
constexpr int kMaxFitSide = 4096;

// Transparent pixels travel through the conversions as this colour, and a
// written GIF's transparent colour is this one.
constexpr int kKeyRed = 252;
constexpr int kKeyGreen = 2;
constexpr int kKeyBlue = 252;

// resample: a picture without a transparent colour is scaled with
// interpolation (else by nearest pixel); keepPalette: its palette is kept
// ahead of the colours the interpolation adds.
FitStatus FitGifData(size_t length, const unsigned char* bytes, const std::string& destination, int width,
                     int height, bool resample, bool keepPalette);
// quality: 0 to 100, as libgd's JPEG writer takes it.
FitStatus FitJpegData(size_t length, const unsigned char* bytes, const std::string& destination, int width,
                      int height, int quality);
FitStatus FitGifFile(const std::string& source, const std::string& destination, int width, int height,
                     bool resample, bool keepPalette);
FitStatus FitJpegFile(const std::string& source, const std::string& destination, int width, int height,
                      int quality);
// By the source's extension in any letter case: "gif" with resampling and
// the palette kept, "jpg" at quality; any other extension writes nothing.
FitStatus FitPictureFile(const std::string& source, const std::string& destination, int width, int height,
                         int quality);

// The import's fitter (PictureFitter): a GIF resampled with its palette
// kept, a JPEG at quality.
bool FitPicture(PictureKind kind, const std::string& bytes, const std::string& destination, int width, int height,
                int quality);

// Why a fit failed, as a sentence for the user.
const char* FitStatusText(FitStatus status);
