/*
 * Shows the editor's settings and passes each change on to the configuration and the main window.
 * CreateControls builds the widgets first, then fills them from frame_ and LoadSettings. After
 * that the handlers write a configuration key and, where the change shows in the main window, call
 * its public methods directly. The dialog has no copy of the settings, so a rejected choice is
 * undone by reading the main window's state again. frame_ is a reference and must outlive the
 * dialog, and OnClose both stores the dummy file name and destroys the window.
 */
#include "options_dialog.h"

#include "centred_dialog.h"
#include "control_makers.h"
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "data_tables.h"
#include "gui_translator.h"
#include "interface_font.h"
#include "message_boxes.h"
#include "picture_editor.h"
#include "shared_colour_data.h"
#include "skin_editor_frame.h"
#include "windows1252.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

enum {
    OPT_WXSTATICTEXT1 = 1002,
    OPT_WXSTATICTEXT2 = 1004,
    OPT_WXSTATICTEXT3 = 1007,
    OPT_MARGIN_FRAME = 1008,
    OPT_BTNCOLORMARGIN = 1009,
    OPT_BTNCLOSE = 1010,
    OPT_BTNEXTEDITOR = 1011,
    OPT_TXTEXTEDITOR = 1012,
    OPT_CHKP2KC = 1014,
    OPT_SCRIPT_FOLDER_PANEL = 1015,
    OPT_RBTNOVERSKINDIR = 1016,
    OPT_RBTNSKINDIR = 1017,
    OPT_LOWER_LINE = 1018,
    OPT_UPPER_LINE = 1019,
    OPT_FILE_MODE_PANEL = 1020,
    OPT_PNLP2KCMODE1 = 1021,
    OPT_PNLP2KCMODE2 = 1023,
    OPT_PNLP2KCCREATEDELETE = 1024,
    OPT_GREY_LINE = 1025,
    OPT_WXSTATICTEXT4 = 1026,
    OPT_EDTDUMMYFILE = 1027,
    OPT_PARTITION_PANEL = 1028,
    OPT_RBTNDRIVE_A = 1029,
    OPT_RBTNDRIVE_C = 1030,
    OPT_WXSTATICTEXT5 = 1031,
    OPT_LANGUAGE = 1101,
    OPT_MODEL = 1102,
};

const char kTitle[] = "Einstellungen";

// Read-only, so the user can only pick one of the entries and GetSelection() is an index into
// them, or negative when nothing is selected.
wxComboBox* MakeCombo(wxWindow* parent, wxWindowID id, int x, int y, const wxArrayString& entries)
{
    return new wxComboBox(parent, id, wxString(), wxPoint(x, y), wxSize(180, 21), entries, wxCB_READONLY);
}

}  // namespace

wxBEGIN_EVENT_TABLE(OptionsDialog, wxDialog)
    EVT_COMBOBOX(OPT_LANGUAGE, OptionsDialog::OnLanguageChanged)
    EVT_COMBOBOX(OPT_MODEL, OptionsDialog::OnModelChanged)
    EVT_CLOSE(OptionsDialog::OnClose)
    EVT_RADIOBUTTON(OPT_RBTNDRIVE_C, OptionsDialog::OnPartitionC)
    EVT_RADIOBUTTON(OPT_RBTNDRIVE_A, OptionsDialog::OnPartitionA)
    EVT_CHECKBOX(OPT_PNLP2KCCREATEDELETE, OptionsDialog::OnCreate2DelClicked)
    EVT_RADIOBUTTON(OPT_PNLP2KCMODE2, OptionsDialog::OnDeleteFolderDirectly)
    EVT_RADIOBUTTON(OPT_PNLP2KCMODE1, OptionsDialog::OnDeleteFilesFirst)
    EVT_RADIOBUTTON(OPT_RBTNSKINDIR, OptionsDialog::OnScriptsInSkinFolder)
    EVT_RADIOBUTTON(OPT_RBTNOVERSKINDIR, OptionsDialog::OnScriptsInParentFolder)
    EVT_CHECKBOX(OPT_CHKP2KC, OptionsDialog::OnSaveScriptsClicked)
    EVT_BUTTON(OPT_BTNEXTEDITOR, OptionsDialog::OnChooseGifEditor)
    EVT_BUTTON(OPT_BTNCLOSE, OptionsDialog::OnCloseButton)
    EVT_BUTTON(OPT_BTNCOLORMARGIN, OptionsDialog::OnMarginColour)
