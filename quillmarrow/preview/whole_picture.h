#pragma once
#include <wx/image.h>
#include <wx/string.h>

// A picture file read for showing, or why not.
struct PictureRead {
    bool loaded = false;
    // Set when the picture was refused for the size its header claims: a
    // sentence that names the picture and says what it claimed.
    wxString tooLarge;
};

// Reads a GIF or JPEG file for showing, only when it holds the whole of its
// data (a cut picture would show as noise) and its header claims no more
// than the bounds of CheckPictureBounds. Not loaded, leaving image empty,
// for a missing, damaged, oversized or other picture.
PictureRead LoadWholePicture(const wxString& path, wxImage& image);

// Reads a picture file of the given type (any the header check knows: GIF,
// JPEG, PNG, BMP) when its header claims no more than the bounds.
PictureRead LoadBoundedPicture(const wxString& path, wxImage& image, wxBitmapType type);
