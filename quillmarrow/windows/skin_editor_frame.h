#pragma once
#include "colour_table.h"
#include "picture_extraction.h"
#include "picture_fitting.h"
#include "preview_renderer.h"
#include "screen_table.h"
#include "ski_file.h"
#include "skin_document.h"
#include "skin_element_tables.h"
#include "text_table.h"
#include "typed_rows.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>

class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxCloseEvent;
class wxCommandEvent;
class wxComboBox;
class wxConfigBase;
class wxGrid;
struct SkinNameTables;
class wxGridEvent;
class wxImage;
class wxListCtrl;
class wxListEvent;
class wxPaintEvent;
class wxPanel;
class wxRadioButton;
class wxSlider;
class CompactSpinCtrl;
class wxSpinEvent;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;
class wxToolBar;
class GuiTranslator;
class ObjectListCtrl;
class SkinGridTable;
struct RectSpinValues;

// Control ids of the main window. Several Parts of the editor refer to
// panels and unnamed controls by these numbers.
enum SkinEditorControlId {
    ID_MAIN_PANEL = 1001,
    ID_PREVIEW_PANEL = 1005,
    ID_STFARBE = 1013,
    ID_SPINTRANPARENZ = 1014,
    ID_STTRANSPARENZ = 1015,
    ID_BTNCOLOR = 1017,
    ID_CHKUNDERLINE = 1018,
    ID_OUTLINE_COUNT = 1019,
    ID_BTNCOLOROUT1 = 1022,
    ID_BTNCOLOROUT2 = 1023,
    ID_OUTLINE1_TRANSPARENCY = 1024,
    ID_OUTLINE2_TRANSPARENCY = 1025,
    ID_STCOLORUMRANDUNG1 = 1026,
    ID_STCOLORUMRANDUNG2 = 1027,
    ID_STTRANSPARENZOUT2 = 1028,
    ID_STTRANSPARENZOUT1 = 1030,
    ID_BTNWALL = 1045,
    ID_EDTWALLLOCAL = 1046,
    ID_EDTWALLPHONE = 1047,
    ID_RADIOPICTUREDIR = 1048,
    ID_RADIOSKINDIR = 1049,
    ID_CHKUMRANDUNG = 1051,
    ID_CHKLAYOUT = 1052,
    ID_CHKSHOWSOFTKEYS = 1053,
    ID_CHKSOFTLEFT = 1054,
    ID_CHKSOFTMIDDLE = 1055,
    ID_CHKSOFTRIGHT = 1056,
    ID_STPOSITION = 1109,
    ID_CBOXALIGN = 1118,
    ID_STALIGN = 1119,
    ID_CHKOUTLINE = 1120,
    ID_CHKJOYUP = 1122,
    ID_CHKJOYDOWN = 1124,
    ID_CHKJOYLEFT = 1125,
    ID_CHKJOYRIGHT = 1126,
    ID_GRDGIF = 1137,
    ID_BTNGIFCHANGE = 1153,
    ID_WXSTATICTEXT5 = 1154,
    ID_WXSTATICTEXT6 = 1155,
    ID_TXTHEIGHT = 1156,
    ID_TXTWIDTH = 1157,
    ID_BTNOPENDIR = 1158,
    ID_BILDER = 1160,
    ID_RDCOLORCTRL = 1161,
    ID_RDRECTCTRL = 1162,
    ID_RDBOOLCTRL = 1163,
    ID_RDNUMCTRL = 1164,
    ID_RDSTRUCTCTRL = 1165,
    ID_BTNCOLORCHOOSE = 1167,
    ID_SPNCOLORX = 1169,
    ID_WXSTATICTEXT2 = 1170,
    ID_WXSTATICTEXT3 = 1171,
    ID_CHKBOOLCTRL = 1176,
    ID_EDTNUMCTRL = 1177,
    ID_WXSTATICTEXT4 = 1179,
    ID_EDTSTRUCTCTRL = 1181,
    ID_WXSTATICTEXT7 = 1182,
    ID_GRDBOOL = 1200,
    ID_GRDCOLOR = 1201,
    ID_GRDNUMBER = 1202,
    ID_GRDRECT = 1203,
    ID_GRDSTRUCT = 1204,
    ID_RECT_RIGHT = 1206,
    ID_RECT_TOP = 1207,
    ID_RECT_BOTTOM = 1208,
    ID_RECT_WIDTH = 1209,
    ID_RECT_HEIGHT = 1210,
    ID_RECT_LEFT = 1211,
    ID_WXSTATICTEXT8 = 1212,
    ID_WXSTATICTEXT9 = 1213,
    ID_WXSTATICTEXT10 = 1214,
    ID_WXSTATICTEXT11 = 1215,
    ID_WXSTATICTEXT12 = 1216,
    ID_WXSTATICTEXT13 = 1217,
    ID_CHKLOCKSIZE = 1218,
    ID_GRDSKI = 1221,
    ID_RDSKICTRL = 1222,
    ID_POSITION_LEFT = 1290,
    ID_WXSTATICTEXT14 = 1291,
    ID_POSITION_TOP = 1292,
    ID_WXSTATICTEXT15 = 1293,
    ID_POSITION_WIDTH = 1294,
    ID_WXSTATICTEXT16 = 1295,
    ID_POSITION_RIGHT = 1296,
    ID_WXSTATICTEXT17 = 1297,
    ID_POSITION_BOTTOM = 1298,
    ID_WXSTATICTEXT18 = 1299,
    ID_POSITION_HEIGHT = 1300,
    ID_WXSTATICTEXT19 = 1301,
    ID_CHKLOCKIT = 1302,
    ID_GRDMULTICOLOR = 1308,
    ID_BTNMULTICOLORCHOOSE = 1309,
    ID_WXSTATICTEXT20 = 1310,
    ID_BTNSORTCNT = 1317,
    ID_BTNSORTCOL = 1318,
    ID_WXSTATICTEXT21 = 1319,
    ID_BTNALLCOLORS = 1320,
    ID_SCREEN_PROPERTY_AREA = 1321,
    ID_PREVIEW_OPTIONS_PANEL = 1322,
    ID_SCREENSHOT_PANEL = 1323,
    ID_BTNSCREENSHOT = 1330,
    ID_BTNSCREENDIR = 1331,
    ID_WXSTATICTEXT1 = 1332,
    ID_SLDQUALI = 1333,
    ID_SCREEN_LIST = 1334,
    ID_TEXT_PROPERTY_PANEL = 1336,
    ID_TXTOBJECT = 1337,
    ID_WALLPAPER_PANEL = 1338,
    ID_GRID_AREA_PANEL = 1339,
    ID_COLOUR_TABLE_PANEL = 1340,
    ID_PICTURE_VIEW_PANEL = 1341,
    ID_PHONE_PICTURE_PANEL = 1342,
    ID_RECT_PREVIEW_PANEL = 1343,
    ID_EDITOR_PANEL = 1344,
    ID_COLOURS_PAGE = 1345,
    ID_PICTURES_PAGE = 1346,
    ID_RECTANGLES_PAGE = 1347,
    ID_SKI_PAGE = 1348,
    ID_NUMBERS_PAGE = 1349,
    ID_SWITCHES_PAGE = 1351,
    ID_TXTDESCRIPTION = 1352,
    ID_TYPE_RADIO_PANEL = 1353,
    ID_POSITION_PANEL = 1354,
    ID_CLOCK_PANEL = 1355,
    ID_WXSTATICTEXT25 = 1356,
    ID_HOUR_COLOUR_FRAME = 1357,
    ID_HOUR_SHADOW_FRAME = 1365,
    ID_WXSTATICTEXT24 = 1366,
    ID_WXSTATICTEXT26 = 1368,
    ID_MINUTE_SHADOW_FRAME = 1424,
    ID_MINUTE_COLOUR_FRAME = 1425,
    ID_WXSTATICTEXT27 = 1426,
    ID_WXSTATICTEXT29 = 1427,
    ID_WXSTATICTEXT30 = 1430,
    ID_WXSTATICTEXT31 = 1431,
    ID_WXSTATICTEXT32 = 1432,
    ID_WXSTATICTEXT33 = 1434,
    ID_BTNCLOCKHCLR = 1500,
    ID_BTNCLOCKHSHW = 1501,
    ID_BTNCLOCKMCLR = 1502,
    ID_BTNCLOCKMSHW = 1503,
    ID_HOUR_COLOUR_TRANSPARENCY = 1504,
    ID_HOUR_SHADOW_TRANSPARENCY = 1505,
    ID_MINUTE_COLOUR_TRANSPARENCY = 1506,
    ID_MINUTE_SHADOW_TRANSPARENCY = 1507,
    ID_HOUR_HAND_LENGTH = 1508,
    ID_MINUTE_HAND_LENGTH = 1509,
    ID_CHKCLOCK = 1510,
    ID_CLOCK_HOURS = 1511,
    ID_CLOCK_MINUTES = 1512,
    ID_WXSTATICTEXT34 = 1513,
    ID_WXSTATICTEXT35 = 1514,
    ID_BTNEXTGIFEDITOR = 1516,
    ID_BTNDELSTRUITEM = 1518,
    ID_STRUCTURE_PANEL = 1522,
    ID_BTNADDSTRUITEM = 1523,
    ID_DIVIDER = 1524,
    ID_RADIOSHAREDDIR = 1528,
    ID_CBXSELECTMENU = 1529,
    ID_TOOLBAR = 1600,
    ID_TOOL_OPEN = 1601,
    ID_TOOL_RELOAD = 1602,
    ID_TOOL_SAVE = 1603,
    ID_TOOL_SAVE_AS = 1604,
    ID_TOOL_ABOUT = 1605,
    ID_CHKLIGHTSKIN = 1608,
    ID_TOOL_IMPORT = 1609,
    ID_TOOL_OPTIONS = 1610,
    ID_TOOL_INSTALL = 1611,
    ID_TOOL_NEW = 1612,
    ID_TOOL_CREATE_PACKAGE = 1613,
    ID_TOOL_FONT_FIX = 1614,
};

