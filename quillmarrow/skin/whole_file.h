#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

enum class WholeFileStatus {
    Read,
    Missing,
    NotRegular,  // a folder, a device, a pipe or a link to one
    TooLarge,    // more bytes than the reader's bound
    Failed,      // could not be opened or read
};

// How a whole read went.
struct WholeFileRead {
    WholeFileStatus status = WholeFileStatus::Failed;
    int error = 0;          // errno, when Missing or Failed
    size_t maxBytes = 0;    // the bound the reader gave
    bool Ok() const { return status == WholeFileStatus::Read; }
    // Why the file was not read, in the system's words as they follow a
    // file's name and a colon: "No such file or directory", "Larger than
    // 64 MiB".
    std::string Why() const;
};

// Reads a whole regular file (or one a link leads to) of at most maxBytes
// as bytes; bytes is left empty unless it was read. Whatever is no regular
// file is refused by what the open descriptor is, opened without waiting,
// so no pipe waits for a writer and no device is read without end; a longer
// file is refused unread, and one that grows past maxBytes while it is read
// as soon as it does. Every reader gives the bound of what it reads: no
// picture or archive is larger than kMaxDatArchiveBytes, no .ski or table
// than kMaxTextTableBytes.
WholeFileRead ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes);

// The same of a file opened already: the descriptor must be a regular file
// of at most maxBytes. The caller closes it.
WholeFileRead ReadWholeDescriptor(int descriptor, size_t maxBytes, std::string& bytes);

// The size and checksum (Crc32Update from 0) of a regular file of any size,
// read in pieces, refused as ReadWholeFile refuses; unless followLink, a
// link counts as no regular file.
WholeFileRead ChecksumFile(const std::string& path, bool followLink, uint64_t& size, uint32_t& checksum);

// Opens a regular file (or one a link leads to) to be read as a stream, of
// any size, refusing what ReadWholeFile refuses the same way: null, with
// read saying why, for anything else.
std::FILE* OpenRegularFile(const std::string& path, WholeFileRead& read);

// Writes bytes to path, replacing the file; a write that fails leaves the
// file as it was and no half file behind.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);
