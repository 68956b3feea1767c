/*
 * Builds the editor's main window as a tree of panels, grids and fields at fixed pixel positions,
 * and leads their events to the frame's handlers. The constructor runs BuildMainWindow, which
 * creates the controls, sets names and start state, shapes the grids and then loads settings and
 * models; the first step has to stay first, as the next two use its control pointers. Panels that
 * share one place, such as the editor pages, are stacked, with the unwanted ones hidden.
 * LayoutForScreen moves and resizes the main parts to suit a phone screen's width and height.
 */
#include "skin_editor_frame.h"

#include "built_in_pictures.h"
#include "compact_spin_ctrl.h"
#include "control_makers.h"
#include "gui_translator.h"
#include "interface_font.h"
#include "label_fit.h"
#include "object_list_ctrl.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr long kAllBorders = wxDOUBLE_BORDER | wxSUNKEN_BORDER | wxRAISED_BORDER | wxSIMPLE_BORDER | wxSTATIC_BORDER;
// The smallest phone screen the window is laid out for.
constexpr int kMinScreenWidth = 240;
constexpr int kMinScreenHeight = 320;
// Only the size at creation. LayoutForScreen stretches the main panel over the client area, which
// for a 240 x 320 screen is 240 + 595 = 835 by 2 * 320 + 35 = 675.
constexpr int kMainPanelWidth = 833;
constexpr int kMainPanelHeight = 682;

const wxColour kGrey(128, 128, 128);
const wxColour kDarkGrey(98, 98, 98);
const wxColour kLightGrey(192, 192, 192);

// The range always begins at 0; max is its upper end. Spins that pass no name share the default
// "wxSpinCtrl", so one that is to be found by its name needs a SetName afterwards, as spnColorX
// and spinTranparenz get in SetUpWindow.
CompactSpinCtrl* MakeSpin(wxWindow* parent, wxWindowID id, int x, int y, int w, int h, int max,
                          long style = wxSP_ARROW_KEYS, const wxString& name = "wxSpinCtrl")
{
    return new CompactSpinCtrl(parent, id, wxPoint(x, y), wxSize(w, h), style, 0, max, name);
}

// The position spins of rectangles: 0 to 1000 in a narrow 8-point face.
CompactSpinCtrl* MakeRectSpin(wxWindow* parent, wxWindowID id, int x, int y)
{
    CompactSpinCtrl* spin = MakeSpin(parent, id, x, y, 42, 24, 1000);
    spin->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial Narrow"));
    return spin;
}

wxFont BoldFont(int points, bool underlined)
{
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, underlined);
}

// The default sizes are set before CreateGrid, so the first cells already have them, and columns
// appended later take the default width too. A rowLabels of 0 hides the row label column. For the
// typed grids, rows and columns matter only until SetUpGrids runs SetColumns, which replaces them.
wxGrid* MakeGrid(wxWindow* parent, wxWindowID id, int x, int y, int w, int h, int columnWidth, int rowHeight,
                 int rowLabels, int rows, int columns)
{
    auto* grid = new wxGrid(parent, id, wxPoint(x, y), wxSize(w, h));
    grid->SetDefaultColSize(columnWidth);
    grid->SetDefaultRowSize(rowHeight);
    grid->SetRowLabelSize(rowLabels);
    grid->SetColLabelSize(16);
    grid->CreateGrid(rows, columns);
    return grid;
}

// Replaces a typed grid's columns: labels stand from column 0 on, widths
// are given per column.
void SetColumns(wxGrid* grid, int count, std::initializer_list<const char*> labels,
                std::initializer_list<std::pair<int, int>> widths)
{
    // The rows go as well and are not put back, so the grid ends up empty with only its columns.
    // The checks keep a grid that has no rows or columns from being asked to delete any.
    if (grid->GetNumberRows() > 0)
        grid->DeleteRows(0, grid->GetNumberRows());
    if (grid->GetNumberCols() > 0)
        grid->DeleteCols(0, grid->GetNumberCols());
    // New columns start with the grid's default width and wxGrid's letter labels. Those past the
    // end of the label list keep the letters: grdGif has 6 columns and 4 labels, so columns 4 and
    // 5 read E and F. Labels and width entries must stay below count.
    grid->AppendCols(count);
    int column = 0;
    // Labels such as "Größe" are UTF-8 bytes in the source, so they are decoded as such rather
    // than by the current locale.
    for (const char* label : labels)
        grid->SetColLabelValue(column++, wxString::FromUTF8(label));
    for (const auto& [col, width] : widths)
        grid->SetColSize(col, width);
    grid->SetSelectionMode(wxGrid::wxGridSelectRows);
}

}  // namespace

