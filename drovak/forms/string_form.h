#pragma once
#include "result_form.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

// The one-line text question ("frmString"); AskString fills it anew each time.
class TfrmString : public ResultForm {
public:
    explicit TfrmString(wxWindow* parent);

    // Shows the form modally; true with the edited text after OK.
    bool Ask(const wxString& caption, const wxString& prompt, wxString& text);

    void FormShow(wxShowEvent& event);
    void FormKeyUp(wxKeyEvent& event);
    void BitBtn1Click(wxCommandEvent& event);
    void BitBtn2Click(wxCommandEvent& event);

    wxStaticText* Label1;
    wxTextCtrl* Edit1;
    wxButton* BitBtn1;
    wxButton* BitBtn2;
};

extern TfrmString* frmString;
