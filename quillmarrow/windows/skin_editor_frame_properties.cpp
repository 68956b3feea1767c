/*
 * Turns the property controls' events into changes of the skin document. Most handlers look up
 * which slot of the selected screen a control writes, change the document through that slot and
 * then have the screen reapplied to the preview. The slots come from currentSlots, which
 * SelectScreen fills, so an edit lands in the screen selected last. Choosing a wallpaper is the
 * longer path: the picture is loaded first, its name goes into the two wallpaper boxes, and on the
 * first screen it may also be fitted to the screen size. Some controls, such as the softkey boxes,
 * change the preview and leave the document alone.
 */
#include "skin_editor_frame.h"

#include "compact_spin_ctrl.h"
#include "dialogs_seam.h"
#include "message_boxes.h"
#include "picture_editor.h"
#include "picture_fitting.h"
#include "whole_picture.h"
#include "windows1252.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

namespace {

// The softkey check boxes and the pictures they switch between.
struct SoftkeyPictures {
    // Compared with the event's id in OnSoftkeyCheck.
    int checkId;
    // File in the working folder that is loaded while the box is unchecked.
    const char* normal;
    const char* alternate;
};

// The order has to match the pictures array in OnSoftkeyCheck, which is read with the same index:
// row 0 sets picture630, row 1 picture632, row 2 picture634. A row added here needs an entry
// there, or the index runs past that array.
const SoftkeyPictures kSoftkeyPictures[] = {
    {ID_CHKSOFTLEFT, "630.gif", "631.gif"},
    {ID_CHKSOFTMIDDLE, "632.gif", "633.gif"},
    {ID_CHKSOFTRIGHT, "634.gif", "635.gif"},
};

// The property controls that write one slot of the current screen.
struct SlotControl {
    int id;
    // Index into currentSlots, one of the kSlot constants.
    int slot;
};

const SlotControl kColourButtons[] = {
    {ID_BTNCOLOROUT1, kSlotOutlineColour1}, {ID_BTNCOLOROUT2, kSlotOutlineColour2},
    {ID_BTNCLOCKHCLR, kSlotHourColour},     {ID_BTNCLOCKHSHW, kSlotHourShadow},
    {ID_BTNCLOCKMCLR, kSlotMinuteColour},   {ID_BTNCLOCKMSHW, kSlotMinuteShadow},
};

// The slots are those of the colours themselves, since a transparency has no slot of its own: it
// is written kTransparencyValue places further along the colour's row.
const SlotControl kTransparencySpins[] = {
    {ID_SPINTRANPARENZ, kSlotTextColour},
    {ID_OUTLINE1_TRANSPARENCY, kSlotOutlineColour1},
    {ID_OUTLINE2_TRANSPARENCY, kSlotOutlineColour2},
    {ID_HOUR_COLOUR_TRANSPARENCY, kSlotHourColour},
    {ID_HOUR_SHADOW_TRANSPARENCY, kSlotHourShadow},
    {ID_MINUTE_COLOUR_TRANSPARENCY, kSlotMinuteColour},
    {ID_MINUTE_SHADOW_TRANSPARENCY, kSlotMinuteShadow},
};

const SlotControl kNumberSpins[] = {
    {ID_OUTLINE_COUNT, kSlotOutlineCount},
    {ID_HOUR_HAND_LENGTH, kSlotHourLength},
    {ID_MINUTE_HAND_LENGTH, kSlotMinuteLength},
};

// N is deduced from the table, so one search serves tables of different lengths. An id that is not
// in the table gives -1, which PresentSlot turns into a null pointer.
template <size_t N>
int SlotOf(const SlotControl (&controls)[N], int id) {
    for (const SlotControl& control : controls)
        if (control.id == id)
            return control.slot;
    return -1;
}

// A colour's transparency follows its red, green and blue.
constexpr int kTransparencyValue = 4;

// The three extensions are the kinds that FitWallpaper can resize.
const char kPictureFilter[] = "BMP Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|JPG Files (*.jpg)|*.jpg";

// For paths handed to functions that open files. Texts that go into the skin are converted with
// ToWindows1252 instead, so the two conversions are not interchangeable.
std::string FileSystemPath(const wxString& path) {
    return std::string(path.fn_str());
}

// A BMP is fitted as the JPEG it makes at full quality; the fitted file keeps
// the BMP's name.
FitStatus FitBitmapPicture(const wxImage& picture, const wxString& destination, const wxSize& size, int quality) {
    // wxImage shares its pixels until one side is changed, so the option is set on a copy and the
    // caller's picture keeps its own options.
    wxImage copy = picture;
    copy.SetOption(wxIMAGE_OPTION_QUALITY, 100);
    wxMemoryOutputStream jpeg;
    if (!copy.SaveFile(jpeg, wxBITMAP_TYPE_JPEG))
        return FitStatus::Damaged;
    // FitJpegData takes one block and its length, so the stream is copied out into a vector of
    // exactly that size.
    const size_t length = jpeg.GetLength();
    std::vector<unsigned char> bytes(length);
    jpeg.CopyTo(bytes.data(), length);
    return FitJpegData(length, bytes.data(), FileSystemPath(destination), size.x, size.y, quality);
}

// Fits the chosen wallpaper to the screen into destination by its kind.
FitStatus FitWallpaper(const wxFileName& chosen, const wxImage& picture, const wxString& destination,
                       const wxSize& screen, int quality) {
    // The extension decides, not the content. It is lowered first, so "SKY.JPG" counts as jpg,
    // while any ending besides the three gives NotAPicture.
    const wxString kind = chosen.GetExt().Lower();
    // JPG and GIF are read again from the chosen file; the picture already decoded serves the BMP
    // branch alone.
    const std::string source = FileSystemPath(chosen.GetFullPath());
    if (kind == "jpg")
        return FitJpegFile(source, FileSystemPath(destination), screen.x, screen.y, quality);
    if (kind == "gif")
        return FitGifFile(source, FileSystemPath(destination), screen.x, screen.y, true, true);
    if (kind == "bmp")
        return FitBitmapPicture(picture, destination, screen, quality);
    return FitStatus::NotAPicture;
}

}  // namespace

