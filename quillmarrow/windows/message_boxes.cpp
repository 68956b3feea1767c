#include "message_boxes.h"

#include "dialogs_seam.h"

#include <wx/defs.h>
#include <wx/log.h>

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

void ShowFailureAfterLog(wxWindow* parent, const wxString& caption, const wxString& text) {
    wxLog::FlushActive();
    ShowInformation(parent, caption, text);
}
