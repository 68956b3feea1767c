/*
 * Looks for the shipped font file below ProgramDirectory and registers it with the process, so
 * SetUpProgramDirectory has to run first.
 */
#include "editor_fonts.h"

#include "editor_program_directory.h"
#include "file_name_lookup.h"
#include "private_fonts.h"

#include <wx/filename.h>

wxString ImpactStandInFontFile()
{
    for (const char* folder : {"fonts", "Data", ""}) {
        wxString file = FindFileIgnoringCase(ProgramDirectory + folder, kImpactStandInFile);
        if (wxFileName::FileExists(file))
            return file;
    }
    return wxString();
}

bool RegisterEditorFonts()
{
    static bool tried = false;
    static bool registered = false;
    if (tried)
        return registered;
    // Set before the attempt, so a failure is remembered too and later calls answer false without
    // searching again.
    tried = true;
    const wxString file = ImpactStandInFontFile();
    registered = !file.empty() && RegisterPrivateFont(file);
    return registered;
}
