/*
 * Keeps one decoded picture as a wxImage and guards the way to the decoder. LoadFromMemory drops
 * the held picture, reads the header and decodes only when the pixel count and the completeness
 * check pass. The size queries and Resize throw while nothing is held, whereas ConvertToDDB gives
 * an empty bitmap. GflwInitLibrary has to run before the first load, because wxImage decodes
 * through registered handlers.
 */
#include "gflw_bitmap.h"

#include "picture_header.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

const char kSourceName[] = "imglib/gflwBitmap";

// Enough for any phone picture, and far below what would exhaust memory
// (four bytes a pixel with transparency).
constexpr uint64_t kDefaultMaxPixels = 32u * 1024 * 1024;

template <typename Handler>
void AddHandlerOnce(wxBitmapType type)
{
    // The check makes repeated calls harmless; wxImage owns the handler once it is added.
    if (!wxImage::FindHandler(type))
        wxImage::AddHandler(new Handler);
}

}  // namespace

GFLW_LOAD_PARAMS::GFLW_LOAD_PARAMS() : maxPixels(kDefaultMaxPixels) {}

GFLW_EXCEPTION::GFLW_EXCEPTION(const char* file, int line, const char* message)
    : line(line), file(file ? file : "")
{
    // A null message leaves the optional unset, which keeps it distinct from an empty text;
    // description ends after the colon in both cases.
    if (message)
        this->message = message;
    description = this->file + "(" + std::to_string(line) + "): " + this->message.value_or("");
}

GFLW_BITMAP::GFLW_BITMAP() = default;

// Defined here because the header only forward-declares wxImage, and unique_ptr needs the complete
// type to delete it.
GFLW_BITMAP::~GFLW_BITMAP()
{
    Free();
}

void GFLW_BITMAP::Free()
{
    handle.reset();
}

int GFLW_BITMAP::LoadFromMemory(const void* data, size_t size, const GFLW_LOAD_PARAMS& params)
{
    Free();
    PictureHeader header;
    if (!ReadPictureHeader(static_cast<const unsigned char*>(data), size, header))
        return GFLW_ERROR_UNKNOWN_FORMAT;
    if (header.pixels > params.maxPixels)
        return GFLW_ERROR_TOO_LARGE;
    if (!header.complete)
        return GFLW_ERROR_DECODING;
    // A picture that fails to decode is reported by the result, not by boxes.
    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    std::unique_ptr<wxImage> image(new wxImage);
    if (!image->LoadFile(in, header.type) || !image->IsOk())
        return GFLW_ERROR_DECODING;
    // Stored only after a full decode, so every error return above leaves the bitmap empty.
    handle = std::move(image);
    return 0;
}

int GFLW_BITMAP::GetWidth() const
{
    if (!handle)
        throw GFLW_EXCEPTION(kSourceName, 210, "");
    return handle->GetWidth();
}

int GFLW_BITMAP::GetHeight() const
{
    if (!handle)
        throw GFLW_EXCEPTION(kSourceName, 220, "");
    return handle->GetHeight();
}

void GFLW_BITMAP::Resize(int width, int height, int, int)
{
    if (!handle)
        throw GFLW_EXCEPTION(kSourceName, 211, "");
    // A size below 1 is ignored and the picture keeps its old size.
    if (width >= 1 && height >= 1)
        handle->Rescale(width, height, wxIMAGE_QUALITY_HIGH);
}

wxBitmap GFLW_BITMAP::ConvertToDDB() const
{
    return handle ? wxBitmap(*handle) : wxBitmap();
}

void GflwInitLibrary()
{
    AddHandlerOnce<wxJPEGHandler>(wxBITMAP_TYPE_JPEG);
    AddHandlerOnce<wxGIFHandler>(wxBITMAP_TYPE_GIF);
    AddHandlerOnce<wxPNGHandler>(wxBITMAP_TYPE_PNG);
    AddHandlerOnce<wxBMPHandler>(wxBITMAP_TYPE_BMP);
}
