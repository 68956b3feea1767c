/*
 * Builds the icon and bitmap afresh from compiled-in XPM data per call.
 */
#include "built_in_pictures.h"

#include "pictures/start_picture.xpm"
#include "pictures/window_icon.xpm"

wxIcon WindowIcon()
{
    return wxIcon(window_icon_xpm);
}

wxBitmap StartPicture()
{
    return wxBitmap(start_picture_xpm);
}
