#include "whole_file.h"

#include "crc32.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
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
WholeFileStatus ReadUpTo(int descriptor, size_t size, size_t maxBytes, std::string& bytes, int& error) {
    bytes.resize(size + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes)
                return WholeFileStatus::TooLarge;
            bytes.resize(std::min(2 * got, maxBytes + 1));
        }
        const ssize_t count = ::read(descriptor, &bytes[got], bytes.size() - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            return WholeFileStatus::Failed;
        }
        if (count == 0)
            break;
        got += static_cast<size_t>(count);
    }
    bytes.resize(got);
    return WholeFileStatus::Read;
}

// What the file at path or its open descriptor is: Read for a regular file
// within the bound, to be read on.
WholeFileStatus Classify(int statResult, const struct stat& info, size_t maxBytes, int& error) {
    if (statResult != 0) {
        error = errno;
        return error == ENOENT ? WholeFileStatus::Missing : WholeFileStatus::Failed;
    }
    if (!S_ISREG(info.st_mode))
        return WholeFileStatus::NotRegular;
    return static_cast<uint64_t>(info.st_size) > maxBytes ? WholeFileStatus::TooLarge : WholeFileStatus::Read;
}

std::string ByteCount(size_t count) {
    constexpr size_t kKiB = 1024;
    constexpr size_t kMiB = kKiB * kKiB;
    if (count >= kMiB && count % kMiB == 0)
        return std::to_string(count / kMiB) + " MiB";
    if (count >= kKiB && count % kKiB == 0)
        return std::to_string(count / kKiB) + " KiB";
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The descriptor of the regular file at path, of at most maxBytes; -1, with
// read saying why, for anything else. What is no regular file is refused
// unopened, as opening a device may do something itself; the check on the
// open descriptor holds against a pipe put in the file's place meanwhile,
// opened without waiting.
int OpenRegular(const std::string& path, size_t maxBytes, WholeFileRead& read, struct stat& info,
                bool followLink = true) {
    read.maxBytes = maxBytes;
    read.status = Classify(followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info), info, maxBytes,
                           read.error);
    if (read.status != WholeFileStatus::Read)
        return -1;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    read.status = Classify(descriptor < 0 ? -1 : ::fstat(descriptor, &info), info, maxBytes, read.error);
    if (read.status == WholeFileStatus::Read || descriptor < 0)
        return descriptor;
    ::close(descriptor);
    return -1;
}

}  // namespace

std::string WholeFileRead::Why() const {
    switch (status) {
    case WholeFileStatus::Read: return std::string();
    case WholeFileStatus::NotRegular: return "Not a regular file but a folder, a device, a pipe or a link to one";
    case WholeFileStatus::TooLarge: return "Larger than " + ByteCount(maxBytes);
    case WholeFileStatus::Missing:
    case WholeFileStatus::Failed: break;
    }
    return std::strerror(error);
}

WholeFileRead ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    WholeFileRead read;
    struct stat info;
    const int descriptor = OpenRegular(path, maxBytes, read, info);
    if (descriptor < 0)
        return read;
    read = ReadWholeDescriptor(descriptor, maxBytes, bytes);
    ::close(descriptor);
    return read;
}

WholeFileRead ReadWholeDescriptor(int descriptor, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    WholeFileRead read;
    read.maxBytes = maxBytes;
    struct stat info;
    read.status = Classify(::fstat(descriptor, &info), info, maxBytes, read.error);
    if (read.Ok())
        read.status = ReadUpTo(descriptor, static_cast<size_t>(info.st_size), maxBytes, bytes, read.error);
    if (!read.Ok())
        bytes.clear();
    return read;
}

WholeFileRead ChecksumFile(const std::string& path, bool followLink, uint64_t& size, uint32_t& checksum) {
    size = 0;
    checksum = 0;
    WholeFileRead read;
    struct stat info;
    const int descriptor = OpenRegular(path, std::numeric_limits<size_t>::max(), read, info, followLink);
    if (descriptor < 0)
        return read;
    std::string buffer(size_t{1} << 16, '\0');
    for (;;) {
        const ssize_t count = ::read(descriptor, &buffer[0], buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            read.status = WholeFileStatus::Failed;
            read.error = errno;
            break;
        }
        if (count == 0)
            break;
        size += static_cast<uint64_t>(count);
        checksum = Crc32Update(checksum, buffer.data(), static_cast<size_t>(count));
    }
    ::close(descriptor);
    return read;
}

std::FILE* OpenRegularFile(const std::string& path, WholeFileRead& read) {
    struct stat info;
    const int descriptor = OpenRegular(path, std::numeric_limits<size_t>::max(), read, info);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (!file) {
        read.status = WholeFileStatus::Failed;
        read.error = errno;
        ::close(descriptor);
    }
    return file;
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
