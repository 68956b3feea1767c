/*
 * Brings element pictures from a skin's archives into the working folder, one file per element id.
 * ExtractPicture reads and judges the bytes, then either stores them at once or hands them to
 * HeldPictures, whose StoreAll writes them later; both ways end in StorePicture. They share the
 * caller's pictureType array, indexed by id, which records the extension each element's file has.
 * HeldPictures needs Reset before the first Hold, because StoreAll writes to the folder given
 * there.
 */
#include "picture_extraction.h"

#include "crc32.h"
#include "picture_check.h"

#include <gd.h>

#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

// Any kind but Gif, Unknown included, has Gif as its other.
PictureKind OtherKind(PictureKind kind) {
    return kind == PictureKind::Gif ? PictureKind::Jpeg : PictureKind::Gif;
}

// Stores a picture under its id and the extension of its kind, removing the
// file of the other extension once the new one is written. pictureType says
// which file of the id lies in the folder, so a load into an emptied folder
// asks the disk for no file that cannot be there.
bool StorePicture(const std::string& workingFolder, int id, PictureKind kind, std::string_view bytes,
                  const PictureFitter* fitter, int width, int height, int quality, std::string& pictureType) {
    const std::string base = workingFolder + PictureFileBase(id);
    const std::string extension = PictureExtension(kind);
    const std::string other = PictureExtension(OtherKind(kind));
    // A failure returns before the old file is removed or pictureType changed, so the record still
    // fits the folder. When a GIF replaces "7.jpg", "7.gif" is written first, then "7.jpg" is
    // removed and the record becomes ".gif".
    if (fitter ? !(*fitter)(kind, std::string(bytes), base + extension, width, height, quality)
               : !WriteFileReplacing(base + extension, bytes))
        return false;
    if (pictureType == other)
        std::remove((base + other).c_str());
    pictureType = extension;
    return true;
}

// A damaged picture, or one of another kind, is kept as the archive holds it,
// so a save loses nothing, and reported.
PictureExtractStatus StoredStatus(std::string_view bytes) {
    // The kind is tested first because IsWholePicture is also false for an unknown kind, which
    // would then be reported as Damaged.
    if (DetectPictureKind(bytes) == PictureKind::Unknown)
        return PictureExtractStatus::NotAPicture;
    return IsWholePicture(bytes) ? PictureExtractStatus::Ok : PictureExtractStatus::Damaged;
}

}  // namespace

std::string PictureFileBase(int id) {
    return std::to_string(id);
}

WholeFileRead ReadPictureFile(const std::string& path, std::string& bytes) {
    return ReadWholeFile(path, kMaxDatArchiveBytes, bytes);
}

bool PictureSize(std::string_view bytes, int& width, int& height) {
    // The bounds are checked before decoding, since a header of a few bytes can make gd allocate a
    // huge image. A PNG or BMP may pass here, but gets no decoder below and so gives false.
    if (bytes.empty() || CheckPictureBounds(bytes) != PictureBounds::Within)
        return false;
    const int size = static_cast<int>(bytes.size());
    // The decoders only read what they are given.
    void* data = const_cast<char*>(bytes.data());
    gdImagePtr image = nullptr;
    switch (DetectPictureKind(bytes)) {
    case PictureKind::Gif: image = gdImageCreateFromGifPtr(size, data); break;
    case PictureKind::Jpeg: image = gdImageCreateFromJpegPtr(size, data); break;
    case PictureKind::Unknown: break;
    }
    if (!image)
        return false;
    // The outputs are set only on success, so a caller can try several files with the same two
    // variables.
    width = gdImageSX(image);
    height = gdImageSY(image);
    gdImageDestroy(image);
    return true;
}

bool ReadPictureSize(const std::string& path, int& width, int& height) {
    std::string bytes;
    return ReadPictureFile(path, bytes).Ok() && PictureSize(bytes, width, height);
}

void HeldPictures::Reset(const std::string& workingFolder) {
    workingFolder_ = workingFolder;
    pictures_.clear();
}

// The id is not checked here: it must lie from 0 to kElementIdCount - 1, as StoreAll indexes
// pictureType with it.
void HeldPictures::Hold(int id, PictureKind kind, DatSlice bytes) {
    pictures_[id] = Picture{kind, std::move(bytes)};
}

