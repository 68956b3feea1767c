/*
 * Decides whether a path from a command file may be used, giving the reason when not. Local paths
 * are judged first as text, then by what they resolve to on disk; phone paths are judged as text
 * alone, name by name, against the list of volumes.
 */
#include "path_check.h"

#include "p2kapi2.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// getline gives no empty name after a final separator, so it is added here: "/a/x/" becomes "",
// "a", "x" and "".
std::vector<std::string> SplitNames(const std::string& path, char separator)
{
    std::vector<std::string> names;
    std::istringstream in(path);
    for (std::string name; std::getline(in, name, separator);)
        names.push_back(name);
    if (!path.empty() && path.back() == separator)
        names.emplace_back();
    return names;
}

// Compares whole names, not characters, so "/home/skins2/a.gif" is not inside "/home/skins". The
// folder itself does not count as inside.
bool IsInside(const fs::path& folder, const fs::path& path)
{
    auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end() && inPath != path.end();
}

// The sizes must be compared first, since std::equal reads as many characters from b as a has.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string CheckLocalPath(const fs::path& folder, const std::string& path, fs::path& resolved)
{
    std::string relative = path;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (relative.empty())
        return "empty local path";
    bool drive = relative.size() >= 2 && std::isalpha(static_cast<unsigned char>(relative[0])) && relative[1] == ':';
    if (relative.front() == '/' || drive)
        return "absolute local path";
    std::vector<std::string> names = SplitNames(relative, '/');
    if (std::find(names.begin(), names.end(), "..") != names.end())
        return "local path with \"..\"";
    std::error_code error;
    // Resolves symbolic links, so the test after it sees where the file really lies. It fails when
    // the file does not exist.
    resolved = fs::canonical(folder / relative, error);
    if (error)
        return "local file not found";
    if (!IsInside(folder, resolved))
        return "local path leads outside the command file's folder";
    if (!fs::is_regular_file(resolved, error))
        return "local path is not a file";
    return std::string();
}

std::string CheckPhonePath(const std::string& path, const std::vector<std::string>& volumes, bool folder)
{
    if (path.size() >= P2K_PATH_MAX)
        return "phone path too long";
    if (path.find('\\') != std::string::npos)
        return "phone path with '\\' (phone paths use '/')";
    std::vector<std::string> names = SplitNames(path, '/');
    // Drops one final slash of a folder: "/a/x/" passes as "/a/x". "/a/" has just three names,
    // keeps its empty one and is refused below.
    if (folder && names.size() > 3 && names.back().empty())
        names.pop_back();
    if (names.size() < 3 || !names[0].empty())
        return "phone path must start with '/', a volume and a name";
    if (std::find(names.begin(), names.end(), "..") != names.end())
        return "phone path with \"..\"";
    if (std::none_of(volumes.begin(), volumes.end(), [&](const std::string& v) { return SameIgnoringCase(v, names[1]); }))
        return "phone path outside the phone's volumes";
    // Starts at the second name, because the first is the empty one before the leading slash.
    if (std::any_of(names.begin() + 1, names.end(), [](const std::string& n) { return n.empty() || n == "."; }))
        return "phone path with an empty or \".\" name";
    return std::string();
}
