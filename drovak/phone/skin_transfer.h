#pragma once
#include <string>

class CP2KApi;

// Whole files of the skin commands, over the shared transfers of
// file_transfer.h, each failure on a red log line that names the file.

// The whole content of a regular local file; false and a red line when it
// cannot be read.
bool ReadSkinFile(const std::string& path, std::string& content);

// Creates (or opens) the phone file, writes the bytes, closes it; false and
// a red line saying the phone file is not whole when a step failed.
bool PutPhoneFile(CP2KApi& api, const std::string& path, int attributes, const std::string& bytes);
// Reads the phone file's size bytes; false when a step failed (the phone
// layer has logged which).
bool GetPhoneFile(CP2KApi& api, const std::string& path, int attributes, unsigned size, std::string& bytes);
