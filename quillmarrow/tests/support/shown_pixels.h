#pragma once
#include <wx/image.h>

#include <functional>

class wxWindow;

// What the display shows of a window's client area, read back from the
// screen. The window system paints when it gets to it, so a loaded machine
// may need a while: the pixels are read again until ready says they are
// there, for up to two seconds; the last reading is returned either way.
wxImage ShownPixels(wxWindow* window, const std::function<bool(const wxImage&)>& ready);