// What the pictures of one load share: its archives, each read once, and
// the skin file and working folder as file-system paths, taken once.
struct PictureLoad {
    DatArchiveSet archives;
    std::string skinPath;
    std::string folder;
    // The archives that could not be read, told once each.
    std::set<std::string> unreadableArchives;
};

// The editor's main window. It owns the whole editing state: the skin
// document in its grids, the preview state, the settings object, the
// translator, the data tables and the model lists. Construction and layout
// live in skin_editor_frame.cpp; the other operations live in the files of
// the feature they belong to.
class SkinEditorFrame : public wxFrame {
public:
    SkinEditorFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                    const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    ~SkinEditorFrame() override;

    // Fits the preview and the panels around it to a phone screen of
    // width x height pixels; never smaller than 240 x 320.
    void LayoutForScreen(int width, int height);
    // Relabels the window and everything it shows in another language.
    void RelabelForLanguage(int language);

    // Instances (skin_editor_frame_instances.cpp).
    bool IsOnlyInstance();
    bool IsSkinFreeOfOtherInstances(const wxFileName& skin);
    bool RegisterInstanceSkin();
    void ReleaseInstanceSlot();
    void RemoveWorkingFolder(const wxString& folder);
    void UpdateTitle();

    // Settings, folders and model modules (skin_editor_frame_settings.cpp).
    bool SelectMobileModel(int index, bool checkOpen);
    void FillScreenList();
    void OnCloseWindow(wxCloseEvent& event);

