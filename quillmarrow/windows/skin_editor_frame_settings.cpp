/*
 * Brings the main window from bare controls to a usable state and takes it down on close.
 * LoadSettingsAndModels reads the settings and shared tables, scans the model folders, labels the
 * window and then selects a model. SelectMobileModel loads that model's table, symbols and sizes
 * and ends in FillScreenList, which rebuilds the list of screens. modelNames and modelFolders run
 * in parallel, and modelIndex points into both. The translator must exist before
 * RelabelForLanguage runs, and BuildToolBar reads the language set there.
 */
#include "skin_editor_frame.h"

#include "compact_spin_ctrl.h"
#include "data_tables.h"
#include "dialogs_seam.h"
#include "editor_fonts.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "file_name_lookup.h"
#include "file_version.h"
#include "gui_translator.h"
#include "model_modules.h"
#include "object_list_ctrl.h"
#include "program_directory.h"
#include "shared_colour_data.h"
#include "whole_picture.h"
#include "windows1252.h"

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

const char* const kCheckOptionsCaption = "Check your options!";

// Folders below the program folder that the editor writes into.
const char* const kProgramSubFolders[] = {"ScreenShots/", "qmrSkins/", "qmrTmp/", "Skins/", "qmr/"};

// A setting names a model or language that is not there.
void AskToCheckOptions(wxWindow* parent)
{
    CurrentDialogs().Message("Check your mobile and language settings in the options dialog!", kCheckOptionsCaption,
                             wxOK | wxICON_INFORMATION, parent);
}

