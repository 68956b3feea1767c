#include "whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Reads to the end, at most maxBytes; the file's size as first seen is read
// in one call, and one byte more shows whether it grew.
BoundedRead ReadUpTo(int descriptor, size_t size, size_t maxBytes, std::string& bytes) {
    bytes.resize(size + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes)
                return BoundedRead::TooLarge;
            bytes.resize(std::min(2 * got, maxBytes + 1));
        }
        const ssize_t count = ::read(descriptor, &bytes[got], bytes.size() - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return BoundedRead::Failed;
        if (count == 0)
            break;
        got += static_cast<size_t>(count);
    }
    bytes.resize(got);
    return BoundedRead::Ok;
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
    // Opened without waiting, so a pipe with no writer cannot hold the
    // reader up; it is refused with devices as no file.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return BoundedRead::Failed;
    struct stat info;
    BoundedRead result = BoundedRead::Ok;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = BoundedRead::Failed;
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        result = BoundedRead::TooLarge;
    } else {
        result = ReadUpTo(descriptor, static_cast<size_t>(info.st_size), maxBytes, bytes);
    }
    ::close(descriptor);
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