void HeldPictures::Release(const std::string& workingFolder, int id) {
    // The same id in another folder is a different picture, so a release for that folder must not
    // drop this one.
    if (IsFor(workingFolder))
        pictures_.erase(id);
}

// The map is ordered by id, which puts the failed ids in increasing order. Without a fitter the
// zero size and quality go unused. Pictures that failed are forgotten too, so a second call does
// not retry them.
std::vector<std::string> HeldPictures::StoreAll(std::array<std::string, kElementIdCount>& pictureType) {
    std::vector<std::string> failed;
    for (const auto& [id, picture] : pictures_)
        if (!StorePicture(workingFolder_, id, picture.kind, picture.bytes.Bytes(), nullptr, 0, 0, 0,
                          pictureType[static_cast<size_t>(id)]))
            failed.push_back(PictureFileBase(id));
    pictures_.clear();
    return failed;
}

PictureExtractResult ExtractPicture(const std::string& skinFile, const std::string& workingFolder,
                                    const SkiFields& fields, bool takeChecksum, const PictureFitter* fitter,
                                    int quality, std::array<std::string, kElementIdCount>& pictureType,
                                    DatArchiveSet& archives, HeldPictures* held) {
    PictureExtractResult result;
    const std::string& idText = fields[1];
    // Tested before the id and archive number are parsed, so a line without a picture is not
    // reported as an archive error.
    if (fields[2] == "-1") {
        result.status = PictureExtractStatus::NotInArchive;
        return result;
    }
    int id = 0;
    std::string archive;
    DatSlice slice;
    // The steps run left to right and stop at the first failure: a bad id or archive number counts
    // as OutOfRange without any archive being read, and ends as ArchiveError below.
    const DatReadStatus read = ParseElementId(idText, id) && DatArchivePath(skinFile, fields[4], archive)
                                   ? archives.Read(archive, fields[2], fields[3], slice)
                                   : DatReadStatus::OutOfRange;
    if (read == DatReadStatus::Unreadable) {
        result.status = PictureExtractStatus::ArchiveUnreadable;
        result.archive = archive;
        result.archiveProblem = archives.Problem(archive);
        return result;
    }
    if (read != DatReadStatus::Ok) {
        result.status = PictureExtractStatus::ArchiveError;
        return result;
    }
    const std::string_view bytes = slice.Bytes();
    const PictureKind kind = StoredPictureKind(bytes);
    // Taken over the archive's bytes, so fitting the picture does not change it.
    if (takeChecksum)
        result.checksum = Crc32Update(0, bytes.data(), bytes.size());
    // The status is worked out before slice is moved into held, because bytes comes from slice and
    // must not be used after that.
    const PictureExtractStatus stored = StoredStatus(bytes);
    // A held picture is not fitted, and its pictureType entry stays as it is until StoreAll.
    if (held) {
        held->Hold(id, kind, std::move(slice));
        result.status = stored;
        return result;
    }

    // The size to fit to is the current picture's, under the extension it
    // was last stored with first.
    int width = 0;
    int height = 0;
    const std::string& current = pictureType[static_cast<size_t>(id)];
    const std::string base = workingFolder + PictureFileBase(id);
    // Both a null pointer and an empty function mean no fitting. The tries stop at the first file
    // that gives a size; if none does, the picture is stored unfitted.
    const bool fit = fitter && *fitter &&
                     ((!current.empty() && ReadPictureSize(base + current, width, height)) ||
                      ReadPictureSize(base + PictureExtension(kind), width, height) ||
                      ReadPictureSize(base + PictureExtension(OtherKind(kind)), width, height));
    if (!StorePicture(workingFolder, id, kind, bytes, fit ? fitter : nullptr, width, height, quality,
                      pictureType[static_cast<size_t>(id)])) {
        result.status = fit ? PictureExtractStatus::FitFailed : PictureExtractStatus::WriteFailed;
        // A picture that did not reach the folder must not leave its checksum in the result.
        result.checksum = 0;
        return result;
    }
    result.status = stored;
    return result;
}
