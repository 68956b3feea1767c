#pragma once
#include <string>

class CP2KApi;

// Local files and phone files moved whole, each failure on a red log line
// that names the file.

// Largest local file a command reads whole.
constexpr size_t kLocalFileMax = 32 * 1024 * 1024;

// The whole content of a regular local file; false (and a red line) when it
// cannot be opened, sized or read, or is larger than kLocalFileMax.
bool ReadLocalFile(const std::string& path, std::string& content);
// Writes the content to a temporary file beside the path and renames it over
// the path, so the path holds either its old content or the whole new one.
// False (and a red line) when that did not happen.
bool ReplaceLocalFile(const std::string& path, const std::string& content);

// Creates (or opens) the phone file, writes the bytes, closes it. False,
// with a red line saying the phone file is not whole, when a step failed.
bool PutPhoneFile(CP2KApi& api, const std::string& path, int attributes, const std::string& bytes);
// Reads size bytes of the phone file; false when a step failed.
bool GetPhoneFile(CP2KApi& api, const std::string& path, int attributes, unsigned size, std::string& bytes);