wxEND_EVENT_TABLE()

OptionsDialog::OptionsDialog(SkinEditorFrame* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog"), frame_(*parent)
{
    CreateControls();
}

// Defined here because GuiTranslator is complete only in this file, and unique_ptr needs that to
// delete it.
OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::CreateControls()
{
    SetFont(InterfaceFont());
    WxStaticText1 = MakeText(this, OPT_WXSTATICTEXT1, "Sprache", 6, 5, 44, 17, "WxStaticText1");
    WxStaticText2 = MakeText(this, OPT_WXSTATICTEXT2, "Modell", 6, 34, 35, 17, "WxStaticText2");
    WxStaticText3 = MakeText(this, OPT_WXSTATICTEXT3, "Rand Farbe", 6, 107, 60, 17, "WxStaticText3");
    // The black panel is 26 pixels square and the button inside it 24, placed at 1,1, so a black
    // edge of one pixel stays visible around the colour.
    wxPanel* marginFrame = MakePanel(this, OPT_MARGIN_FRAME, 70, 102, 26, 26, *wxBLACK);
    btnColorMargin = MakeColourButton(marginFrame, OPT_BTNCOLORMARGIN, 1, 1, 24, 24, "btnColorMargin", wxRAISED_BORDER);
    btnClose = MakeButton(this, OPT_BTNCLOSE, U("Schließen"), 0, 325, 250, 25, "btnClose");
    btnExtEditor = MakeButton(this, OPT_BTNEXTEDITOR, U("externen GIF Editor wählen"), 0, 132, 152, 25, "btnExtEditor");
    txtExtEditor = MakeText(this, OPT_TXTEXTEDITOR, "", 155, 137, 57, 17, "txtExtEditor");
    chkP2KC = MakeCheck(this, OPT_CHKP2KC, "p2kc Installationsdatei speichern", 1, 165, 231, 17, "chkP2KC");
    // Each pair of radio buttons has a panel of its own as parent, so choosing one clears only its
    // partner. Placed directly on the dialog, the folder, delete mode and partition choices could
    // clear each other.
    wxPanel* scriptFolder = MakePanel(this, OPT_SCRIPT_FOLDER_PANEL, 12, 182, 234, 36);
    rbtnOverSkinDir = MakeRadio(scriptFolder, OPT_RBTNOVERSKINDIR, U("p2kc in übergeordneten Ordner"), 0, 17, 217, 17,
                                "rbtnOverSkinDir");
    rbtnSkinDir = MakeRadio(scriptFolder, OPT_RBTNSKINDIR, "p2kc in Skin Ordner", 0, 0, 217, 17, "rbtnSkinDir");
    // A panel one pixel high serves as a separating line.
    MakePanel(this, OPT_LOWER_LINE, 0, 320, 250, 1, *wxBLACK);
    MakePanel(this, OPT_UPPER_LINE, 0, 160, 250, 1, *wxBLACK);
    wxPanel* fileMode = MakePanel(this, OPT_FILE_MODE_PANEL, 12, 221, 219, 54);
    pnlP2KCmode1 = MakeRadio(fileMode, OPT_PNLP2KCMODE1, U("Dateien vor Verzeichnis löschen"), 0, 0, 198, 17,
                             "pnlP2KCmode1");
    pnlP2KCmode2 = MakeRadio(fileMode, OPT_PNLP2KCMODE2, U("Verzeichnis direkt löschen"), 0, 17, 196, 17,
                             "pnlP2KCmode2");
    pnlP2KCcreatedelete =
        MakeCheck(fileMode, OPT_PNLP2KCCREATEDELETE, U("neu erzeugen und löschen"), 27, 34, 158, 17, "pnlP2KCcreatedelete");
    MakePanel(this, OPT_GREY_LINE, 25, 168, 200, 1, *wxLIGHT_GREY);
    WxStaticText4 = MakeText(this, OPT_WXSTATICTEXT4, "P2KCommander Dummyfile", 2, 275, 131, 17, "WxStaticText4");
    edtDummyFile = new wxTextCtrl(this, OPT_EDTDUMMYFILE, "", wxPoint(2, 289), wxSize(244, 19), 0, wxDefaultValidator,
                                  "edtDummyFile");
    wxPanel* partition = MakePanel(this, OPT_PARTITION_PANEL, 0, 60, 250, 38);
    rbtnDrive_a = MakeRadio(partition, OPT_RBTNDRIVE_A, "/a  standard", 90, 0, 113, 17, "rbtnDrive_a");
    rbtnDrive_c = MakeRadio(partition, OPT_RBTNDRIVE_C, "/c i398 + E1 ROKR", 90, 17, 113, 17, "rbtnDrive_c");
    WxStaticText5 = MakeText(partition, OPT_WXSTATICTEXT5, "Skin Partition", 6, 10, 66, 17, "WxStaticText5");
    // The rows keep the translator's order, since OnLanguageChanged uses the row number as the
    // language number. The model combo relies in the same way on the order of frame_.modelNames.
    cboLanguage = MakeCombo(this, OPT_LANGUAGE, 70, 2, frame_.translator->GetLanguages());
    cboModel = MakeCombo(this, OPT_MODEL, 70, 31, frame_.modelNames);

    SetSize(8, 8, 260, 388);
    SetTitle(kTitle);
    CentreWhenShown(*this, wxBOTH);
    SetIcon(wxNullIcon);
    btnColorMargin->SetCursor(wxCursor(wxCURSOR_HAND));

    // Setting a selection from code sends no event, so filling the combos doesn't run the change
    // handlers.
    ShowCurrentLanguage();
    cboModel->SetSelection(frame_.modelIndex);
    btnColorMargin->SetBackgroundColour(frame_.borderColour);

    // The dialog has a translator of its own, made once the controls exist and set to the main
    // window's language.
    translator_ = std::make_unique<GuiTranslator>(DataTablePath(ProgramDirectory, DataTable::GuiTranslation), this);
    translator_->SetLanguage(frame_.translator->GetLanguage());
    // Follows SetLanguage, so the program's file name is the last text put into its label.
    ShowEditorName();
    LoadSettings();
}

// Copies the stored options into the widgets. SetValue on check boxes and radio buttons sends no
// command event, so loading never writes back to the configuration. Of each radio pair only the
// chosen button is set, and its partner is cleared by the grouping. A missing partition entry
// counts as the standard one, /a/.
void OptionsDialog::LoadSettings()
{
    const CommandFileOptions options = ReadCommandFileOptions(*frame_.config);
    chkP2KC->SetValue(options.writeAtEverySave);
    (options.inSkinFolder ? rbtnSkinDir : rbtnOverSkinDir)->SetValue(true);
    (options.fileMode ? pnlP2KCmode1 : pnlP2KCmode2)->SetValue(true);
    // Needed because setting the radio button above doesn't run its handler. With fileMode true
    // the dummy file field is enabled and the create and delete box disabled; with false it is the
    // other way round.
    ShowFileMode(options.fileMode);
    pnlP2KCcreatedelete->SetValue(options.create2Del);
    // ChangeValue, unlike SetValue, sends no text event. The stored name is in Windows-1252 and
    // has to be converted for display.
    edtDummyFile->ChangeValue(FromWindows1252(options.dummyFile));
    (frame_.config->ReadBool("StandardPartition", true) ? rbtnDrive_a : rbtnDrive_c)->SetValue(true);
}

void OptionsDialog::ShowFileMode(bool fileMode)
{
    edtDummyFile->Enable(fileMode);
    WxStaticText4->Enable(fileMode);
    pnlP2KCcreatedelete->Enable(!fileMode);
}

void OptionsDialog::ShowEditorName()
{
    // Only the file name is shown, as the label has little room; an empty path gives an empty
    // label.
    txtExtEditor->SetLabel(wxFileName(frame_.pictureEditorPath).GetFullName());
}

void OptionsDialog::ShowCurrentLanguage()
{
    cboLanguage->SetSelection(frame_.translator->GetLanguage());
}

void OptionsDialog::OnLanguageChanged(wxCommandEvent& event)
{
    event.Skip();
    const int language = cboLanguage->GetSelection();
    // The row is checked against the translator's count before it is stored, so a number without a
    // table entry reaches neither the configuration nor the main window. The combo has already
    // moved by then and is put back.
    if (language < 0 || language >= frame_.translator->GetLanguageCount()) {
        ShowInformation(this, "Check your options!", "This language is not in the translation table!");
        ShowCurrentLanguage();
        return;
    }
    wxBusyCursor busy;
    frame_.config->Write("Language", static_cast<long>(language));
    // This relabels the dialog only; the main window has its own translator and is switched by the
    // next call.
    translator_->SetLanguage(language);
    frame_.RelabelForLanguage(language);
    frame_.BuildToolBar();
    frame_.TranslateSkiGridNames();
    frame_.FillScreenList();
    frame_.DistributeElementsToGrids(-1);
    // The handler is called directly, not through a click, so it gets an empty event just to
    // satisfy its signature.
    wxCommandEvent blank;
    frame_.OnTypeRadio(blank);
    frame_.RefreshPreview();
}

void OptionsDialog::OnModelChanged(wxCommandEvent& event)
{
    event.Skip();
    const int model = cboModel->GetSelection();
    // By the time the handler runs the combo already shows the new row, so refusing means
    // resetting it. The key is rewritten too, because the switch below stores the new model before
    // trying it.
    const auto keepModel = [this] {
        cboModel->SetSelection(frame_.modelIndex);
        frame_.config->Write("Mobile", static_cast<long>(frame_.modelIndex));
    };
    // The switch opens the new model's stock skin in place of the open one.
    const bool change = AskYesNo(this, "Change mobile model?",
                                 "The stock skin of the new mobile model replaces the open skin.\r\nChanges that "
                                 "were not saved will be lost!\r\n\r\nChange mobile model anyway?");
    // A negative row is treated like the answer No.
    if (model < 0 || !change) {
        keepModel();
        return;
    }
    wxBusyCursor busy;
    // Stored before the switch and taken back by keepModel if that fails. Going from model 2 to 5
    // writes 5 first; on failure 2 is written again, provided frame_.modelIndex still holds 2.
    frame_.config->Write("Mobile", static_cast<long>(model));
    if (!frame_.SelectMobileModel(model, true)) {
        keepModel();
        return;
    }
    // Runs only after the model has been selected, since the skin opened here belongs to the new
    // model.
    frame_.OpenSkinTemplate(wxString(), false);
    frame_.PrepareLoadedSkin();
}

void OptionsDialog::OnMarginColour(wxCommandEvent& event)
{
    event.Skip();
    // An invalid colour means that none was chosen, and everything stays as it was.
    const wxColour colour = ChooseColour(this, btnColorMargin->GetBackgroundColour());
    if (!colour.IsOk())
        return;
    frame_.borderColour = colour;
    btnColorMargin->SetBackgroundColour(colour);
    btnColorMargin->Refresh();
    frame_.RefreshPreview();
    WriteBorderColour(*frame_.config, colour);
}

void OptionsDialog::OnChooseGifEditor(wxCommandEvent& event)
{
    event.Skip();
    const wxFileName current(frame_.pictureEditorPath);
    const wxString chosen = CurrentDialogs().ChooseFile("Select GIF Editor", current.GetPath(), current.GetFullName(),
                                                        "*", wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (chosen.empty())
        return;
    // The file prompt accepts every existing file, so the choice is tested here, before the path
    // is stored or shown. A refused file leaves the previous editor in place.
    if (!IsPictureEditorProgram(chosen)) {
        ShowInformation(this, "Select GIF Editor", chosen + "\r\nis no program that can be started!");
        return;
    }
    frame_.pictureEditorPath = chosen;
    frame_.config->Write("ExternGifEditor", chosen);
    ShowEditorName();
}

void OptionsDialog::OnSaveScriptsClicked(wxCommandEvent& event)
{
    // The leading slash makes the key absolute, so it doesn't depend on the configuration's
    // current path. Keys without one, such as "Mobile", are relative to that path.
    frame_.config->Write("/ZORQ/P2KCommanderFile", chkP2KC->GetValue());
    event.Skip();
}

void OptionsDialog::OnScriptsInSkinFolder(wxCommandEvent& event)
{
    frame_.config->Write("/ZORQ/P2KFileDir", true);
    event.Skip();
}

void OptionsDialog::OnScriptsInParentFolder(wxCommandEvent& event)
{
    frame_.config->Write("/ZORQ/P2KFileDir", false);
    event.Skip();
}

void OptionsDialog::OnDeleteFilesFirst(wxCommandEvent& event)
{
    frame_.config->Write("/ZORQ/P2KFileMode", true);
    // Switches the dependent controls along with the stored mode, just as LoadSettings does on
    // opening.
    ShowFileMode(true);
    event.Skip();
}

void OptionsDialog::OnDeleteFolderDirectly(wxCommandEvent& event)
{
    frame_.config->Write("/ZORQ/P2KFileMode", false);
    ShowFileMode(false);
    event.Skip();
}

void OptionsDialog::OnCreate2DelClicked(wxCommandEvent& event)
{
    frame_.config->Write("/ZORQ/P2KCreate2Del", pnlP2KCcreatedelete->GetValue());
    event.Skip();
}

void OptionsDialog::OnPartitionA(wxCommandEvent& event)
{
    SetPartition(true);
    event.Skip();
}

void OptionsDialog::OnPartitionC(wxCommandEvent& event)
{
    SetPartition(false);
    event.Skip();
}

// The configuration keeps a flag while the main window keeps the path prefix: true becomes "/a/"
// and false "/c/". The prefix has to be set before the refresh, so that the handlers called there
// find the new one.
void OptionsDialog::SetPartition(bool standard)
{
    frame_.config->Write("StandardPartition", standard);
    frame_.partition = standard ? "/a/" : "/c/";
    RefreshWallpaperPhonePath();
}

// Runs the main window's handler for whichever wallpaper folder choice is set, as if it had been
// clicked again. With neither set nothing happens.
void OptionsDialog::RefreshWallpaperPhonePath()
{
    wxCommandEvent blank;
    if (frame_.radioPictureDir->GetValue())
        frame_.OnWallpaperPictureDir(blank);
    if (frame_.radioSkinDir->GetValue())
        frame_.OnWallpaperSkinDir(blank);
}

void OptionsDialog::OnCloseButton(wxCommandEvent& event)
{
    // Close() runs OnClose before it returns. The window is only marked for deletion there, so the
    // event can still be skipped afterwards.
    Close();
    event.Skip();
}

void OptionsDialog::OnClose(wxCloseEvent&)
{
    // The text field has no change handler, so its content is stored here, whichever way the
    // dialog is closed.
    frame_.config->Write("/ZORQ/P2KDummyFile", edtDummyFile->GetValue());
    translator_.reset();
    // EndModal makes ShowModal return wxID_OK; it is called only when modal, since wxWidgets
    // doesn't allow it otherwise.
    if (IsModal())
        EndModal(wxID_OK);
    Destroy();
}
