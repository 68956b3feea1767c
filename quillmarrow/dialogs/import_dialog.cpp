/*
 * Builds four buttons in code and turns each into one call of Import, differing only in the
 * arguments. Import asks for a file, hands it with those arguments to the main window's
 * MergeSkiFile, has the result prepared and closes the dialog. The path chosen last lives in the
 * main window, so it outlasts the dialog and seeds the next file prompt. Closing goes through
 * OnClose, which also destroys the window, so the dialog must be created with new and not deleted
 * by its caller.
 */
#include "import_dialog.h"

#include "data_tables.h"
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "gui_translator.h"
#include "interface_font.h"
#include "label_fit.h"
#include "ski_file.h"
#include "skin_editor_frame.h"

#include <wx/button.h>
#include <wx/filedlg.h>

namespace {

enum {
    ID_BTNIMPORTCOLORS = 1006,
    ID_BTNPIXSKIN = 1007,
    ID_BTNPIXIMPORTNORESIZE = 1009,
    ID_BTNIMPORTSKIFILE = 1010,
};

}  // namespace

wxBEGIN_EVENT_TABLE(ImportDialog, wxDialog)
    EVT_CLOSE(ImportDialog::OnClose)
    EVT_BUTTON(ID_BTNIMPORTSKIFILE, ImportDialog::OnImportSkin)
    EVT_BUTTON(ID_BTNPIXIMPORTNORESIZE, ImportDialog::OnImportPictures)
    EVT_BUTTON(ID_BTNIMPORTCOLORS, ImportDialog::OnImportColours)
    EVT_BUTTON(ID_BTNPIXSKIN, ImportDialog::OnImportPicturesResized)
wxEND_EVENT_TABLE()

ImportDialog::ImportDialog(SkinEditorFrame* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), mainWindow_(parent) {
    CreateControls();
    translator_ = std::make_unique<GuiTranslator>(DataTablePath(ProgramDirectory, DataTable::GuiTranslation), this);
    // Without a translator in the main window the dialog uses language 1.
    translator_->SetLanguage(mainWindow_->translator ? mainWindow_->translator->GetLanguage() : 1);
    // The translator leaves buttons their size; here the German label of
    // the fitting import needs a few pixels more than its button, and the
    // dialog has room for them.
    for (wxButton* button : {btnImportSkiFile, btnImportColors, btnPixImportNoResize, btnPixSkin})
        FitToLabel(button);
}

// Defined here because the header only forward-declares GuiTranslator, and unique_ptr needs the
// complete type to delete it.
ImportDialog::~ImportDialog() = default;

void ImportDialog::CreateControls() {
    SetFont(InterfaceFont());
    // Buttons are 25 pixels high and placed 30 apart, which leaves a gap of 5.
    const auto button = [this](wxWindowID id, const wxString& label, int y, const char* name) {
        return new wxButton(this, id, label, wxPoint(5, y), wxSize(160, 25), 0, wxDefaultValidator, name);
    };
    btnImportSkiFile = button(ID_BTNIMPORTSKIFILE, "Skin / MODs", 5, "btnImportSkiFile");
    btnImportColors = button(ID_BTNIMPORTCOLORS, "Farben aus Skin", 35, "btnImportColors");
    btnPixImportNoResize = button(ID_BTNPIXIMPORTNORESIZE, "Bilder aus Skin", 65, "btnPixImportNoResize");
    btnPixSkin = button(ID_BTNPIXSKIN, "Bilder aus Skin (anpassen)", 95, "btnPixSkin");
    SetTitle("Import");
    SetSize(8, 8, 179, 160);
    SetIcon(wxNullIcon);
    Centre(wxBOTH);
}

void ImportDialog::OnImportSkin(wxCommandEvent& event) {
    Import(true, false, "", false);
    event.Skip();
}

void ImportDialog::OnImportColours(wxCommandEvent& event) {
    Import(false, true, kColourType, false);
    event.Skip();
}

void ImportDialog::OnImportPictures(wxCommandEvent& event) {
    Import(false, true, kPictureType, false);
    event.Skip();
}

void ImportDialog::OnImportPicturesResized(wxCommandEvent& event) {
    Import(false, true, kPictureType, true);
    event.Skip();
}

void ImportDialog::Import(bool keepCurrent, bool importMode, const wxString& importType, bool fitPictures) {
    const wxFileName& last = mainWindow_->lastSkiFile;
    const wxString choice = CurrentDialogs().ChooseFile(wxString::FromUTF8("Ski Datei \u00f6ffnen"), last.GetPath(),
                                                        last.GetFullName(), "*.ski",
                                                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    mainWindow_->lastSkiFile = wxFileName(choice);
    if (!choice.empty()) {
        // A cancelled prompt gives an empty choice and skips the merge, yet the dialog still
        // closes.
        mainWindow_->MergeSkiFile(choice, keepCurrent, importMode, importType, fitPictures);
        mainWindow_->PrepareLoadedSkin();
    }
    Close();
}

void ImportDialog::OnClose(wxCloseEvent&) {
    // Released while the window it was built on still exists.
    translator_.reset();
    if (IsModal())
        EndModal(GetReturnCode());
    // A top-level window is deleted later, at idle time, so the button handler that led here can
    // still finish its event.Skip().
    Destroy();
}
