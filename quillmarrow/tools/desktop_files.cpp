// Writes the editor's desktop entry and MIME package for an installation:
//   quillmarrow_desktop_files <installed program> <icon name> <share folder>
#include "editor_file_associations.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <installed program> <icon name> <share folder>\n", argv[0]);
        return 2;
    }
    FileAssociations associations = EditorFileAssociations(argv[1], "");
    // An installed entry names its icon by name; the desktop finds the file.
    associations.icon = argv[2];
    const std::filesystem::path share(argv[3]);
    const bool written =
        WriteText(share / "applications" / "quillmarrow.desktop", DesktopEntryText(associations)) &&
        WriteText(share / "mime" / "packages" / "quillmarrow.xml", MimePackageText(associations));
    return written ? 0 : 1;
}
