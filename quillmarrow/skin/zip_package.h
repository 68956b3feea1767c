#pragma once
#include "folder_lock.h"

#include <cstdint>
#include <string>
#include <vector>

// Skin packages (.qmr) and model modules (.qmri) are zip archives that come
// from strangers. Unpacking one may fill the disk by no more than these.
constexpr uint64_t kMaxZipEntryBytes = 64ull << 20;
constexpr uint64_t kMaxZipPackageBytes = 256ull << 20;

// Extracts a zip archive into a folder named after it inside a target
// folder, remembers what it created and removes that again. Errors go to
// wx's error log, the reason on a line of its own after the message.
//
// Nothing reaches the target until the whole archive has been read: the
// entries are unpacked into a fresh folder beside the extraction folder and
// moved into place at the end (the folder renamed when it is new, else each
// file moved in, replacing a file of its name). A failed extraction removes
// everything it wrote and leaves the target as it was; what a killed one
// left below the target's ".extracting" folder the next extraction into that
// target removes.
//
// Refused, failing the whole extraction: an entry whose name (either
// separator) holds a component of dots only or names a drive, or whose path
// would not lie inside the extraction folder; an absolute name (wx would
// make it relative); a name with a part named as a save's journal,
// temporary or backup (IsTransactionFileName); symbolic links and other special entries; a file name
// that appears twice; an entry that unpacks to more than kMaxZipEntryBytes
// or a package to more than kMaxZipPackageBytes; an archive that cannot be
// read whole (not a zip, truncated, bad CRC); an archive without entries; an
// archive without one of the required files.
class ZipPackage {
public:
    // targetFolder ends with a separator.
    ZipPackage(std::string zipPath, std::string targetFolder);

    // Appended to the archive's name to form the extraction folder.
    void SetNameSuffix(const std::string& suffix) { nameSuffix_ = suffix; }
    // File names the archive must hold at its root, in any letter case.
    void SetRequiredFiles(std::vector<std::string> names) { requiredFiles_ = std::move(names); }

    bool Extract();
    // Deletes the recorded files, then the recorded folders, longest path
    // first, then the extraction folder. Always true; failures are silent.
    bool RemoveExtracted();

    // Target folder + the archive's name without extension + the suffix +
    // '/'; set by Extract.
    const std::string& ExtractionFolder() const { return extractionFolder_; }
    const std::vector<std::string>& CreatedFiles() const { return createdFiles_; }
    // The extraction folder first when Extract made it.
    const std::vector<std::string>& CreatedFolders() const { return createdFolders_; }

private:
    struct Unpacked;
    bool MakeStagingFolder(const std::string& stagingParent, std::string& staging, FolderLock& stagingLock);
    bool Unpack(const std::string& staging, Unpacked& unpacked);
    bool MoveIntoPlace(const std::string& staging, const Unpacked& unpacked);

    std::string zipPath_;
    std::string targetFolder_;
    std::vector<std::string> createdFiles_;
    std::vector<std::string> createdFolders_;
    std::string nameSuffix_;
    std::string extractionFolder_;
    std::vector<std::string> requiredFiles_;
};
