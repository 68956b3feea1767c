#include "phone_names.h"

#include "cp1251.h"
#include "dialogs_seam.h"
#include "manager_globals.h"

void RefuseNamesOutsideCp1251(const std::vector<wxString>& names, wxWindow* owner)
{
    if (names.empty())
        return;
    wxString text = "The phone cannot store these names: they hold characters outside Windows-1251.\n";
    for (const wxString& name : names) {
        text += "\n" + name;
        LogLine(LogRed, "Name outside Windows-1251, not written to the phone: %s", WxToCp1251(name).c_str());
    }
    CurrentDialogs().Message(text, "Error", wxOK | wxICON_ERROR, owner);
}
