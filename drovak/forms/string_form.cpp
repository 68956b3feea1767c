/*
 * Asks for one line of text and reports whether the user confirmed it. Ask loads the caption,
 * prompt and starting text, runs the form modally and copies the edited text back only when
 * Confirm has set result to 1. Cancel, Esc and the close box leave the caller's text untouched.
 */
#include "string_form.h"

#include <initializer_list>

TfrmString* frmString = nullptr;

TfrmString::TfrmString(wxWindow* parent)
    : ResultForm(parent, "frmString", "frmString", 253, 97)
{
    Label1 = new wxStaticText(this, wxID_ANY, "Label1", wxPoint(8, 12), wxDefaultSize, 0, "Label1");
    Edit1 = new wxTextCtrl(this, wxID_ANY, "Edit1", wxPoint(8, 32), wxSize(237, 21), 0, wxDefaultValidator, "Edit1");
    Edit1->SetMaxLength(32);
    BitBtn1 = new wxButton(this, wxID_OK, "&OK", wxPoint(8, 64), wxSize(75, 25), 0, wxDefaultValidator, "BitBtn1");
    BitBtn2 =
        new wxButton(this, wxID_CANCEL, "&Cancel", wxPoint(100, 64), wxSize(75, 25), 0, wxDefaultValidator, "BitBtn2");
    BitBtn1->SetDefault();
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);

    Bind(wxEVT_SHOW, &TfrmString::FormShow, this);
    // Key events go to the focused control and don't travel up to the parent, so Esc has to be
    // bound on the controls as well as on the form.
    for (wxWindow* w : std::initializer_list<wxWindow*>{this, Edit1, BitBtn1, BitBtn2})
        w->Bind(wxEVT_KEY_UP, &TfrmString::FormKeyUp, this);
    BitBtn1->Bind(wxEVT_BUTTON, &TfrmString::BitBtn1Click, this);
    BitBtn2->Bind(wxEVT_BUTTON, &TfrmString::BitBtn2Click, this);
}

bool TfrmString::Ask(const wxString& caption, const wxString& prompt, wxString& text)
{
    SetTitle(caption);
    Label1->SetLabel(prompt);
    Edit1->ChangeValue(text);
    // CloseForm leaves result as it is, so a 1 kept from an earlier OK would make a later cancel
    // look confirmed.
    result = 0;
    ShowModal();
    if (result != 1)
        return false;
    text = Edit1->GetValue();
    return true;
}

void TfrmString::FormShow(wxShowEvent& event)
{
    if (event.IsShown()) {
        Edit1->SetFocus();
        Edit1->SelectAll();
    }
    event.Skip();
}

void TfrmString::FormKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
        CloseForm();
    else
        event.Skip();
}

void TfrmString::BitBtn1Click(wxCommandEvent&)
{
    Confirm();
}

void TfrmString::BitBtn2Click(wxCommandEvent&)
{
    CloseForm();
}
