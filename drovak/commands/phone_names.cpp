/*
 * Tests phone names for pattern characters and reports refused ones. Both public refusals hand
 * their wording to one helper; leaving the names out of the work stays with the caller.
 */
#include "phone_names.h"

#include "dialogs_seam.h"
#include "manager_globals.h"

namespace {

void RefuseNames(const std::vector<wxString>& names, const wxString& why, const wxString& line, wxWindow* owner)
{
    // Callers pass their lists unchecked, so an empty one must raise no box.
    if (names.empty())
        return;
    wxString text = "The phone cannot store these names: " + why + ".\n";
    // One box gathers the names, while the log gets a line for each.
    for (const wxString& name : names) {
        text += "\n" + name;
        LogLineShown(LogRed, line + ", not written to the phone: " + name);
    }
    CurrentDialogs().Message(text, "Error", wxOK | wxICON_ERROR, owner);
}

}  // namespace

bool HoldsPatternCharacters(const std::string& name)
{
    return name.find_first_of("?*") != std::string::npos;
}

void RefuseNamesOutsideCp1251(const std::vector<wxString>& names, wxWindow* owner)
{
    RefuseNames(names, "they hold characters outside Windows-1251", "Name outside Windows-1251", owner);
}

void RefusePatternNames(const std::vector<wxString>& names, wxWindow* owner)
{
    RefuseNames(names, "they hold '?' or '*', which the phone takes as a pattern", "Name with '?' or '*'", owner);
}