// wxTextCtrl's SetValue raises a text event just as typing does, so a path set by code is stored
// through the same route.
void SkinEditorFrame::OnWallpaperPhoneText(wxCommandEvent& event) {
    StoreWallpaperPhonePath();
    SetWallpaperLocationRadios();
    event.Skip();
}

// Shared by the three folder choices. The file name comes from the local box, so "sky.gif" there
// makes the phone path the folder plus "/sky.gif", whatever the phone box held before.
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

void SkinEditorFrame::OnChooseWallpaper(wxCommandEvent& event) {
    // Skipped at the top so that the early returns below pass the event on as well.
    event.Skip();
    const wxString answer = CurrentDialogs().ChooseFile("Select Picture", lastSkiFile.GetPath(), wxString(),
                                                        kPictureFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    lastSkiFile = wxFileName(answer);
    if (answer.empty())
        return;
    const wxFileName chosen(answer);
    wxImage picture;
    // Loaded before any box is changed, so a picture that is refused leaves the document and the
    // shown wallpaper as they were. tooLarge holds the message for a refused size and is empty for
    // other failures.
    const PictureRead read = LoadBoundedPicture(answer, picture, wxBITMAP_TYPE_ANY);
    if (!read.loaded) {
        ShowInformation(this, "Not a picture!",
                        read.tooLarge.empty() ? answer + "\r\nis no picture the editor can read." : read.tooLarge);
        return;
    }
    edtWallLocal->SetValue(chosen.GetFullName());
    edtWallPhone->SetValue(FromWindows1252(
        WithWallpaperFileName(ToWindows1252(edtWallPhone->GetValue()), ToWindows1252(chosen.GetFullName()))));
    StoreWallpaperPhonePath();
    // Other screens take over the names alone; the shown picture and the question about resizing
    // belong to screen 0.
    if (currentScreen == 0)
        ShowChosenWallpaper(chosen, picture);
    // Has to follow ShowChosenWallpaper: the refresh reaches LoadWallpaperSettings, which keeps a
    // loaded wallpaper whose name matches the phone path instead of looking for it in the skin's
    // folder.
    RefreshCurrentScreen();
    RefreshPreview();
}

// File, bitmap and loaded flag describe one wallpaper and are set together, first to the chosen
// picture. A declined or failed resize therefore leaves the chosen one showing.
void SkinEditorFrame::ShowChosenWallpaper(const wxFileName& chosen, const wxImage& picture) {
    wallpaperFile = chosen;
    wallpaperPicture = wxBitmap(picture);
    wallpaperLoaded = true;
    const wxSize screen(screenWidth, screenHeight);
    if (picture.GetSize() == screen ||
        !AskYesNo(this, "Resize wallpaper?",
                  "Wallpaper has not the size of the screen!\r\nResize it?\r\n\r\nTip: Use the screenshots "
                  "slider to set jpeg quality."))
        return;
    // The fitted picture lands beside the skin file, where LoadWallpaperSettings later looks for
    // it by name.
    const wxFileName destination(skinFile.GetPath(), chosen.GetFullName());
    // The slider's quality reaches the JPG and BMP branches; a GIF is fitted without it.
    const FitStatus status =
        FitWallpaper(chosen, picture, destination.GetFullPath(), screen, sldQuali->GetValue());
    wxImage fitted;
    {
        // Silences wxWidgets' own error box. The block ends before the message below, and since a
        // failed fit is never loaded, the one IsOk test covers both a failed fit and an unreadable
        // result.
        wxLogNull quiet;
        if (status == FitStatus::Ok)
            fitted.LoadFile(destination.GetFullPath(), wxBITMAP_TYPE_ANY);
    }
    if (!fitted.IsOk()) {
        ShowInformation(this, "Wallpaper not resized!",
                        wxString("The wallpaper could not be resized:\r\n") + FitStatusText(status) +
                            "\r\nIt is shown as it is.");
        return;
    }
    wallpaperFile = destination;
    wallpaperPicture = wxBitmap(fitted);
}

// Gives null for -1 and for a slot the selected screen lacks. The upper bound is not tested, so
// pass a kSlot constant or SlotOf's result. The pointer leads into currentSlots, which
// SelectScreen overwrites, so do not use it after a refresh.
const SlotRef* SkinEditorFrame::PresentSlot(int slot) const {
    if (slot < 0 || !currentSlots[static_cast<size_t>(slot)].IsPresent())
        return nullptr;
    return &currentSlots[static_cast<size_t>(slot)];
}

void SkinEditorFrame::OnSlotColourButton(wxCommandEvent& event) {
    event.Skip();
    const SlotRef* slot = PresentSlot(SlotOf(kColourButtons, event.GetId()));
    auto* button = dynamic_cast<wxBitmapButton*>(event.GetEventObject());
    if (!slot || !button)
        return;
    ChooseElementColour(slot->valueOffset, slot->row, button);
    RefreshCurrentScreen();
}

void SkinEditorFrame::OnSlotTransparencyText(wxCommandEvent& event) {
    event.Skip();
    const SlotRef* slot = PresentSlot(SlotOf(kTransparencySpins, event.GetId()));
    auto* spin = dynamic_cast<CompactSpinCtrl*>(event.GetEventObject());
    // controlsReady is false while LoadScreenObjectProperties fills the spins. Without this test,
    // text events raised by that filling would write to the document.
    if (!controlsReady || !slot || !spin)
        return;
    // For a valueOffset of 2, WriteSpinValue is given 6.
    WriteSpinValue(slot->valueOffset + kTransparencyValue, slot->row, spin);
    RefreshCurrentScreen();
}

void SkinEditorFrame::OnSlotNumberText(wxCommandEvent& event) {
    event.Skip();
    const SlotRef* slot = PresentSlot(SlotOf(kNumberSpins, event.GetId()));
    auto* spin = dynamic_cast<CompactSpinCtrl*>(event.GetEventObject());
    if (!controlsReady || !slot || !spin)
        return;
    // Row first and offset last, the reverse of WriteSpinValue's order; swapped numbers would
    // address another cell.
    WriteNumberValue(slot->row, wxString::Format("%d", spin->GetValue()), slot->valueOffset);
    RefreshCurrentScreen();
}

void SkinEditorFrame::OnUnderlineCheck(wxCommandEvent& event) {
    event.Skip();
    // No controlsReady test is needed, because wxCheckBox's SetValue raises no event.
    if (const SlotRef* slot = PresentSlot(kSlotUnderline))
        WriteBoolValue(slot->row, chkUnderline->GetValue());
    RefreshCurrentScreen();
}

void SkinEditorFrame::OnPreviewOptionCheck(wxCommandEvent& event) {
    RefreshPreview();
    event.Skip();
}

void SkinEditorFrame::OnShowSoftkeysCheck(wxCommandEvent& event) {
    RefreshPreview();
    const bool shown = chkShowSoftkeys->GetValue();
    // A disabled box keeps its tick, so the joystick choices return when the softkeys are shown
    // again.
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
        // The name is appended directly, so workingFolder has to end with a separator. Ticking the
        // middle box loads "633.gif" into picture632.
        const wxString file = workingFolder + (event.IsChecked() ? softkey.alternate : softkey.normal);
        // A picture that cannot be loaded is not reported: the bitmap becomes wxNullBitmap.
        wxLogNull quiet;
        wxImage picture;
        *pictures[i] = LoadBoundedPicture(file, picture, wxBITMAP_TYPE_GIF).loaded ? wxBitmap(picture)
                                                                                      : wxNullBitmap;
    }
    RefreshPreview();
    event.Skip();
}

void SkinEditorFrame::OnEditPictureExternally(wxCommandEvent& event) {
    event.Skip();
    // Without a picture the command ends silently, whereas an editor that fails to start is named
    // in a message.
    if (picturePath.empty())
        return;
    if (!StartPictureEditor(pictureEditorPath, picturePath))
        ShowInformation(this, "Error",
                        "Could not start the picture editor\r\n" + PictureEditorName(pictureEditorPath) +
                            "\r\nChoose another one in the options dialog!");
}
