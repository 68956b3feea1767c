/*
 * Collects what a skin package needs and leaves it in the main window, where the caller finds it
 * after the dialog has ended. The author comes from the settings and goes back there, while the
 * description and the screenshot path are stored in members of the main window. OnCreate stores
 * all three, sets the return code to 1 and closes; OnClose passes on whatever code is set, so
 * closing in another way ends with the initial 0. The main window must outlive the dialog, which
 * uses it through a plain pointer.
 */
#include "create_package_dialog.h"

#include "centred_dialog.h"
#include "data_tables.h"
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "gui_translator.h"
#include "interface_font.h"
#include "skin_editor_frame.h"

#include <wx/button.h>
#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The event table ties the buttons to their handlers by these numbers, so each must stay unique
// within the dialog.
enum {
    ID_EDTAUTHOR = 1001,
    ID_AUTHOR_LABEL = 1002,
    ID_BTNSELECTSCREENSHOT = 1003,
    ID_BTNMAKESCREENSHOT = 1004,
    ID_EDTEXTRATEXT = 1006,
    ID_EXTRA_TEXT_LABEL = 1007,
    ID_BTNCREATEQMR = 1008,
    ID_EDTSCREENSHOT = 1009,
};

}  // namespace

wxBEGIN_EVENT_TABLE(CreatePackageDialog, wxDialog)
    EVT_CLOSE(CreatePackageDialog::OnClose)
    EVT_BUTTON(ID_BTNCREATEQMR, CreatePackageDialog::OnCreate)
    EVT_BUTTON(ID_BTNMAKESCREENSHOT, CreatePackageDialog::OnMakeScreenshot)
    EVT_BUTTON(ID_BTNSELECTSCREENSHOT, CreatePackageDialog::OnSelectScreenshot)
wxEND_EVENT_TABLE()

CreatePackageDialog::CreatePackageDialog(SkinEditorFrame* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), mainWindow_(parent) {
    // The controls are made first, so they exist by the time the translator receives the dialog
    // and sets its language.
    CreateControls();
    translator_ = std::make_unique<GuiTranslator>(DataTablePath(ProgramDirectory, DataTable::GuiTranslation), this);
    // Follows the main window's language, or uses language 1 when that window has no translator
    // yet.
    translator_->SetLanguage(mainWindow_->translator ? mainWindow_->translator->GetLanguage() : 1);
    // Set in advance so that closing the dialog without creating a package reports 0.
    SetReturnCode(0);
}

// Defined here and not in the header because unique_ptr needs the complete GuiTranslator to delete
// it, and the header only declares the class.
CreatePackageDialog::~CreatePackageDialog() = default;

void CreatePackageDialog::CreateControls() {
    SetFont(InterfaceFont());
    // "unknown" stands in both when the main window has no settings and when no author has been
    // stored.
    const wxString author = mainWindow_->config ? mainWindow_->config->Read("Author", "unknown") : "unknown";
    edtAuthor = new wxTextCtrl(this, ID_EDTAUTHOR, author, wxPoint(105, 52), wxSize(180, 19), 0, wxDefaultValidator,
                               "edtAuthor");
    WxStaticText1 = new wxStaticText(this, ID_AUTHOR_LABEL, "Autoren Name:", wxPoint(12, 54), wxSize(75, 17), 0,
                                     "WxStaticText1");
    btnSelectScreenshot = new wxButton(this, ID_BTNSELECTSCREENSHOT, wxString::FromUTF8("Screenshot w\u00e4hlen"),
                                       wxPoint(3, 2), wxSize(140, 25), 0, wxDefaultValidator, "btnSelectScreenshot");
    btnMakeScreenshot = new wxButton(this, ID_BTNMAKESCREENSHOT, "Screenshot erzeugen", wxPoint(145, 2),
                                     wxSize(140, 25), 0, wxDefaultValidator, "btnMakeScreenshot");
    edtExtraText = new wxTextCtrl(this, ID_EDTEXTRATEXT, "", wxPoint(105, 81), wxSize(180, 87), wxTE_MULTILINE,
                                  wxDefaultValidator, "edtExtraText");
    WxStaticText2 = new wxStaticText(this, ID_EXTRA_TEXT_LABEL, "Extra Text:", wxPoint(11, 83), wxSize(55, 17), 0,
                                     "WxStaticText2");
    btnCreateqmr = new wxButton(this, ID_BTNCREATEQMR, "qmr erzeugen", wxPoint(3, 175), wxSize(282, 25), 0,
                                wxDefaultValidator, "btnCreateqmr");
    edtScreenShot = new wxTextCtrl(this, ID_EDTSCREENSHOT, "", wxPoint(5, 29), wxSize(280, 19),
                                   wxTE_READONLY | wxTE_RIGHT, wxDefaultValidator, "edtScreenShot");
    // Starts with the last screenshot, so the user can go on without choosing or making a new one.
    ShowScreenshotPath(mainWindow_->lastScreenshot);
    SetTitle("Create qmr");
    SetSize(8, 8, 298, 236);
    SetIcon(wxNullIcon);
    CentreWhenShown(*this, wxBOTH | wxCENTRE_ON_SCREEN);
}

void CreatePackageDialog::ShowScreenshotPath(const wxString& path) {
    edtScreenShot->SetValue(path);
    // GTK shows a field's text from its start unless the cursor is elsewhere.
    edtScreenShot->SetInsertionPointEnd();
}

void CreatePackageDialog::OnSelectScreenshot(wxCommandEvent& event) {
    // Only the field changes here. The main window's lastScreenshot keeps its value until OnCreate
    // copies the field into it.
    ShowScreenshotPath(CurrentDialogs().ChooseFile(
        "Select Screenshot", ProgramDirectory + "ScreenShots", "",
        "BMP Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|JPG Files (*.jpg)|*.jpg", wxFD_OPEN, this));
    event.Skip();
}

void CreatePackageDialog::OnMakeScreenshot(wxCommandEvent& event) {
    // The request flag is raised just for this one refresh, so the preview has to take the
    // screenshot before RefreshPreview returns. Left raised, it would still be set at the next
    // ordinary refresh.
    mainWindow_->screenshotRequest = true;
    mainWindow_->RefreshPreview();
    mainWindow_->screenshotRequest = false;
    // Read again after the refresh to show the path that lastScreenshot now holds.
    ShowScreenshotPath(mainWindow_->lastScreenshot);
    event.Skip();
}

// Everything is stored before Close, which runs OnClose before it returns. The return code must be
// set by then as well, because OnClose hands it to EndModal.
void CreatePackageDialog::OnCreate(wxCommandEvent& event) {
    // Without settings the author is not kept for the next time, but the package data is still
    // passed on.
    if (mainWindow_->config)
        mainWindow_->config->Write("Author", edtAuthor->GetValue());
    mainWindow_->packageDescription = edtExtraText->GetValue();
    mainWindow_->lastScreenshot = edtScreenShot->GetValue();
    SetReturnCode(1);
    Close();
    event.Skip();
}

void CreatePackageDialog::OnClose(wxCloseEvent&) {
    // The translator is released here and not left to the destructor, so nothing that runs after
    // closing may use translator_.
    translator_.reset();
    if (IsModal())
        EndModal(GetReturnCode());
    // Reached after a modal run too, so the dialog deletes itself in both cases and must be
    // created with new, not on the stack.
    Destroy();
}
