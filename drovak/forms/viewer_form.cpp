/*
 * Decodes picture bytes, picks a size to show them at and puts the result in a modal dialog that
 * scrolls when the screen is too small. ShowPicture drives it: load, ViewerSize, FitWithin,
 * resize, then SetPicture, which sizes the dialog through ClientSizeFor. The load must come first,
 * since asking an empty bitmap for its size throws. Form2 points at a dialog on ShowPicture's
 * stack, so it is set only around ShowModal.
 */
#include "viewer_form.h"

#include "cp1251.h"
#include "gflw_bitmap.h"
#include "manager_globals.h"

#include <wx/display.h>
#include <wx/settings.h>

#include <algorithm>

TForm2* Form2 = nullptr;

namespace {

constexpr int kLargestShown = 800;
constexpr int kSmallestShown = 32;

// Resize method 1, the smooth one.
constexpr int kSmoothResize = 1;

// The window system keeps sizes in 16-bit signed fields.
constexpr int kLargestSide = 32767;

constexpr int kScrollStep = 10;

// The size scaled down, proportions kept, until it fits the room; never below one pixel a side.
wxSize FitWithin(wxSize size, wxSize room)
{
    // Fitting 800 x 300 into 400 x 300 gives min(1, 0.5, 1) = 0.5, so 400 x 150; the 1.0 keeps a
    // small picture from being enlarged.
    double scale = std::min({1.0, double(room.x) / size.x, double(room.y) / size.y});
    return wxSize(std::max(1, int(size.x * scale)), std::max(1, int(size.y * scale)));
}

}  // namespace

TForm2::TForm2(wxWindow* owner)
    : wxDialog(owner, wxID_ANY, "Form2", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "Form2")
{
    pane = new wxScrolledWindow(this, wxID_ANY, wxPoint(0, 0));
    img = new wxStaticBitmap(pane, wxID_ANY, wxNullBitmap, wxPoint(0, 0), wxDefaultSize, 0, "img");
}

void TForm2::SetPicture(const wxBitmap& picture)
{
    img->SetBitmap(picture);
    img->SetSize(picture.GetSize());
    pane->SetVirtualSize(picture.GetSize());
    pane->SetScrollRate(kScrollStep, kScrollStep);
    wxSize client = ClientSizeFor(picture.GetSize());
    pane->SetSize(client);
    SetClientSize(client);
    CentreOnParent();
}

wxSize TForm2::ClientSizeFor(wxSize picture) const
{
    // GetSize minus GetClientSize is the title bar and borders, which must fit on the owner's
    // screen too.
    wxSize room = wxDisplay(GetParent() ? GetParent() : this).GetClientArea().GetSize() - (GetSize() - GetClientSize());
    wxSize client = picture;
    // A picture cut one way needs its scroll bar's room the other way.
    if (picture.y > room.y)
        client.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    if (picture.x > room.x)
        client.y += wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    client.DecTo(room);
    return client;
}

wxSize ViewerSize(int width, int height)
{
    // Both rules scale by the width.
    double scale = 1.0;
    // 1600 x 900 gets 800 / 1600 = 0.5 and becomes 800 x 450; 2000 x 100 stays as it is because
    // only one side is over.
    if (width > kLargestShown && height > kLargestShown)
        scale = double(kLargestShown) / width;
    if (width < kSmallestShown && height < kSmallestShown)
        scale = double(kSmallestShown) / width;
    return wxSize(int(width * scale), int(height * scale));
}

bool ShowPicture(wxWindow* owner, const std::string& name, const std::vector<char>& data)
{
    GFLW_LOAD_PARAMS params;
    GFLW_BITMAP bitmap;
    if (bitmap.LoadFromMemory(data.data(), data.size(), params) != 0)
        return false;
    // ViewerSize leaves 40000 x 100 alone, so a side can still be too long here; FitWithin takes
    // that one down to about 0.82 of its size.
    wxSize shown = FitWithin(ViewerSize(bitmap.GetWidth(), bitmap.GetHeight()), wxSize(kLargestSide, kLargestSide));
    bitmap.Resize(shown.x, shown.y, kSmoothResize, 0);

    TForm2 viewer(owner);
    viewer.SetPicture(bitmap.ConvertToDDB());
    viewer.SetTitle(Cp1251ToWx(name));
    Form2 = &viewer;
    LogLine(LogBlack, "Close window to continue...");
    viewer.ShowModal();
    Form2 = nullptr;
    return true;
}
