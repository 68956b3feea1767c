/*
 * Composes the preview from the skin's pictures, the option boxes and the preview texts, and shows
 * it in pnlPreview. RefreshPreview renders into previewBitmap and repaints at once, while
 * OnPaintPreview only copies that bitmap, so uncovering the window costs no new composition. When
 * screenshotRequest is set, the same image is also saved as a JPEG, and lastScreenshot is left
 * empty if that fails.
 */
#include "skin_editor_frame.h"

#include "compact_spin_ctrl.h"
#include "data_tables.h"
#include "editor_fonts.h"
#include "editor_program_directory.h"
#include "file_name_lookup.h"
#include "file_transaction.h"
#include "gui_translator.h"
#include "message_boxes.h"
#include "preview_text_mask.h"
#include "preview_text_mask_cache.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>

#include <memory>

namespace {

// The shipped stand-in for "Impact", looked up once per program folder
// rather than on every refresh.
const TextMaskFont& PreviewFont() {
    static std::unique_ptr<TextMaskFont> font;
    static wxString programFolder;
    // A change of ProgramDirectory replaces the font, so a reference returned earlier must not be
    // kept across such a change.
    if (!font || programFolder != ProgramDirectory) {
        font = std::make_unique<TextMaskFont>(std::string(ImpactStandInFontFile().fn_str()));
        programFolder = ProgramDirectory;
    }
    return *font;
}

// The masks of the texts the last refresh drew, for the next one.
TextMaskCache& PreviewTextMasks() {
    static TextMaskCache masks;
    return masks;
}

RgbColour ToRgb(const wxColour& colour) {
    // An unset colour has no components to read; the default RgbColour is used instead.
    if (!colour.IsOk())
        return {};
    return {colour.Red(), colour.Green(), colour.Blue()};
}

wxImage ImageOf(const wxBitmap& bitmap) {
    // An invalid bitmap cannot be converted. The empty image stands for a picture that was not
    // loaded.
    return bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
}

bool Checked(const wxCheckBox* box) {
    // A box that does not exist counts as unchecked.
    return box && box->GetValue();
}

// Writes the JPEG through a file transaction, so that a pipe or device put
// in the screenshot's place is neither written into nor replaced.
bool SaveScreenshot(wxWindow* parent, const wxImage& picture, const wxString& path) {
    // The JPEG is made in memory first, so a failed encoding never touches a file on disk.
    wxMemoryOutputStream jpeg;
    std::string error;
    {
        // Silences wxWidgets' own error messages during encoding, as the failure is reported
        // below; logging resumes when the scope ends.
        wxLogNull quiet;
        if (!picture.SaveFile(jpeg, wxBITMAP_TYPE_JPEG))
            error = "Could not make a JPEG of the preview";
    }
    if (error.empty()) {
        std::string bytes(jpeg.GetLength(), '\0');
        jpeg.CopyTo(&bytes[0], bytes.size());
        if (ReplaceFile(FileSystemPath(path), bytes, error))
            return true;
    }
    ShowInformation(parent, "Could not save screenshot!", FileSystemText(error));
    return false;
}

}  // namespace

void SkinEditorFrame::RefreshPreview() {
    RenderPreview();
    // False leaves the background unerased, which avoids flicker, and Update paints now instead of
    // waiting for the event loop.
    pnlPreview->Refresh(false);
    pnlPreview->Update();
}

