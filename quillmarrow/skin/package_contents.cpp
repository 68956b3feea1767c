/*
 * Finds the parts of an unpacked skin package by matching file names, and takes the model out of
 * the description's text. The top folder's files are listed once and the four searches over them
 * share that sorted list, so the choice does not depend on the order in which the disk gives the
 * names. No file is opened here: PackageModelName works on text that its caller has already read.
 */
#include "package_contents.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The names of folder's regular files (or sub-folders), sorted.
std::vector<std::string> Names(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets error, so the list comes back empty.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // An entry whose type cannot be told is skipped; with its own error code it does not end
        // the loop.
        std::error_code kind;
        if (folders ? it->is_directory(kind) : it->is_regular_file(kind))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The first name of the form prefix*suffix, letter case ignored.
std::string FirstMatching(const std::vector<std::string>& names, const std::string& prefix,
                          const std::string& suffix) {
    for (const std::string& name : names) {
        const std::string lower = Lower(name);
        // The length test keeps prefix and suffix from overlapping and the subtraction from
        // wrapping below zero. Only the name is lowered, so both patterns must be given in lower
        // case.
        if (lower.size() >= prefix.size() + suffix.size() && lower.compare(0, prefix.size(), prefix) == 0 &&
            lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
            return name;
    }
    return std::string();
}

std::string InFolder(const std::string& folder, const std::string& name) {
    // Without this test a missing file would come back as the bare folder path.
    return name.empty() ? std::string() : folder + name;
}

}  // namespace

PackageContents FindPackageContents(const std::string& folder) {
    const std::vector<std::string> files = Names(folder, false);
    PackageContents contents;
    contents.preview = InFolder(folder, FirstMatching(files, "", ".jpg"));
    contents.description = InFolder(folder, FirstMatching(files, "", ".txt"));
    contents.installFile = InFolder(folder, FirstMatching(files, "install_", ".p2kc"));
    contents.uninstallFile = InFolder(folder, FirstMatching(files, "uninstall_", ".p2kc"));
    for (const std::string& skin : Names(folder, true))
        if (Lower(skin) == "skin") {
            contents.skiName = FirstMatching(Names(folder + skin + "/", false), "", ".ski");
            break;
        }
    return contents;
}

std::string PackageModelName(const std::string& description) {
    const std::string line = description.substr(0, description.find_first_of("\r\n"));
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return std::string();
    const size_t first = line.find_first_not_of(" \t", colon + 1);
    if (first == std::string::npos)
        return std::string();
    // "Model: K1 " has its colon at 5, first at 7 and the last non-blank at 8, so 8 + 1 - 7 = 2
    // characters are taken: "K1".
    return line.substr(first, line.find_last_not_of(" \t") + 1 - first);
}
