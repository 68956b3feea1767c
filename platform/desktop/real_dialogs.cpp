#include "real_dialogs.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/choicdlg.h>
#include <wx/textdlg.h>

static_assert(kChooseMultipleFiles == wxFD_MULTIPLE);

namespace {

class RealDialogs : public Dialogs {
public:
    int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent) override
    {
        return wxMessageBox(text, caption, style, parent);
    }

    std::vector<wxString> ChooseFiles(const wxString& message, const wxString& folder, const wxString& file,
                                      const wxString& wildcard, long style, wxWindow* parent) override
    {
        // A save chooser appends its pattern's extension to a typed name, so
        // only open choosers get the case-blind patterns.
        const wxString patterns = (style & wxFD_SAVE) ? wildcard : CaseBlindWildcard(wildcard);
        wxFileDialog dialog(parent, message, folder, file, patterns, style);
        std::vector<wxString> chosen;
        if (dialog.ShowModal() != wxID_OK)
            return chosen;
        if (style & wxFD_MULTIPLE) {
            wxArrayString paths;
            dialog.GetPaths(paths);
            chosen.assign(paths.begin(), paths.end());
        } else {
            chosen.push_back(dialog.GetPath());
        }
        return chosen;
    }

    wxString ChooseFolder(const wxString& message, const wxString& folder, wxWindow* parent) override
    {
        wxDirDialog dialog(parent, message, folder);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    }

    bool AskText(const wxString& message, const wxString& caption, wxString& value, wxWindow* parent) override
    {
        wxTextEntryDialog dialog(parent, message, caption, value);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        value = dialog.GetValue();
        return true;
    }

    int ChooseOne(const wxString& message, const wxString& caption, const std::vector<wxString>& choices,
                  wxWindow* parent) override
    {
        wxArrayString items;
        for (const wxString& choice : choices)
            items.Add(choice);
        return wxGetSingleChoiceIndex(message, caption, items, parent);
    }
};

}  // namespace

wxString CaseBlindWildcard(const wxString& wildcard)
{
    // A wildcard without descriptions is its own description.
    if (!wildcard.empty() && !wildcard.Contains("|"))
        return CaseBlindWildcard(wildcard + "|" + wildcard);
    wxString result;
    bool inPattern = false;
    for (wxUniChar c : wildcard) {
        if (c == '|') {
            inPattern = !inPattern;
            result += c;
        } else if (inPattern && c.IsAscii() && wxIsalpha(c)) {
            result << '[' << wxString(c).Lower() << wxString(c).Upper() << ']';
        } else {
            result += c;
        }
    }
    return result;
}

void UseRealDialogs()
{
    static RealDialogs realDialogs;
    SetProgramDialogs(&realDialogs);
}
