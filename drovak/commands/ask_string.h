#pragma once
#include <string>

class wxWindow;

// 1 and the edited text when confirmed with OK, else 0 with the text as it
// was. The text names a phone file: one holding characters Windows-1251
// lacks, '?' or '*' is refused with a message, as though cancelled. Goes
// through the dialogs seam, whose program-side answer for the string form as
// parent is that form.
int AskString(wxWindow* form, const std::string& caption, const std::string& prompt, std::string& text);