void SkinEditorFrame::RenderPreview() {
    // These images are locals because the scene only points to them; they have to live until
    // ComposePreview returns.
    const wxImage wallpaper = wallpaperLoaded ? ImageOf(wallpaperPicture) : wxImage();
    const wxImage left = ImageOf(picture630);
    const wxImage middle = ImageOf(picture632);
    const wxImage right = ImageOf(picture634);
    const wxImage symbols = ImageOf(symbolsPicture);
    const wxImage clockFace = ImageOf(picture7);
    // Each arrow has two pictures, and index 0 and index 1 are paired the same way in all four
    // arrays and in the scene.
    const wxImage up[] = {ImageOf(picture877), ImageOf(picture928)};
    const wxImage down[] = {ImageOf(picture873), ImageOf(picture924)};
    const wxImage leftArrow[] = {ImageOf(picture869), ImageOf(picture920)};
    const wxImage rightArrow[] = {ImageOf(picture865), ImageOf(picture916)};

    PreviewScene scene;
    scene.width = screenWidth;
    scene.height = screenHeight;
    scene.state = previewState;
    scene.pictures.wallpaper = &wallpaper;
    scene.pictures.softkeyLeft = &left;
    scene.pictures.softkeyMiddle = &middle;
    scene.pictures.softkeyRight = &right;
    scene.pictures.symbols = &symbols;
    scene.pictures.clockFace = &clockFace;
    scene.pictures.joyUp = {&up[0], &up[1]};
    scene.pictures.joyDown = {&down[0], &down[1]};
    scene.pictures.joyLeft = {&leftArrow[0], &leftArrow[1]};
    scene.pictures.joyRight = {&rightArrow[0], &rightArrow[1]};

    PreviewOptions& o = scene.options;
    o.softLeft = Checked(chkSoftLeft);
    o.softMiddle = Checked(chkSoftMiddle);
    o.softRight = Checked(chkSoftRight);
    o.layout = Checked(chkLayout);
    o.analogClock = Checked(chkClock);
    o.showSoftkeys = Checked(chkShowSoftkeys);
    o.joyUp = Checked(chkJoyUp);
    o.joyDown = Checked(chkJoyDown);
    o.joyLeft = Checked(chkJoyLeft);
    o.joyRight = Checked(chkJoyRight);
    o.borders = Checked(chkUmrandung);
    o.hours = spnClockHours->GetValue();
    o.minutes = spnClockMinutes->GetValue();
    o.borderColour = ToRgb(borderColour);

    // Falls back to language 1 without a translator, as the name tables do.
    const int language = translator ? translator->GetLanguage() : 1;
    scene.texts.title = PreviewText(textTable, PreviewTextRow::Title, language);
    scene.texts.secondText = PreviewText(textTable, PreviewTextRow::SecondLine, language);
    scene.texts.leftSoftkey = PreviewText(textTable, PreviewTextRow::LeftSoftkey, language);
    scene.texts.rightSoftkey = PreviewText(textTable, PreviewTextRow::RightSoftkey, language);
    scene.texts.textFontSize = textFontSize;
    scene.texts.softkeyFontSize = softkeyFontSize;

    // The font and the mask cache outlive this call, so texts that have not changed need not be
    // drawn into masks again.
    wxImage picture = ComposePreview(scene, PreviewFont(), PreviewTextMasks());
    previewBitmap = wxBitmap(picture);

    // The request is only read here, not reset, so every render makes another screenshot while it
    // is set.
    if (!screenshotRequest)
        return;
    // The quality slider serves here too, as it does for fitted pictures. It is set after
    // previewBitmap was made and affects only the saved JPEG.
    picture.SetOption(wxIMAGE_OPTION_QUALITY, sldQuali->GetValue());
    const wxString path = NextScreenshotPath(ProgramDirectory + "ScreenShots/" + skinFile.GetName());
    // A package must not name a screenshot that was never written.
    lastScreenshot = SaveScreenshot(this, picture, path) ? path : wxString();
}

void SkinEditorFrame::OnPaintPreview(wxPaintEvent& event) {
    // Needed even when there is nothing to draw: on Windows the paint DC marks the area as
    // painted, and without it paint events would keep coming.
    wxPaintDC dc(pnlPreview);
    if (previewBitmap.IsOk())
        dc.DrawBitmap(previewBitmap, 0, 0, false);
    event.Skip();
}
