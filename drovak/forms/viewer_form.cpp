#include "viewer_form.h"

#include "cp1251.h"
#include "file_transfer.h"
#include "gflw_bitmap.h"
#include "manager_globals.h"
#include "phone_lists.h"

TForm2* Form2 = nullptr;

namespace {

constexpr int kLargestShown = 800;
constexpr int kSmallestShown = 32;

// Resize method 1, the smooth one.
constexpr int kSmoothResize = 1;

}  // namespace

TForm2::TForm2(wxWindow* owner)
    : wxDialog(owner, wxID_ANY, "Form2", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "Form2")
{
    img = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap, wxPoint(0, 0), wxDefaultSize, 0, "img");
}

void TForm2::SetPicture(const wxBitmap& picture)
{
    img->SetBitmap(picture);
    img->SetSize(picture.GetSize());
    SetClientSize(picture.GetSize());
    CentreOnParent();
}

wxSize ViewerSize(int width, int height)
{
    // Both rules scale by the width.
    double scale = 1.0;
    if (width > kLargestShown && height > kLargestShown)
        scale = double(kLargestShown) / width;
    if (width < kSmallestShown && height < kSmallestShown)
        scale = double(kSmallestShown) / width;
    return wxSize(int(width * scale), int(height * scale));
}

void ViewSelectedPicture(CommandContext& context, const ListRows& rows)
{
    if (rows.SelectedCount() != 1)
        return;
    int index = IndexOfFileNamed(PictureFiles, rows.Caption(rows.NextSelected(-1)));
    if (index < 0)
        return;
    // A refresh while the viewer is open may rebuild the list.
    const P2KFILE picture = *PictureFiles.Item(index);
    std::vector<char> data;
    {
        PhoneCommandGuard guard(context.api);
        if (!guard.Acquired() ||
            !ReadPhoneFile(context.api, picture.path, picture.size, PictureFileAttributes, data))
            return;
    }
    GFLW_LOAD_PARAMS params;
    GFLW_BITMAP bitmap;
    if (bitmap.LoadFromMemory(data.data(), data.size(), params) != 0) {
        LogLine(LogBlack, "Invalid image file: %s", picture.path);
        LogLine(LogBlack, "Ready");
        return;
    }
    wxSize shown = ViewerSize(bitmap.GetWidth(), bitmap.GetHeight());
    bitmap.Resize(shown.x, shown.y, kSmoothResize, 0);

    TForm2 viewer(context.owner);
    viewer.SetPicture(bitmap.ConvertToDDB());
    viewer.SetTitle(Cp1251ToWx(picture.name));
    Form2 = &viewer;
    LogLine(LogBlack, "Close window to continue...");
    viewer.ShowModal();
    Form2 = nullptr;
    LogLine(LogBlack, "Ready");
}
