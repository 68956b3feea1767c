#pragma once
#include <wx/string.h>

#include <functional>

class wxWindow;

// The editor's message boxes, through the dialogs seam: an information box
// with OK, and a question with Yes and No where only Yes counts as yes.
void ShowInformation(wxWindow* parent, const wxString& caption, const wxString& text);
bool AskYesNo(wxWindow* parent, const wxString& caption, const wxString& text);
// Runs work with what it logs to wx's log held back from the library's own
// box. When it fails, one box tells: the text, then the errors and warnings
// the program's own code logged, one a line. work's result.
bool RunOrShowFailure(const std::function<bool()>& work, wxWindow* parent, const wxString& caption,
                      const wxString& text);

// Whether to save over a skin another instance has open too.
bool AskSaveAnyway(wxWindow* parent);
