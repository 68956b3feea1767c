#include "dialogs_seam.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <utility>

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

// The first queued answer, taken off the queue; unanswered when none is left.
template <typename Answer>
Answer NextAnswer(std::deque<Answer>& answers, Answer unanswered)
{
    if (answers.empty())
        return unanswered;
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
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
    return NextAnswer(messageAnswers, RefusalFor(style));
}

std::vector<wxString> ScriptedDialogs::ChooseFiles(const wxString& message, const wxString&, const wxString&,
                                                   const wxString& wildcard, long style, wxWindow*)
{
    requests.push_back({Request::Files, message, wildcard, style});
    return NextAnswer(fileAnswers, std::vector<wxString>());
}

wxString ScriptedDialogs::ChooseFolder(const wxString& message, const wxString& folder, wxWindow*)
{
    requests.push_back({Request::Folder, message, folder, 0});
    return NextAnswer(folderAnswers, wxString());
}

bool ScriptedDialogs::AskText(const wxString& message, const wxString& caption, wxString& value, wxWindow*)
{
    requests.push_back({Request::Text, caption, message, 0});
    const wxString answer = NextAnswer(textAnswers, wxString());
    if (answer.empty())
        return false;
    value = answer;
    return true;
}
