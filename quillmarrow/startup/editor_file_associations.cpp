/*
 * Fills in the record that describes the editor to the desktop: its names, its program, an icon
 * and one MIME type for each of the three extensions ski, qmr and qmri. It builds the value and
 * registers nothing itself.
 */
#include "editor_file_associations.h"

#include <wx/filefn.h>

FileAssociations EditorFileAssociations(const wxString& executable, const wxString& icon)
{
    FileAssociations associations;
    associations.appId = "quillmarrow";
    associations.programName = "quillmarrow";
    associations.comment = "Motorola Skin File - quillmarrow";
    associations.executable = executable;
    if (wxFileExists(icon))
        associations.icon = icon;
    associations.types = {
        {"ski", "application/x-quillmarrow-skin", "Motorola Skin File - quillmarrow"},
        {"qmr", "application/x-quillmarrow-package", "Motorola Skin Package - quillmarrow"},
        {"qmri", "application/x-quillmarrow-module", "Motorola Skin Module - quillmarrow"},
    };
    return associations;
}
