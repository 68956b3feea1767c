#pragma once
#include <wx/gdicmn.h>

#include <functional>

// Where the window system shows the editor's dialogs. The dialog's client
// area lies below its title bar, so "near" allows for the frame around it.

bool NearEnough(const wxPoint& a, const wxPoint& b);
wxPoint CentreOf(const wxRect& rect);
wxPoint ScreenCentre();

// Runs the dialog that open() shows and gives the centre of its client area
// where the window system shows it, once it has come near where it belongs
// (or after two seconds); leaves it open a moment, as a person looks at it
// before closing it with its close box.
wxPoint ShownCentreOf(const std::function<void()>& open, const std::function<wxPoint()>& wanted);
