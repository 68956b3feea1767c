#pragma once
#include "editor_dialog_style.h"

#include <wx/dialog.h>

#include <memory>

class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxPanel;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class GuiTranslator;
class SkinEditorFrame;

// The editor's settings: language, phone model, partition, border colour,
// picture editor and the command-file options. Every change is stored and
// takes effect at once; the dummy file name is stored when it closes. Shown
// modally; it destroys itself when closed.
class OptionsDialog : public wxDialog {
public:
    OptionsDialog(SkinEditorFrame* parent, wxWindowID id, const wxString& title,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = kEditorDialogStyle);
    ~OptionsDialog() override;

    wxStaticText* WxStaticText1 = nullptr;
    wxStaticText* WxStaticText2 = nullptr;
    wxStaticText* WxStaticText3 = nullptr;
    wxBitmapButton* btnColorMargin = nullptr;
    wxButton* btnClose = nullptr;
    wxButton* btnExtEditor = nullptr;
    wxStaticText* txtExtEditor = nullptr;
    wxCheckBox* chkP2KC = nullptr;
    wxRadioButton* rbtnOverSkinDir = nullptr;
    wxRadioButton* rbtnSkinDir = nullptr;
    wxRadioButton* pnlP2KCmode1 = nullptr;
    wxRadioButton* pnlP2KCmode2 = nullptr;
    wxCheckBox* pnlP2KCcreatedelete = nullptr;
    wxStaticText* WxStaticText4 = nullptr;
    wxTextCtrl* edtDummyFile = nullptr;
    wxRadioButton* rbtnDrive_a = nullptr;
    wxRadioButton* rbtnDrive_c = nullptr;
    wxStaticText* WxStaticText5 = nullptr;
    wxComboBox* cboLanguage = nullptr;
    wxComboBox* cboModel = nullptr;

    void OnLanguageChanged(wxCommandEvent& event);
    void OnModelChanged(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnPartitionC(wxCommandEvent& event);
    void OnPartitionA(wxCommandEvent& event);
    void OnCreate2DelClicked(wxCommandEvent& event);
    void OnDeleteFolderDirectly(wxCommandEvent& event);
    void OnDeleteFilesFirst(wxCommandEvent& event);
    void OnScriptsInSkinFolder(wxCommandEvent& event);
    void OnScriptsInParentFolder(wxCommandEvent& event);
    void OnSaveScriptsClicked(wxCommandEvent& event);
    void OnChooseGifEditor(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnMarginColour(wxCommandEvent& event);

private:
    void CreateControls();
    void LoadSettings();
    // The dummy file only counts in file mode, deleting first only outside it.
    void ShowFileMode(bool fileMode);
    void SetPartition(bool standard);
    void RefreshWallpaperPhonePath();
    void ShowEditorName();
    // Puts the language combo back on the language shown.
    void ShowCurrentLanguage();

    SkinEditorFrame& frame_;
    std::unique_ptr<GuiTranslator> translator_;

    wxDECLARE_EVENT_TABLE();
};
