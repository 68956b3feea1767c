#pragma once
#include <string>
#include <string_view>

// Reads a whole file as bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Writes bytes to path, replacing the file; a write that fails leaves the
// file as it was and no half file behind.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);
