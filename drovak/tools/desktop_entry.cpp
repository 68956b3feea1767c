// Writes the manager's desktop entry for an installation, so that the
// desktop's menu offers it beside the editor:
//   drovak_desktop_entry <installed program> <icon name> <share folder>
#include "file_associations.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <installed program> <icon name> <share folder>\n", argv[0]);
        return 2;
    }
    FileAssociations manager;
    manager.appId = "drovak";
    manager.programName = "Drovak";
    manager.comment = "Phone skin manager - Drovak";
    manager.executable = argv[1];
    manager.icon = argv[2];
    // It opens no files: no file types.
    if (InstallDesktopFiles(manager, argv[3]))
        return 0;
    std::fprintf(stderr, "cannot write the desktop entry into %s\n", argv[3]);
    return 1;
}
