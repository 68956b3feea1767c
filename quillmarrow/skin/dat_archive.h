#pragma once
#include "whole_file.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// A .dat archive holds the pictures of a skin's picture lines back to back;
// each line gives its picture's offset, length and archive number. An
// archive is read whole, once per load, and its pictures are slices of it.

// A skin's archives hold a few hundred kilobytes of pictures, a few
// megabytes at most (a package may carry no entry larger); a larger one is
// read as missing, so no file can take the editor's memory.
constexpr size_t kMaxDatArchiveBytes = size_t{64} << 20;

// The part of the archive's file name after the skin name: nothing for
// archive number "0" or an empty field, else the number as the line writes it.
std::string DatArchiveSuffix(const std::string& archiveNumber);

// The archive beside skinFile (a .ski path) for an archive number; false
// when the number is not plain decimal, so a line cannot name a file
// elsewhere.
bool DatArchivePath(const std::string& skinFile, const std::string& archiveNumber, std::string& path);

enum class DatReadStatus {
    Ok,
    NotInArchive,  // offset -1: the archive holds no picture for the line
    OutOfRange,    // bad numbers, a range outside the archive or no archive
    Unreadable,    // the archive is no regular file, too large or unreadable
};

// A picture's bytes inside an archive read into memory. The slice shares
// the archive's bytes, so it stays valid after the set that read it is gone.
class DatSlice {
public:
    DatSlice() = default;
    DatSlice(std::shared_ptr<const std::string> archive, size_t offset, size_t length)
        : archive_(std::move(archive)), bytes_(std::string_view(*archive_).substr(offset, length)) {}
    std::string_view Bytes() const { return bytes_; }

private:
    std::shared_ptr<const std::string> archive_;
    std::string_view bytes_;
};

// The archives one load reads from, each read once: a skin's hundreds of
// pictures mostly lie in one archive.
class DatArchiveSet {
public:
    DatArchiveSet() = default;
    DatArchiveSet(const DatArchiveSet&) = delete;
    DatArchiveSet& operator=(const DatArchiveSet&) = delete;

    // The length bytes at offset in the archive at path, whose name may
    // differ in letter case. Offset and length must be plain decimal (offset
    // may be "-1"); a missing archive has size 0. On failure the slice is
    // empty.
    DatReadStatus Read(const std::string& path, const std::string& offset, const std::string& length,
                       DatSlice& slice);
    // The same, copied out.
    DatReadStatus Read(const std::string& path, const std::string& offset, const std::string& length,
                       std::string& bytes);

    // Why the archive at path, read before, is Unreadable; empty when it
    // is not.
    std::string Problem(const std::string& path) const;

private:
    struct Archive {
        std::shared_ptr<const std::string> bytes;
        WholeFileRead read;
        bool Unreadable() const { return !read.Ok() && read.status != WholeFileStatus::Missing; }
    };
    const Archive& Open(const std::string& path);

    std::map<std::string, Archive> archives_;
};

// One read from an archive opened for it alone.
DatReadStatus ReadDatPicture(const std::string& path, const std::string& offset,
                             const std::string& length, std::string& bytes);

enum class PictureKind { Gif, Jpeg, Unknown };

// GIF when the picture starts with "GIF", JPEG when it starts with a JPEG
// start-of-image marker.
PictureKind DetectPictureKind(std::string_view bytes);
// How a skin stores a picture: as GIF when it starts with "GIF", else as
// JPEG, whatever it holds.
PictureKind StoredPictureKind(std::string_view bytes);
// ".gif" or ".jpg".
const char* PictureExtension(PictureKind kind);
