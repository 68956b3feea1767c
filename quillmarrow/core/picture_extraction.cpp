/*
 * Gets GIF and JPEG pictures out of a skin's archives and into the working folder. ExtractPicture
 * checks the fields of a picture line, reads the bytes, detects the kind and then either hands
 * them to the fitter or writes them unchanged. The outcome is kept in pictureType, whose entry for
 * an element names the extension of its current file and is consulted again at the next extraction
 * to find the size to fit to. ReadPictureSize and WriteFileReplacing stand alone and can be called
 * without an archive.
 */
#include "picture_extraction.h"

#include "crc32.h"
#include "file_name_lookup.h"

#include <gd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// An existing file without content gives true and empty bytes, so a caller that needs data has to
// test for that itself, as ReadPictureSize does.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Skins made on Windows may name their archives in any letter case.
std::string ArchiveIgnoringCase(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return path;
    // The slash stays with the folder: "skins/a/pics.dat" is looked up as "pics.dat" in
    // "skins/a/".
    const wxString folder(path.substr(0, slash + 1).c_str(), *wxConvFileName);
    const wxString name(path.substr(slash + 1).c_str(), *wxConvFileName);
    return std::string(FindFileIgnoringCase(folder, name).fn_str());
}

}  // namespace

// width and height are assigned only on success, so ExtractPicture can try several files in turn
// with the same two variables.
bool ReadPictureSize(const std::string& path, int& width, int& height) {
    std::string bytes;
    // gd takes the length as an int, so larger files are refused before the cast.
    if (!ReadWholeFile(path, bytes) || bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        return false;
    const int size = static_cast<int>(bytes.size());
    void* data = &bytes[0];
    gdImagePtr image = nullptr;
    switch (DetectPictureKind(bytes)) {
    case PictureKind::Gif: image = gdImageCreateFromGifPtr(size, data); break;
    case PictureKind::Jpeg: image = gdImageCreateFromJpegPtr(size, data); break;
    case PictureKind::Unknown: break;
    }
    if (!image)
        return false;
    width = gdImageSX(image);
    height = gdImageSY(image);
    gdImageDestroy(image);
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes) {
    // The old file goes first: truncating or renaming over an existing file
    // makes ext4 flush the new data at once, which would slow a load of
    // hundreds of pictures many times over.
    std::remove(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose writes out what is still buffered and can fail although fwrite succeeded. It stands
    // first in the condition so that the file is closed after a short write too.
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

PictureExtractResult ExtractPicture(const std::string& skinFile, const std::string& workingFolder,
                                    const SkiFields& fields, bool takeChecksum, const PictureFitter* fitter,
                                    int quality, std::array<std::string, kElementIdCount>& pictureType) {
    PictureExtractResult result;
    const std::string& idText = fields[1];
    // Tested before the id is parsed, so a line with offset -1 counts as not in the archive even
    // when its id is bad.
    if (fields[2] == "-1") {
        result.status = PictureExtractStatus::NotInArchive;
        return result;
    }
    int id = 0;
    std::string archive;
    std::string bytes;
    // The order matters: id and archive are filled by the first two calls, and id later indexes
    // pictureType without another check.
    if (!ParseElementId(idText, id) || !DatArchivePath(skinFile, fields[4], archive) ||
        ReadDatPicture(ArchiveIgnoringCase(archive), fields[2], fields[3], bytes) != DatReadStatus::Ok) {
        result.status = PictureExtractStatus::ArchiveError;
        return result;
    }
    const PictureKind kind = DetectPictureKind(bytes);
    if (kind == PictureKind::Unknown) {
        result.status = PictureExtractStatus::NotAPicture;
        return result;
    }

    const std::string extension = PictureExtension(kind);
    const std::string otherExtension = PictureExtension(kind == PictureKind::Gif ? PictureKind::Jpeg : PictureKind::Gif);
    const std::string destination = workingFolder + idText + extension;
    const std::string other = workingFolder + idText + otherExtension;

    // The size to fit to is the current picture's, under the extension it
    // was last stored with first.
    int width = 0;
    int height = 0;
    const std::string& current = pictureType[static_cast<size_t>(id)];
    // Both a null pointer and an empty std::function mean no fitting. Without a readable current
    // picture the bytes are written in their own size.
    const bool fit = fitter && *fitter &&
                     ((!current.empty() && ReadPictureSize(workingFolder + idText + current, width, height)) ||
                      ReadPictureSize(destination, width, height) || ReadPictureSize(other, width, height));
    if (fit) {
        if (!(*fitter)(kind, bytes, destination, width, height, quality)) {
            result.status = PictureExtractStatus::FitFailed;
            return result;
        }
    } else if (!WriteFileReplacing(destination, bytes)) {
        result.status = PictureExtractStatus::WriteFailed;
        return result;
    }
    // Removed only once the new file is in place, so a failed fit or write returns with this file
    // and the recorded extension untouched.
    std::remove(other.c_str());
    pictureType[static_cast<size_t>(id)] = extension;
    // The sum covers the bytes as they came from the archive, also when the fitter stored
    // something different.
    if (takeChecksum)
        result.checksum = Crc32Update(0, bytes.data(), bytes.size());
    return result;
}
