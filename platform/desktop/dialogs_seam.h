#pragma once
#include <wx/string.h>

#include <deque>
#include <vector>

class wxWindow;

// wxFileDialog's style flags (wxFD_OPEN, wxFD_SAVE, wxFD_FILE_MUST_EXIST,
// wxFD_MULTIPLE), named here because the seam itself knows no window.
constexpr long kChooseToOpen = 0x0001;
constexpr long kChooseToSave = 0x0002;
constexpr long kChooseExistingFile = 0x0010;
constexpr long kChooseMultipleFiles = 0x0200;

// Every message box, question and file or folder chooser of a program goes
// through one object of this kind, so tests can answer them without a person.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Same style flags and results as wxMessageBox (wxOK, wxYES, wxNO, wxCANCEL).
    virtual int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent) = 0;
    // Style flags as wxFileDialog; the chosen path(s), empty when cancelled.
    virtual std::vector<wxString> ChooseFiles(const wxString& message, const wxString& folder,
                                              const wxString& file, const wxString& wildcard,
                                              long style, wxWindow* parent) = 0;
    // The chosen folder, empty when cancelled: the title on the window, the
    // prompt above the folders, the folder selected at first.
    virtual wxString ChooseFolder(const wxString& title, const wxString& prompt, const wxString& folder,
                                  wxWindow* parent) = 0;
    // A line of text from the user; false when cancelled.
    virtual bool AskText(const wxString& message, const wxString& caption, wxString& value, wxWindow* parent) = 0;
    // One of choices, by its index; -1 when cancelled.
    virtual int ChooseOne(const wxString& message, const wxString& caption, const std::vector<wxString>& choices,
                          wxWindow* parent) = 0;

    wxString ChooseFile(const wxString& message, const wxString& folder, const wxString& file,
                        const wxString& wildcard, long style, wxWindow* parent);
};

// The program's dialogs (see SetProgramDialogs) unless a test installed others.
Dialogs& CurrentDialogs();
// The dialogs a program shows when no test has installed others (not owned).
void SetProgramDialogs(Dialogs* dialogs);
// Installs replacement dialogs (not owned); nullptr goes back to the real ones.
void SetDialogs(Dialogs* dialogs);

// Answers from queues and records every request, for tests. An unexpected
// request (empty queue) answers as a person pressing Cancel/No would, and is
// recorded all the same so the test can see it.
class ScriptedDialogs : public Dialogs {
public:
    struct Request {
        enum Kind { MessageBox, Files, Folder, Text, Choice } kind;
        wxString caption;
        wxString text;
        long style;
        // The folder a chooser starts in.
        wxString folder;
    };

    std::deque<int> messageAnswers;
    std::deque<std::vector<wxString>> fileAnswers;
    std::deque<wxString> folderAnswers;
    std::deque<wxString> textAnswers;  // an empty string answers Cancel
    std::deque<int> choiceAnswers;     // -1 answers Cancel
    std::vector<Request> requests;

    int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent) override;
    std::vector<wxString> ChooseFiles(const wxString& message, const wxString& folder, const wxString& file,
                                      const wxString& wildcard, long style, wxWindow* parent) override;
    // Recorded with the title as caption, the prompt as text.
    wxString ChooseFolder(const wxString& title, const wxString& prompt, const wxString& folder,
                          wxWindow* parent) override;
    bool AskText(const wxString& message, const wxString& caption, wxString& value, wxWindow* parent) override;
    int ChooseOne(const wxString& message, const wxString& caption, const std::vector<wxString>& choices,
                  wxWindow* parent) override;

    // The captions of the requests so far, which are forgotten then.
    std::vector<wxString> TakeCaptions();
};

// Installs a ScriptedDialogs for the life of a scope.
class ScopedScriptedDialogs : public ScriptedDialogs {
public:
    ScopedScriptedDialogs() { SetDialogs(this); }
    ~ScopedScriptedDialogs() override { SetDialogs(nullptr); }
};