    // Skin loading.
    bool OpenSkinTemplate(const wxString& path, bool checkInstances);
    void MergeSkiFile(const wxString& path, bool keepCurrent, bool importMode, const wxString& importType,
                      bool fitPictures);
    void PrepareLoadedSkin();
    void BuildSkiListIndex();
    uint32_t ExtractPictureFromDat(const SkiFields& fields, bool takeChecksum, bool fit);
    // Within a load: with hold the picture waits in heldPictures instead of
    // being written.
    uint32_t ExtractPictureFromDat(const SkiFields& fields, bool takeChecksum, bool fit, PictureLoad& load,
                                   bool hold);
    void StoreHeldPictures();
    // The first item of a structure in the model's stock skin.
    bool FindStockStructureItem(int id, SkinDocument::Row& item);
    GridCellQuad ReadGridCellQuad(int row, int offset);
    GridRect ReadGridRect(int row, int offset);

    // Saving and installing (skin_editor_frame_saving.cpp).
    wxString SaveSkin(bool installMode, bool packageMode);
    void OnNewSkin(wxCommandEvent& event);
    void OnOpenSkin(wxCommandEvent& event);
    void OnReloadSkin(wxCommandEvent& event);
    void OnSaveSkin(wxCommandEvent& event);
    void OnSaveSkinAs(wxCommandEvent& event);
    void OnInstallSkin(wxCommandEvent& event);
    void CopyFolderContents(const wxString& from, const wxString& to, bool move);

