/*
 * Lets the user shift hue, saturation and brightness of a set of colours and compares them as two
 * strips, the source above and the shifted one below. The caller supplies the source strip, the
 * number of colours and the addresses for the three results. Every slider movement runs
 * UpdatePreview, which reads one pixel from each source stripe and paints its shifted colour into
 * the second strip. The caller's numbers change only in OnOk; each way out passes through Finish,
 * with 1 for accepted and 0 for cancelled.
 */
#include "hsb_color_dialog.h"

#include "centred_dialog.h"
#include "colour_conversions.h"
#include "control_makers.h"
#include "interface_font.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {

enum {
    ID_SLD_HUE = 1001,
    ID_BTN_OK = 1002,
    ID_BTN_BACK = 1003,
    ID_BTN_CANCEL = 1004,
    ID_SOURCE_PANEL = 1005,
    ID_TXT_HUE = 1007,
    ID_TXT_SATUR = 1009,
    ID_SLD_SATURATION = 1010,
    ID_TXT_BRIGHT = 1012,
    ID_SLD_BRIGHTNESS = 1013,
    ID_SHIFTED_PANEL = 1014,
};

// The stripes' width for n colours: 550 / n in single precision, truncated.
int StripeWidthFor(int count)
{
    // Three colours get stripes of 183 pixels, which cover 549 and leave the last column in the
    // background colour. The test for zero avoids a division by zero.
    return count > 0 ? static_cast<int>(static_cast<float>(kColourStripWidth) / static_cast<float>(count)) : 0;
}

// Stripe i starts at width * i, the same position at which UpdatePreview looks for its colour; the
// two have to agree.
void FillStripe(wxImage& strip, int index, int width, RgbColour colour)
{
    strip.SetRGB(wxRect(width * index, 0, width, kColourStripHeight), colour.red, colour.green, colour.blue);
}

void PaintStrip(wxWindow* panel, const wxImage& strip)
{
    // The paint DC is made even when there is nothing to draw, because wxWidgets requires one in
    // each paint handler.
    wxPaintDC dc(panel);
    if (strip.IsOk())
        dc.DrawBitmap(wxBitmap(strip), 0, 0, false);
}

}  // namespace

// Stripes run from left to right in the order of the colours, and what they do not cover stays
// white. An empty list gives a white strip. The width comes from the same function as in
// UpdatePreview, so a strip made here can be read back if the same number is given to
// SetColourCount.
wxImage DrawColourStrip(const std::vector<RgbColour>& colours)
{
    wxImage strip(kColourStripWidth, kColourStripHeight);
    strip.SetRGB(wxRect(0, 0, kColourStripWidth, kColourStripHeight), 255, 255, 255);
    const int width = StripeWidthFor(static_cast<int>(colours.size()));
    for (size_t i = 0; i < colours.size(); ++i)
        FillStripe(strip, static_cast<int>(i), width, colours[i]);
    return strip;
}

wxBEGIN_EVENT_TABLE(HsbColorDialog, wxDialog)
    EVT_CLOSE(HsbColorDialog::OnClose)
    EVT_COMMAND_SCROLL(ID_SLD_BRIGHTNESS, HsbColorDialog::OnSliderScroll)
    EVT_COMMAND_SCROLL(ID_SLD_SATURATION, HsbColorDialog::OnSliderScroll)
    EVT_COMMAND_SCROLL(ID_SLD_HUE, HsbColorDialog::OnSliderScroll)
    EVT_BUTTON(ID_BTN_CANCEL, HsbColorDialog::OnCancel)
    EVT_BUTTON(ID_BTN_BACK, HsbColorDialog::OnReset)
    EVT_BUTTON(ID_BTN_OK, HsbColorDialog::OnOk)
wxEND_EVENT_TABLE()

HsbColorDialog::HsbColorDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    CreateControls();
}

void HsbColorDialog::CreateControls()
{
    SetTitle("HSB Color Space - Farbraum");
    SetFont(InterfaceFont());
    SetSize(8, 8, 562, 333);

    sourcePanel_ = new wxPanel(this, ID_SOURCE_PANEL, wxPoint(2, 2), wxSize(kColourStripWidth, kColourStripHeight));
    shiftedPanel_ = new wxPanel(this, ID_SHIFTED_PANEL, wxPoint(2, 29), wxSize(kColourStripWidth, kColourStripHeight));
    // GTK draws only inside paint handlers, so each strip paints its own panel.
    sourcePanel_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintStrip(sourcePanel_, sourceStrip_); });
    shiftedPanel_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintStrip(shiftedPanel_, shiftedStrip_); });

    txtHue = AddCaption(ID_TXT_HUE, "Farbton", 59);
    // Hue runs from -180 to 180; the two sliders below run from -255 to 255.
    sldHue = AddSlider(ID_SLD_HUE, "sldHue", 180, 82);
    txtSatur = AddCaption(ID_TXT_SATUR, U("S\u00e4ttigung"), 130);
    sldSaturation = AddSlider(ID_SLD_SATURATION, "sldSaturation", 255, 152);
    txtBright = AddCaption(ID_TXT_BRIGHT, "Helligkeit", 200);
    sldBrightness = AddSlider(ID_SLD_BRIGHTNESS, "sldBrightness", 255, 222);

    btnOk = new wxButton(this, ID_BTN_OK, U("\u00dcbernehmen"), wxPoint(2, 273), wxSize(100, 25), 0,
                         wxDefaultValidator, "btnOk");
    btnBack = new wxButton(this, ID_BTN_BACK, U("Zur\u00fccksetzen"), wxPoint(227, 273), wxSize(100, 25), 0,
                           wxDefaultValidator, "btnBack");
    btnCancel = new wxButton(this, ID_BTN_CANCEL, "Abbrechen", wxPoint(446, 273), wxSize(100, 25), 0,
                             wxDefaultValidator, "btnCancel");
    SetIcon(wxNullIcon);
    CentreWhenShown(*this, wxBOTH | wxCENTRE_ON_SCREEN);
}