// Command events climb from a control through its parent panels to the frame, so this one table
// serves controls nested several panels deep. The three grid entries name no id: they receive the
// events of every grid in the window, and their handlers have to tell the grids apart where it
// matters. Groups of ids share a handler in the same way, such as the six rectangle spins with
// OnRectSpinText. spnColorX is connected twice, once for its spin event and once for its text
// event. A new control needs both an entry here and its creation under the same id.
wxBEGIN_EVENT_TABLE(SkinEditorFrame, wxFrame)
    EVT_TOOL(ID_TOOL_FONT_FIX, SkinEditorFrame::OnFontFix)
    EVT_TOOL(ID_TOOL_IMPORT, SkinEditorFrame::OnImport)
    EVT_TOOL(ID_TOOL_OPTIONS, SkinEditorFrame::OnOptions)
    EVT_TOOL(ID_TOOL_ABOUT, SkinEditorFrame::OnAbout)
    EVT_TOOL(ID_TOOL_SAVE_AS, SkinEditorFrame::OnSaveSkinAs)
    EVT_TOOL(ID_TOOL_CREATE_PACKAGE, SkinEditorFrame::OnCreatePackage)
    EVT_TOOL(ID_TOOL_INSTALL, SkinEditorFrame::OnInstallSkin)
    EVT_TOOL(ID_TOOL_SAVE, SkinEditorFrame::OnSaveSkin)
    EVT_TOOL(ID_TOOL_RELOAD, SkinEditorFrame::OnReloadSkin)
    EVT_TOOL(ID_TOOL_OPEN, SkinEditorFrame::OnOpenSkin)
    EVT_TOOL(ID_TOOL_NEW, SkinEditorFrame::OnNewSkin)
    EVT_CLOSE(SkinEditorFrame::OnCloseWindow)
    EVT_CHECKBOX(ID_CHKOUTLINE, SkinEditorFrame::OnOutlineCheck)
    EVT_TEXT(ID_CBOXALIGN, SkinEditorFrame::OnAlignmentText)
    EVT_TEXT(ID_POSITION_LEFT, SkinEditorFrame::OnPositionSpinText)
    EVT_TEXT(ID_POSITION_HEIGHT, SkinEditorFrame::OnPositionSpinText)
    EVT_TEXT(ID_POSITION_BOTTOM, SkinEditorFrame::OnPositionSpinText)
    EVT_TEXT(ID_POSITION_RIGHT, SkinEditorFrame::OnPositionSpinText)
    EVT_TEXT(ID_POSITION_WIDTH, SkinEditorFrame::OnPositionSpinText)
    EVT_TEXT(ID_POSITION_TOP, SkinEditorFrame::OnPositionSpinText)
    EVT_TEXT(ID_OUTLINE2_TRANSPARENCY, SkinEditorFrame::OnSlotTransparencyText)
    EVT_TEXT(ID_OUTLINE1_TRANSPARENCY, SkinEditorFrame::OnSlotTransparencyText)
    EVT_BUTTON(ID_BTNCOLOROUT2, SkinEditorFrame::OnSlotColourButton)
    EVT_BUTTON(ID_BTNCOLOROUT1, SkinEditorFrame::OnSlotColourButton)
    EVT_TEXT(ID_OUTLINE_COUNT, SkinEditorFrame::OnSlotNumberText)
    EVT_CHECKBOX(ID_CHKUNDERLINE, SkinEditorFrame::OnUnderlineCheck)
    EVT_BUTTON(ID_BTNCOLOR, SkinEditorFrame::OnTextColourButton)
    EVT_TEXT(ID_SPINTRANPARENZ, SkinEditorFrame::OnSlotTransparencyText)
    EVT_BUTTON(ID_BTNCLOCKMSHW, SkinEditorFrame::OnSlotColourButton)
    EVT_TEXT(ID_MINUTE_HAND_LENGTH, SkinEditorFrame::OnSlotNumberText)
    EVT_TEXT(ID_MINUTE_SHADOW_TRANSPARENCY, SkinEditorFrame::OnSlotTransparencyText)
    EVT_TEXT(ID_MINUTE_COLOUR_TRANSPARENCY, SkinEditorFrame::OnSlotTransparencyText)
    EVT_BUTTON(ID_BTNCLOCKMCLR, SkinEditorFrame::OnSlotColourButton)
    EVT_BUTTON(ID_BTNCLOCKHSHW, SkinEditorFrame::OnSlotColourButton)
    EVT_TEXT(ID_HOUR_SHADOW_TRANSPARENCY, SkinEditorFrame::OnSlotTransparencyText)
    EVT_BUTTON(ID_BTNCLOCKHCLR, SkinEditorFrame::OnSlotColourButton)
    EVT_TEXT(ID_HOUR_HAND_LENGTH, SkinEditorFrame::OnSlotNumberText)
    EVT_TEXT(ID_HOUR_COLOUR_TRANSPARENCY, SkinEditorFrame::OnSlotTransparencyText)
    EVT_RADIOBUTTON(ID_RADIOSHAREDDIR, SkinEditorFrame::OnWallpaperSharedDir)
    EVT_RADIOBUTTON(ID_RADIOSKINDIR, SkinEditorFrame::OnWallpaperSkinDir)
    EVT_RADIOBUTTON(ID_RADIOPICTUREDIR, SkinEditorFrame::OnWallpaperPictureDir)
    EVT_TEXT(ID_EDTWALLPHONE, SkinEditorFrame::OnWallpaperPhoneText)
    EVT_BUTTON(ID_BTNWALL, SkinEditorFrame::OnChooseWallpaper)
    EVT_LIST_ITEM_FOCUSED(ID_SCREEN_LIST, SkinEditorFrame::OnScreenListFocused)
    EVT_TEXT(ID_CLOCK_MINUTES, SkinEditorFrame::OnClockTimeText)
    EVT_TEXT(ID_CLOCK_HOURS, SkinEditorFrame::OnClockTimeText)
    EVT_CHECKBOX(ID_CHKCLOCK, SkinEditorFrame::OnPreviewOptionCheck)
    EVT_CHECKBOX(ID_CHKJOYRIGHT, SkinEditorFrame::OnPreviewOptionCheck)
    EVT_CHECKBOX(ID_CHKJOYLEFT, SkinEditorFrame::OnPreviewOptionCheck)
    EVT_CHECKBOX(ID_CHKJOYDOWN, SkinEditorFrame::OnPreviewOptionCheck)
    EVT_CHECKBOX(ID_CHKJOYUP, SkinEditorFrame::OnPreviewOptionCheck)
    EVT_CHECKBOX(ID_CHKSHOWSOFTKEYS, SkinEditorFrame::OnShowSoftkeysCheck)
    EVT_CHECKBOX(ID_CHKLAYOUT, SkinEditorFrame::OnPreviewOptionCheck)
    EVT_CHECKBOX(ID_CHKUMRANDUNG, SkinEditorFrame::OnPreviewOptionCheck)
    EVT_BUTTON(ID_BTNADDSTRUITEM, SkinEditorFrame::OnAddStructItem)
    EVT_BUTTON(ID_BTNDELSTRUITEM, SkinEditorFrame::OnDeleteStructItem)
    EVT_TEXT(ID_EDTSTRUCTCTRL, SkinEditorFrame::OnStructCountText)
    EVT_RADIOBUTTON(ID_RDSTRUCTCTRL, SkinEditorFrame::OnTypeRadio)
    EVT_RADIOBUTTON(ID_RDNUMCTRL, SkinEditorFrame::OnTypeRadio)
    EVT_RADIOBUTTON(ID_RDBOOLCTRL, SkinEditorFrame::OnTypeRadio)
    EVT_RADIOBUTTON(ID_RDRECTCTRL, SkinEditorFrame::OnTypeRadio)
    EVT_RADIOBUTTON(ID_RDCOLORCTRL, SkinEditorFrame::OnTypeRadio)
    EVT_RADIOBUTTON(ID_BILDER, SkinEditorFrame::OnTypeRadio)
    EVT_RADIOBUTTON(ID_RDSKICTRL, SkinEditorFrame::OnTypeRadio)
    EVT_TEXT(ID_RECT_LEFT, SkinEditorFrame::OnRectSpinText)
    EVT_TEXT(ID_RECT_HEIGHT, SkinEditorFrame::OnRectSpinText)
    EVT_TEXT(ID_RECT_WIDTH, SkinEditorFrame::OnRectSpinText)
    EVT_TEXT(ID_RECT_BOTTOM, SkinEditorFrame::OnRectSpinText)
    EVT_TEXT(ID_RECT_TOP, SkinEditorFrame::OnRectSpinText)
    EVT_TEXT(ID_RECT_RIGHT, SkinEditorFrame::OnRectSpinText)
    EVT_BUTTON(ID_BTNEXTGIFEDITOR, SkinEditorFrame::OnEditPictureExternally)
    EVT_BUTTON(ID_BTNGIFCHANGE, SkinEditorFrame::OnReplacePicture)
    EVT_GRID_CELL_LEFT_CLICK(SkinEditorFrame::OnGridLeftClick)
    EVT_GRID_CELL_LEFT_DCLICK(SkinEditorFrame::OnGridDoubleClick)
    EVT_GRID_SELECT_CELL(SkinEditorFrame::OnGridSelectCell)
    EVT_TEXT(ID_EDTNUMCTRL, SkinEditorFrame::OnNumberText)
    EVT_SPINCTRL(ID_SPNCOLORX, SkinEditorFrame::OnColourSpinUpdated)
    EVT_TEXT(ID_SPNCOLORX, SkinEditorFrame::OnColourSpinText)
    EVT_BUTTON(ID_BTNCOLORCHOOSE, SkinEditorFrame::OnColourButton)
    EVT_CHECKBOX(ID_CHKBOOLCTRL, SkinEditorFrame::OnBoolCheck)
    EVT_CHECKBOX(ID_CHKSOFTRIGHT, SkinEditorFrame::OnSoftkeyCheck)
    EVT_CHECKBOX(ID_CHKSOFTMIDDLE, SkinEditorFrame::OnSoftkeyCheck)
    EVT_BUTTON(ID_BTNALLCOLORS, SkinEditorFrame::OnShiftAllColours)
    EVT_BUTTON(ID_BTNSORTCOL, SkinEditorFrame::OnSortByColour)
    EVT_BUTTON(ID_BTNSORTCNT, SkinEditorFrame::OnSortByCount)
    EVT_BUTTON(ID_BTNMULTICOLORCHOOSE, SkinEditorFrame::OnReplaceTableColour)
    EVT_CHECKBOX(ID_CHKSOFTLEFT, SkinEditorFrame::OnSoftkeyCheck)
    EVT_BUTTON(ID_BTNSCREENSHOT, SkinEditorFrame::OnScreenshot)
    EVT_BUTTON(ID_BTNSCREENDIR, SkinEditorFrame::OnOpenScreenshotFolder)
    EVT_BUTTON(ID_BTNOPENDIR, SkinEditorFrame::OnOpenGifFolder)