    // Toolbar and commands (skin_editor_frame_toolbar.cpp).
    void BuildToolBar();
    void OnCreatePackage(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnFontFix(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void ApplyFontFix();
    void OnScreenshot(wxCommandEvent& event);
    void OnOpenScreenshotFolder(wxCommandEvent& event);
    void OnOpenGifFolder(wxCommandEvent& event);
    void OnAlignmentText(wxCommandEvent& event);
    void OnOutlineCheck(wxCommandEvent& event);

    // Screens (skin_editor_frame_screens.cpp).
    void BuildScreenSlotTable();
    void SelectScreen(int index, bool loadControls, bool applyToPreview, bool keepCurrent, bool showPanel);
    void LoadScreenObjectProperties(bool loadControls, bool applyToPreview, int index);
    void LoadWallpaperSettings(bool loadControls, bool applyToPreview, int index);
    void SetWallpaperLocationRadios();
    void StoreWallpaperPhonePath();
    void ApplyStandardPartition(wxString& path);
    void PrepareScreens();
    void SelectScreenOfRow(int row);
    void RefreshCurrentScreen();
    void OnScreenListFocused(wxListEvent& event);
    // txtObject names the current screen.
    void ShowScreenName();

    // Preview (skin_editor_frame_preview.cpp).
    void RefreshPreview();
    void RenderPreview();
    void OnPaintPreview(wxPaintEvent& event);

    // Colour table and colour shifting (skin_editor_frame_colours.cpp).
    void RebuildColourTable();
    // Every column of the table beside the scroll bar its rows may need.
    void FitColourTableColumns();
    void SortColourTable(int mode);
    void OnSortByCount(wxCommandEvent& event);
    void OnSortByColour(wxCommandEvent& event);
    void OnReplaceTableColour(wxCommandEvent& event);
    void OnShiftAllColours(wxCommandEvent& event);

    // Screen property controls and preview options (skin_editor_frame_properties.cpp).
    void OnWallpaperPhoneText(wxCommandEvent& event);
    void OnWallpaperPictureDir(wxCommandEvent& event);
    void OnWallpaperSkinDir(wxCommandEvent& event);
    void OnWallpaperSharedDir(wxCommandEvent& event);
    void OnChooseWallpaper(wxCommandEvent& event);
    // The outline and clock hand colour buttons.
    void OnSlotColourButton(wxCommandEvent& event);
    // The transparency spins of the text and clock colours.
    void OnSlotTransparencyText(wxCommandEvent& event);
    // The outline count and the two hand lengths.
    void OnSlotNumberText(wxCommandEvent& event);
    void OnUnderlineCheck(wxCommandEvent& event);
    // The check boxes whose only effect is on the preview: borders, centred
    // layout, analog clock and the four joystick states.
    void OnPreviewOptionCheck(wxCommandEvent& event);
    void OnShowSoftkeysCheck(wxCommandEvent& event);
    void OnClockTimeText(wxCommandEvent& event);
    void OnSoftkeyCheck(wxCommandEvent& event);
    void OnEditPictureExternally(wxCommandEvent& event);

    // Typed grids (skin_editor_frame_typed_grids.cpp). A typed grid's row
    // is shown in its page's value editor and moves the grdSki cursor to
    // its line; a double click jumps between grdSki and the typed grids.
    void DistributeElementsToGrids(int type);
    void TranslateSkiGridNames();
    // The first row of grid whose cell in column reads line; -1 when none.
    int FindGridRowByLine(int line, int column, wxGrid* grid);
    wxGrid* ShowTypePage(int type, bool structureMode);
    void SyncTypePage();
    void ShowGridRowDetails(const wxString& gridName, int row, const wxString& lineText);
    void ShowPictureRow(int row);
    void ShowColourRow(int row);
    void ShowBoolRow(int row);
    void ShowRectRow(int row);
    void ShowStructRow(int row);
    void JumpToTypedRow(int row, wxGrid* grid);
    void OnGridSelectCell(wxGridEvent& event);
    void OnGridLeftClick(wxGridEvent& event);
    void OnGridDoubleClick(wxGridEvent& event);
    void OnTypeRadio(wxCommandEvent& event);
    // The grid of an element type 0 to 5, null for others.
    wxGrid* TypedGrid(int type) const;

    // Value editors and write-back (skin_editor_frame_values.cpp): grdSki
    // first, then the element's typed row, then the page's editor when that
    // row is the one shown. A write that cannot be stored whole changes
    // nothing and answers false.
    void WriteColourValue(int offset, int row, const wxColour& colour);
    void WriteSpinValue(int column, int row, CompactSpinCtrl* spin);
    void WriteBoolValue(int row, bool value);
    bool WriteStructCount(int row, const wxString& text);
    bool WriteNumberValue(int row, const wxString& text, int offset);
    bool WriteRectValue(int row, int left, int top, int right, int bottom, int source, int offset);
    // Redrawn by the rectangle preview's paint handler.
    void DrawRectPreview();
    void ChooseElementColour(int offset, int row, wxBitmapButton* button);
    void OnColourButton(wxCommandEvent& event);
    void OnColourSpinText(wxCommandEvent& event);
    void OnColourSpinUpdated(wxSpinEvent& event);
    void OnBoolCheck(wxCommandEvent& event);
    void OnNumberText(wxCommandEvent& event);
    void OnStructCountText(wxCommandEvent& event);
    void OnRectSpinText(wxCommandEvent& event);
    void OnPositionSpinText(wxCommandEvent& event);
    void OnTextColourButton(wxCommandEvent& event);
    void OnDeleteStructItem(wxCommandEvent& event);
    void OnAddStructItem(wxCommandEvent& event);
    void OnPaintRectPreview(wxPaintEvent& event);

    // Pictures (skin_editor_frame_pictures.cpp).
    void OnReplacePicture(wxCommandEvent& event);
    // The element pictures the preview draws, read again from the working folder.
    void LoadPreviewPictures();

    // Controls, in the reverse of their creation order.
    wxStaticBitmap* phonePictureBitmap = nullptr;
    wxCheckBox* chkLockIt = nullptr;
    CompactSpinCtrl* spnPositionLeft = nullptr;
    wxStaticText* WxStaticText19 = nullptr;
    CompactSpinCtrl* spnPositionHeight = nullptr;
    wxStaticText* WxStaticText18 = nullptr;
    CompactSpinCtrl* spnPositionBottom = nullptr;
    wxStaticText* WxStaticText17 = nullptr;
    CompactSpinCtrl* spnPositionRight = nullptr;
    wxStaticText* WxStaticText16 = nullptr;
    CompactSpinCtrl* spnPositionWidth = nullptr;
    wxStaticText* WxStaticText15 = nullptr;
    CompactSpinCtrl* spnPositionTop = nullptr;
    wxStaticText* WxStaticText14 = nullptr;
    wxStaticText* stPosition = nullptr;
    wxCheckBox* chkOutline = nullptr;
    wxStaticText* stAlign = nullptr;
    wxComboBox* cboxAlign = nullptr;
    wxStaticText* stTransparenzOut1 = nullptr;
    wxStaticText* stTransparenzOut2 = nullptr;
    wxStaticText* stColorUmrandung2 = nullptr;
    wxStaticText* stColorUmrandung1 = nullptr;
    CompactSpinCtrl* spnOutline2Transparency = nullptr;
    CompactSpinCtrl* spnOutline1Transparency = nullptr;
    wxBitmapButton* btnColorOut2 = nullptr;
    wxBitmapButton* btnColorOut1 = nullptr;
    CompactSpinCtrl* spnOutlineCount = nullptr;
    wxCheckBox* chkUnderline = nullptr;
    wxBitmapButton* btnColor = nullptr;
    wxStaticText* stTransparenz = nullptr;
    CompactSpinCtrl* spinTranparenz = nullptr;
    wxStaticText* stFarbe = nullptr;
    wxBitmapButton* btnClockMShw = nullptr;
    wxPanel* pnlMinuteShadowFrame = nullptr;
    wxStaticText* WxStaticText33 = nullptr;
    CompactSpinCtrl* spnMinuteHandLength = nullptr;
    wxStaticText* WxStaticText32 = nullptr;
    wxStaticText* WxStaticText31 = nullptr;
    wxStaticText* WxStaticText30 = nullptr;
    CompactSpinCtrl* spnMinuteShadowTransparency = nullptr;
    CompactSpinCtrl* spnMinuteColourTransparency = nullptr;
    wxStaticText* WxStaticText29 = nullptr;
    wxStaticText* WxStaticText27 = nullptr;
    wxBitmapButton* btnClockMClr = nullptr;
    wxPanel* pnlMinuteColourFrame = nullptr;
    wxBitmapButton* btnClockHShw = nullptr;
    wxPanel* pnlHourShadowFrame = nullptr;
    wxStaticText* WxStaticText26 = nullptr;
    CompactSpinCtrl* spnHourShadowTransparency = nullptr;
    wxStaticText* WxStaticText24 = nullptr;
    wxBitmapButton* btnClockHClr = nullptr;
    wxPanel* pnlHourColourFrame = nullptr;
    wxStaticText* WxStaticText25 = nullptr;
    wxStaticText* WxStaticText28 = nullptr;
    CompactSpinCtrl* spnHourHandLength = nullptr;
    wxStaticText* WxStaticText23 = nullptr;
    CompactSpinCtrl* spnHourColourTransparency = nullptr;
    wxStaticText* WxStaticText22 = nullptr;
    wxRadioButton* radioSharedDir = nullptr;
    wxRadioButton* radioSkinDir = nullptr;
    wxRadioButton* radioPictureDir = nullptr;
    // Hidden, last of the three folder radios' group: a GTK group always has
    // one radio checked, so checking this one shows none of the three.
    wxRadioButton* radioNoStandardDir = nullptr;
    wxTextCtrl* edtWallPhone = nullptr;
    wxTextCtrl* edtWallLocal = nullptr;
    wxButton* btnWall = nullptr;
    wxButton* btnScreenshot = nullptr;
    wxSlider* sldQuali = nullptr;
    wxStaticText* WxStaticText1 = nullptr;
    wxButton* btnScreenDir = nullptr;
    CompactSpinCtrl* spnClockMinutes = nullptr;
    CompactSpinCtrl* spnClockHours = nullptr;
    wxCheckBox* chkClock = nullptr;
    wxCheckBox* chkJoyRight = nullptr;
    wxCheckBox* chkJoyLeft = nullptr;
    wxCheckBox* chkJoyDown = nullptr;
    wxCheckBox* chkJoyUp = nullptr;
    wxCheckBox* chkShowSoftkeys = nullptr;
    wxCheckBox* chkLayout = nullptr;
    wxCheckBox* chkUmrandung = nullptr;
    wxStaticText* WxStaticText34 = nullptr;
    wxStaticText* WxStaticText35 = nullptr;
    wxComboBox* cbxSelectMenu = nullptr;
    wxPanel* pnlPosition = nullptr;
    wxPanel* pnlTextProperties = nullptr;
    wxPanel* pnlClock = nullptr;
    wxPanel* pnlWallpaper = nullptr;
    wxStaticText* txtObject = nullptr;
    ObjectListCtrl* lstScreens = nullptr;
    wxPanel* pnlScreenshot = nullptr;
    wxPanel* pnlPreviewOptions = nullptr;
    wxButton* btnAddStruItem = nullptr;
    wxButton* btnDelStruItem = nullptr;
    wxTextCtrl* edtStructCtrl = nullptr;
    wxStaticText* WxStaticText7 = nullptr;
    wxGrid* grdStruct = nullptr;
    wxRadioButton* rdStructCtrl = nullptr;
    wxRadioButton* rdNumCtrl = nullptr;
    wxRadioButton* rdBoolCtrl = nullptr;
    wxRadioButton* rdRectCtrl = nullptr;
    wxRadioButton* rdColorCtrl = nullptr;
    wxRadioButton* Bilder = nullptr;
    wxRadioButton* rdSkiCtrl = nullptr;
    wxCheckBox* chkLockSize = nullptr;
    wxStaticText* WxStaticText13 = nullptr;
    wxStaticText* WxStaticText12 = nullptr;
    wxStaticText* WxStaticText11 = nullptr;
    wxStaticText* WxStaticText10 = nullptr;
    wxStaticText* WxStaticText9 = nullptr;
    wxStaticText* WxStaticText8 = nullptr;
    CompactSpinCtrl* spnRectLeft = nullptr;
    CompactSpinCtrl* spnRectHeight = nullptr;
    CompactSpinCtrl* spnRectWidth = nullptr;
    CompactSpinCtrl* spnRectBottom = nullptr;
    CompactSpinCtrl* spnRectTop = nullptr;
    CompactSpinCtrl* spnRectRight = nullptr;
    wxGrid* grdRect = nullptr;
    wxButton* btnExtGifEditor = nullptr;
    wxGrid* grdGif = nullptr;
    wxButton* btnGifChange = nullptr;
    wxButton* btnOpenDir = nullptr;
    wxStaticText* txtHeight = nullptr;
    wxStaticText* txtWidth = nullptr;
    wxStaticText* WxStaticText5 = nullptr;
    wxStaticText* WxStaticText6 = nullptr;
    wxGrid* grdSki = nullptr;
    wxStaticText* WxStaticText4 = nullptr;
    wxTextCtrl* edtNumCtrl = nullptr;
    wxGrid* grdNumber = nullptr;
    wxStaticText* WxStaticText3 = nullptr;
    CompactSpinCtrl* spnColorX = nullptr;
    wxStaticText* WxStaticText2 = nullptr;
    wxBitmapButton* btnColorChoose = nullptr;
    wxGrid* grdColor = nullptr;
    wxCheckBox* chkBoolCtrl = nullptr;
    wxGrid* grdBool = nullptr;
    wxPanel* pnlTypeRadio = nullptr;
    wxPanel* pnlRectanglesPage = nullptr;
    wxPanel* pnlPicturesPage = nullptr;
    wxPanel* pnlSkiPage = nullptr;
    wxPanel* pnlNumbersPage = nullptr;
    wxPanel* pnlColoursPage = nullptr;
    wxPanel* pnlSwitchesPage = nullptr;
    wxStaticText* txtDescription = nullptr;
    wxButton* btnAllColors = nullptr;
    wxButton* btnSortCol = nullptr;
    wxButton* btnSortCnt = nullptr;
    wxBitmapButton* btnMultiColorChoose = nullptr;
    wxGrid* grdMultiColor = nullptr;
    wxStaticText* WxStaticText21 = nullptr;
    wxStaticText* WxStaticText20 = nullptr;
    wxPanel* pnlColourTable = nullptr;
    wxPanel* pnlRectPreview = nullptr;
    wxPanel* pnlPhonePicture = nullptr;
    wxPanel* pnlPictureView = nullptr;
    wxPanel* pnlDivider = nullptr;
    wxPanel* pnlScreenProperties = nullptr;
    wxPanel* pnlStructure = nullptr;
    wxPanel* pnlEditor = nullptr;
    wxPanel* pnlGridArea = nullptr;
    wxPanel* pnlPreview = nullptr;
    wxCheckBox* chkSoftRight = nullptr;
    wxCheckBox* chkSoftMiddle = nullptr;
    wxCheckBox* chkSoftLeft = nullptr;
    wxPanel* pnlMain = nullptr;

    wxString p2kCommanderCommand;
    wxFileName lastSkiFile;
    bool noModule = false;
    wxString partition;
    wxString packageDescription;
    wxString lastScreenshot;
    std::array<bool, kElementTypeCount> refillGrid{};
    // Created at construction and kept for the life of the process.
    wxConfigBase* config = nullptr;
    int32_t instanceSlot = -1;
    wxGrid* currentItemGrid = nullptr;
    wxToolBar* toolBar = nullptr;
    wxCheckBox* chkLightSkin = nullptr;
    // The tool bar's width in every language; 0 until it is first built.
    int toolBarWidth = 0;
    std::unique_ptr<GuiTranslator> translator;
    wxString stockSkinPath;
    wxString workingFolder;
    wxString pictureEditorPath;
    int32_t modelIndex = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t textFontSize = 0;
    int32_t softkeyFontSize = 0;
    bool screenshotRequest = false;
    wxStaticBitmap* pictureViewBitmap = nullptr;
    wxBitmap previewBitmap;
    wxBitmap wallpaperPicture;
    wxBitmap picture630;
    wxBitmap picture634;
    wxBitmap picture632;
    wxBitmap symbolsPicture;
    wxBitmap picture877;
    wxBitmap picture873;
    wxBitmap picture869;
    wxBitmap picture865;
    wxBitmap picture928;
    wxBitmap picture924;
    wxBitmap picture920;
    wxBitmap picture916;
    wxColour borderColour;
    bool wallpaperLoaded = false;
    bool propertiesShowHide = false;
    bool controlsReady = false;
    int32_t selectGuard = 0;
    int32_t programmaticUpdate = 0;
    int32_t colourSortMode = 0;
    TextTable skiListTable;
    TextTable groupsTable;
    TextTable modelSkinTable;
    TextTable textTable;
    wxFileName skinFile;
    wxFileName wallpaperFile;
    wxString pictureFolder;
    wxString picturePath;
    wxArrayString modelNames;
    wxArrayString modelFolders;
    int32_t currentScreen = 0;
    ScreenSlotTable screenSlots;
    ScreenSlots currentSlots{};
    PreviewState previewState;
    // The clock face "7.gif" of the working folder.
    wxBitmap picture7;
    // The colour page's table, shown in grdMultiColor.
    ColourTable colourTable;

    // The rows behind grdSki, shown through skinGridTable (owned by the
    // grid), and the element row, SkiList row, picture checksum and picture
    // type tables (skin loading).
    SkinDocument skinDocument;
    SkinGridTable* skinGridTable = nullptr;
    SkinElementTables elementTables;
    // Fits pictures imported with fitting to the size of those they replace;
    // without one they are taken at their own size.
    PictureFitter pictureFitter = FitPicture;
    // An open's pictures from the template load until its merge has placed
    // the opened skin's own; stored at the end of the merge.
    HeldPictures heldPictures;

private:
    void BuildMainWindow();
    void CreateControls();
    void CreateMainPanelChildren();
    void CreateGridArea();
    void CreateColourTable();
    void CreateEditorPanel();
    void CreateStructurePanel();
    void CreateScreenPropertyArea();
    void CreatePreviewOptions();
    void CreateScreenshotPanel();
    void CreateWallpaperPanel();
    void CreateClockPanel();
    void CreateTextPropertyPanel();
    void CreatePositionPanel();
    void SetUpWindow();
    void SetUpGrids();
    // grdMultiColor shows colourTable.
    void ShowColourTable();
    // After colours were changed everywhere: the table, screens and preview.
    void ShowChangedColours();
    // The current screen's slot, null when the screen has none.
    const SlotRef* PresentSlot(int slot) const;
    // The wallpaper's phone path in one of the standard folders.
    void ShowWallpaperIn(WallpaperLocation location);

    // A type radio button with the page, lower-left panel and grid it shows.
    struct TypePage {
        int type;
        wxRadioButton* radio;
        wxWindow* page;
        wxWindow* lowerLeft;
    };
    std::array<TypePage, 7> TypePages() const;
    int CheckedType() const;
    void ShowTypedRow(wxGrid* grid, int gridRow, const TypedRow& row);
    // Makes a typed row again from its grdSki row; nothing for gridRow -1.
    void RefreshTypedRow(wxGrid* grid, int gridRow, int row);
    void SetDescription(const wxString& text);
    void ShowNumberRow(int row);
    void FilterToStructureItems(wxGrid* items, int headerLine, int count);

    // The element of a typed grid's cursor row.
    struct SelectedElement {
        int row = -1;     // in grdSki
        int offset = 1;   // the value offset
        bool present = false;
    };
    SelectedElement SelectedIn(wxGrid* grid) const;
    bool IsCursorOn(wxGrid* grid, int typedRow) const;
    void RefreshMasterRow(int row);
    void SetRectSpins(const RectSpinValues& values, int source);
    void MarkNumberRefused(bool refused);
    void ShowStructureAgain(int structRow);
    // Types.csv and GroupTypes.csv, read for one naming of the rows.
    struct RowNameTables {
        TextTable types;
        TextTable groupTypes;
    };
    // The tables that name rows in the current language, read into read.
    SkinNameTables NameTables(RowNameTables& read) const;
    // A wallpaper chosen on the wallpaper screen: shown, and fitted to the
    // screen into the skin's folder when the user wants it.
    void ShowChosenWallpaper(const wxFileName& chosen, const wxImage& picture);
    // The second half of the construction: folders, settings, data tables,
    // model modules, translator, toolbar and the first model
    // (skin_editor_frame_settings.cpp).
    void LoadSettingsAndModels();

    wxDECLARE_EVENT_TABLE();
};
