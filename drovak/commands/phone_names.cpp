#include "phone_names.h"

#include "dialogs_seam.h"
#include "manager_globals.h"

void RefuseNamesOutsideCp1251(const std::vector<wxString>& names, wxWindow* owner)
{
    if (names.empty())
        return;
    wxString text = "The phone cannot store these names: they hold characters outside Windows-1251.\n";
    for (const wxString& name : names) {
        text += "\n" + name;
        LogLineShown(LogRed, "Name outside Windows-1251, not written to the phone: " + name);
    }
    CurrentDialogs().Message(text, "Error", wxOK | wxICON_ERROR, owner);
}
