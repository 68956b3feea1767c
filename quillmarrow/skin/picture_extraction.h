#pragma once
#include "dat_archive.h"
#include "ski_file.h"
#include "whole_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

enum class PictureExtractStatus {
    Ok,
    NotInArchive,   // offset -1
    ArchiveError,   // bad id, archive number, offset or length; missing archive
    ArchiveUnreadable,  // the archive is no regular file, too large or unreadable
    NotAPicture,    // neither GIF nor JPEG; stored (or held) as a JPEG all the same
    Damaged,        // cut short; stored (or held) as it is all the same
    WriteFailed,
    FitFailed,
};

// Whether the picture reached the working folder (or was held for it).
inline bool IsStoredPicture(PictureExtractStatus status) {
    return status == PictureExtractStatus::Ok || status == PictureExtractStatus::NotAPicture ||
           status == PictureExtractStatus::Damaged;
}

struct PictureExtractResult {
    PictureExtractStatus status = PictureExtractStatus::Ok;
    // Of the picture's bytes when a checksum was asked for, else 0.
    uint32_t checksum = 0;
    // ArchiveUnreadable: the archive and why it cannot be read.
    std::string archive;
    std::string archiveProblem;
};

// Writes bytes fitted to width x height to destination (a JPEG at the given
// quality, 0 to 100); false, leaving the destination as it was, when the
// picture cannot be fitted.
using PictureFitter = std::function<bool(PictureKind kind, const std::string& bytes,
                                         const std::string& destination, int width, int height, int quality)>;

// The pictures an open reads, kept back until its merge has decided which
// one each element shows: the stock skin's from the template load, replaced
// by the opened skin's own. Each picture is then written once. Pictures are
// held by element id, so two texts naming one element ("7" and "007") hold
// one picture, stored as ExtractPicture stores it.
class HeldPictures {
public:
    // Forgets every held picture; later ones belong to workingFolder.
    void Reset(const std::string& workingFolder);
    bool IsFor(const std::string& workingFolder) const { return workingFolder == workingFolder_; }
    // Replaces any picture held for the element.
    void Hold(int id, PictureKind kind, DatSlice bytes);
    // The element's picture in workingFolder was replaced: its held one is dropped.
    void Release(const std::string& workingFolder, int id);
    // Stores every held picture, one after the other, and forgets them all;
    // the ids whose picture could not be written, in increasing order.
    std::vector<std::string> StoreAll(std::array<std::string, kElementIdCount>& pictureType);

private:
    struct Picture {
        PictureKind kind;
        DatSlice bytes;
    };
    std::string workingFolder_;
    std::map<int, Picture> pictures_;
};

// The name, without extension, of an element's picture in the working
// folder: its id in plain decimal, however the line wrote it.
std::string PictureFileBase(int id);

// Copies the picture of a picture line (fields id, offset, length, archive
// number) out of the archive beside skinFile, read through archives, into
// workingFolder (ending in '/') as PictureFileBase + ".gif" or ".jpg" (by
// StoredPictureKind, so the bytes go back unchanged on saving), removing the file
// of the other extension when pictureType says it is there, and recording the
// extension in pictureType. With a fitter, the picture is fitted to the size
// of the element's current picture when there is one. With held, a picture
// that reads well is handed to it instead of being stored. On any failure
// the working folder stays as it was.
PictureExtractResult ExtractPicture(const std::string& skinFile, const std::string& workingFolder,
                                    const SkiFields& fields, bool takeChecksum, const PictureFitter* fitter,
                                    int quality, std::array<std::string, kElementIdCount>& pictureType,
                                    DatArchiveSet& archives, HeldPictures* held = nullptr);

// Reads a picture file whole: a regular file of at most kMaxDatArchiveBytes,
// as no archive holds a larger picture.
WholeFileRead ReadPictureFile(const std::string& path, std::string& bytes);

// Width and height of a GIF or JPEG; false when it cannot be decoded or its
// header claims more than CheckPictureBounds allows.
bool PictureSize(std::string_view bytes, int& width, int& height);
// The same of a picture file; false too when it cannot be read.
bool ReadPictureSize(const std::string& path, int& width, int& height);
