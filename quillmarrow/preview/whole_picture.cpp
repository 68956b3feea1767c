/*
 * Reads a picture file into memory, checks the size its header claims and only then decodes it
 * from those bytes, with LoadWholePicture also requiring complete data first.
 */
#include "whole_picture.h"

#include "file_name_lookup.h"
#include "picture_check.h"
#include "picture_extraction.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

// The header is checked before any decoder sees the bytes.
PictureRead Decode(const wxString& path, const std::string& bytes, wxImage& image, wxBitmapType type) {
    PictureRead read;
    std::string why;
    switch (CheckPictureBounds(bytes, &why)) {
    case PictureBounds::Within:
        break;
    case PictureBounds::Unreadable:
        return read;
    case PictureBounds::TooLarge:
        read.tooLarge =
            "The picture " + wxFileName(path).GetFullName() + " is not read: " + wxString::FromUTF8(why) + ".";
        return read;
    }
    // Silences wxWidgets' own error messages until the function returns; the caller learns of a
    // failed decode from loaded alone.
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    read.loaded = image.LoadFile(stream, type);
    return read;
}

}  // namespace

PictureRead LoadWholePicture(const wxString& path, wxImage& image) {
    // Cleared first, so that the early returns below do not leave the caller's previous picture in
    // place.
    image = wxImage();
    std::string bytes;
    if (!ReadPictureFile(FileSystemPath(path), bytes).Ok() || !IsWholePicture(bytes))
        return PictureRead();
    return Decode(path, bytes, image, wxBITMAP_TYPE_ANY);
}

PictureRead LoadBoundedPicture(const wxString& path, wxImage& image, wxBitmapType type) {
    image = wxImage();
    std::string bytes;
    if (!ReadPictureFile(FileSystemPath(path), bytes).Ok())
        return PictureRead();
    return Decode(path, bytes, image, type);
}
