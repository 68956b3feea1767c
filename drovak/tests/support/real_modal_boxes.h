#pragma once
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <deque>
#include <functional>
#include <vector>

// Lets the real modal boxes of the window library show (native message boxes,
// file choosers, the program's own dialogs) and closes each one from inside
// its modal loop a moment after it appeared, the way a person would answer it.
// Install it for a test's scope instead of the dialogs seam's scripted answers.
class RealModalBoxes : public wxModalDialogHook {
public:
    struct Shown {
        wxString title;
        wxString message;
    };

    RealModalBoxes() { Register(); }
    ~RealModalBoxes() override { Unregister(); }

    // The next box is answered with this button (wxID_OK, wxID_YES,
    // wxID_NO, wxID_CANCEL).
    void Press(int button);
    // The next box is a file or folder chooser: the path is chosen and accepted.
    void ChooseFile(const wxString& path);
    // The next box is one of the program's own dialogs: the action answers it.
    void Answer(std::function<void(wxDialog*)> action);

    // Every box that showed, in order.
    std::vector<Shown> shown;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::deque<std::function<void(wxDialog*)>> answers;
    wxDialog* current = nullptr;
};
