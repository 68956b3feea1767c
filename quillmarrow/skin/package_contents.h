#pragma once
#include <string>

// What an extracted .qmr skin package offers the package dialog. Each file
// is the first of its kind in name order (hidden files included, letter
// case ignored); empty when the package has none.
struct PackageContents {
    std::string preview;      // *.jpg, full path
    std::string description;  // *.txt, full path
    std::string skiName;      // *.ski in the sub-folder "skin", name only
    std::string installFile;  // install_*.p2kc, full path
    std::string uninstallFile;  // uninstall_*.p2kc, full path
};

// folder ends with a separator.
PackageContents FindPackageContents(const std::string& folder);

// The model a package was made for: the text of the description's first
// line after its first ':', without white space at either end; empty when
// that line has no ':'.
std::string PackageModelName(const std::string& description);
