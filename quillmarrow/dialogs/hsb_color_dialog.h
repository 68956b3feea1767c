#pragma once
#include "preview_state.h"

#include <wx/dialog.h>
#include <wx/image.h>

#include <vector>

class wxPanel;
class wxSlider;
class wxStaticText;
class wxButton;

constexpr int kColourStripWidth = 550;
constexpr int kColourStripHeight = 26;

// One stripe per colour on white, each 550 / n pixels wide.
wxImage DrawColourStrip(const std::vector<RgbColour>& colours);

// Shifts every skin colour at once in hue, saturation and brightness; shows
// the table's colours and, under them, the same colours shifted. Ends with 1
// (the shifts are stored through the caller's addresses) or 0.
class HsbColorDialog : public wxDialog {
public:
    HsbColorDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_DIALOG_STYLE);

    void SetSourceStrip(const wxImage& strip);
    void SetColourCount(int count);
    void SetShiftTargets(int* hue, int* saturation, int* brightness);

    void UpdatePreview();
    const wxImage& ShiftedStrip() const { return shiftedStrip_; }

    wxSlider* sldHue = nullptr;
    wxSlider* sldSaturation = nullptr;
    wxSlider* sldBrightness = nullptr;
    wxStaticText* txtHue = nullptr;
    wxStaticText* txtSatur = nullptr;
    wxStaticText* txtBright = nullptr;
    wxButton* btnOk = nullptr;
    wxButton* btnBack = nullptr;
    wxButton* btnCancel = nullptr;

    void OnSliderScroll(wxScrollEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

private:
    void CreateControls();
    wxStaticText* AddCaption(wxWindowID id, const wxString& label, int y);
    wxSlider* AddSlider(wxWindowID id, const wxString& name, int range, int y);
    void Finish(int code);

    wxPanel* sourcePanel_ = nullptr;
    wxPanel* shiftedPanel_ = nullptr;
    wxImage sourceStrip_;
    wxImage shiftedStrip_;
    int colourCount_ = 0;
    int* hueShift_ = nullptr;
    int* saturationShift_ = nullptr;
    int* brightnessShift_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
