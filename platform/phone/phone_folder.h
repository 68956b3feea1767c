#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The simulated phone's storage: phone paths ("/a/mobile/skins/x.ski") mapped
// onto the folder that stands for the phone. Names resolve without regard to
// ASCII case; nothing that leaves the folder (a "..", a symbolic link) is
// ever followed.
class PhoneFolder {
public:
    enum class Kind { Missing, File, Folder };

    struct Location {
        std::string local;        // path on this machine (not yet there when Missing)
        std::string volumeFolder; // local path of the volume holding it
        Kind kind = Kind::Missing;
        bool isVolume = false;
    };

    struct ListedFile {
        std::string phonePath;
        uint64_t size;
    };

    explicit PhoneFolder(std::string root = std::string()) : root(std::move(root)) {}

    const std::string& Root() const { return root; }

    // False when the path is refused or a folder on its way does not exist;
    // a missing last name gives Kind::Missing with the case it was given.
    bool Locate(const char* phonePath, Location& where) const;

    // Volume names without slashes ("a", "c"), sorted.
    std::vector<std::string> Volumes() const;
    // Local folder of a volume given as "/a/" or "/a"; empty when unknown.
    std::string VolumeFolder(const char* volume) const;
    static uint64_t BytesBelow(const std::string& localFolder);

    // Every file of every volume, folders walked depth first, names in byte
    // order; files whose phone path would not fit a record are left out.
    // With folders, every folder below a volume too, its path ending in "/"
    // and its size 0, before what it holds.
    std::vector<ListedFile> Files(bool folders = false) const;

    // Local path of a seem record file, or empty when it does not exist;
    // create asks for the path a new record would take (seem folder made).
    std::string SeemFile(int seem, int record, bool create) const;

    bool HasEntry(const char* name) const;
    void RemoveEntry(const char* name) const;

private:
    void CollectFiles(const std::string& localFolder, const std::string& phoneFolder, bool folders,
                      std::vector<ListedFile>& files) const;

    std::string root;
};

// Case-insensitive match of a whole phone path against a pattern with "*"
// (any bytes, "/" included) and "?" (one byte).
bool PhonePathMatches(const char* pattern, const char* path);
