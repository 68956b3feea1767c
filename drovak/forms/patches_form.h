#pragma once
#include "result_form.h"

#include <wx/button.h>
#include <wx/checklst.h>

// "SKI patches": the scripts that take part in a patch run, checked or not.
// The caller fills clb, shows the form modally and reads result.
class TForm3 : public ResultForm {
public:
    explicit TForm3(wxWindow* parent);
    ~TForm3() override;

    void FormShow(wxShowEvent& event);
    void FormActivate(wxActivateEvent& event);
    void BitBtn1Click(wxCommandEvent& event);
    void BitBtn2Click(wxCommandEvent& event);
    void btnCloseClick(wxCommandEvent& event);

    wxCheckListBox* clb;
    wxButton* BitBtn1;
    wxButton* BitBtn2;
    wxButton* btnClose;

private:
    void FormKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
};

extern TForm3* Form3;
