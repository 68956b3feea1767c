#pragma once
#include "dat_archive.h"
#include "ski_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

enum class PictureExtractStatus {
    Ok,
    NotInArchive,   // offset -1
    ArchiveError,   // bad id, archive number, offset or length; missing archive
    NotAPicture,    // neither GIF nor JPEG
    WriteFailed,
    FitFailed,
};

struct PictureExtractResult {
    PictureExtractStatus status = PictureExtractStatus::Ok;
    // Of the picture's bytes when a checksum was asked for, else 0.
    uint32_t checksum = 0;
};

// Writes bytes fitted to width x height to destination (a JPEG at the given
// quality, 0 to 100); false, leaving the destination as it was, when the
// picture cannot be fitted.
using PictureFitter = std::function<bool(PictureKind kind, const std::string& bytes,
                                         const std::string& destination, int width, int height, int quality)>;

// Copies the picture of a picture line (fields id, offset, length, archive
// number) out of the archive beside skinFile into workingFolder (ending in
// '/') as id + ".gif" or ".jpg", removing the file of the other extension and
// recording the extension in pictureType. With a fitter, the picture is
// fitted to the size of the element's current picture when there is one.
// On any failure the working folder stays as it was.
PictureExtractResult ExtractPicture(const std::string& skinFile, const std::string& workingFolder,
                                    const SkiFields& fields, bool takeChecksum, const PictureFitter* fitter,
                                    int quality, std::array<std::string, kElementIdCount>& pictureType);

// Width and height of a GIF or JPEG file; false when it cannot be read.
bool ReadPictureSize(const std::string& path, int& width, int& height);

// Writes bytes to path, replacing the file; a write that fails leaves no
// half file behind.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);
