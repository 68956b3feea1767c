#include "real_dialog_answerer.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>

#include <dlfcn.h>

namespace {

// How long a dialog shows before it is answered: long enough for the
// window system to map it and for its loop to run.
constexpr int kAnswerDelayMs = 150;

// The GTK responses of the buttons wx puts on a native box.
int GtkResponseOf(int button) {
    switch (button) {
    case wxID_OK: return -5;
    case wxID_YES: return -8;
    case wxID_NO: return -9;
    default: return -6;  // cancel
    }
}

// A native box runs GTK's own dialog loop, which ends on a response signal;
// GTK is loaded with wx, its headers are not needed for this one call.
void RespondToNativeDialog(wxDialog& dialog, int button) {
    using Respond = void (*)(void* dialog, int response);
    static const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    if (respond && dialog.GetHandle())
        respond(dialog.GetHandle(), GtkResponseOf(button));
}

}  // namespace

RealDialogAnswerer::RealDialogAnswerer() {
    Register();
}

RealDialogAnswerer::~RealDialogAnswerer() {
    timer_.Stop();
    Unregister();
}

void RealDialogAnswerer::Queue(int button) {
    Queue([button](wxDialog&) { return button; });
}

void RealDialogAnswerer::Queue(Answer answer) {
    answers_.push_back(std::move(answer));
}

RealDialogAnswerer::Answer RealDialogAnswerer::ChooseFile(const wxString& path) {
    return [path](wxDialog& dialog) {
        auto& chooser = static_cast<wxFileDialog&>(dialog);
        chooser.SetPath(path);
        // GTK changes the chooser's folder a moment later.
        for (int i = 0; i < 100 && chooser.GetPath() != path; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        return wxID_OK;
    };
}

int RealDialogAnswerer::Enter(wxDialog* dialog) {
    // A file chooser enters twice: its own modal run and the dialog's.
    if (std::find(open_.begin(), open_.end(), dialog) != open_.end())
        return wxID_NONE;
    const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    const auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
    shown.push_back({chooser ? chooser->GetMessage() : dialog->GetTitle(), box ? box->GetMessage() : wxString()});
    open_.push_back(dialog);
    timer_.StartOnce(kAnswerDelayMs);
    return wxID_NONE;
}

void RealDialogAnswerer::Exit(wxDialog* dialog) {
    if (!open_.empty() && open_.back() == dialog)
        open_.pop_back();
    if (!open_.empty())
        timer_.StartOnce(kAnswerDelayMs);
}

void RealDialogAnswerer::AnswerCurrent() {
    if (open_.empty())
        return;
    wxDialog& dialog = *open_.back();
    const bool wxLoop = dialog.IsModal();
    int button = wxID_CANCEL;  // an unexpected dialog is dismissed
    if (!answers_.empty()) {
        // Taken off first: an answer may open further dialogs, answered by
        // the answers after it.
        const Answer answer = std::move(answers_.front());
        answers_.pop_front();
        button = answer(dialog);
    }
    // An answer may close a wx dialog itself, as its own close button does.
    if (dialog.IsModal())
        dialog.EndModal(button);
    else if (!wxLoop)
        RespondToNativeDialog(dialog, button);
}