// ProgramDirectory must end in a separator, because the folder names are appended to it directly.
void CreateProgramFolders()
{
    for (const char* folder : kProgramSubFolders) {
        wxString path = ProgramDirectory + folder;
        if (!wxFileName::DirExists(path))
            wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
}

// The phone font goes into the user's font folder once per user, as it went
// into the system's font folder once.
void InstallFonts(wxConfigBase& config)
{
    // Runs at every start and so stands before the flag test; only the copy below is done once per
    // user.
    RegisterEditorFonts();
    if (config.ReadBool("FontInstalled", false))
        return;
    wxString phoneFont = DataFilePath(ProgramDirectory, "moto.ttf");
    if (wxFileName::FileExists(phoneFont)) {
        wxString fonts = UserDataHome() + "/fonts";
        wxFileName::Mkdir(fonts, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // Silences wxWidgets' log messages until the end of this block, so a failed copy brings up
        // no error box.
        wxLogNull quiet;
        wxCopyFile(phoneFont, fonts + "/moto.ttf", true);
    }
    // Set whether or not the copy worked, so a missing font is not retried.
    config.Write("FontInstalled", true);
}

}  // namespace

void SkinEditorFrame::LoadSettingsAndModels()
{
    // ProgramDirectory was set by start-up before the window was built.
    CreateProgramFolders();
    config = EditorSettings();
    InstallFonts(*config);

    // The message is handed over as a callback and appears only if CheckVersionInfo calls it.
    CheckVersionInfo(*config, ProgramVersionString(), [this] {
        CurrentDialogs().Message(
            "This is the first start or another program version!\r\nCheck your mobile and language settings in the "
            "options dialog!",
            kCheckOptionsCaption, wxOK | wxICON_INFORMATION, this);
    });

    const StartupSettings settings = ReadStartupSettings(*config);
    partition = settings.partition;
    long language = settings.language;
    // Not checked against the models here; SelectMobileModel does that once the folders are known.
    modelIndex = static_cast<int32_t>(settings.mobile);
    borderColour = settings.borderColour;
    pictureEditorPath = settings.pictureEditorPath;
    for (int i = 0; i < 16; ++i)
        SharedColourData.SetCustomColour(i, settings.customColours[i]);

    LoadDataTable(ProgramDirectory, DataTable::Groups, groupsTable);
    LoadDataTable(ProgramDirectory, DataTable::SkiList, skiListTable);
    LoadDataTable(ProgramDirectory, DataTable::Text, textTable);

    modelNames.clear();
    modelFolders.clear();
    for (const ModelModule& module : ScanModelModules(ProgramDirectory + "qmrSkins")) {
        modelNames.push_back(module.name);
        modelFolders.push_back(module.folder);
    }
    // Without a model the rest is skipped and no translator is made here, which is why
    // FillScreenList tests translator for null.
    noModule = modelNames.empty();
    if (noModule)
        return;

    BuildSkiListIndex();
    // BuildToolBar destroys the bar it finds in toolBar and takes over the state of its box. Null
    // tells it that there is nothing to replace, so the box starts ticked.
    toolBar = nullptr;
    chkLightSkin = nullptr;

    translator = std::make_unique<GuiTranslator>(DataTablePath(ProgramDirectory, DataTable::GuiTranslation), this);
    const int languages = translator->GetLanguageCount();
    // With three languages, settings of -1 and 3 both fail this test and become 1, which is
    // written back; with a single language they become 0. An empty table fails every setting: 2 is
    // then kept as it is, while -1 becomes 1 for this run.
    if (language < 0 || language >= languages) {
        // A hand-edited or foreign settings file; the table has no such column.
        AskToCheckOptions(this);
        if (languages > 0) {
            language = languages > 1 ? 1 : 0;
            config->Write("Language", language);
        } else if (language < 0) {
            // No table to check the setting against: this run falls back to
            // the table's fallback column and the setting stays for the next.
            language = 1;
        }
    }
    RelabelForLanguage(static_cast<int>(language));
    BuildToolBar();

    // Gives back one level of the guard, since OnGridSelectCell ignores selections while it is
    // above 0. The test keeps the counter from going negative.
    if (selectGuard > 0)
        --selectGuard;
    // With checkOpen false, start-up never asks about other instances.
    SelectMobileModel(modelIndex, false);

    const ClockTime clock =
        ParseClockTime(PreviewText(textTable, PreviewTextRow::ClockTime, translator->GetLanguage()));
    spnClockHours->SetValue(clock.hours);
    spnClockMinutes->SetValue(clock.minutes);

    // The matching BeginBatch calls were made before this function. wxGrid counts them and
    // repaints only when the count is back at 0.
    for (wxGrid* grid : {grdGif, grdColor, grdRect, grdNumber, grdStruct, grdBool, grdMultiColor})
        grid->EndBatch();
}

void SkinEditorFrame::RelabelForLanguage(int language)
{
    translator->SetLanguage(language);
    // Relabelling widens columns to longer labels, never narrows them; the
    // colour table keeps all its columns in view.
    FitColourTableColumns();
}

// Returns false if there is no model folder or if the user declines to open the stock skin. An
// index out of range is no failure: with four models, index 4 becomes 0, is stored in the
// settings, and loading goes on.
bool SkinEditorFrame::SelectMobileModel(int index, bool checkOpen)
{
    const int32_t oldIndex = modelIndex;
    modelIndex = index;
    if (modelIndex < 0 || modelIndex >= static_cast<int32_t>(modelFolders.size())) {
        modelIndex = 0;
        AskToCheckOptions(this);
        config->Write("Mobile", 0L);
        if (modelFolders.empty())
            return false;
    }

    const wxString folder = modelFolders[modelIndex];
    const wxString stockSkin = FindFileIgnoringCase(folder, "Moto.ski");
    // Asked before the new model's data is loaded, so that after a No only modelIndex has to be
    // put back.
    if (checkOpen && !IsSkinFreeOfOtherInstances(wxFileName(stockSkin))) {
        int answer = CurrentDialogs().Message(
            "The stock skin which has to be loaded, is already opened in another instance of quillmarrow!\r\nGifs "
            "will be overwritten and changing gifs would affect both skins!\r\n\r\nChange mobile model and open "
            "anyway?",
            "Warning! Skin is opened several times!", wxYES_NO | wxICON_QUESTION, this);
        if (answer != wxYES) {
            modelIndex = oldIndex;
            return false;
        }
    }

    stockSkinPath = stockSkin;
    LoadModelTable(folder, modelSkinTable);
    {
        // A picture that cannot be loaded gives wxNullBitmap, so the symbols of the previous model
        // do not stay behind.
        wxString symbols = FindFileIgnoringCase(folder, "symbols.gif");
        wxImage picture;
        symbolsPicture = LoadBoundedPicture(symbols, picture, wxBITMAP_TYPE_GIF).loaded ? wxBitmap(picture) : wxNullBitmap;
    }

    ModelScreen screen = ReadModelScreen(modelSkinTable);
    // Unusable sizes do not stop the loading: Bounded() supplies the values to go on with, and the
    // user is told.
    if (!screen.IsUsable()) {
        screen = screen.Bounded();
        CurrentDialogs().Message("The model module\r\n" + folder +
                                     "\r\nhas no valid screen and font sizes in its skin.csv!\r\nReinstall the "
                                     "module or choose another mobile in the options dialog!",
                                 "Model module damaged!", wxOK | wxICON_INFORMATION, this);
    }
    screenWidth = screen.width;
    screenHeight = screen.height;
    textFontSize = screen.textFontSize;
    softkeyFontSize = screen.softkeyFontSize;

    LayoutForScreen(screenWidth, screenHeight);
    FillScreenList();
    return true;
}

void SkinEditorFrame::FillScreenList()
{
    // Read afresh for each fill, because the model's rows are applied to this table below;
    // otherwise changes from the previous model would remain.
    LoadDataTable(ProgramDirectory, DataTable::Groups, groupsTable);

    // ClearAll removes the columns as well as the items, so the column has to be inserted again.
    lstScreens->ClearAll();
    wxString heading = translator ? translator->Translate("gruppierte Elemente", 0) : wxString("gruppierte Elemente");
    lstScreens->InsertColumn(0, heading, wxLIST_FORMAT_LEFT, 196);
    lstScreens->SetSingleStyle(wxLC_SINGLE_SEL);

    // A model may rename or re-kind screens, never add any.
    ApplyModelScreenRows(groupsTable, modelSkinTable);

    const int language = translator ? translator->GetLanguage() : 1;
    // Column 0 holds a position counted from 1. With three items in the list, a 7 becomes 6 and is
    // clamped to 3, which appends; a 0 becomes -1 and is clamped to 0, the front.
    for (int row = 0; row < groupsTable.GetLineCount(); ++row) {
        // A damaged table must not put an item outside the list.
        const long position = std::clamp<long>(groupsTable.GetNumber(row, 0) - 1, 0, lstScreens->GetItemCount());
        lstScreens->InsertItem(position, FromWindows1252(ScreenLabel(groupsTable, row, language)));
    }

    // currentScreen can be negative or lie beyond the new list; then nothing is selected.
    if (currentScreen >= 0 && currentScreen < lstScreens->GetItemCount()) {
        lstScreens->SetItemState(currentScreen, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ShowScreenName();
    }
}

// The event is not skipped, so the window goes away only through Destroy. The custom colours are
// read back from SharedColourData, where LoadSettingsAndModels put them.
void SkinEditorFrame::OnCloseWindow(wxCloseEvent&)
{
    wxBusyCursor busy;
    std::array<wxColour, 16> colours;
    for (int i = 0; i < 16; ++i)
        colours[i] = SharedColourData.GetCustomColour(i);
    WriteCustomColours(*config, colours);
    RemoveWorkingFolder(workingFolder);
    ReleaseInstanceSlot();
    Destroy();
}
