#pragma once
#include <wx/string.h>

class wxWindow;

// The editor's message boxes, through the dialogs seam: an information box
// with OK, and a question with Yes and No where only Yes counts as yes.
void ShowInformation(wxWindow* parent, const wxString& caption, const wxString& text);
bool AskYesNo(wxWindow* parent, const wxString& caption, const wxString& text);
// What was logged about a failure (wx's error log) first, then the box.
void ShowFailureAfterLog(wxWindow* parent, const wxString& caption, const wxString& text);

// Whether to save over a skin another instance has open too.
bool AskSaveAnyway(wxWindow* parent);
