#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Checks of the paths a command file names, so that a command file can
// neither read outside its own folder nor reach outside the phone's volumes.
// Each returns the reason for refusing the path, empty when it is fine.

// A local file named relative to the command file's folder (given in its
// canonical form), with '\' or '/' between names. Sets resolved to the
// file's canonical path; refuses absolute paths, "..", a path that leaves
// the folder through a symbolic link and anything but an existing file.
std::string CheckLocalPath(const std::filesystem::path& folder, const std::string& path,
                           std::filesystem::path& resolved);

// A phone path "/v/name/...": v one of the volumes (names without the slash,
// as File_VolInfo gives them), '/' between names, no empty, "." or ".." name.
// A folder may end with '/'.
std::string CheckPhonePath(const std::string& path, const std::vector<std::string>& volumes, bool folder);
