/*
 * Shows the pictures in the working folder and replaces them one at a time. A picture's file is
 * named by its element id plus the extension of its kind, and elementTables.pictureType holds that
 * extension, so file, grid cell and table have to change together when a GIF becomes a JPEG or the
 * reverse. ShowPictureRow sets picturePath and the size labels, and OnReplacePicture takes its
 * target and expected size from them, so a row must have been shown before it can be replaced.
 */
#include "skin_editor_frame.h"

#include "dialogs_seam.h"
#include "message_boxes.h"
#include "picture_check.h"
#include "typed_rows.h"
#include "whole_picture.h"
#include "windows1252.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdio>

namespace {

constexpr int kPictureViewBitmapId = 1708;
const char* const kSelectPicture = "Select Picture";

std::string FileSystemPath(const wxString& path) {
    return std::string(path.fn_str());
}

}  // namespace

// Reads from the working folder, so pictures must already be stored there. Each picture has its
// own bitmap member, which RenderPreview uses.
void SkinEditorFrame::LoadPreviewPictures() {
    const struct {
        const char* name;
        wxBitmap* bitmap;
    } pictures[] = {
        {"7.gif", &picture7},     {"630.gif", &picture630}, {"634.gif", &picture634}, {"632.gif", &picture632},
        {"877.gif", &picture877}, {"873.gif", &picture873}, {"869.gif", &picture869}, {"865.gif", &picture865},
        {"928.gif", &picture928}, {"924.gif", &picture924}, {"920.gif", &picture920}, {"916.gif", &picture916},
    };
    // Missing, unreadable or damaged pictures leave their preview picture empty.
    for (const auto& picture : pictures) {
        // A new image each round, so a failed load cannot pass on the picture before it.
        wxImage image;
        *picture.bitmap = LoadWholePicture(workingFolder + picture.name, image).loaded ? wxBitmap(image) : wxNullBitmap;
    }
}

void SkinEditorFrame::ShowPictureRow(int row) {
    wxString name = grdGif->GetCellValue(row, 0);
    // A row without a name leaves the picture shown before, and picturePath, as they are.
    if (name.empty())
        return;
    wxFileName file(workingFolder + name);
    if (!file.FileExists()) {
        // The picture may have changed its type since the grid was filled.
        wxFileName other = file;
        // If 12.gif is gone but 12.jpg exists, pictureType[12] becomes ".jpg" and the cell
        // "12.jpg". The id must parse first, because it is used as an index.
        other.SetExt(file.GetExt() == "jpg" ? "gif" : "jpg");
        int id = 0;
        if (other.FileExists() && ParseElementId(ToWindows1252(other.GetName()), id)) {
            elementTables.pictureType[static_cast<size_t>(id)] = ToWindows1252("." + other.GetExt());
            name = other.GetFullName();
            grdGif->SetCellValue(row, 0, name);
            file = other;
        }
    }
    // Set even if the file is missing or damaged, so that it can still be replaced.
    picturePath = file.GetFullPath();

    wxImage image;
    const PictureRead read = LoadWholePicture(picturePath, image);
    const bool shown = read.loaded;
    // A missing file is shown as empty without a box; only a file that exists but does not load is
    // reported.
    if (!shown && file.FileExists())
        ShowInformation(this, "Error",
                        read.tooLarge.empty() ? "The picture " + name + " is damaged and cannot be shown!" : read.tooLarge);
    // A size of 0 tells OnReplacePicture that there is no current size to compare with.
    txtWidth->SetLabel(wxString::Format("%d", shown ? image.GetWidth() : 0));
    txtHeight->SetLabel(wxString::Format("%d", shown ? image.GetHeight() : 0));
    if (pictureViewBitmap)
        pictureViewBitmap->Destroy();
    // Cleared at once, since without a new picture the next call would otherwise destroy the same
    // control again.
    pictureViewBitmap = nullptr;
    // The panel is the parent and owns the control.
    if (shown)
        pictureViewBitmap = new wxStaticBitmap(pnlPictureView, kPictureViewBitmapId, wxBitmap(image), wxPoint(0, 0),
                                               wxSize(screenWidth, screenHeight), 0, "staticBitmap");
    SetDescription(grdGif->GetCellValue(row, 4) + " / " + grdGif->GetCellValue(row, 5));
}

