#include "skin_editor_frame.h"

#include "editor_dialogs.h"
#include "editor_program_directory.h"
#include "font_fix.h"
#include "gui_translator.h"
#include "message_boxes.h"
#include "object_list_ctrl.h"
#include "program_launch.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <functional>

#include "pictures/tool_create_package.xpm"
#include "pictures/tool_font_fix.xpm"
#include "pictures/tool_import.xpm"
#include "pictures/tool_install.xpm"
#include "pictures/tool_new.xpm"
#include "pictures/tool_open.xpm"
#include "pictures/tool_options.xpm"
#include "pictures/tool_reload.xpm"
#include "pictures/tool_save.xpm"

namespace {

struct Tool {
    int id;
    const char* label;
    const char* const* picture;
};

// The tools before the Light-Skin box and after its separators, in order.
const Tool kDocumentTools[] = {
    {ID_TOOL_NEW, "Neu", tool_new_xpm},
    {ID_TOOL_OPEN, "\xC3\x96" "ffnen", tool_open_xpm},
    {ID_TOOL_RELOAD, "Neu Laden", tool_reload_xpm},
    {ID_TOOL_SAVE, "Speichern", tool_save_xpm},
    {ID_TOOL_SAVE_AS, "Speichern unter", tool_save_xpm},
    {ID_TOOL_CREATE_PACKAGE, "qmr erzeugen", tool_create_package_xpm},
    {ID_TOOL_INSTALL, "Installieren", tool_install_xpm},
};
const Tool kOtherTools[] = {
    {ID_TOOL_IMPORT, "Importieren", tool_import_xpm},
    {ID_TOOL_FONT_FIX, "Font-Fix", tool_font_fix_xpm},
    {ID_TOOL_OPTIONS, "Einstellungen", tool_options_xpm},
    {ID_TOOL_ABOUT, "\xC3\x9C" "ber", tool_save_xpm},
};
constexpr int kSeparatorsAfterLightSkin = 3;
constexpr int kToolPictureSize = 16;

// A tool's or the box's label in the language shown.
using Labels = std::function<wxString(const char* builtIn)>;

// The labels in a language of the table, the built-in ones without a table.
Labels LabelsIn(const GuiTranslator* translator, int language) {
    return [translator, language](const char* builtIn) {
        const wxString label = wxString::FromUTF8(builtIn);
        return translator ? translator->TranslateInto(language, label, 0) : label;
    };
}

void AddTool(wxToolBar* toolBar, const Labels& labels, const Tool& tool) {
    const wxString label = labels(tool.label);
    wxString shortHelp = label;
    wxString longHelp = label;
    if (tool.id == ID_TOOL_FONT_FIX) {
        shortHelp += " E815, V980...";
        longHelp += " E815, V980, V975...";
    }
    toolBar->AddTool(tool.id, label, wxBitmap(tool.picture), wxNullBitmap, wxITEM_NORMAL, shortHelp, longHelp);
}

// The main window's tool bar with its tools and Light-Skin box, realised but
// not yet the window's tool bar.
wxToolBar* CreateLabelledToolBar(wxWindow* frame, const wxSize& size, const Labels& labels, wxCheckBox*& lightSkin) {
    auto* toolBar = new wxToolBar(frame, ID_TOOLBAR, wxPoint(0, 0), size,
                                  wxTB_VERTICAL | wxTB_TEXT | wxSUNKEN_BORDER | wxRAISED_BORDER | wxSIMPLE_BORDER,
                                  "toolbar");
    for (const Tool& tool : kDocumentTools)
        AddTool(toolBar, labels, tool);
    lightSkin = new wxCheckBox(toolBar, ID_CHKLIGHTSKIN, labels("Light-Skin"), wxPoint(4, 0), wxSize(106, 17), 0,
                               wxDefaultValidator, "check");
    // A translated label must not be cut off.
    lightSkin->SetSize(std::max(106, lightSkin->GetBestSize().x), 17);
    toolBar->AddControl(lightSkin);
    for (int i = 0; i < kSeparatorsAfterLightSkin; ++i)
        toolBar->AddSeparator();
    for (const Tool& tool : kOtherTools)
        AddTool(toolBar, labels, tool);
    toolBar->SetToolBitmapSize(wxSize(kToolPictureSize, kToolPictureSize));
    toolBar->Realize();
    return toolBar;
}

// The width the tool bar needs for its labels in the language that needs
// the most room, the built-in labels when there is no table.
int WidestToolBarWidth(wxWindow* frame, const GuiTranslator* translator) {
    int widest = 0;
    for (int language = 0; language < std::max(1, translator ? translator->GetLanguageCount() : 0); ++language) {
        wxCheckBox* lightSkin = nullptr;
        wxToolBar* measured = CreateLabelledToolBar(frame, wxDefaultSize, LabelsIn(translator, language), lightSkin);
        widest = std::max(widest, measured->GetBestSize().x);
        measured->Destroy();
    }
    return widest;
}

// The folder with its volume and a trailing separator, for the desktop's file manager.
wxString AbsoluteFolder(const wxString& folder) {
    wxFileName name = wxFileName::DirName(folder);
    name.MakeAbsolute();
    return name.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

}  // namespace

void SkinEditorFrame::BuildToolBar() {
    bool lightSkin = true;
    if (toolBar) {
        // The box is a control of the tool bar and goes with it.
        lightSkin = chkLightSkin->GetValue();
        SetToolBar(nullptr);
        toolBar->Destroy();
        toolBar = nullptr;
        chkLightSkin = nullptr;
    }
    const GuiTranslator* labels = translator.get();
    // The window's size follows the phone model alone: the tool bar is as
    // wide in every language as the language that needs the most room.
    if (toolBarWidth == 0)
        toolBarWidth = WidestToolBarWidth(this, labels);
    toolBar =
        CreateLabelledToolBar(this, wxSize(919, 10), LabelsIn(labels, labels ? labels->GetLanguage() : 0), chkLightSkin);
    SetToolBar(toolBar);
    toolBar->SetInitialSize(wxSize(toolBarWidth, wxDefaultCoord));
    chkLightSkin->SetValue(lightSkin);
}

void SkinEditorFrame::OnCreatePackage(wxCommandEvent&) {
    if (!IsSkinFreeOfOtherInstances(skinFile) && !AskSaveAnyway(this))
        return;
    if (RunCreatePackageDialog(*this) == 1)
        SaveSkin(true, true);
}

void SkinEditorFrame::OnImport(wxCommandEvent& event) {
    RunImportDialog(*this);
    event.Skip();
}

void SkinEditorFrame::OnOptions(wxCommandEvent& event) {
    RunOptionsDialog(*this);
    event.Skip();
}

void SkinEditorFrame::OnAbout(wxCommandEvent& event) {
    RunAboutDialog(*this, (translator ? translator->GetLanguage() : 1) < 1);
    event.Skip();
}

void SkinEditorFrame::OnFontFix(wxCommandEvent& event) {
    ApplyFontFix();
    event.Skip();
}

void SkinEditorFrame::ApplyFontFix() {
    ApplyFontFixTable(skinDocument, elementTables.elementRow, screenHeight);
    grdSki->ForceRefresh();
    DistributeElementsToGrids(1);
    SyncTypePage();
    PrepareScreens();
    SelectScreen(0, true, false, false, true);
    if (lstScreens->GetItemCount() > 0) {
        lstScreens->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        lstScreens->SetFocus();
    }
    currentScreen = 0;
    RefreshPreview();
    programmaticUpdate = 0;
}

void SkinEditorFrame::OnScreenshot(wxCommandEvent& event) {
    screenshotRequest = true;
    RefreshPreview();
    screenshotRequest = false;
    event.Skip();
}

void SkinEditorFrame::OnOpenScreenshotFolder(wxCommandEvent& event) {
    OpenWithDesktop(AbsoluteFolder(ProgramDirectory + "ScreenShots/"));
    event.Skip();
}

void SkinEditorFrame::OnOpenGifFolder(wxCommandEvent& event) {
    OpenWithDesktop(AbsoluteFolder(workingFolder));
    event.Skip();
}

void SkinEditorFrame::OnAlignmentText(wxCommandEvent& event) {
    event.Skip();
    // The choices are not translated: the German words stand in every language.
    const wxString text = cboxAlign->GetValue();
    wxString value;
    if (text == "Zentriert")
        value << kAlignCentre;
    else if (text == "Links")
        value << kAlignLeft;
    else if (text == "Rechts")
        value << kAlignRight;
    const SlotRef& slot = currentSlots[kSlotAlignment];
    if (slot.IsPresent())
        WriteNumberValue(slot.row, value, slot.valueOffset);
    RefreshCurrentScreen();
}

void SkinEditorFrame::OnOutlineCheck(wxCommandEvent& event) {
    const SlotRef& slot = currentSlots[kSlotOutlineOn];
    if (slot.IsPresent())
        WriteBoolValue(slot.row, chkOutline->GetValue());
    RefreshCurrentScreen();
    event.Skip();
}
