/*
 * Builds paths below four root folders taken from environment variables, and reads, writes and
 * compares the files found there. The path helpers look the variable up on each call and keep no
 * state. The phone checks join those paths with the byte reader, so a plugged-in phone is just an
 * entry on disk.
 */
#include "road.h"

#include "p2kapi2.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string FolderOf(const char* variable)
{
    const char* value = std::getenv(variable);
    // An unset variable counts as empty and gets no slash, so the path stays relative to the
    // working directory instead of starting at the root.
    std::string folder = value ? value : "";
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

// These constants get external linkage only because road.h declares them extern first.
const char kSkinName[] = "Road";
const char kSavedSkinFolder[] = "work/Road/";
const char kFromPhoneFolder[] = "from-phone/";
const char kPhoneSkinFolder[] = "a/mobile/skins/Road/";
const char kPhonePictureFolder[] = "a/mobile/picture/";
const char kWallpaperName[] = "road_wall.jpg";
const char kChangedInkLine[] = "4 101 0 0 255 0";
// Repeats kRectangleId (3) and kMovedTop (150), as the ink line repeats kInkId (101); change them
// together.
const char kMovedRectangleLine[] = "1 3 2 150 237 172";

std::string RoadPath(const std::string& relative)
{
    return FolderOf("E2E_ROAD") + relative;
}

std::string PhonePath(const std::string& relative)
{
    return FolderOf("P2K_PHONE_ROOT") + relative;
}

std::string EditorFolderPath(const std::string& relative)
{
    return FolderOf("QUILLMARROW_HOME") + relative;
}

std::string ManagerFolderPath(const std::string& relative)
{
    return FolderOf("DROVAK_HOME") + relative;
}

std::string FileBytes(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::string();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // An output stream creates no folders, so the parents must exist first.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        if (entry.is_directory())
            tree[relative + "/"] = "";
        else
            tree[relative] = FileBytes(entry.path().string());
    }
    return tree;
}

bool PhonePluggedIn()
{
    return fs::exists(PhonePath("connected"));
}

void PlugInPhone()
{
    WriteBytes(PhonePath("connected"), "");
}

std::map<std::string, std::string> DifferingPhoneFiles(const std::map<std::string, std::string>& phoneToLocal)
{
    std::map<std::string, std::string> differing;
    for (const auto& [phone, local] : phoneToLocal) {
        const std::string expected = FileBytes(local);
        // FileBytes gives an empty string for a missing file, so without the existence test an
        // empty local file would match it.
        if (!fs::is_regular_file(PhonePath(phone)) || FileBytes(PhonePath(phone)) != expected)
            differing[phone] = local;
    }
    return differing;
}

std::string DisconnectHalfWay(const std::map<std::string, std::string>& phoneToLocal)
{
    // Each size is rounded up to whole chunks, and an empty file adds none. With 5 chunks in total
    // the rule names chunk 5 / 2 + 1 = 3.
    std::uintmax_t chunks = 0;
    for (const auto& entry : phoneToLocal)
        chunks += (fs::file_size(entry.second) + P2K_CHUNK_MAX - 1) / P2K_CHUNK_MAX;
    return "File_Write:" + std::to_string(chunks / 2 + 1) + ":disconnect";
}
