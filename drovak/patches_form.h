#pragma once
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dialog.h>

// "SKI patches": the scripts that take part in a patch run, checked or not.
// The caller fills clb, shows the form modally and reads result.
class TForm3 : public wxDialog {
public:
    explicit TForm3(wxWindow* parent);

    void FormShow(wxShowEvent& event);
    void FormActivate(wxActivateEvent& event);
    void BitBtn1Click(wxCommandEvent& event);
    void BitBtn2Click(wxCommandEvent& event);
    void btnCloseClick(wxCommandEvent& event);

    wxCheckListBox* clb;
    wxButton* BitBtn1;
    wxButton* BitBtn2;
    wxButton* btnClose;
    int result = 0;

private:
    void CloseForm();
    void OnCloseBox(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
};

extern TForm3* Form3;
