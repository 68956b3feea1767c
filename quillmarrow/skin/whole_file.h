#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Reads a whole file as bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

enum class BoundedRead { Ok, Failed, TooLarge };

// Reads a whole regular file of at most maxBytes as bytes; TooLarge, with
// bytes empty, for a longer one, stopping as soon as it is known; Failed for
// one that cannot be read or is no regular file (a device, a pipe), which
// is never waited for.
BoundedRead ReadFileUpTo(const std::string& path, size_t maxBytes, std::string& bytes);

// Writes bytes to path, replacing the file; a write that fails leaves the
// file as it was and no half file behind.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);