void SkinEditorFrame::OnReplacePicture(wxCommandEvent& event) {
    event.Skip();
    const int row = grdGif->GetGridCursorRow();
    if (picturePath.empty() || row < 0 || row >= grdGif->GetNumberRows())
        return;
    const wxString chosen =
        CurrentDialogs().ChooseFile(kSelectPicture, pictureFolder, wxString(),
                                    "BMP Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|JPG Files (*.jpg)|*.jpg",
                                    wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (chosen.empty())
        return;
    // Remembered for the next choice, even if this picture is refused below.
    pictureFolder = wxFileName(chosen).GetPath();

    // The archives hold only GIF and JPEG pictures, whole ones.
    std::string bytes;
    int width = 0;
    int height = 0;
    // The checks run from cheap to thorough, and each failure returns before any file in the
    // working folder is touched. The same bytes are checked and later written, so a change to the
    // chosen file in between has no effect.
    const WholeFileRead read = ReadPictureFile(FileSystemPath(chosen), bytes);
    if (!read.Ok()) {
        ShowInformation(this, kSelectPicture, "Could not read the picture: " + read.Why() + ".\r\n" + chosen);
        return;
    }
    // The content decides, not the extension: a JPEG named .gif counts as a JPEG, and a BMP is
    // refused under any name.
    const PictureKind kind = DetectPictureKind(bytes);
    if (kind == PictureKind::Unknown) {
        ShowInformation(this, kSelectPicture, "The picture must be a GIF or JPEG file!\r\n" + chosen);
        return;
    }
    std::string why;
    // Comes before the check for a whole picture, so an oversized one is turned away first.
    if (CheckPictureBounds(bytes, &why) == PictureBounds::TooLarge) {
        ShowInformation(this, kSelectPicture, "The picture is not read: " + wxString::FromUTF8(why) + ".\r\n" + chosen);
        return;
    }
    if (!IsWholePicture(bytes) || !PictureSize(bytes, width, height)) {
        ShowInformation(this, kSelectPicture, "The picture is damaged!\r\n" + chosen);
        return;
    }

    // Stay 0 if a label holds no number, which then counts as an unknown size.
    long expectedWidth = 0;
    long expectedHeight = 0;
    txtWidth->GetLabel().ToLong(&expectedWidth);
    txtHeight->GetLabel().ToLong(&expectedHeight);
    // Without a readable current picture there is no size to fit to.
    const bool sizeKnown = expectedWidth > 0 && expectedHeight > 0;
    bool resize = false;
    if (sizeKnown && (width != expectedWidth || height != expectedHeight)) {
        // For a current picture of 132 by 176 and a chosen one of 100 by 100 the user is asked.
        // Answer 0 inserts it unchanged, 1 resizes it to 132 by 176, and a negative answer
        // cancels.
        const int choice = CurrentDialogs().ChooseOne("Wrong Dimensions!", "Wrong Dimensions",
                                                      {"Insert anyway", "Resize and insert"}, this);
        if (choice < 0)
            return;
        resize = choice == 1;
    }

    // The picture is named by its element and its kind, whatever the chosen
    // file's extension; the old file goes only once the new one is written.
    wxFileName target(picturePath);
    // PictureExtension begins with a dot and SetExt wants none, so Mid(1) turns ".jpg" into "jpg".
    target.SetExt(wxString(PictureExtension(kind)).Mid(1));
    const std::string destination = FileSystemPath(target.GetFullPath());
    if (resize) {
        // The fitter writes the destination itself, so WriteFileReplacing is needed only for a
        // picture that keeps its size.
        if (!pictureFitter || !pictureFitter(kind, bytes, destination, static_cast<int>(expectedWidth),
                           static_cast<int>(expectedHeight), sldQuali->GetValue())) {
            ShowInformation(this, "Error", "Could not fit the picture!\r\nThe old picture is kept.");
            return;
        }
    } else if (!WriteFileReplacing(destination, bytes)) {
        ShowInformation(this, "Error", "Could not write the picture into \"" + workingFolder + "\"!");
        return;
    }
    // When the kind is unchanged both paths are the same, and removing the old one would delete
    // the new picture.
    if (target.GetFullPath() != picturePath)
        std::remove(FileSystemPath(picturePath).c_str());
    int id = 0;
    if (ParseElementId(ToWindows1252(target.GetName()), id))
        elementTables.pictureType[static_cast<size_t>(id)] = PictureExtension(kind);

    // The cell may still hold the old name. With the old file removed, ShowPictureRow finds the
    // other extension and corrects the cell.
    ShowPictureRow(row);
    LoadPreviewPictures();
    RefreshPreview();
}
