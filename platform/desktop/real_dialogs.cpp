/*
 * Answers the program's dialog requests with wx boxes and choosers that wait for the user.
 * UseRealDialogs hands one RealDialogs object to SetProgramDialogs and swaps wx's box log for one
 * that fits the screen. Message texts pass through FitToScreenWidth, and open choosers get their
 * patterns from WindowsLikeWildcard. A cancelled chooser or question comes back as an empty
 * result, false or -1.
 */
#include "real_dialogs.h"

#include "screen_fitted_text.h"
#include "screen_fitting_log.h"

#include <typeinfo>

#include "folder_chooser.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>

// Callers' style bits go to wxFileDialog untranslated, so these flags must equal wx's; a
// difference stops the build.
static_assert(kChooseToOpen == wxFD_OPEN);
static_assert(kChooseToSave == wxFD_SAVE);
static_assert(kChooseExistingFile == wxFD_FILE_MUST_EXIST);
static_assert(kChooseMultipleFiles == wxFD_MULTIPLE);

namespace {

// The list of a single-choice question.
const wxSize kChoiceListSize(200, 150);

class RealDialogs : public Dialogs {
public:
    int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent) override
    {
        return wxMessageBox(FitToScreenWidth(text, parent), caption, style, parent);
    }

    std::vector<wxString> ChooseFiles(const wxString& message, const wxString& folder, const wxString& file,
                                      const wxString& wildcard, long style, wxWindow* parent) override
    {
        // A save chooser appends its pattern's extension to a typed name, so
        // only open choosers get the adapted patterns.
        const wxString patterns = (style & wxFD_SAVE) ? wildcard : WindowsLikeWildcard(wildcard);
        wxFileDialog dialog(parent, message, folder, file, patterns, style);
        std::vector<wxString> chosen;
        if (dialog.ShowModal() != wxID_OK)
            return chosen;
        // With wxFD_MULTIPLE the choice must be read through GetPaths, as GetPath answers for a
        // single file.
        if (style & wxFD_MULTIPLE) {
            wxArrayString paths;
            dialog.GetPaths(paths);
            chosen.assign(paths.begin(), paths.end());
        } else {
            chosen.push_back(dialog.GetPath());
        }
        return chosen;
    }

    wxString ChooseFolder(const wxString& title, const wxString& prompt, const wxString& folder,
                          wxWindow* parent) override
    {
        FolderChooser dialog(parent, title, prompt, folder);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    }

    bool AskText(const wxString& message, const wxString& caption, wxString& value, wxWindow* parent) override
    {
        wxTextEntryDialog dialog(parent, message, caption, value);
        // On cancel, value keeps what the caller put there.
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
        wxSingleChoiceDialog dialog(parent, message, caption, items);
        // A list only as high as a few choices leaves GTK no room for its
        // scroll bar, which it complains about at every showing.
        for (wxWindow* child : dialog.GetChildren())
            if (auto* list = dynamic_cast<wxListBox*>(child))
                list->SetMinSize(kChoiceListSize);
        // The constructor has already laid the dialog out, so the larger list needs a new dialog
        // size, and the new size a new centring.
        dialog.GetSizer()->SetSizeHints(&dialog);
        dialog.Centre();
        return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
    }
};

}  // namespace

wxString WindowsLikeWildcard(const wxString& wildcard)
{
    // A wildcard without descriptions is its own description.
    if (!wildcard.empty() && !wildcard.Contains("|"))
        return WindowsLikeWildcard(wildcard + "|" + wildcard);
    // The '\0' turns off wxSplit's backslash escape. Odd fields hold patterns: in
    // "Pictures|*.gif|All|*" those are fields 1 and 3.
    wxArrayString fields = wxSplit(wildcard, '|', '\0');
    for (size_t field = 1; field < fields.size(); field += 2) {
        wxArrayString patterns = wxSplit(fields[field], ';', '\0');
        for (wxString& pattern : patterns) {
            if (pattern == "*.*")
                pattern = "*";
            wxString blind;
            for (wxUniChar c : pattern) {
                // Each ASCII letter becomes a pair, so "*.JPG" gives "*.[jJ][pP][gG]"; digits,
                // dots, stars and non-ASCII letters stay.
                if (c.IsAscii() && wxIsalpha(c))
                    blind << '[' << wxString(c).Lower() << wxString(c).Upper() << ']';
                else
                    blind << c;
            }
            pattern = blind;
        }
        fields[field] = wxJoin(patterns, ';', '\0');
    }
    return wxJoin(fields, '|', '\0');
}

void UseRealDialogs()
{
    // Static, so the object outlives this call.
    static RealDialogs realDialogs;
    SetProgramDialogs(&realDialogs);
    // Only wx's own box log is replaced, never a log put in place by others.
    wxLog* log = wxLog::GetActiveTarget();
    // The exact type is compared, so a class derived from wxLogGui stays, and a second call leaves
    // the new log in place. SetActiveTarget returns the old target, which the caller must delete.
    if (log && typeid(*log) == typeid(wxLogGui))
        delete wxLog::SetActiveTarget(new ScreenFittingLog);
}
