/*
 * Registers font files for this process and swaps one face name for a substitute; the file and
 * face constants must go on describing the same font.
 */
#include "private_fonts.h"

#include <wx/filename.h>
#include <wx/font.h>

const char* const kImpactStandInFile = "DejaVuSansCondensed-Bold.ttf";

namespace {
const char* const kImpactStandInFace = "DejaVu Sans Condensed";
}

bool RegisterPrivateFont(const wxString& fontFile)
{
    if (!wxFileName::FileExists(fontFile))
        return false;
    return wxFont::AddPrivateFont(fontFile);
}

wxString FaceNameFor(const wxString& faceName)
{
    if (faceName.CmpNoCase("Impact") == 0)
        return kImpactStandInFace;
    return faceName;
}
