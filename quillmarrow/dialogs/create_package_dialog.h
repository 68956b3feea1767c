#pragma once
#include <wx/dialog.h>

#include <memory>

class GuiTranslator;
class SkinEditorFrame;
class wxButton;
class wxStaticText;
class wxTextCtrl;

// Asks for the author, a description and a screenshot before the
// create-package command saves the skin as a .qmr package. Ends with 1 when
// the package is to be made (the texts are then stored in the main window
// and the settings), else 0.
class CreatePackageDialog : public wxDialog {
public:
    // parent is the main window.
    CreatePackageDialog(SkinEditorFrame* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~CreatePackageDialog() override;

    wxTextCtrl* edtAuthor = nullptr;
    wxStaticText* WxStaticText1 = nullptr;
    wxButton* btnSelectScreenshot = nullptr;
    wxButton* btnMakeScreenshot = nullptr;
    wxTextCtrl* edtExtraText = nullptr;
    wxStaticText* WxStaticText2 = nullptr;
    wxButton* btnCreateqmr = nullptr;
    wxTextCtrl* edtScreenShot = nullptr;

    void OnClose(wxCloseEvent& event);
    void OnCreate(wxCommandEvent& event);
    void OnMakeScreenshot(wxCommandEvent& event);
    void OnSelectScreenshot(wxCommandEvent& event);

private:
    void CreateControls();
    // A long path shows its end, the file's name, as the right-aligned field
    // means to.
    void ShowScreenshotPath(const wxString& path);

    SkinEditorFrame* mainWindow_;
    std::unique_ptr<GuiTranslator> translator_;

    wxDECLARE_EVENT_TABLE();
};