wxEND_EVENT_TABLE()

SkinEditorFrame::SkinEditorFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                                 const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style, "frame")
{
    // The frame leaves its constructor built but not shown, so the caller can still open a skin in
    // it before the user sees the window.
    BuildMainWindow();
}

SkinEditorFrame::~SkinEditorFrame() = default;

void SkinEditorFrame::BuildMainWindow()
{
    // SetUpWindow and SetUpGrids use the control pointers without checking them, so every grid,
    // button and spin they touch must have been made by this call.
    CreateControls();
    SetUpWindow();
    SetUpGrids();
    LoadSettingsAndModels();
}

void SkinEditorFrame::CreateControls()
{
    // Every control created below inherits the font unless it sets its own.
    SetFont(InterfaceFont());
    // The order matters, since a step uses panels from earlier steps as parents.
    // CreateMainPanelChildren makes the grid area, the editor, the structure panel and the screen
    // property area; CreateGridArea makes the panel that CreateColourTable fills;
    // CreateScreenPropertyArea makes the panels for the last six calls. Moved ahead of its
    // parent's step, a call would build its controls on a pointer that is not set yet.
    CreateMainPanelChildren();
    CreateGridArea();
    CreateColourTable();
    CreateEditorPanel();
    CreateStructurePanel();
    CreateScreenPropertyArea();
    CreatePreviewOptions();
    CreateScreenshotPanel();
    CreateWallpaperPanel();
    CreateClockPanel();
    CreateTextPropertyPanel();
    CreatePositionPanel();
}

void SkinEditorFrame::CreateMainPanelChildren()
{
    pnlMain = MakePanel(this, ID_MAIN_PANEL, 0, 0, kMainPanelWidth, kMainPanelHeight,
                        wxSUNKEN_BORDER | wxRAISED_BORDER | wxSTATIC_BORDER | wxTAB_TRAVERSAL);
    // These places last until LayoutForScreen, which sets the three boxes again from the screen's
    // width.
    chkSoftLeft = MakeCheck(pnlMain, ID_CHKSOFTLEFT, "", 41, 327, 14, 14, "chkSoftLeft");
    chkSoftMiddle = MakeCheck(pnlMain, ID_CHKSOFTMIDDLE, "", 118, 327, 14, 14, "chkSoftMiddle");
    chkSoftRight = MakeCheck(pnlMain, ID_CHKSOFTRIGHT, "", 188, 327, 14, 14, "chkSoftRight");
    pnlPreview = MakePanel(pnlMain, ID_PREVIEW_PANEL, 5, 5, 240, 320, kGrey, kAllBorders | wxTAB_TRAVERSAL);
    // GTK paints only in paint handlers, so the preview is drawn in the panel's own.
    pnlPreview->Bind(wxEVT_PAINT, &SkinEditorFrame::OnPaintPreview, this);
    pnlGridArea = MakePanel(pnlMain, ID_GRID_AREA_PANEL, 5, 350, 240, 320);
    pnlEditor = MakePanel(pnlMain, ID_EDITOR_PANEL, 250, 332, 580, 348);
    // Lies over nearly the same area as pnlScreenProperties (x 246 against 250, both at y 5 and
    // 324 high), so only one of the two can be seen properly at a time. It starts hidden and the
    // screen properties start visible.
    pnlStructure = MakePanel(pnlMain, ID_STRUCTURE_PANEL, 246, 5, 585, 324, kLightGrey);
    pnlStructure->Hide();
    pnlScreenProperties = MakePanel(pnlMain, ID_SCREEN_PROPERTY_AREA, 250, 5, 580, 324);
    // Taller than the main panel, which cuts it off at its lower edge. LayoutForScreen does not
    // resize it: with a client height of 2 * H + 35, its 1200 pixels reach the bottom for screens
    // up to 582 high.
    pnlDivider = MakePanel(pnlMain, ID_DIVIDER, 0, 0, 2, 1200, kGrey);
}

void SkinEditorFrame::CreateGridArea()
{
    // Four panels are stacked at 0, 0 in the grid area, and only pnlPhonePicture starts visible.
    // They overlap completely at this size, so showing another one means hiding the one in front
    // of it.
    const long style = kAllBorders | wxTAB_TRAVERSAL;
    pnlPictureView = MakePanel(pnlGridArea, ID_PICTURE_VIEW_PANEL, 0, 0, 240, 320, kGrey, style);
    pnlPictureView->Hide();
    pnlPhonePicture = MakePanel(pnlGridArea, ID_PHONE_PICTURE_PANEL, 0, 0, 240, 320, kDarkGrey, style);
    pnlRectPreview = MakePanel(pnlGridArea, ID_RECT_PREVIEW_PANEL, 0, 0, 240, 320, kGrey, style);
    pnlRectPreview->Bind(wxEVT_PAINT, &SkinEditorFrame::OnPaintRectPreview, this);
    pnlRectPreview->Hide();
    pnlColourTable = MakePanel(pnlGridArea, ID_COLOUR_TABLE_PANEL, 0, 0, 240, 320, kLightGrey, style);
    pnlColourTable->Hide();
}

