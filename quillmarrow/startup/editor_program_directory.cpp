/*
 * Resolves the editor's program folder and keeps the answer in a global string.
 */
#include "editor_program_directory.h"

#include "program_directory.h"

wxString ProgramDirectory;

wxString SetUpProgramDirectory()
{
    ProgramDirectory = ResolveProgramDirectory({"QUILLMARROW_HOME", "quillmarrow", QUILLMARROW_SOURCE_DATA_DIR});
    return ProgramDirectory;
}
