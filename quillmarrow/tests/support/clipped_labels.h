#pragma once
#include <wx/string.h>

#include <vector>

class wxWindow;

// The labelled controls below root (static texts, buttons, check boxes,
// radio buttons) whose label needs more width than the control has, reaches
// past their parent's client area or lies under a neighbour, the grid
// columns too narrow for their label or whose label runs past the room left
// beside a vertical scroll bar, and the sliders too low for theirs: a line
// naming each.
std::vector<wxString> ClippedLabels(wxWindow* root);
