#include "message_boxes.h"

#include "dialogs_seam.h"

#include <wx/defs.h>
#include <wx/log.h>

namespace {

// The active log target while it lives: keeps the errors and warnings of
// the program's own code, drops the rest. The library's own messages say in
// its words what the program's messages after them say for the user.
class HeldLog : public wxLog {
public:
    HeldLog() : previous_(wxLog::SetActiveTarget(this)) {}
    ~HeldLog() override { wxLog::SetActiveTarget(previous_); }
    HeldLog(const HeldLog&) = delete;
    HeldLog& operator=(const HeldLog&) = delete;

    const wxString& Reasons() const { return reasons_; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override {
        const bool library = info.component && wxString(info.component).StartsWith("wx");
        if (level > wxLOG_Warning || library)
            return;
        reasons_ += (reasons_.empty() ? "" : "\r\n") + message;
    }

private:
    wxLog* previous_;
    wxString reasons_;
};

}  // namespace

void ShowInformation(wxWindow* parent, const wxString& caption, const wxString& text) {
    CurrentDialogs().Message(text, caption, wxOK | wxICON_INFORMATION, parent);
}

bool AskYesNo(wxWindow* parent, const wxString& caption, const wxString& text) {
    return CurrentDialogs().Message(text, caption, wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}

bool AskSaveAnyway(wxWindow* parent) {
    return AskYesNo(parent, "Warning! Saving confirmation!",
                    "You want to save over a skin which is already opened in another instance of quillmarrow!\r\n"
                    "When you save it anyway, there could be a possible data loss!\r\n\r\nSave anyway?");
}

bool RunOrShowFailure(const std::function<bool()>& work, wxWindow* parent, const wxString& caption,
                      const wxString& text) {
    wxString reasons;
    {
        HeldLog log;
        if (work())
            return true;
        reasons = log.Reasons();
    }
    ShowInformation(parent, caption, reasons.empty() ? text : text + "\r\n\r\n" + reasons);
    return false;
}
