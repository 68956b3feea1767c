#include "whole_picture.h"

#include "picture_check.h"
#include "picture_extraction.h"

#include <wx/log.h>
#include <wx/mstream.h>

bool LoadWholePicture(const wxString& path, wxImage& image) {
    image = wxImage();
    std::string bytes;
    if (!ReadWholeFile(std::string(path.fn_str()), bytes) || !IsWholePicture(bytes))
        return false;
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return image.LoadFile(stream, wxBITMAP_TYPE_ANY);
}
