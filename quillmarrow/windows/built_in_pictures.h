#pragma once
#include <wx/bitmap.h>
#include <wx/icon.h>

// Pictures compiled into the program, so the window looks right before (and
// without) any data folder.
wxIcon WindowIcon();          // 32 x 32
wxBitmap StartPicture();      // 240 x 320, shown until a picture row is chosen
