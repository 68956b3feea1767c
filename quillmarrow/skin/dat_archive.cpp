/*
 * Works out which archive a picture line refers to, reads it into memory once per DatArchiveSet
 * and hands out range-checked slices of it. Read parses the offset and length texts before it
 * opens anything, so bad numbers or an offset of -1 cost no file access. Open stores failed reads
 * in the map as well, so a missing archive is not searched for again and Problem can explain a
 * failure from the same entry. The last functions tell picture formats apart by their first bytes.
 */
#include "dat_archive.h"

#include "file_name_lookup.h"
#include "ski_file.h"
#include "whole_file.h"

#include <utility>

namespace {

// Offsets and lengths are plain decimal of at most 18 digits: larger than
// any archive, and far from overflowing when added.
bool ParseOffset(const std::string& text, int64_t& value) {
    if (text == "-1") {
        value = -1;
        return true;
    }
    if (!IsPlainDecimal(text) || text.size() > 18)
        return false;
    value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return true;
}

// The archive's bytes and how they were read; none for an archive that is
// missing, cannot be read, is no regular file or is larger than
// kMaxDatArchiveBytes. Skins made on Windows may name their archives in any
// letter case.
WholeFileRead ReadIgnoringCase(const std::string& path, std::string& bytes) {
    const WholeFileRead read = ReadWholeFile(path, kMaxDatArchiveBytes, bytes);
    const size_t slash = path.find_last_of('/');
    // Only a missing file leads to the search by letter case. An archive that exists but is too
    // large or unreadable keeps its own status, so the caller can report it.
    if (read.status != WholeFileStatus::Missing || slash == std::string::npos)
        return read;
    const wxString found = FindFileIgnoringCase(FileSystemText(path.substr(0, slash + 1)), FileSystemText(path.substr(slash + 1)));
    return ReadWholeFile(FileSystemPath(found), kMaxDatArchiveBytes, bytes);
}

}  // namespace

std::string DatArchiveSuffix(const std::string& archiveNumber) {
    return archiveNumber == "0" ? std::string() : archiveNumber;
}

bool DatArchivePath(const std::string& skinFile, const std::string& archiveNumber, std::string& path) {
    if (!archiveNumber.empty() && !IsPlainDecimal(archiveNumber))
        return false;
    std::string base = skinFile;
    const size_t slash = base.find_last_of('/');
    const size_t dot = base.find_last_of('.');
    // The dot must come after the last slash, or a path like "/skins.v2/Blue" would lose part of
    // its folder. "/s/Blue.ski" becomes "/s/Blue2.dat" for number "2" and "/s/Blue.dat" for "0".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.erase(dot);
    path = base + DatArchiveSuffix(archiveNumber) + ".dat";
    return true;
}

const DatArchiveSet::Archive& DatArchiveSet::Open(const std::string& path) {
    // The key is the path as the caller spells it, not the name found on disk. The returned
    // reference survives later calls, because std::map does not move its entries when others are
    // added.
    const auto found = archives_.find(path);
    if (found != archives_.end())
        return found->second;
    std::string bytes;
    Archive archive;
    archive.read = ReadIgnoringCase(path, bytes);
    archive.bytes = std::make_shared<const std::string>(std::move(bytes));
    return archives_.emplace(path, std::move(archive)).first->second;
}

std::string DatArchiveSet::Problem(const std::string& path) const {
    const auto found = archives_.find(path);
    // A path that was never read and a missing archive both give an empty text too.
    return found != archives_.end() && found->second.Unreadable() ? found->second.read.Why() : std::string();
}

DatReadStatus DatArchiveSet::Read(const std::string& path, const std::string& offset, const std::string& length,
                                  DatSlice& slice) {
    // Cleared first, so that each failing return below leaves the caller with an empty slice.
    slice = DatSlice();
    int64_t start = 0;
    int64_t size = 0;
    if (!ParseOffset(offset, start))
        return DatReadStatus::OutOfRange;
    if (start == -1)
        return DatReadStatus::NotInArchive;
    // ParseOffset accepts "-1" for a length as well; the test for a negative size is what refuses
    // it.
    if (!ParseOffset(length, size) || size < 0)
        return DatReadStatus::OutOfRange;

    const Archive& archive = Open(path);
    if (archive.Unreadable())
        return DatReadStatus::Unreadable;
    // A missing archive gets this far with size 0, so only offset 0 with length 0 succeeds on it.
    // In an archive of 100 bytes, offset 90 with length 20 fails because 20 exceeds the remaining
    // 10, while offset 100 with length 0 is accepted.
    const auto archiveSize = static_cast<int64_t>(archive.bytes->size());
    // Both values are below 10^18, so the comparison cannot overflow.
    if (start > archiveSize || size > archiveSize - start)
        return DatReadStatus::OutOfRange;
    slice = DatSlice(archive.bytes, static_cast<size_t>(start), static_cast<size_t>(size));
    return DatReadStatus::Ok;
}

DatReadStatus DatArchiveSet::Read(const std::string& path, const std::string& offset, const std::string& length,
                                  std::string& bytes) {
    DatSlice slice;
    const DatReadStatus status = Read(path, offset, length, slice);
    // On failure this empties the caller's bytes instead of keeping the old ones.
    bytes.assign(slice.Bytes());
    return status;
}

DatReadStatus ReadDatPicture(const std::string& path, const std::string& offset,
                             const std::string& length, std::string& bytes) {
    return DatArchiveSet().Read(path, offset, length, bytes);
}

PictureKind DetectPictureKind(std::string_view bytes) {
    // compare cuts the range to the view's length, so a picture shorter than three bytes simply
    // does not match. The JPEG test indexes bytes and therefore needs its size check first.
    if (bytes.compare(0, 3, "GIF") == 0)
        return PictureKind::Gif;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8)
        return PictureKind::Jpeg;
    return PictureKind::Unknown;
}

PictureKind StoredPictureKind(std::string_view bytes) {
    return DetectPictureKind(bytes) == PictureKind::Gif ? PictureKind::Gif : PictureKind::Jpeg;
}

const char* PictureExtension(PictureKind kind) {
    return kind == PictureKind::Gif ? ".gif" : ".jpg";
}
