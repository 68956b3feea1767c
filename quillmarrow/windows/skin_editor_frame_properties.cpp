#include "skin_editor_frame.h"

#include "dialogs_seam.h"
#include "picture_editor.h"
#include "windows1252.h"

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textctrl.h>

namespace {

// The softkey check boxes and the pictures they switch between.
struct SoftkeyPictures {
    int checkId;
    const char* normal;
    const char* alternate;
};

const SoftkeyPictures kSoftkeyPictures[] = {
    {ID_CHKSOFTLEFT, "630.gif", "631.gif"},
    {ID_CHKSOFTMIDDLE, "632.gif", "633.gif"},
    {ID_CHKSOFTRIGHT, "634.gif", "635.gif"},
};

}  // namespace

void SkinEditorFrame::OnWallpaperPhoneText(wxCommandEvent& event) {
    StoreWallpaperPhonePath();
    SetWallpaperLocationRadios();
    event.Skip();
}

void SkinEditorFrame::ShowWallpaperIn(WallpaperLocation location) {
    const std::string folder =
        WallpaperFolderOf(location, ToWindows1252(partition), ToWindows1252(skinFile.GetName()));
    edtWallPhone->SetValue(FromWindows1252(folder) + "/" + edtWallLocal->GetValue());
    StoreWallpaperPhonePath();
}

void SkinEditorFrame::OnWallpaperPictureDir(wxCommandEvent& event) {
    ShowWallpaperIn(WallpaperLocation::PictureFolder);
    event.Skip();
}

void SkinEditorFrame::OnWallpaperSkinDir(wxCommandEvent& event) {
    ShowWallpaperIn(WallpaperLocation::SkinFolder);
    event.Skip();
}

void SkinEditorFrame::OnWallpaperSharedDir(wxCommandEvent& event) {
    ShowWallpaperIn(WallpaperLocation::SharedFolder);
    event.Skip();
}

void SkinEditorFrame::OnPreviewOptionCheck(wxCommandEvent& event) {
    RefreshPreview();
    event.Skip();
}

void SkinEditorFrame::OnShowSoftkeysCheck(wxCommandEvent& event) {
    RefreshPreview();
    const bool shown = chkShowSoftkeys->GetValue();
    for (wxCheckBox* joystick : {chkJoyRight, chkJoyLeft, chkJoyDown, chkJoyUp})
        joystick->Enable(shown);
    event.Skip();
}

void SkinEditorFrame::OnClockTimeText(wxCommandEvent& event) {
    RefreshPreview();
    event.Skip();
}

void SkinEditorFrame::OnSoftkeyCheck(wxCommandEvent& event) {
    wxBitmap* pictures[] = {&picture630, &picture632, &picture634};
    for (size_t i = 0; i < std::size(kSoftkeyPictures); ++i) {
        const SoftkeyPictures& softkey = kSoftkeyPictures[i];
        if (softkey.checkId != event.GetId())
            continue;
        const wxString file = workingFolder + (event.IsChecked() ? softkey.alternate : softkey.normal);
        wxLogNull quiet;
        wxImage picture;
        *pictures[i] = wxFileExists(file) && picture.LoadFile(file, wxBITMAP_TYPE_GIF) ? wxBitmap(picture)
                                                                                      : wxNullBitmap;
    }
    RefreshPreview();
    event.Skip();
}

void SkinEditorFrame::OnEditPictureExternally(wxCommandEvent& event) {
    event.Skip();
    if (picturePath.empty())
        return;
    if (!StartPictureEditor(pictureEditorPath, picturePath))
        CurrentDialogs().Message("Could not start the picture editor\r\n" + pictureEditorPath +
                                     "\r\nChoose another one in the options dialog!",
                                 "Error", wxOK | wxICON_INFORMATION, this);
}
