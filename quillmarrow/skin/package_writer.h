#pragma once
#include "skin_writer.h"

#include <string>
#include <vector>

// Writing a .qmr skin package: a zip of the saved skin below the folder
// entry "skin\", its two command files, a screenshot and "info.txt" last.
// Entry names are given with '\' as the editor names them and stored with
// '/'.

// The package's description, "info.txt": model, author, date, an empty line
// and the extra text, every line ended by CR LF. Texts are 8-bit bytes.
struct PackageInfo {
    std::string model;
    std::string author;
    std::string date;
    std::string description;  // line ends of any kind
};
std::string PackageInfoText(const PackageInfo& info);

// What a package holds, source i stored under entry name i; an empty source
// gives an entry without data (a folder entry when its name ends with '\').
struct PackageEntries {
    std::vector<std::string> sources;
    std::vector<std::string> names;
};

// The entries of a skin saved in package mode, in package order: "skin\",
// the .ski, the archives, the wallpaper (when the skin has one), the two
// command files under their ordinary names, the screenshot (without data
// under the skin's name + ".jpg" when there is none).
PackageEntries SkinPackageEntries(const SkinSaveResult& saved, const std::string& skinFile,
                                  const std::string& screenshot);

// Writes the package, replacing one, with "info.txt" as its last entry;
// every entry is dated now. False, with error set and any old package kept,
// when a source cannot be read whole (a pipe, a file larger than an
// extraction takes) or the package cannot be written.
bool WritePackageZip(const std::string& zipPath, const PackageEntries& entries, const std::string& infoText,
                     std::string& error);
