#include "whole_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Writes all bytes to a file opened for it and closes it; a file that could
// not be written whole is removed.
bool WriteAndClose(std::FILE* file, const std::string& path, std::string_view bytes) {
    std::setvbuf(file, nullptr, _IONBF, 0);  // one write of the whole picture
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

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

BoundedRead ReadFileUpTo(const std::string& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return BoundedRead::Failed;
    struct stat info;
    BoundedRead result = BoundedRead::Ok;
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0 && static_cast<uint64_t>(info.st_size) > maxBytes) {
        result = BoundedRead::TooLarge;
    } else {
        if (info.st_size > 0)
            bytes.reserve(static_cast<size_t>(info.st_size));
        char chunk[4096];
        for (size_t got; result == BoundedRead::Ok && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            if (got > maxBytes - bytes.size())
                result = BoundedRead::TooLarge;
            else
                bytes.append(chunk, got);
        }
        if (result == BoundedRead::Ok && std::ferror(file))
            result = BoundedRead::Failed;
    }
    std::fclose(file);
    if (result != BoundedRead::Ok)
        bytes.clear();
    return result;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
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
