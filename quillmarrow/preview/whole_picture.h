#pragma once
#include <wx/image.h>
#include <wx/string.h>

// Reads a GIF or JPEG file for showing, only when it holds the whole of its
// data: a cut picture would show as noise. False, leaving image empty, for a
// missing, damaged or other picture.
bool LoadWholePicture(const wxString& path, wxImage& image);
