#pragma once
#include <wx/string.h>

#include <functional>

class wxWindow;

// The editor's message boxes, through the dialogs seam: an information box
// with OK, and a question with Yes and No where only Yes counts as yes.
void ShowInformation(wxWindow* parent, const wxString& caption, const wxString& text);
bool AskYesNo(wxWindow* parent, const wxString& caption, const wxString& text);
// Runs work with what it logs to wx's log held back from the library's own
// box; the errors and warnings of the program's own code come back in
// reasons, one a line.
bool RunHoldingLog(const std::function<bool()>& work, wxString& reasons);
// A failure told in one box: the text, then the reasons under it.
void ShowFailure(wxWindow* parent, const wxString& caption, const wxString& text, const wxString& reasons);

// Whether to save over a skin another instance has open too.
bool AskSaveAnyway(wxWindow* parent);
