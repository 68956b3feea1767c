/*
 * Builds the check list dialog and turns its buttons and Esc into the result flag that the caller
 * reads. Showing the form resets the flag to 0, OK sets it through Confirm, and the Cancel button
 * and Esc clear it before CloseForm. The checks stay in clb after closing, so the caller takes
 * them from there.
 */
#include "patches_form.h"

#include <wx/font.h>

TForm3* Form3 = nullptr;

namespace {
const int kClientWidth = 486;
const int kClientHeight = 441;
const int kButtonRowGap = kClientHeight - 408;
}  // namespace

TForm3::TForm3(wxWindow* parent)
    : ResultForm(parent, "SKI patches", "Form3", kClientWidth, kClientHeight)
{
    clb = new wxCheckListBox(this, wxID_ANY, wxPoint(0, 0), wxSize(486, 401), 0, nullptr, 0, wxDefaultValidator,
                             "clb");
    clb->SetFont(wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Tahoma",
                        wxFONTENCODING_CP1251));
    BitBtn1 = new wxButton(this, wxID_ANY, "OK", wxPoint(8, 408), wxSize(129, 25), 0, wxDefaultValidator, "BitBtn1");
    BitBtn2 = new wxButton(this, wxID_ANY, "Clear selection", wxPoint(148, 408), wxSize(129, 25), 0,
                           wxDefaultValidator, "BitBtn2");
    btnClose =
        new wxButton(this, wxID_ANY, "Cancel", wxPoint(288, 408), wxSize(129, 25), 0, wxDefaultValidator, "btnClose");
    btnClose->Hide();
    CentreOnParent();

    Bind(wxEVT_SHOW, &TForm3::FormShow, this);
    Bind(wxEVT_ACTIVATE, &TForm3::FormActivate, this);
    Bind(wxEVT_SIZE, &TForm3::OnSize, this);
    BitBtn1->Bind(wxEVT_BUTTON, &TForm3::BitBtn1Click, this);
    BitBtn2->Bind(wxEVT_BUTTON, &TForm3::BitBtn2Click, this);
    btnClose->Bind(wxEVT_BUTTON, &TForm3::btnCloseClick, this);
    Bind(wxEVT_CHAR_HOOK, &TForm3::FormKeyDown, this);
}

TForm3::~TForm3()
{
    // Only the instance that the global points at clears it, so destroying another one leaves
    // Form3 valid.
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::FormShow(wxShowEvent& event)
{
    // The event also comes when the form hides; resetting the flag then could wipe the 1 that OK
    // has just set.
    if (event.IsShown())
        result = 0;
    event.Skip();
}

void TForm3::FormActivate(wxActivateEvent& event)
{
    if (event.GetActive())
        clb->SetFocus();
    event.Skip();
}

void TForm3::BitBtn1Click(wxCommandEvent&)
{
    Confirm();
}

void TForm3::BitBtn2Click(wxCommandEvent&)
{
    for (unsigned i = 0; i < clb->GetCount(); ++i)
        clb->Check(i, false);
}

void TForm3::btnCloseClick(wxCommandEvent&)
{
    result = 0;
    CloseForm();
}

// Esc anywhere in the form cancels, as its close box does.
void TForm3::FormKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        // Without Skip the list and buttons would lose their own keys, such as Space to toggle a
        // check.
        event.Skip();
        return;
    }
    result = 0;
    CloseForm();
}

// The list follows all four sides; the buttons keep to the left and bottom.
void TForm3::OnSize(wxSizeEvent& event)
{
    wxSize client = GetClientSize();
    // The list leaves 40 pixels free below it (441 - 401) and the buttons start 33 above the
    // bottom edge (441 - 408). A client height of 541 gives a list 501 high and buttons at y 508.
    clb->SetSize(0, 0, client.x, client.y - (kClientHeight - 401));
    int y = client.y - kButtonRowGap;
    BitBtn1->Move(8, y);
    BitBtn2->Move(148, y);
    btnClose->Move(288, y);
    event.Skip();
}
