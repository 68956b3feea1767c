// Writes the editor's desktop entry and MIME package for an installation:
//   quillmarrow_desktop_files <installed program> <icon name> <share folder>
#include "editor_file_associations.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <installed program> <icon name> <share folder>\n", argv[0]);
        return 2;
    }
    FileAssociations associations = EditorFileAssociations(argv[1], "");
    // An installed entry names its icon by name; the desktop finds the file.
    associations.icon = argv[2];
    if (InstallDesktopFiles(associations, argv[3]))
        return 0;
    std::fprintf(stderr, "cannot write the desktop files into %s\n", argv[3]);
    return 1;
}