void SkinEditorFrame::CreateColourTable()
{
    wxPanel* p = pnlColourTable;
    WxStaticText20 = MakeText(p, ID_WXSTATICTEXT20, "Farbe", 31, 11, 31, 17, "WxStaticText20");
    WxStaticText21 = MakeText(p, ID_WXSTATICTEXT21, "sortieren nach:", 141, 0, 74, 17, "WxStaticText21",
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // LayoutForScreen later gives this grid W - 2 by H - 35, which for the smallest screen is
    // again 238 x 285. The 3 x 3 cells are replaced by five columns in SetUpGrids.
    grdMultiColor = MakeGrid(p, ID_GRDMULTICOLOR, 1, 33, 238, 285, 40, 18, 0, 3, 3);
    btnMultiColorChoose = MakeColourButton(p, ID_BTNMULTICOLORCHOOSE, 4, 4, 27, 25, "btnMultiColorChoose");
    btnSortCnt = MakeButton(p, ID_BTNSORTCNT, "Anzahl", 189, 16, 50, 18, "btnSortCnt");
    btnSortCol = MakeButton(p, ID_BTNSORTCOL, "Farbe", 139, 16, 50, 18, "btnSortCol");
    btnAllColors = MakeButton(p, ID_BTNALLCOLORS, "Farbraum", 61, 4, 75, 25, "btnAllColors");
}

void SkinEditorFrame::CreateEditorPanel()
{
    txtDescription = MakeText(pnlEditor, ID_TXTDESCRIPTION, "Beschreibung der einzelnen Elemente der SKI:", 0, 17,
                              323, 20, "txtDescription", wxST_NO_AUTORESIZE);
    txtDescription->SetForegroundColour(wxColour(128, 0, 0));
    // The font is set before FitToLabel, because the room a label needs depends on its font; the
    // width passed above was chosen before the bold face applied.
    txtDescription->SetFont(BoldFont(10, true));
    FitToLabel(txtDescription);

    // Six pages share one rectangle below the type radio buttons. pnlSkiPage alone is left
    // visible, which matches rdSkiCtrl, the only one of those buttons created with a true at the
    // end. Changing the page shown at the start means changing both, or the marked button and the
    // visible page disagree.
    pnlSwitchesPage = MakePanel(pnlEditor, ID_SWITCHES_PAGE, 0, 35, 580, 304, kLightGrey);
    pnlSwitchesPage->Hide();
    pnlColoursPage = MakePanel(pnlEditor, ID_COLOURS_PAGE, 0, 35, 580, 304, kLightGrey);
    pnlColoursPage->Hide();
    pnlNumbersPage = MakePanel(pnlEditor, ID_NUMBERS_PAGE, 0, 35, 580, 304, kLightGrey);
    pnlNumbersPage->Hide();
    pnlSkiPage = MakePanel(pnlEditor, ID_SKI_PAGE, 0, 35, 580, 304, kLightGrey);
    pnlPicturesPage = MakePanel(pnlEditor, ID_PICTURES_PAGE, 0, 35, 580, 304, kLightGrey);
    pnlPicturesPage->Hide();
    pnlRectanglesPage = MakePanel(pnlEditor, ID_RECTANGLES_PAGE, 0, 35, 580, 304, kLightGrey);
    pnlRectanglesPage->Hide();
    pnlTypeRadio = MakePanel(pnlEditor, ID_TYPE_RADIO_PANEL, 0, 0, 580, 17);

    grdBool = MakeGrid(pnlSwitchesPage, ID_GRDBOOL, 1, 30, 577, 273, 40, 18, 0, 3, 3);
    chkBoolCtrl = MakeCheck(pnlSwitchesPage, ID_CHKBOOLCTRL, "An/Aus boolean", 6, 8, 97, 17, "chkBoolCtrl");

    grdColor = MakeGrid(pnlColoursPage, ID_GRDCOLOR, 1, 30, 577, 273, 32, 18, 0, 3, 3);
    btnColorChoose = MakeColourButton(pnlColoursPage, ID_BTNCOLORCHOOSE, 5, 2, 27, 25, "btnColorChoose");
    WxStaticText2 = MakeText(pnlColoursPage, ID_WXSTATICTEXT2, "Transparenz", 138, 7, 63, 17, "WxStaticText2");
    spnColorX = MakeSpin(pnlColoursPage, ID_SPNCOLORX, 86, 3, 49, 22, 255);
    WxStaticText3 = MakeText(pnlColoursPage, ID_WXSTATICTEXT3, "Farbe", 36, 7, 31, 17, "WxStaticText3");

    grdNumber = MakeGrid(pnlNumbersPage, ID_GRDNUMBER, 1, 30, 577, 273, 40, 18, 0, 3, 1);
    // Typed into: a number is changed here.
    edtNumCtrl = new wxTextCtrl(pnlNumbersPage, ID_EDTNUMCTRL, "", wxPoint(4, 3), wxSize(48, 24), 0,
                                wxDefaultValidator, "edtNumCtrl");
    edtNumCtrl->SetFont(BoldFont(10, false));
    WxStaticText4 = MakeText(pnlNumbersPage, ID_WXSTATICTEXT4, "Zahlenwert", 57, 8, 57, 17, "WxStaticText4");

    // The one grid with a row label column, 42 pixels wide. It also stays out of the typed lists
    // in SetUpGrids and LayoutForScreen, so it keeps this single column and is sized by a line of
    // its own.
    grdSki = MakeGrid(pnlSkiPage, ID_GRDSKI, 1, 1, 578, 302, 32, 16, 42, 1, 1);

    wxPanel* pictures = pnlPicturesPage;
    WxStaticText6 = MakeText(pictures, ID_WXSTATICTEXT6, U("Höhe"), 3, 15, 30, 17, "WxStaticText6");
    WxStaticText5 = MakeText(pictures, ID_WXSTATICTEXT5, "Breite", 3, 1, 31, 17, "WxStaticText5");
    txtWidth = MakeText(pictures, ID_TXTWIDTH, "0", 46, 1, 10, 17, "txtWidth");
    txtHeight = MakeText(pictures, ID_TXTHEIGHT, "0", 46, 15, 10, 17, "txtHeight");
    btnOpenDir = MakeButton(pictures, ID_BTNOPENDIR, "Gif Verzeichnis", 221, 3, 87, 25, "btnOpenDir");
    btnGifChange = MakeButton(pictures, ID_BTNGIFCHANGE, U("Gif ändern"), 74, 3, 70, 25, "btnGifChange");
    grdGif = MakeGrid(pictures, ID_GRDGIF, 1, 30, 577, 273, 40, 18, 0, 3, 3);
    btnExtGifEditor = MakeButton(pictures, ID_BTNEXTGIFEDITOR, "Gif editieren", 145, 3, 75, 25, "btnExtGifEditor");

    wxPanel* rects = pnlRectanglesPage;
    grdRect = MakeGrid(rects, ID_GRDRECT, 1, 30, 577, 272, 32, 0, 0, 3, 3);
    // The fields stand 80 pixels apart, from x = 2 to x = 402, and each label starts 42 pixels
    // after its field, the field's width: 2 gives 44, 82 gives 124. The lines are not in screen
    // order, which runs left, right, top, bottom, width, height. To add or move a field, go by the
    // x values and not by the neighbouring line.
    spnRectRight = MakeRectSpin(rects, ID_RECT_RIGHT, 82, 4);
    spnRectTop = MakeRectSpin(rects, ID_RECT_TOP, 162, 4);
    spnRectBottom = MakeRectSpin(rects, ID_RECT_BOTTOM, 242, 4);
    spnRectWidth = MakeRectSpin(rects, ID_RECT_WIDTH, 322, 4);
    spnRectHeight = MakeRectSpin(rects, ID_RECT_HEIGHT, 402, 4);
    spnRectLeft = MakeRectSpin(rects, ID_RECT_LEFT, 2, 4);
    WxStaticText8 = MakeText(rects, ID_WXSTATICTEXT8, "Links", 44, 8, 29, 17, "WxStaticText8");
    WxStaticText9 = MakeText(rects, ID_WXSTATICTEXT9, "Rechts", 124, 8, 38, 17, "WxStaticText9");
    WxStaticText10 = MakeText(rects, ID_WXSTATICTEXT10, "Unten", 284, 8, 33, 17, "WxStaticText10");
    WxStaticText11 = MakeText(rects, ID_WXSTATICTEXT11, "Oben", 204, 8, 30, 17, "WxStaticText11");
    WxStaticText12 = MakeText(rects, ID_WXSTATICTEXT12, U("Höhe"), 444, 8, 30, 17, "WxStaticText12");
    WxStaticText13 = MakeText(rects, ID_WXSTATICTEXT13, "Breite", 364, 8, 31, 17, "WxStaticText13");
    chkLockSize = MakeCheck(rects, ID_CHKLOCKSIZE, "sperren", 482, 7, 95, 17, "chkLockSize", true);

    // Radio buttons exclude one another only among children of the same parent. A panel of their
    // own keeps these seven one group, apart from the wallpaper folder buttons.
    wxPanel* radios = pnlTypeRadio;
    rdSkiCtrl = MakeRadio(radios, ID_RDSKICTRL, "SKI", 0, 0, 40, 17, "rdSkiCtrl", true);
    Bilder = MakeRadio(radios, ID_BILDER, "Bilder", 54, 0, 55, 17, "Bilder");
    rdColorCtrl = MakeRadio(radios, ID_RDCOLORCTRL, "Farben", 124, 0, 60, 17, "rdColorCtrl");
    rdRectCtrl = MakeRadio(radios, ID_RDRECTCTRL, U("Position/Größe"), 197, 0, 96, 17, "rdRectCtrl");
    rdBoolCtrl = MakeRadio(radios, ID_RDBOOLCTRL, "Boolean An/Aus", 299, 0, 101, 17, "rdBoolCtrl");
    rdNumCtrl = MakeRadio(radios, ID_RDNUMCTRL, "Zahlenwerte", 410, 0, 84, 17, "rdNumCtrl");
    rdStructCtrl = MakeRadio(radios, ID_RDSTRUCTCTRL, "Strukturen", 500, 0, 77, 17, "rdStructCtrl");
}

void SkinEditorFrame::CreateStructurePanel()
{
    wxPanel* p = pnlStructure;
    grdStruct = MakeGrid(p, ID_GRDSTRUCT, 1, 30, 583, 293, 40, 18, 0, 3, 3);
    WxStaticText7 = MakeText(p, ID_WXSTATICTEXT7, "Anzahl", 57, 8, 36, 17, "WxStaticText7");
    // Read-only and disabled, so the user cannot type here. OnStructCountText still runs when code
    // calls SetValue, which sends a text event; ChangeValue would not send one.
    edtStructCtrl = new wxTextCtrl(p, ID_EDTSTRUCTCTRL, "", wxPoint(6, 3), wxSize(48, 24), wxTE_READONLY,
                                   wxDefaultValidator, "edtStructCtrl");
    edtStructCtrl->SetFont(BoldFont(10, false));
    edtStructCtrl->Disable();
    btnDelStruItem = MakeButton(p, ID_BTNDELSTRUITEM, U("Element löschen"), 120, 4, 130, 25, "btnDelStruItem");
    btnAddStruItem = MakeButton(p, ID_BTNADDSTRUITEM, U("Element hinzufügen"), 252, 4, 130, 25, "btnAddStruItem");
}

void SkinEditorFrame::CreateScreenPropertyArea()
{
    wxPanel* p = pnlScreenProperties;
    pnlPreviewOptions = MakePanel(p, ID_PREVIEW_OPTIONS_PANEL, 0, 30, 120, 200);
    pnlScreenshot = MakePanel(p, ID_SCREENSHOT_PANEL, 0, 230, 120, 89);
    // The column takes 196 of the list's 220 pixels, which leaves 24 for the border and a vertical
    // scroll bar.
    lstScreens = new ObjectListCtrl(p, ID_SCREEN_LIST, wxPoint(121, 0), wxSize(220, 320), wxLC_REPORT);
    lstScreens->InsertColumn(0, "Objekt", wxLIST_FORMAT_LEFT, 196);
    txtObject = MakeText(p, ID_TXTOBJECT, "Hintergrundbild", 343, 0, 110, 20, "txtObject");
    txtObject->SetFont(BoldFont(10, true));
    FitToLabel(txtObject);
    // The wallpaper, clock and text panels share the place right of the list and all start hidden,
    // so the one that suits the chosen object can be shown there. The tallest, pnlTextProperties,
    // ends at 16 + 239 = 255, just above pnlPosition at 256, which stays visible beside any of
    // them. A panel made taller here would run into the position fields.
    pnlWallpaper = MakePanel(p, ID_WALLPAPER_PANEL, 341, 16, 234, 184);
    pnlWallpaper->Hide();
    pnlClock = MakePanel(p, ID_CLOCK_PANEL, 342, 16, 238, 227);
    pnlClock->Hide();
    pnlTextProperties = MakePanel(p, ID_TEXT_PROPERTY_PANEL, 341, 16, 238, 239);
    pnlTextProperties->Hide();
    pnlPosition = MakePanel(p, ID_POSITION_PANEL, 342, 256, 237, 67);
    cbxSelectMenu = new wxComboBox(p, ID_CBXSELECTMENU, "cbxSelectMenu", wxPoint(0, 3), wxSize(118, 21), 0, nullptr,
                                   0, wxDefaultValidator, "cbxSelectMenu");
    cbxSelectMenu->Hide();
}

void SkinEditorFrame::CreatePreviewOptions()
{
    wxPanel* p = pnlPreviewOptions;
    WxStaticText35 = MakeText(p, ID_WXSTATICTEXT35, "M", 63, 154, 14, 17, "WxStaticText35");
    WxStaticText35->SetFont(BoldFont(8, false));
    FitToLabel(WxStaticText35);
    WxStaticText34 = MakeText(p, ID_WXSTATICTEXT34, "H", 4, 154, 13, 17, "WxStaticText34");
    WxStaticText34->SetFont(BoldFont(8, false));
    FitToLabel(WxStaticText34);
    chkUmrandung = MakeCheck(p, ID_CHKUMRANDUNG, "Rand zeigen", 0, 4, 106, 17, "chkUmrandung");
    chkLayout = MakeCheck(p, ID_CHKLAYOUT, "Layout zentriert", 0, 24, 97, 17, "chkLayout", true);
    chkShowSoftkeys = MakeCheck(p, ID_CHKSHOWSOFTKEYS, "Softkeys Joystick", 0, 44, 110, 17, "chkShowSoftkeys", true);
    chkJoyUp = MakeCheck(p, ID_CHKJOYUP, "Joystick oben", 14, 63, 100, 17, "chkJoyUp");
    chkJoyDown = MakeCheck(p, ID_CHKJOYDOWN, "Joystick unten", 14, 78, 100, 17, "chkJoyDown");
    chkJoyLeft = MakeCheck(p, ID_CHKJOYLEFT, "Joystick links", 14, 93, 100, 17, "chkJoyLeft");
    chkJoyRight = MakeCheck(p, ID_CHKJOYRIGHT, "Joystick rechts", 14, 108, 100, 17, "chkJoyRight");
    chkClock = MakeCheck(p, ID_CHKCLOCK, "Uhr Analog/Digital", 1, 131, 117, 17, "chkClock", true);
    // Both spins wrap at their ends: one step up from 23 gives 0 for the hours, and from 59 gives
    // 0 for the minutes. The wrap itself carries nothing over, so passing 59 leaves the hours
    // alone.
    spnClockHours = MakeSpin(p, ID_CLOCK_HOURS, 15, 151, 42, 22, 23, wxSP_ARROW_KEYS | wxSP_WRAP);
    spnClockMinutes = MakeSpin(p, ID_CLOCK_MINUTES, 74, 151, 42, 22, 59, wxSP_ARROW_KEYS | wxSP_WRAP);
}

void SkinEditorFrame::CreateScreenshotPanel()
{
    wxPanel* p = pnlScreenshot;
    btnScreenDir = MakeButton(p, ID_BTNSCREENDIR, "Verz.", 70, 0, 50, 22, "btnScreenDir");
    WxStaticText1 = MakeText(p, ID_WXSTATICTEXT1, U("jpg Qualität"), 9, 25, 106, 17, "WxStaticText1",
                             wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // The slider starts at 0 here and gets its working start value of 75 in SetUpGrids.
    sldQuali = new wxSlider(p, ID_SLDQUALI, 0, 0, 100, wxPoint(0, 41), wxSize(120, 52),
                            // The value alone: "0" and "100" at the ends would stand half outside.
                            wxSL_HORIZONTAL | wxSL_VALUE_LABEL | wxSL_SELRANGE, wxDefaultValidator, "sldQuali");
    btnScreenshot = MakeButton(p, ID_BTNSCREENSHOT, "Screenshot", 0, 0, 70, 22, "btnScreenshot");
}

void SkinEditorFrame::CreateWallpaperPanel()
{
    wxPanel* p = pnlWallpaper;
    btnWall = MakeButton(p, ID_BTNWALL, U("Bild auswählen"), 2, 6, 110, 25, "btnWall");
    edtWallLocal = new wxTextCtrl(p, ID_EDTWALLLOCAL, "", wxPoint(2, 35), wxSize(224, 21), wxTE_READONLY,
                                  wxDefaultValidator, "edtWallLocal");
    edtWallLocal->Disable();
    // Read-only at creation but, unlike edtWallLocal above, not disabled, so its text can still be
    // selected and copied. EVT_TEXT leads its changes to OnWallpaperPhoneText, including those
    // made by code through SetValue.
    edtWallPhone = new wxTextCtrl(p, ID_EDTWALLPHONE, "", wxPoint(2, 135), wxSize(224, 21), wxTE_READONLY,
                                  wxDefaultValidator, "edtWallPhone");
    radioPictureDir = MakeRadio(p, ID_RADIOPICTUREDIR, "in picture Verzeichnis", 3, 66, 206, 17, "radioPictureDir");
    radioSkinDir = MakeRadio(p, ID_RADIOSKINDIR, "in Skin Verzeichnis", 3, 89, 185, 17, "radioSkinDir");
    radioSharedDir = MakeRadio(p, ID_RADIOSHAREDDIR, "in /motorola/shared/picture/ (E815)", 3, 111, 196, 17,
                               "radioSharedDir");
    // A hidden fourth member of the folder group. Selecting it switches the three visible buttons
    // off, which is how the panel can show that none of the three folders applies; a radio group
    // has no other dependable way to stand with no visible choice.
    radioNoStandardDir = new wxRadioButton(p, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                           wxDefaultValidator, "radioNoStandardDir");
    radioNoStandardDir->Hide();
}

void SkinEditorFrame::CreateClockPanel()
{
    wxPanel* p = pnlClock;
    // ID_STFARBE, ID_STTRANSPARENZ and ID_STALIGN are used again for labels in
    // CreateTextPropertyPanel. Reach these labels through their members, since a search by id
    // stops at whichever one it meets first.
    WxStaticText22 = MakeText(p, ID_STFARBE, "Farbe", 29, 25, 31, 17, "WxStaticText22");
    spnHourColourTransparency = MakeSpin(p, ID_HOUR_COLOUR_TRANSPARENCY, 110, 20, 49, 22, 255);
    WxStaticText23 = MakeText(p, ID_STTRANSPARENZ, "Transparenz", 162, 25, 63, 17, "WxStaticText23");
    spnHourHandLength = MakeSpin(p, ID_HOUR_HAND_LENGTH, 3, 75, 46, 22, 200);
    WxStaticText28 = MakeText(p, ID_STALIGN, U("Zeigerlänge"), 53, 79, 60, 17, "WxStaticText28");
    WxStaticText25 = MakeText(p, ID_WXSTATICTEXT25, "Stundenzeiger", 8, 3, 85, 17, "WxStaticText25");
    WxStaticText25->SetFont(BoldFont(8, true));
    FitToLabel(WxStaticText25);
    // The black panel serves as the button's frame: a 24 x 24 button at 1, 1 inside 26 x 26 leaves
    // a line one pixel wide on every side. The other three colour buttons of the clock are framed
    // the same way, so moving one means moving its frame panel.
    pnlHourColourFrame = MakePanel(p, ID_HOUR_COLOUR_FRAME, 2, 18, 26, 26, *wxBLACK);
    btnClockHClr = MakeColourButton(pnlHourColourFrame, ID_BTNCLOCKHCLR, 1, 1, 24, 24, "btnClockHClr");
    WxStaticText24 = MakeText(p, ID_WXSTATICTEXT24, "Schattenfarbe", 29, 53, 71, 17, "WxStaticText24");
    spnHourShadowTransparency = MakeSpin(p, ID_HOUR_SHADOW_TRANSPARENCY, 110, 48, 49, 22, 255);
    WxStaticText26 = MakeText(p, ID_WXSTATICTEXT26, "Transparenz", 162, 53, 63, 17, "WxStaticText26");
    pnlHourShadowFrame = MakePanel(p, ID_HOUR_SHADOW_FRAME, 2, 46, 26, 26, *wxBLACK);
    btnClockHShw = MakeColourButton(pnlHourShadowFrame, ID_BTNCLOCKHSHW, 1, 1, 24, 24, "btnClockHShw");
    // The minute hand's block repeats the hour hand's 104 pixels lower: the frame at 18 becomes
    // 122, the transparency spin at 20 becomes 124 and the length spin at 75 becomes 179. Shift
    // both blocks alike to keep them matching.
    pnlMinuteColourFrame = MakePanel(p, ID_MINUTE_COLOUR_FRAME, 2, 122, 26, 26, *wxBLACK);
    btnClockMClr = MakeColourButton(pnlMinuteColourFrame, ID_BTNCLOCKMCLR, 1, 1, 24, 24, "btnClockMClr");
    WxStaticText27 = MakeText(p, ID_WXSTATICTEXT27, "Farbe", 29, 129, 31, 17, "WxStaticText27");
    WxStaticText29 = MakeText(p, ID_WXSTATICTEXT29, "Schattenfarbe", 29, 157, 71, 17, "WxStaticText29");
    spnMinuteColourTransparency = MakeSpin(p, ID_MINUTE_COLOUR_TRANSPARENCY, 110, 124, 49, 22, 255);
    spnMinuteShadowTransparency = MakeSpin(p, ID_MINUTE_SHADOW_TRANSPARENCY, 110, 152, 49, 22, 255);
    WxStaticText30 = MakeText(p, ID_WXSTATICTEXT30, "Transparenz", 162, 157, 63, 17, "WxStaticText30");
    WxStaticText31 = MakeText(p, ID_WXSTATICTEXT31, "Transparenz", 162, 129, 63, 17, "WxStaticText31");
    WxStaticText32 = MakeText(p, ID_WXSTATICTEXT32, "Minutenzeiger", 8, 107, 83, 17, "WxStaticText32");
    WxStaticText32->SetFont(BoldFont(8, true));
    FitToLabel(WxStaticText32);
    spnMinuteHandLength = MakeSpin(p, ID_MINUTE_HAND_LENGTH, 3, 179, 46, 22, 200);
    WxStaticText33 = MakeText(p, ID_WXSTATICTEXT33, U("Zeigerlänge"), 53, 183, 60, 17, "WxStaticText33");
    pnlMinuteShadowFrame = MakePanel(p, ID_MINUTE_SHADOW_FRAME, 2, 150, 26, 26, *wxBLACK);
    btnClockMShw = MakeColourButton(pnlMinuteShadowFrame, ID_BTNCLOCKMSHW, 1, 1, 24, 24, "btnClockMShw");
}

void SkinEditorFrame::CreateTextPropertyPanel()
{
    wxPanel* p = pnlTextProperties;
    stFarbe = MakeText(p, ID_STFARBE, "Farbe", 36, 10, 31, 17, "stFarbe");
    spinTranparenz = MakeSpin(p, ID_SPINTRANPARENZ, 6, 33, 49, 22, 255);
    stTransparenz = MakeText(p, ID_STTRANSPARENZ, "Transparenz", 58, 38, 63, 17, "stTransparenz");
    btnColor = MakeColourButton(p, ID_BTNCOLOR, 7, 4, 27, 25, "btnColor");
    chkUnderline = MakeCheck(p, ID_CHKUNDERLINE, "Unterstrichen", 8, 58, 97, 17, "chkUnderline");
    // The range ends at 2 because there are just two sets of outline controls below, each with a
    // colour button and a transparency spin.
    spnOutlineCount = MakeSpin(p, ID_OUTLINE_COUNT, 6, 78, 37, 22, 2);
    btnColorOut1 = MakeColourButton(p, ID_BTNCOLOROUT1, 6, 105, 27, 25, "btnColorOut1");
    btnColorOut2 = MakeColourButton(p, ID_BTNCOLOROUT2, 6, 162, 27, 25, "btnColorOut2");
    spnOutline1Transparency = MakeSpin(p, ID_OUTLINE1_TRANSPARENCY, 6, 135, 48, 22, 255);
    spnOutline2Transparency = MakeSpin(p, ID_OUTLINE2_TRANSPARENCY, 6, 190, 48, 22, 255);
    stColorUmrandung1 = MakeText(p, ID_STCOLORUMRANDUNG1, "Farbe Umrandung 1", 35, 113, 98, 17, "stColorUmrandung1");
    stColorUmrandung2 = MakeText(p, ID_STCOLORUMRANDUNG2, "Farbe Umrandung 2", 36, 168, 98, 17, "stColorUmrandung2");
    stTransparenzOut2 = MakeText(p, ID_STTRANSPARENZOUT2, "Transparenz", 55, 195, 63, 17, "stTransparenzOut2");
    stTransparenzOut1 = MakeText(p, ID_STTRANSPARENZOUT1, "Transparenz", 57, 139, 63, 17, "stTransparenzOut1");
    const wxString alignments[] = {"Links", "Zentriert", "Rechts"};
    cboxAlign = new wxComboBox(p, ID_CBOXALIGN, "", wxPoint(6, 217), wxSize(75, 21), 3, alignments, wxCB_READONLY,
                               wxDefaultValidator, "cboxAlign");
    // The box needs room for "Zentriert" beside its arrow here; its label
    // stands right of it.
    cboxAlign->SetSize(std::max(75, cboxAlign->GetBestSize().x), 21);
    // Placed from the box's final rectangle, so this has to follow the SetSize above. A box left
    // at 75 pixels covers x 6 to 80 and puts the label at 83; a wider one pushes the label right.
    stAlign = MakeText(p, ID_STALIGN, "Ausrichtung", cboxAlign->GetRect().GetRight() + 3, 219, 60, 17, "stAlign");
    chkOutline = MakeCheck(p, ID_CHKOUTLINE, "Umrandung", 44, 81, 81, 17, "chkOutline");
}

void SkinEditorFrame::CreatePositionPanel()
{
    wxPanel* p = pnlPosition;
    stPosition = MakeText(p, ID_STPOSITION, "Position", 1, 2, 41, 17, "stPosition");
    WxStaticText14 = MakeText(p, ID_WXSTATICTEXT14, "Links", 43, 22, 29, 17, "WxStaticText14");
    // The fields form two rows of three at x = 1, 81 and 161: left, top and width above, right,
    // bottom and height below. The creation lines are in another order, so read the coordinates to
    // find a field's place. All six share OnPositionSpinText.
    spnPositionTop = MakeRectSpin(p, ID_POSITION_TOP, 81, 18);
    WxStaticText15 = MakeText(p, ID_WXSTATICTEXT15, "Oben", 123, 22, 30, 17, "WxStaticText15");
    spnPositionWidth = MakeRectSpin(p, ID_POSITION_WIDTH, 161, 18);
    WxStaticText16 = MakeText(p, ID_WXSTATICTEXT16, "Breite", 203, 22, 31, 17, "WxStaticText16");
    spnPositionRight = MakeRectSpin(p, ID_POSITION_RIGHT, 1, 42);
    WxStaticText17 = MakeText(p, ID_WXSTATICTEXT17, "Rechts", 43, 46, 38, 17, "WxStaticText17");
    spnPositionBottom = MakeRectSpin(p, ID_POSITION_BOTTOM, 81, 41);
    WxStaticText18 = MakeText(p, ID_WXSTATICTEXT18, "Unten", 123, 46, 33, 17, "WxStaticText18");
    spnPositionHeight = MakeRectSpin(p, ID_POSITION_HEIGHT, 161, 42);
    WxStaticText19 = MakeText(p, ID_WXSTATICTEXT19, U("Höhe"), 203, 47, 30, 17, "WxStaticText19");
    spnPositionLeft = MakeRectSpin(p, ID_POSITION_LEFT, 1, 18);
    chkLockIt = MakeCheck(p, ID_CHKLOCKIT, "Abmessungen sperren", 68, 0, 141, 17, "chkLockIt", true);
}

void SkinEditorFrame::SetUpWindow()
{
    // Only a first size; LayoutForScreen sets the client area from the phone screen's dimensions.
    SetSize(8, 8, 841, 716);
    SetTitle("Lacquerbench");
    Centre(wxBOTH);
    SetIcon(WindowIcon());

    refillGrid.fill(true);
    // The select guard starts raised, while programmaticUpdate starts at 0. Nothing here or in
    // SetUpGrids lowers it, so it is still 1 while the grids lose and regain their columns.
    // RaisedCounter adds to such a counter for a scope and takes the same step back, so a guard
    // that begins at 1 returns to 1 after the scope.
    selectGuard = 1;
    pictureViewBitmap = nullptr;
    // Set once CreateControls has returned, so from here on the members it fills point to real
    // controls. phonePictureBitmap is the exception: SetUpGrids creates it afterwards.
    controlsReady = true;
    programmaticUpdate = 0;
    currentScreen = 0;

    // The value editors and the translator find these controls by name.
    grdGif->SetName("grdGif");
    // MakeGrid passes no name, so without these lines the grids would all carry wxGrid's default
    // and could not be told apart by name. The names are plain strings: a changed one still
    // compiles, and a lookup by the old name then fails only at run time.
    grdSki->SetName("grdSki");
    grdColor->SetName("grdColor");
    grdNumber->SetName("grdNumber");
    grdStruct->SetName("grdStruct");
    grdBool->SetName("grdBool");
    grdRect->SetName("grdRect");
    grdMultiColor->SetName("grdMultiColor");
    edtStructCtrl->SetName("edtStructCtrl");
    edtNumCtrl->SetName("edtNumCtrl");
    spnColorX->SetName("spnColorX");
    spinTranparenz->SetName("spinTranparenz");
    btnColorChoose->SetName("btnColorChoose");
    btnColor->SetName("btnColor");
}

void SkinEditorFrame::SetUpGrids()
{
    // The grids that hold entries of one type each, plus the colour table. grdSki is left out
    // because it keeps its own layout and is handled separately below.
    wxGrid* typed[] = {grdGif, grdColor, grdRect, grdNumber, grdStruct, grdBool, grdMultiColor};
    for (wxGrid* grid : typed) {
        grid->BeginBatch();
        grid->SetDefaultCellTextColour(*wxBLACK);
    }
    // No cell is edited in place. Values are changed through the fields and buttons that stand
    // above each grid, so there is a single path for a change to take.
    for (wxGrid* grid : typed)
        grid->EnableEditing(false);
    grdSki->EnableEditing(false);

    // The widths given here and the default column widths from MakeGrid add up to 550 for each of
    // the first six grids: grdGif has 4 * 40 + 280 + 110, grdColor 7 * 32 + 228 + 98, and grdRect
    // 8 * 32 + 192 + 102. In a grid 577 wide that leaves 27 pixels, room for a vertical scroll
    // bar. A column that is added or widened has to take its pixels from another to keep the sum.
    // grdMultiColor gets no widths, as FitColourTableColumns deals with its columns.
    SetColumns(grdGif, 6, {"Name", "Zeile", "Dat", "Größe"}, {{4, 280}, {5, 110}});
    SetColumns(grdColor, 9, {"ID", "Zeile", "--", "Rot", "Grün", "Blau", "Trans"}, {{7, 228}, {8, 98}});
    SetColumns(grdRect, 10, {"ID", "Zeile", "Links", "Oben", "Rechts", "Unten", "Breite", "Höhe"},
               {{8, 192}, {9, 102}});
    SetColumns(grdNumber, 5, {"ID", "Zeile", "Wert"}, {{3, 300}, {4, 130}});
    SetColumns(grdStruct, 6, {"ID", "Zeile", "Anzahl", "Typ"}, {{4, 110}, {5, 280}});
    SetColumns(grdBool, 5, {"ID", "Zeile", "An/Aus"}, {{3, 300}, {4, 130}});
    SetColumns(grdMultiColor, 5, {"Farbe", "Rot", "Grün", "Blau", "Anzahl"}, {});

    // Lists all nine buttons made with MakeColourButton. A new colour button has to be added here
    // to get the hand cursor as well.
    wxBitmapButton* colourButtons[] = {btnColorChoose, btnColor, btnColorOut1, btnColorOut2, btnMultiColorChoose,
                                       btnClockMShw, btnClockMClr, btnClockHShw, btnClockHClr};
    for (wxBitmapButton* button : colourButtons)
        button->SetCursor(wxCursor(wxCURSOR_HAND));

    propertiesShowHide = true;
    screenshotRequest = false;
    colourSortMode = 2;
    sldQuali->SetValue(75);

    // Covers pnlPhonePicture completely. LayoutForScreen resizes neither of them, so the phone
    // picture stays 240 x 320 whatever screen the skin is for. The panel is its parent and deletes
    // it.
    phonePictureBitmap = new wxStaticBitmap(pnlPhonePicture, ID_PHONE_PICTURE_PANEL,
                                            StartPicture(), wxPoint(0, 0),
                                            wxSize(240, 320), 0, "staticBitmap");
}

void SkinEditorFrame::LayoutForScreen(int width, int height)
{
    const int w = width;
    const int h = height;
    // w and h are the phone's screen, while W and H are the space the window reserves for it,
    // never below 240 x 320. X and Y centre a smaller screen in that space. A 176 x 220 screen
    // gives W = 240, H = 320, X = 32 and Y = 50; a 320 x 480 screen fills its space with X = Y =
    // 0.
    const int W = std::max(w, kMinScreenWidth);
    const int H = std::max(h, kMinScreenHeight);
    const int X = w < kMinScreenWidth ? (kMinScreenWidth - w) / 2 : 0;
    const int Y = h < kMinScreenHeight ? (kMinScreenHeight - h) / 2 : 0;

    pnlRectPreview->SetSize(X, Y, w, h);
    pnlPictureView->SetSize(X, Y, w, h);
    pnlColourTable->SetSize(0, 0, W, H);
    grdMultiColor->SetSize(1, 34, W - 2, H - 35);
    // Called after the grid has its new size, so that the columns are fitted to the width now in
    // force.
    FitColourTableColumns();
    pnlPreview->SetSize(X + 5, Y + 5, w, h);

    // The softkey boxes are centred at one, three and five sixths of the screen's width, the
    // middles of three equal parts. Adding 0.5 before floor rounds to the nearest pixel, and the 7
    // taken off is half of a box's 14. For a width of 176 the offsets are 29, 88 and 147, and with
    // X = 32 the boxes land at x = 59, 118 and 177. Their y is 7 below the lower end of the
    // preview's height, 50 + 220 + 7 = 277 for a height of 220.
    const double sixth = w / 6.0;
    wxCheckBox* softkeys[] = {chkSoftLeft, chkSoftMiddle, chkSoftRight};
    for (int i = 0; i < 3; ++i) {
        const int k = 2 * i + 1;
        const int offset = static_cast<int>(std::floor(k * sixth + 0.5));
        softkeys[i]->Move(X + 5 + offset - 7, Y + h + 7);
    }

    pnlScreenProperties->Move(W + 10, pnlScreenProperties->GetPosition().y);
    // The editor and the grid area both end at 2 * H + 30, the editor as H + 12 plus H + 18 and
    // the grid area as H + 30 plus H. Change one pair of numbers and the lower edges no longer
    // line up.
    pnlEditor->SetSize(W + 10, H + 12, 580, H + 18);
    pnlGridArea->SetSize(5, H + 30, W, H);
    pnlStructure->Move(W + 10, pnlStructure->GetPosition().y);

    wxPanel* pages[] = {pnlSkiPage, pnlColoursPage, pnlRectanglesPage, pnlPicturesPage, pnlNumbersPage,
                        pnlSwitchesPage};
    // A page starts at 35 inside the editor, so H - 17 brings its lower edge to H + 18, exactly
    // the editor's height.
    for (wxPanel* page : pages)
        page->SetSize(0, 35, 580, H - 17);
    grdSki->SetSize(1, 1, 578, H - 17);
    // grdStruct is missing because its panel is only moved and keeps its size, and grdMultiColor
    // because it was sized with the colour table above. The others start at 30 within their page,
    // so H - 47 ends them at the page's lower edge: for H = 320, 30 + 273 = 303.
    wxGrid* typed[] = {grdGif, grdColor, grdRect, grdNumber, grdBool};
    for (wxGrid* grid : typed)
        grid->SetSize(1, 30, 578, H - 47);

    // Leaves 5 pixels beyond the editor, which ends at W + 590 across and 2 * H + 30 down. The
    // client size is set rather than the frame size, so the title bar and borders do not eat into
    // the layout.
    SetClientSize(W + 595, 2 * H + 35);
    // As the frame's only child the main panel covers the client area, also
    // for screens larger than 240 x 320; done here at once rather than when
    // the size event arrives.
    pnlMain->SetSize(GetClientSize());
}
