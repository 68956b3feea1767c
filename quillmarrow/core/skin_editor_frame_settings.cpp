/*
 * Brings the main window from its stored settings to a usable state and saves what has to outlive
 * it when it closes. LoadSettingsAndModels sets up folders, settings, tables, the model lists and
 * the translator, in that order, and then calls SelectMobileModel. That loads one model's table
 * and screen sizes and ends in FillScreenList, which merges the model's rows into the group table
 * and shows them. modelIndex, the tables and the translator are shared by these steps, so the
 * translator has to exist before a model is selected if the labels are to follow the chosen
 * language.
 */
#include "skin_editor_frame.h"

#include "dialogs_seam.h"
#include "editor_fonts.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "file_associations.h"
#include "file_name_lookup.h"
#include "file_version.h"
#include "gui_translator.h"
#include "model_modules.h"
#include "object_list_ctrl.h"
#include "shared_colour_data.h"
#include "windows1252.h"

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

const char* const kCheckOptionsCaption = "Check your options!";

// Folders below the program folder that the editor writes into.
const char* const kProgramSubFolders[] = {"ScreenShots/", "qmrSkins/", "qmrTmp/", "Skins/", "qmr/"};

// Folder names are appended directly, so ProgramDirectory has to end with a slash. Folders that
// exist are left alone.
void CreateProgramFolders()
{
    for (const char* folder : kProgramSubFolders) {
        wxString path = ProgramDirectory + folder;
        if (!wxFileName::DirExists(path))
            wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
}

wxString DataTablePath(const wxString& name)
{
    return FindFileIgnoringCase(ProgramDirectory + "Data", name);
}

// The phone font goes into the user's font folder once per user, as it went
// into the system's font folder once.
void InstallFonts(wxConfigBase& config)
{
    // Stands before the early return because the registration holds for this process only, while
    // the copy below is done once per user.
    RegisterEditorFonts();
    if (config.ReadBool("FontInstalled", false))
        return;
    wxString phoneFont = DataTablePath("moto.ttf");
    if (wxFileName::FileExists(phoneFont)) {
        wxString fonts = UserDataHome() + "/fonts";
        wxFileName::Mkdir(fonts, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // Silences wxWidgets' own error messages until the end of the block, so a failed copy does
        // not disturb the start.
        wxLogNull quiet;
        wxCopyFile(phoneFont, fonts + "/moto.ttf", true);
    }
    // Set whether or not the copy worked, so a missing font is not retried.
    config.Write("FontInstalled", true);
}

// Hours and minutes of a "hh:mm" text; a part without digits gives 0.
void ParseClockTime(const std::string& text, int& hours, int& minutes)
{
    // "12:34" gives 12 and 34. Without a colon the whole text is taken as hours, so "7" gives 7
    // and 0.
    size_t colon = text.find(':');
    hours = ParseDecimal(text.substr(0, colon));
    minutes = colon == std::string::npos ? 0 : ParseDecimal(text.substr(colon + 1));
}

}  // namespace

void SkinEditorFrame::LoadSettingsAndModels()
{
    // The same folder start-up found; windows built without the start-up
    // (tests, each with a program folder of its own) find it here.
    SetUpProgramDirectory();
    // Needs ProgramDirectory, so it must come after the call above.
    CreateProgramFolders();
    config = EditorSettings();
    InstallFonts(*config);

    if (CheckVersionInfo(*config, ProgramVersionString()))
        CurrentDialogs().Message(
            "This is the first start or another program version!\r\nCheck your mobile and language settings in the "
            "options dialog!",
            kCheckOptionsCaption, wxOK | wxICON_INFORMATION, this);

    const StartupSettings settings = ReadStartupSettings(*config);
    partition = settings.partition;
    long language = settings.language;
    modelIndex = static_cast<int32_t>(settings.mobile);
    borderColour = settings.borderColour;
    pictureEditorPath = settings.pictureEditorPath;
    // The shared colours are the working copy while the editor runs; OnCloseWindow writes them
    // back to the settings.
    for (int i = 0; i < 16; ++i)
        SharedColourData.SetCustomColour(i, settings.customColours[i]);

    groupsTable.Load(DataTablePath("Groups.csv"), ';', false, 2);
    skiListTable.Load(DataTablePath("SkiList.csv"), ';', false, 0);
    textTable.Load(DataTablePath("Text.csv"), ';', false, 1);

    // Both lists are filled in step, so one modelIndex serves for the name and the folder of a
    // model.
    modelNames.clear();
    modelFolders.clear();
    for (const ModelModule& module : ScanModelModules(ProgramDirectory + "qmrSkins")) {
        modelNames.push_back(module.name);
        modelFolders.push_back(module.folder);
    }
    // Without a module the function ends here, before it makes a translator or selects a model.
    // Code that runs afterwards has to allow for a null translator, as FillScreenList does.
    noModule = modelNames.empty();
    if (noModule)
        return;

    BuildSkiListIndex();
    toolBar = nullptr;
    chkLightSkin = nullptr;

    translator = std::make_unique<GuiTranslator>(DataTablePath("GuiTranslation.csv"), this);
    if (language < 0 || language >= translator->GetLanguageCount()) {
        // A hand-edited or foreign settings file; the table has no such column.
        CurrentDialogs().Message("Check your mobile and language settings in the options dialog!",
                                 kCheckOptionsCaption, wxOK | wxICON_INFORMATION, this);
        // Language 1 is the fallback when the table has at least two, otherwise 0. With three
        // languages a stored 5 becomes 1, and the new number replaces the stored one.
        language = translator->GetLanguageCount() > 1 ? 1 : 0;
        config->Write("Language", language);
    }
    translator->SetLanguage(static_cast<int>(language));

    // The guard is a counter; the test keeps it from dropping below zero when nothing had raised
    // it.
    if (selectGuard > 0)
        --selectGuard;
    // Comes after SetLanguage because the screen list filled in this call takes its labels from
    // the translator's language. With false, nobody is asked about other instances.
    SelectMobileModel(modelIndex, false);

    int hours = 0, minutes = 0;
    // The clock text stands in row 2 of the text table, where language 0 is in column 1, language
    // 1 in column 2 and so on.
    ParseClockTime(textTable.GetCell(2, translator->GetLanguage() + 1), hours, minutes);
    spnClockHours->SetValue(hours);
    spnClockMinutes->SetValue(minutes);

    // wxGrid counts its batches, so each EndBatch takes back one BeginBatch, and a grid redraws
    // when its count is back at zero.
    for (wxGrid* grid : {grdGif, grdColor, grdRect, grdNumber, grdStruct, grdBool, grdMultiColor})
        grid->EndBatch();
}

// Makes the model at index the current one. An index outside the list falls back to model 0 with a
// message and loading goes on. The result is false when there is no model at all or when the user
// declines to open a stock skin that is in use.
bool SkinEditorFrame::SelectMobileModel(int index, bool checkOpen)
{
    const int32_t oldIndex = modelIndex;
    modelIndex = index;
    if (modelIndex < 0 || modelIndex >= static_cast<int32_t>(modelFolders.size())) {
        modelIndex = 0;
        CurrentDialogs().Message("Check your mobile and language settings in the options dialog!",
                                 kCheckOptionsCaption, wxOK | wxICON_INFORMATION, this);
        config->Write("Mobile", 0L);
        if (modelFolders.empty())
            return false;
    }

    const wxString folder = modelFolders[modelIndex];
    const wxString stockSkin = FindFileIgnoringCase(folder, "Moto.ski");
    // Asked before anything of the new model is loaded, so after a refusal only modelIndex has to
    // be put back.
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
        wxString symbols = FindFileIgnoringCase(folder, "symbols.gif");
        wxLogNull quiet;
        // A model without a readable symbols.gif gets an empty bitmap, otherwise the picture of
        // the model before it would stay in use.
        if (!wxFileName::FileExists(symbols) || !symbolsPicture.LoadFile(symbols, wxBITMAP_TYPE_GIF))
            symbolsPicture = wxNullBitmap;
    }

    ModelScreen screen = ReadModelScreen(modelSkinTable);
    if (!screen.IsUsable()) {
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
    // Loaded afresh each time because the loop below overwrites lines with those of the model;
    // otherwise changes from the previous model would remain.
    groupsTable.Load(DataTablePath("Groups.csv"), ';', false, 2);

    // ClearAll drops the columns as well as the items, so the heading has to be inserted again.
    lstScreens->ClearAll();
    wxString heading = translator ? translator->Translate("gruppierte Elemente", 0) : wxString("gruppierte Elemente");
    lstScreens->InsertColumn(0, heading, wxLIST_FORMAT_LEFT, 196);
    lstScreens->SetSingleStyle(wxLC_SINGLE_SEL);

    // A model may rename or re-kind screens, never add any.
    for (int row = 2; row < modelSkinTable.GetLineCount(); ++row)
        groupsTable.SetLine(modelSkinTable.GetNumber(row, 0) - 1, modelSkinTable.GetLine(row));

    // Label columns start at 2: language 0 reads column 2 and language 1 column 3. An empty label
    // falls back to column 3, which is also the one used without a translator.
    const int language = translator ? translator->GetLanguage() : 1;
    for (int row = 0; row < groupsTable.GetLineCount(); ++row) {
        const int group = groupsTable.GetNumber(row, 0);
        std::string label;
        // A -1 in column 1 marks a row that is shown as a separator line.
        if (groupsTable.GetCell(row, 1) != "-1") {
            label = groupsTable.GetCell(row, language + 2);
            if (label.empty())
                label = groupsTable.GetCell(row, 3);
        } else {
            label = "----------";
        }
        // A damaged table must not put an item outside the list.
        const long position = std::clamp<long>(group - 1, 0, lstScreens->GetItemCount());
        // Group numbers count from 1, so group 1 goes to position 0. With three items present, a
        // group of 9 is clamped to 3 and appended.
        lstScreens->InsertItem(position, FromWindows1252(label));
    }

    // Clearing the list lost the selection, so the current screen is selected again if the new
    // list still reaches that far.
    if (currentScreen >= 0 && currentScreen < lstScreens->GetItemCount()) {
        lstScreens->SetItemState(currentScreen, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        txtObject->SetLabel(lstScreens->GetItemText(currentScreen));
    }
}

// The colours are saved and the working folder and instance slot given up before Destroy, while
// the window's members can still be used. The event is not vetoed, so this handler closes the
// window in every case.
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
