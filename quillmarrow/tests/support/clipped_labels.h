#pragma once
#include <wx/string.h>

#include <vector>

class wxWindow;

// The labelled controls below root (static texts, buttons, check boxes,
// radio buttons) whose label needs more width than the control has, or that
// reach past their parent's client area: "name: label" for each.
std::vector<wxString> ClippedLabels(wxWindow* root);