// The caption spans the strip's width, and wxST_NO_AUTORESIZE keeps it so when the label changes,
// which keeps the text centred.
wxStaticText* HsbColorDialog::AddCaption(wxWindowID id, const wxString& label, int y)
{
    auto* text = new wxStaticText(this, id, label, wxPoint(2, y), wxSize(kColourStripWidth, 24),
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    text->SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    return text;
}

// The range is symmetric with 0 in the middle, the position that OnReset returns to.
wxSlider* HsbColorDialog::AddSlider(wxWindowID id, const wxString& name, int range, int y)
{
    // The value alone: GTK puts the ends' labels below the bar, where the
    // 49 pixels of the layout cut them off.
    return new wxSlider(this, id, 0, -range, range, wxPoint(2, y), wxSize(kColourStripWidth, 49),
                        wxSL_HORIZONTAL | wxSL_VALUE_LABEL, wxDefaultValidator, name);
}

// May be called before or after SetColourCount. Each of the two updates the preview, which shows
// stripes once both the strip and a count above zero are there.
void HsbColorDialog::SetSourceStrip(const wxImage& strip)
{
    sourceStrip_ = strip;
    UpdatePreview();
}

void HsbColorDialog::SetColourCount(int count)
{
    colourCount_ = count;
    UpdatePreview();
}

// The pointers are kept and not owned, so the numbers must live until the dialog has ended. A null
// pointer means that the caller does not want that value.
void HsbColorDialog::SetShiftTargets(int* hue, int* saturation, int* brightness)
{
    hueShift_ = hue;
    saturationShift_ = saturation;
    brightnessShift_ = brightness;
}

void HsbColorDialog::UpdatePreview()
{
    // The rest of the shifted strip takes the panel's own colour, so the uncovered part does not
    // stand out.
    const wxColour background = shiftedPanel_->GetBackgroundColour();
    shiftedStrip_ = wxImage(kColourStripWidth, kColourStripHeight);
    shiftedStrip_.SetRGB(wxRect(0, 0, kColourStripWidth, kColourStripHeight), background.Red(), background.Green(),
                         background.Blue());
    const int width = StripeWidthFor(colourCount_);
    // Without a valid source strip no stripe is drawn. The last condition keeps x inside the
    // picture, where the pixel is read.
    for (int i = 0; sourceStrip_.IsOk() && i < colourCount_ && width * i < kColourStripWidth; ++i) {
        const int x = width * i;
        // Reads the source and not the strip shown before, so shifts do not add up: moving the hue
        // from 40 to 50 shifts by 50, not by 90. One pixel of row 2 is enough since a stripe has a
        // single colour.
        const RgbColour shifted =
            ShiftColour(sourceStrip_.GetRed(x, 2), sourceStrip_.GetGreen(x, 2), sourceStrip_.GetBlue(x, 2),
                        sldHue->GetValue(), sldSaturation->GetValue(), sldBrightness->GetValue());
        FillStripe(shiftedStrip_, i, width, shifted);
    }
    // The strip covers the whole panel, so erasing the background first would only cause flicker.
    // The drawing itself happens later in the paint handler.
    shiftedPanel_->Refresh(false);
}

void HsbColorDialog::OnSliderScroll(wxScrollEvent& event)
{
    UpdatePreview();
    event.Skip();
}

void HsbColorDialog::OnReset(wxCommandEvent& event)
{
    sldHue->SetValue(0);
    sldSaturation->SetValue(0);
    sldBrightness->SetValue(0);
    // Setting a slider from code sends no scroll event, so the preview has to be updated
    // explicitly.
    UpdatePreview();
    event.Skip();
}

// The results are written before Finish ends the modal loop, so they are ready when ShowModal
// returns to the caller. Sliders left at 0 store a shift of 0.
void HsbColorDialog::OnOk(wxCommandEvent& event)
{
    if (hueShift_)
        *hueShift_ = sldHue->GetValue();
    if (saturationShift_)
        *saturationShift_ = sldSaturation->GetValue();
    if (brightnessShift_)
        *brightnessShift_ = sldBrightness->GetValue();
    Finish(1);
    event.Skip();
}

// The targets are not touched, so the caller keeps the numbers it had before.
void HsbColorDialog::OnCancel(wxCommandEvent& event)
{
    Finish(0);
    event.Skip();
}

void HsbColorDialog::OnClose(wxCloseEvent&)
{
    Finish(0);
}

// The code is set for the modeless case too, where no EndModal does it. The dialog is hidden and
// not destroyed, so it still belongs to its creator, and its sliders keep their positions if it is
// shown again.
void HsbColorDialog::Finish(int code)
{
    SetReturnCode(code);
    if (IsModal())
        EndModal(code);
    else
        Hide();
}
