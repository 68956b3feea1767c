#pragma once
#include <wx/string.h>

class wxWindow;

// A box's text with every run of characters that has no place to break
// (a long file name, a path) broken into lines no wider than half the
// screen near window, so the box fits the screen. Text that fits stays as
// it is; nothing is left out.
wxString FitToScreenWidth(const wxString& text, const wxWindow* window);
