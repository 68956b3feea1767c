#include "dat_archive.h"

#include "file_name_lookup.h"
#include "ski_file.h"

#include <algorithm>
#include <cstdio>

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

// Skins made on Windows may name their archives in any letter case.
std::FILE* OpenIgnoringCase(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    const size_t slash = path.find_last_of('/');
    if (file || slash == std::string::npos)
        return file;
    const wxString found = FindFileIgnoringCase(FileSystemText(path.substr(0, slash + 1)), FileSystemText(path.substr(slash + 1)));
    return std::fopen(FileSystemPath(found).c_str(), "rb");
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
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.erase(dot);
    path = base + DatArchiveSuffix(archiveNumber) + ".dat";
    return true;
}

DatArchiveSet::~DatArchiveSet() {
    for (auto& entry : archives_)
        if (entry.second.file)
            std::fclose(entry.second.file);
}

const DatArchiveSet::Archive& DatArchiveSet::Open(const std::string& path) {
    const auto found = archives_.find(path);
    if (found != archives_.end())
        return found->second;
    Archive archive{OpenIgnoringCase(path), 0};
    // Pictures are read whole at scattered offsets: a stream buffer would
    // only add a copy and a second read per picture.
    if (archive.file)
        std::setvbuf(archive.file, nullptr, _IONBF, 0);
    if (archive.file && std::fseek(archive.file, 0, SEEK_END) == 0)
        archive.size = std::max<int64_t>(0, std::ftell(archive.file));
    return archives_.emplace(path, archive).first->second;
}

DatReadStatus DatArchiveSet::Read(const std::string& path, const std::string& offset, const std::string& length,
                                  std::string& bytes) {
    bytes.clear();
    int64_t start = 0;
    int64_t size = 0;
    if (!ParseOffset(offset, start))
        return DatReadStatus::OutOfRange;
    if (start == -1)
        return DatReadStatus::NotInArchive;
    if (!ParseOffset(length, size) || size < 0)
        return DatReadStatus::OutOfRange;

    const Archive& archive = Open(path);
    // Both values are below 10^18, so the comparison cannot overflow.
    if (start > archive.size || size > archive.size - start)
        return DatReadStatus::OutOfRange;
    if (size == 0)
        return DatReadStatus::Ok;
    bytes.resize(static_cast<size_t>(size));
    if (std::fseek(archive.file, static_cast<long>(start), SEEK_SET) != 0 ||
        std::fread(&bytes[0], 1, bytes.size(), archive.file) != bytes.size()) {
        bytes.clear();
        return DatReadStatus::OutOfRange;
    }
    return DatReadStatus::Ok;
}

DatReadStatus ReadDatPicture(const std::string& path, const std::string& offset,
                             const std::string& length, std::string& bytes) {
    return DatArchiveSet().Read(path, offset, length, bytes);
}

PictureKind DetectPictureKind(const std::string& bytes) {
    if (bytes.compare(0, 3, "GIF") == 0)
        return PictureKind::Gif;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8)
        return PictureKind::Jpeg;
    return PictureKind::Unknown;
}

const char* PictureExtension(PictureKind kind) {
    return kind == PictureKind::Gif ? ".gif" : ".jpg";
}
