#pragma once
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class wxDialog;

// Acts inside the real modal loop of the dialogs a command shows: each
// dialog that enters its modal loop while the object lives gets act called
// once the loop runs, as a person would press its buttons. act must end the
// loop (EndModal, Close or a button that does).
class ScopedModalAction : public wxModalDialogHook {
public:
    explicit ScopedModalAction(std::function<void(wxDialog*)> act);
    ~ScopedModalAction() override;

    int entered = 0;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxDialog*)> act_;
    std::vector<std::unique_ptr<wxTimer>> timers_;
};
