/*
 * Polls a window until the caller's check accepts its pixels: each round runs pending events,
 * repaints, and copies the client area into a bitmap.
 */
#include "shown_pixels.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

constexpr int kTries = 200;
constexpr int kPauseMs = 10;

wxImage ReadOnce(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
        // The block ends the memory DC, which must let go of the bitmap before it is converted.
        wxClientDC shown(window);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    return shot.ConvertToImage();
}

}  // namespace

wxImage ShownPixels(wxWindow* window, const std::function<bool(const wxImage&)>& ready)
{
    wxImage shown;
    for (int i = 0; i < kTries; ++i) {
        wxTheApp->Yield(true);
        window->Update();
        shown = ReadOnce(window);
        if (ready(shown))
            break;
        wxMilliSleep(kPauseMs);
    }
    return shown;
}
