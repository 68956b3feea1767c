#include "dialogs_seam.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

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
        wxFileDialog dialog(parent, message, folder, file, wildcard, style);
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
};

RealDialogs realDialogs;
Dialogs* installed = nullptr;

int RefusalFor(long style)
{
    if (style & wxCANCEL)
        return wxCANCEL;
    return (style & wxYES_NO) ? wxNO : wxOK;
}

}  // namespace

wxString Dialogs::ChooseFile(const wxString& message, const wxString& folder, const wxString& file,
                             const wxString& wildcard, long style, wxWindow* parent)
{
    std::vector<wxString> chosen = ChooseFiles(message, folder, file, wildcard, style & ~wxFD_MULTIPLE, parent);
    return chosen.empty() ? wxString() : chosen.front();
}

Dialogs& CurrentDialogs()
{
    return installed ? *installed : realDialogs;
}

void SetDialogs(Dialogs* dialogs)
{
    installed = dialogs;
}

int ScriptedDialogs::Message(const wxString& text, const wxString& caption, long style, wxWindow*)
{
    requests.push_back({Request::MessageBox, caption, text, style});
    if (messageAnswers.empty())
        return RefusalFor(style);
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::vector<wxString> ScriptedDialogs::ChooseFiles(const wxString& message, const wxString&, const wxString&,
                                                   const wxString& wildcard, long style, wxWindow*)
{
    requests.push_back({Request::Files, message, wildcard, style});
    if (fileAnswers.empty())
        return {};
    std::vector<wxString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

wxString ScriptedDialogs::ChooseFolder(const wxString& message, const wxString& folder, wxWindow*)
{
    requests.push_back({Request::Folder, message, folder, 0});
    if (folderAnswers.empty())
        return wxString();
    wxString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::AskText(const wxString& message, const wxString& caption, wxString& value, wxWindow*)
{
    requests.push_back({Request::Text, caption, message, 0});
    if (textAnswers.empty() || textAnswers.front().empty()) {
        if (!textAnswers.empty())
            textAnswers.pop_front();
        return false;
    }
    value = textAnswers.front();
    textAnswers.pop_front();
    return true;
}
