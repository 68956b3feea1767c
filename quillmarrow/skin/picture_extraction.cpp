#include "picture_extraction.h"

#include "crc32.h"
#include "picture_check.h"

#include <gd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <utility>

namespace {

// Writes all bytes to a file opened for it and closes it; a file that could
// not be written whole is removed.
bool WriteAndClose(std::FILE* file, const std::string& path, const std::string& bytes) {
    std::setvbuf(file, nullptr, _IONBF, 0);  // one write of the whole picture
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

PictureKind OtherKind(PictureKind kind) {
    return kind == PictureKind::Gif ? PictureKind::Jpeg : PictureKind::Gif;
}

// Stores a picture under its id and the extension of its kind, removing the
// file of the other extension once the new one is written. pictureType says
// which file of the id lies in the folder, so a load into an emptied folder
// asks the disk for no file that cannot be there.
bool StorePicture(const std::string& workingFolder, int id, PictureKind kind, const std::string& bytes,
                  const PictureFitter* fitter, int width, int height, int quality, std::string& pictureType) {
    const std::string base = workingFolder + PictureFileBase(id);
    const std::string extension = PictureExtension(kind);
    const std::string other = PictureExtension(OtherKind(kind));
    if (fitter ? !(*fitter)(kind, bytes, base + extension, width, height, quality)
               : !WriteFileReplacing(base + extension, bytes))
        return false;
    if (pictureType == other)
        std::remove((base + other).c_str());
    pictureType = extension;
    return true;
}

}  // namespace

std::string PictureFileBase(int id) {
    return std::to_string(id);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // One read of the whole file straight into bytes; a file that grows
    // meanwhile is read on in chunks.
    std::setvbuf(file, nullptr, _IONBF, 0);
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0)
        bytes.resize(static_cast<size_t>(info.st_size));
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool ReadPictureSize(const std::string& path, int& width, int& height) {
    std::string bytes;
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
    // A load writes hundreds of pictures into an emptied folder: a file that
    // is not there yet is created in place, as nothing can be lost by it.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file)
        return WriteAndClose(file, path, bytes);
    if (errno != EEXIST)
        return false;
    // An existing file is replaced only once the new bytes are written whole
    // beside it, so a full disk leaves the old picture.
    const std::string temporary = path + ".part";
    file = std::fopen(temporary.c_str(), "wb");
    if (!file || !WriteAndClose(file, temporary, bytes))
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void HeldPictures::Reset(const std::string& workingFolder) {
    workingFolder_ = workingFolder;
    pictures_.clear();
}

void HeldPictures::Hold(int id, PictureKind kind, std::string bytes) {
    pictures_[id] = Picture{kind, std::move(bytes)};
}

void HeldPictures::Release(const std::string& workingFolder, int id) {
    if (IsFor(workingFolder))
        pictures_.erase(id);
}

std::vector<std::string> HeldPictures::StoreAll(std::array<std::string, kElementIdCount>& pictureType) {
    std::vector<std::string> failed;
    for (const auto& [id, picture] : pictures_)
        if (!StorePicture(workingFolder_, id, picture.kind, picture.bytes, nullptr, 0, 0, 0,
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
    if (fields[2] == "-1") {
        result.status = PictureExtractStatus::NotInArchive;
        return result;
    }
    int id = 0;
    std::string archive;
    std::string bytes;
    if (!ParseElementId(idText, id) || !DatArchivePath(skinFile, fields[4], archive) ||
        archives.Read(archive, fields[2], fields[3], bytes) != DatReadStatus::Ok) {
        result.status = PictureExtractStatus::ArchiveError;
        return result;
    }
    const PictureKind kind = DetectPictureKind(bytes);
    if (kind == PictureKind::Unknown) {
        result.status = PictureExtractStatus::NotAPicture;
        return result;
    }
    if (takeChecksum)
        result.checksum = Crc32Update(0, bytes.data(), bytes.size());
    // A damaged picture is kept as the archive holds it, so a save loses
    // nothing, and reported.
    const PictureExtractStatus stored = IsWholePicture(bytes) ? PictureExtractStatus::Ok : PictureExtractStatus::Damaged;
    if (held) {
        held->Hold(id, kind, std::move(bytes));
        result.status = stored;
        return result;
    }

    // The size to fit to is the current picture's, under the extension it
    // was last stored with first.
    int width = 0;
    int height = 0;
    const std::string& current = pictureType[static_cast<size_t>(id)];
    const std::string base = workingFolder + PictureFileBase(id);
    const bool fit = fitter && *fitter &&
                     ((!current.empty() && ReadPictureSize(base + current, width, height)) ||
                      ReadPictureSize(base + PictureExtension(kind), width, height) ||
                      ReadPictureSize(base + PictureExtension(OtherKind(kind)), width, height));
    if (!StorePicture(workingFolder, id, kind, bytes, fit ? fitter : nullptr, width, height, quality,
                      pictureType[static_cast<size_t>(id)])) {
        result.status = fit ? PictureExtractStatus::FitFailed : PictureExtractStatus::WriteFailed;
        result.checksum = 0;
        return result;
    }
    result.status = stored;
    return result;
}
