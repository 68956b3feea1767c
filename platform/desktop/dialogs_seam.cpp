/*
 * Directs a program's questions to one current Dialogs object and implements the one that answers
 * from queues. CurrentDialogs prefers the replacement from SetDialogs, then the program's own
 * object from SetProgramDialogs, then a fallback that prints message boxes and refuses. Both
 * pointers are plain globals that own nothing and take no lock, so an object must be replaced or
 * reset before it is destroyed. The scripted methods record a request before they take its answer,
 * so a request that finds its queue empty still shows up.
 */
#include "dialogs_seam.h"

#include <cstdio>
#include <utility>

namespace {

Dialogs* installed = nullptr;
Dialogs* programDialogs = nullptr;

// The most cautious result the style offers: wxYES_NO | wxCANCEL gives wxCANCEL, wxYES_NO alone
// gives wxNO, and a box with neither can only give wxOK.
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
    // Moved out first, because pop_front destroys the element.
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// Used only when a program forgot to install its dialogs: the text still
// reaches a person on standard error, and the answer is a refusal.
class UnattendedDialogs : public ScriptedDialogs {
public:
    int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent) override
    {
        std::fprintf(stderr, "%s: %s\n", static_cast<const char*>(caption.utf8_str()),
                     static_cast<const char*>(text.utf8_str()));
        return ScriptedDialogs::Message(text, caption, style, parent);
    }
};

}  // namespace

wxString Dialogs::ChooseFile(const wxString& message, const wxString& folder, const wxString& file,
                             const wxString& wildcard, long style, wxWindow* parent)
{
    // Clears only the multiple-selection bit, so the chooser offers a single file: style 0x0211
    // becomes 0x0011.
    std::vector<wxString> chosen = ChooseFiles(message, folder, file, wildcard, style & ~kChooseMultipleFiles, parent);
    return chosen.empty() ? wxString() : chosen.front();
}

Dialogs& CurrentDialogs()
{
    if (installed)
        return *installed;
    if (programDialogs)
        return *programDialogs;
    // Built by the first call that gets this far and shared by later ones.
    static UnattendedDialogs unattended;
    return unattended;
}

void SetProgramDialogs(Dialogs* dialogs)
{
    programDialogs = dialogs;
}

void SetDialogs(Dialogs* dialogs)
{
    installed = dialogs;
}

std::vector<wxString> ScriptedDialogs::TakeCaptions()
{
    std::vector<wxString> captions;
    for (const Request& request : requests)
        captions.push_back(request.caption);
    requests.clear();
    return captions;
}

int ScriptedDialogs::Message(const wxString& text, const wxString& caption, long style, wxWindow*)
{
    requests.push_back({Request::MessageBox, caption, text, style, wxString()});
    return NextAnswer(messageAnswers, RefusalFor(style));
}

std::vector<wxString> ScriptedDialogs::ChooseFiles(const wxString& message, const wxString& folder, const wxString&,
                                                   const wxString& wildcard, long style, wxWindow*)
{
    // The message is stored as the caption and the wildcard as the text; the suggested file name
    // is not recorded.
    requests.push_back({Request::Files, message, wildcard, style, folder});
    return NextAnswer(fileAnswers, std::vector<wxString>());
}

wxString ScriptedDialogs::ChooseFolder(const wxString& title, const wxString& prompt, const wxString& folder,
                                       wxWindow*)
{
    requests.push_back({Request::Folder, title, prompt, 0, folder});
    return NextAnswer(folderAnswers, wxString());
}

bool ScriptedDialogs::AskText(const wxString& message, const wxString& caption, wxString& value, wxWindow*)
{
    requests.push_back({Request::Text, caption, message, 0, wxString()});
    const wxString answer = NextAnswer(textAnswers, wxString());
    // On cancel, value keeps what the caller put there.
    if (answer.empty())
        return false;
    value = answer;
    return true;
}

int ScriptedDialogs::ChooseOne(const wxString& message, const wxString& caption, const std::vector<wxString>&,
                               wxWindow*)
{
    requests.push_back({Request::Choice, caption, message, 0, wxString()});
    return NextAnswer(choiceAnswers, -1);
}
