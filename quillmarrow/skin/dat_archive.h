#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

// A .dat archive holds the pictures of a skin's picture lines back to back;
// each line gives its picture's offset, length and archive number. Only the
// ranges the lines give are ever read.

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
};

// The archives one load reads from, each opened once: a skin's hundreds of
// pictures mostly lie in one archive.
class DatArchiveSet {
public:
    DatArchiveSet() = default;
    DatArchiveSet(const DatArchiveSet&) = delete;
    DatArchiveSet& operator=(const DatArchiveSet&) = delete;
    ~DatArchiveSet();

    // Reads length bytes at offset from the archive at path, whose name
    // may differ in letter case. Offset and length must be plain decimal
    // (offset may be "-1"); a missing archive has size 0.
    DatReadStatus Read(const std::string& path, const std::string& offset, const std::string& length,
                       std::string& bytes);

private:
    struct Archive {
        std::FILE* file;  // null for a missing archive
        int64_t size;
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
PictureKind DetectPictureKind(const std::string& bytes);
// ".gif" or ".jpg".
const char* PictureExtension(PictureKind kind);
