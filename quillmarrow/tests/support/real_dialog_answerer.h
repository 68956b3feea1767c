#pragma once
#include <wx/modalhook.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <vector>

class wxDialog;

// Answers the real modal dialogs a program shows, as a person at the screen
// would: each one is left to appear and run its own loop, then closed with
// the next queued answer. Native boxes (GTK message dialogs) get the
// response their button gives; wx dialogs end through EndModal.
class RealDialogAnswerer : public wxModalDialogHook {
public:
    // Sets up the dialog as the person would (a choice, a colour...) and
    // gives the button pressed: wxID_OK, wxID_CANCEL, wxID_YES or wxID_NO.
    // An answer that closes a wx dialog itself ends its loop that way.
    using Answer = std::function<int(wxDialog& dialog)>;
    struct Shown {
        wxString title;
        wxString message;  // of a message box, else empty
    };

    RealDialogAnswerer();
    ~RealDialogAnswerer() override;

    void Queue(int button);
    void Queue(Answer answer);
    // Chooses path in a file chooser and presses its OK.
    static Answer ChooseFile(const wxString& path);

    // Every dialog shown so far, in order.
    std::vector<Shown> shown;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    class AnswerTimer : public wxTimer {
    public:
        explicit AnswerTimer(RealDialogAnswerer& owner) : owner_(owner) {}
        void Notify() override { owner_.AnswerCurrent(); }

    private:
        RealDialogAnswerer& owner_;
    };

    void AnswerCurrent();

    std::deque<Answer> answers_;
    std::vector<wxDialog*> open_;
    AnswerTimer timer_{*this};
};
