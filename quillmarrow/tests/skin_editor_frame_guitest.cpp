/*
 * Opens the editor's real main window on a temporary program folder and compares it with tables of
 * expected values. There are two starting states: without model modules the construction stops
 * early and leaves the controls as created, and with them the layout for a phone model, the
 * translation and the clock time are applied too. kControls describes the controls once and serves
 * the check of the new window, the search for radio groups and the language round trip. Later
 * tests cover the layout by screen size, closing, key handling and the window's size across
 * languages.
 */
#include "clipped_labels.h"
#include "compact_spin_ctrl.h"
#include "skin_editor_frame.h"

#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "gui_translator.h"
#include "object_list_ctrl.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Powers of two, so that they can be combined in one number. kFixedSize is for static texts and
// stands for wxST_NO_AUTORESIZE. kFillsClient makes the check use the frame's client area in place
// of the width and height in the table.
enum ControlFlag { kChecked = 1, kHidden = 2, kFixedSize = 4, kDisabled = 8, kFillsClient = 16 };

// An x that follows the alignment box's right edge.
constexpr int kRightOfAlignmentBox = -1;

// It takes id and parent together to name a control, since ids 1013, 1015 and 1119 occur in panel
// 1355 and again in panel 1336. Positions are relative to the parent, and x may be
// kRightOfAlignmentBox instead of a pixel number. A flag that is not set is checked as well: a
// control without kHidden must be shown.
struct ExpectedControl {
    int id;
    int parent;  // -1: the frame itself
    const char* name;
    const char* kind;
    const char* label;  // UTF-8, German
    int x, y, w, h;
    int flags;
};

// Every control of the main window in creation order.
const ExpectedControl kControls[] = {
    // The main panel is the frame's only child, which a frame always stretches
// over its whole client area.
    {1001, -1, "panel", "wxPanel", "", 0, 0, 833, 682, kFillsClient},
    {1054, 1001, "chkSoftLeft", "wxCheckBox", "", 41, 327, 14, 14, 0},
    {1055, 1001, "chkSoftMiddle", "wxCheckBox", "", 118, 327, 14, 14, 0},
    {1056, 1001, "chkSoftRight", "wxCheckBox", "", 188, 327, 14, 14, 0},
    {1005, 1001, "panel", "wxPanel", "", 5, 5, 240, 320, 0},
    {1339, 1001, "panel", "wxPanel", "", 5, 350, 240, 320, 0},
    {1344, 1001, "panel", "wxPanel", "", 250, 332, 580, 348, 0},
    {1522, 1001, "panel", "wxPanel", "", 246, 5, 585, 324, kHidden},
    {1321, 1001, "panel", "wxPanel", "", 250, 5, 580, 324, 0},
    {1524, 1001, "panel", "wxPanel", "", 0, 0, 2, 1200, 0},
    {1341, 1339, "panel", "wxPanel", "", 0, 0, 240, 320, kHidden},
    {1342, 1339, "panel", "wxPanel", "", 0, 0, 240, 320, 0},
    {1343, 1339, "panel", "wxPanel", "", 0, 0, 240, 320, kHidden},
    {1340, 1339, "panel", "wxPanel", "", 0, 0, 240, 320, kHidden},
    {1310, 1340, "WxStaticText20", "wxStaticText", "Farbe", 31, 11, 31, 17, 0},
    {1319, 1340, "WxStaticText21", "wxStaticText", "sortieren nach:", 141, 0, 74, 17, kFixedSize},
    {1308, 1340, "grdMultiColor", "wxGrid", "", 1, 33, 238, 285, 0},
    {1309, 1340, "btnMultiColorChoose", "wxBitmapButton", "", 4, 4, 27, 25, 0},
    {1317, 1340, "btnSortCnt", "wxButton", "Anzahl", 189, 16, 50, 18, 0},
    {1318, 1340, "btnSortCol", "wxButton", "Farbe", 139, 16, 50, 18, 0},
    {1320, 1340, "btnAllColors", "wxButton", "Farbraum", 61, 4, 75, 25, 0},
    {1352, 1344, "txtDescription", "wxStaticText", "Beschreibung der einzelnen Elemente der SKI:", 0, 17, 323, 20, kFixedSize},
    {1351, 1344, "panel", "wxPanel", "", 0, 35, 580, 304, kHidden},
    {1345, 1344, "panel", "wxPanel", "", 0, 35, 580, 304, kHidden},
    {1349, 1344, "panel", "wxPanel", "", 0, 35, 580, 304, kHidden},
    {1348, 1344, "panel", "wxPanel", "", 0, 35, 580, 304, 0},
    {1346, 1344, "panel", "wxPanel", "", 0, 35, 580, 304, kHidden},
    {1347, 1344, "panel", "wxPanel", "", 0, 35, 580, 304, kHidden},
    {1353, 1344, "panel", "wxPanel", "", 0, 0, 580, 17, 0},
    {1200, 1351, "grdBool", "wxGrid", "", 1, 30, 577, 273, 0},
    {1176, 1351, "chkBoolCtrl", "wxCheckBox", "An/Aus boolean", 6, 8, 97, 17, 0},
    {1201, 1345, "grdColor", "wxGrid", "", 1, 30, 577, 273, 0},
    {1167, 1345, "btnColorChoose", "wxBitmapButton", "", 5, 2, 27, 25, 0},
    {1170, 1345, "WxStaticText2", "wxStaticText", "Transparenz", 138, 7, 63, 17, 0},
    {1169, 1345, "spnColorX", "CompactSpinCtrl", "", 86, 3, 49, 22, 0},
    {1171, 1345, "WxStaticText3", "wxStaticText", "Farbe", 36, 7, 31, 17, 0},
    {1202, 1349, "grdNumber", "wxGrid", "", 1, 30, 577, 273, 0},
    {1177, 1349, "edtNumCtrl", "wxTextCtrl", "", 4, 3, 48, 24, 0},
    {1179, 1349, "WxStaticText4", "wxStaticText", "Zahlenwert", 57, 8, 57, 17, 0},
    {1221, 1348, "grdSki", "wxGrid", "", 1, 1, 578, 302, 0},
    {1155, 1346, "WxStaticText6", "wxStaticText", "Höhe", 3, 15, 30, 17, 0},
    {1154, 1346, "WxStaticText5", "wxStaticText", "Breite", 3, 1, 31, 17, 0},
    {1157, 1346, "txtWidth", "wxStaticText", "0", 46, 1, 10, 17, 0},
    {1156, 1346, "txtHeight", "wxStaticText", "0", 46, 15, 10, 17, 0},
    {1158, 1346, "btnOpenDir", "wxButton", "Gif Verzeichnis", 221, 3, 87, 25, 0},
    {1153, 1346, "btnGifChange", "wxButton", "Gif ändern", 74, 3, 70, 25, 0},
    {1137, 1346, "grdGif", "wxGrid", "", 1, 30, 577, 273, 0},
    {1516, 1346, "btnExtGifEditor", "wxButton", "Gif editieren", 145, 3, 75, 25, 0},
    {1203, 1347, "grdRect", "wxGrid", "", 1, 30, 577, 272, 0},
    {1206, 1347, "wxSpinCtrl", "CompactSpinCtrl", "", 82, 4, 42, 24, 0},
    {1207, 1347, "wxSpinCtrl", "CompactSpinCtrl", "", 162, 4, 42, 24, 0},
    {1208, 1347, "wxSpinCtrl", "CompactSpinCtrl", "", 242, 4, 42, 24, 0},
    {1209, 1347, "wxSpinCtrl", "CompactSpinCtrl", "", 322, 4, 42, 24, 0},
    {1210, 1347, "wxSpinCtrl", "CompactSpinCtrl", "", 402, 4, 42, 24, 0},
    {1211, 1347, "wxSpinCtrl", "CompactSpinCtrl", "", 2, 4, 42, 24, 0},
    {1212, 1347, "WxStaticText8", "wxStaticText", "Links", 44, 8, 29, 17, 0},
    {1213, 1347, "WxStaticText9", "wxStaticText", "Rechts", 124, 8, 38, 17, 0},
    {1214, 1347, "WxStaticText10", "wxStaticText", "Unten", 284, 8, 33, 17, 0},
    {1215, 1347, "WxStaticText11", "wxStaticText", "Oben", 204, 8, 30, 17, 0},
    {1216, 1347, "WxStaticText12", "wxStaticText", "Höhe", 444, 8, 30, 17, 0},
    {1217, 1347, "WxStaticText13", "wxStaticText", "Breite", 364, 8, 31, 17, 0},
    {1218, 1347, "chkLockSize", "wxCheckBox", "sperren", 482, 7, 95, 17, kChecked},
    {1222, 1353, "rdSkiCtrl", "wxRadioButton", "SKI", 0, 0, 40, 17, kChecked},
    {1160, 1353, "Bilder", "wxRadioButton", "Bilder", 54, 0, 55, 17, 0},
    {1161, 1353, "rdColorCtrl", "wxRadioButton", "Farben", 124, 0, 60, 17, 0},
    {1162, 1353, "rdRectCtrl", "wxRadioButton", "Position/Größe", 197, 0, 96, 17, 0},
    {1163, 1353, "rdBoolCtrl", "wxRadioButton", "Boolean An/Aus", 299, 0, 101, 17, 0},
    {1164, 1353, "rdNumCtrl", "wxRadioButton", "Zahlenwerte", 410, 0, 84, 17, 0},
    {1165, 1353, "rdStructCtrl", "wxRadioButton", "Strukturen", 500, 0, 77, 17, 0},
    {1204, 1522, "grdStruct", "wxGrid", "", 1, 30, 583, 293, 0},
    {1182, 1522, "WxStaticText7", "wxStaticText", "Anzahl", 57, 8, 36, 17, 0},
    {1181, 1522, "edtStructCtrl", "wxTextCtrl", "", 6, 3, 48, 24, kDisabled},
    {1518, 1522, "btnDelStruItem", "wxButton", "Element löschen", 120, 4, 130, 25, 0},
    {1523, 1522, "btnAddStruItem", "wxButton", "Element hinzufügen", 252, 4, 130, 25, 0},
    {1322, 1321, "panel", "wxPanel", "", 0, 30, 120, 200, 0},
    {1323, 1321, "panel", "wxPanel", "", 0, 230, 120, 89, 0},
    {1334, 1321, "listCtrl", "ObjectListCtrl", "", 121, 0, 220, 320, 0},
    {1337, 1321, "txtObject", "wxStaticText", "Hintergrundbild", 343, 0, 110, 20, 0},
    {1338, 1321, "panel", "wxPanel", "", 341, 16, 234, 184, kHidden},
    {1355, 1321, "panel", "wxPanel", "", 342, 16, 238, 227, kHidden},
    {1336, 1321, "panel", "wxPanel", "", 341, 16, 238, 239, kHidden},
    {1354, 1321, "panel", "wxPanel", "", 342, 256, 237, 67, 0},
    {1529, 1321, "cbxSelectMenu", "wxComboBox", "cbxSelectMenu", 0, 3, 118, 21, kHidden},
    {1514, 1322, "WxStaticText35", "wxStaticText", "M", 63, 154, 14, 17, 0},
    {1513, 1322, "WxStaticText34", "wxStaticText", "H", 4, 154, 13, 17, 0},
    {1051, 1322, "chkUmrandung", "wxCheckBox", "Rand zeigen", 0, 4, 106, 17, 0},
    {1052, 1322, "chkLayout", "wxCheckBox", "Layout zentriert", 0, 24, 97, 17, kChecked},
    {1053, 1322, "chkShowSoftkeys", "wxCheckBox", "Softkeys Joystick", 0, 44, 110, 17, kChecked},
    {1122, 1322, "chkJoyUp", "wxCheckBox", "Joystick oben", 14, 63, 100, 17, 0},
    {1124, 1322, "chkJoyDown", "wxCheckBox", "Joystick unten", 14, 78, 100, 17, 0},
    {1125, 1322, "chkJoyLeft", "wxCheckBox", "Joystick links", 14, 93, 100, 17, 0},
    {1126, 1322, "chkJoyRight", "wxCheckBox", "Joystick rechts", 14, 108, 100, 17, 0},
    {1510, 1322, "chkClock", "wxCheckBox", "Uhr Analog/Digital", 1, 131, 117, 17, kChecked},
    {1511, 1322, "wxSpinCtrl", "CompactSpinCtrl", "", 15, 151, 42, 22, 0},
    {1512, 1322, "wxSpinCtrl", "CompactSpinCtrl", "", 74, 151, 42, 22, 0},
    {1331, 1323, "btnScreenDir", "wxButton", "Verz.", 70, 0, 50, 22, 0},
    {1332, 1323, "WxStaticText1", "wxStaticText", "jpg Qualität", 9, 25, 106, 17, kFixedSize},
    {1333, 1323, "sldQuali", "wxSlider", "", 0, 41, 120, 52, 0},
    {1330, 1323, "btnScreenshot", "wxButton", "Screenshot", 0, 0, 70, 22, 0},
    {1045, 1338, "btnWall", "wxButton", "Bild auswählen", 2, 6, 110, 25, 0},
    {1046, 1338, "edtWallLocal", "wxTextCtrl", "", 2, 35, 224, 21, kDisabled},
    {1047, 1338, "edtWallPhone", "wxTextCtrl", "", 2, 135, 224, 21, 0},
    {1048, 1338, "radioPictureDir", "wxRadioButton", "in picture Verzeichnis", 3, 66, 206, 17, 0},
    {1049, 1338, "radioSkinDir", "wxRadioButton", "in Skin Verzeichnis", 3, 89, 185, 17, 0},
    {1528, 1338, "radioSharedDir", "wxRadioButton", "in /motorola/shared/picture/ (E815)", 3, 111, 196, 17, 0},
    {1013, 1355, "WxStaticText22", "wxStaticText", "Farbe", 29, 25, 31, 17, 0},
    {1504, 1355, "wxSpinCtrl", "CompactSpinCtrl", "", 110, 20, 49, 22, 0},
    {1015, 1355, "WxStaticText23", "wxStaticText", "Transparenz", 162, 25, 63, 17, 0},
    {1508, 1355, "wxSpinCtrl", "CompactSpinCtrl", "", 3, 75, 46, 22, 0},
    {1119, 1355, "WxStaticText28", "wxStaticText", "Zeigerlänge", 53, 79, 60, 17, 0},
    {1356, 1355, "WxStaticText25", "wxStaticText", "Stundenzeiger", 8, 3, 85, 17, 0},
    {1357, 1355, "panel", "wxPanel", "", 2, 18, 26, 26, 0},
    {1500, 1357, "btnClockHClr", "wxBitmapButton", "", 1, 1, 24, 24, 0},
    {1366, 1355, "WxStaticText24", "wxStaticText", "Schattenfarbe", 29, 53, 71, 17, 0},
    {1505, 1355, "wxSpinCtrl", "CompactSpinCtrl", "", 110, 48, 49, 22, 0},
    {1368, 1355, "WxStaticText26", "wxStaticText", "Transparenz", 162, 53, 63, 17, 0},
    {1365, 1355, "panel", "wxPanel", "", 2, 46, 26, 26, 0},
    {1501, 1365, "btnClockHShw", "wxBitmapButton", "", 1, 1, 24, 24, 0},
    {1425, 1355, "panel", "wxPanel", "", 2, 122, 26, 26, 0},
    {1502, 1425, "btnClockMClr", "wxBitmapButton", "", 1, 1, 24, 24, 0},
    {1426, 1355, "WxStaticText27", "wxStaticText", "Farbe", 29, 129, 31, 17, 0},
    {1427, 1355, "WxStaticText29", "wxStaticText", "Schattenfarbe", 29, 157, 71, 17, 0},
    {1506, 1355, "wxSpinCtrl", "CompactSpinCtrl", "", 110, 124, 49, 22, 0},
    {1507, 1355, "wxSpinCtrl", "CompactSpinCtrl", "", 110, 152, 49, 22, 0},
    {1430, 1355, "WxStaticText30", "wxStaticText", "Transparenz", 162, 157, 63, 17, 0},
    {1431, 1355, "WxStaticText31", "wxStaticText", "Transparenz", 162, 129, 63, 17, 0},
    {1432, 1355, "WxStaticText32", "wxStaticText", "Minutenzeiger", 8, 107, 83, 17, 0},
    {1509, 1355, "wxSpinCtrl", "CompactSpinCtrl", "", 3, 179, 46, 22, 0},
    {1434, 1355, "WxStaticText33", "wxStaticText", "Zeigerlänge", 53, 183, 60, 17, 0},
    {1424, 1355, "panel", "wxPanel", "", 2, 150, 26, 26, 0},
    {1503, 1424, "btnClockMShw", "wxBitmapButton", "", 1, 1, 24, 24, 0},
    {1013, 1336, "stFarbe", "wxStaticText", "Farbe", 36, 10, 31, 17, 0},
    {1014, 1336, "spinTranparenz", "CompactSpinCtrl", "", 6, 33, 49, 22, 0},
    {1015, 1336, "stTransparenz", "wxStaticText", "Transparenz", 58, 38, 63, 17, 0},
    {1017, 1336, "btnColor", "wxBitmapButton", "", 7, 4, 27, 25, 0},
    {1018, 1336, "chkUnderline", "wxCheckBox", "Unterstrichen", 8, 58, 97, 17, 0},
    {1019, 1336, "wxSpinCtrl", "CompactSpinCtrl", "", 6, 78, 37, 22, 0},
    {1022, 1336, "btnColorOut1", "wxBitmapButton", "", 6, 105, 27, 25, 0},
    {1023, 1336, "btnColorOut2", "wxBitmapButton", "", 6, 162, 27, 25, 0},
    {1024, 1336, "wxSpinCtrl", "CompactSpinCtrl", "", 6, 135, 48, 22, 0},
    {1025, 1336, "wxSpinCtrl", "CompactSpinCtrl", "", 6, 190, 48, 22, 0},
    {1026, 1336, "stColorUmrandung1", "wxStaticText", "Farbe Umrandung 1", 35, 113, 98, 17, 0},
    {1027, 1336, "stColorUmrandung2", "wxStaticText", "Farbe Umrandung 2", 36, 168, 98, 17, 0},
    {1028, 1336, "stTransparenzOut2", "wxStaticText", "Transparenz", 55, 195, 63, 17, 0},
    {1030, 1336, "stTransparenzOut1", "wxStaticText", "Transparenz", 57, 139, 63, 17, 0},
    {1118, 1336, "cboxAlign", "wxComboBox", "", 6, 217, 75, 21, 0},
    // Right of the alignment box, which grows to show its longest entry.
    {1119, 1336, "stAlign", "wxStaticText", "Ausrichtung", kRightOfAlignmentBox, 219, 60, 17, 0},
    {1120, 1336, "chkOutline", "wxCheckBox", "Umrandung", 44, 81, 81, 17, 0},
    {1109, 1354, "stPosition", "wxStaticText", "Position", 1, 2, 41, 17, 0},
    {1291, 1354, "WxStaticText14", "wxStaticText", "Links", 43, 22, 29, 17, 0},
    {1292, 1354, "wxSpinCtrl", "CompactSpinCtrl", "", 81, 18, 42, 24, 0},
    {1293, 1354, "WxStaticText15", "wxStaticText", "Oben", 123, 22, 30, 17, 0},
    {1294, 1354, "wxSpinCtrl", "CompactSpinCtrl", "", 161, 18, 42, 24, 0},
    {1295, 1354, "WxStaticText16", "wxStaticText", "Breite", 203, 22, 31, 17, 0},
    {1296, 1354, "wxSpinCtrl", "CompactSpinCtrl", "", 1, 42, 42, 24, 0},
    {1297, 1354, "WxStaticText17", "wxStaticText", "Rechts", 43, 46, 38, 17, 0},
    {1298, 1354, "wxSpinCtrl", "CompactSpinCtrl", "", 81, 41, 42, 24, 0},
    {1299, 1354, "WxStaticText18", "wxStaticText", "Unten", 123, 46, 33, 17, 0},
    {1300, 1354, "wxSpinCtrl", "CompactSpinCtrl", "", 161, 42, 42, 24, 0},
    {1301, 1354, "WxStaticText19", "wxStaticText", "Höhe", 203, 47, 30, 17, 0},
    {1290, 1354, "wxSpinCtrl", "CompactSpinCtrl", "", 1, 18, 42, 24, 0},
    {1302, 1354, "chkLockIt", "wxCheckBox", "Abmessungen sperren", 68, 0, 141, 17, kChecked},
};

// Opens the editor's main window on a program folder of its own with fresh
// settings, answering the first-start box. Without model modules the
// construction stops after the model scan, so the controls stay exactly as
// they were created: German labels, no layout for a model yet.
class MainWindowBase : public testing::Test {
protected:
    // The program folder and the settings must be in place before the constructor runs, because
    // the window reads them while it is being built. A test may call this again, but has to
    // destroy the previous frame first, as the pointer is simply overwritten.
    void Open(bool withModules)
    {
        if (!withModules) {
            // With an error_code, remove_all reports a failure there instead of throwing. A module
            // folder that is still present shows up in SetUp, which checks noModule.
            std::error_code ignored;
            std::filesystem::remove_all(folder.File("qmrSkins"), ignored);
        }
        ProgramDirectory = folder.Path();
        UseEditorSettingsFiles(folder.File("quillmarrow.conf"), "");
        frame = new SkinEditorFrame(nullptr, 1, "Lacquerbench");
    }

    void TearDown() override
    {
        // Tests that have closed or destroyed the window themselves set the pointer to null, so
        // that this does not happen twice.
        if (frame)
            frame->Destroy();
    }

    // The control of an id below its parent (several ids exist twice, in
    // different panels).
    wxWindow* Control(int id, int parent) const
    {
        // FindWindow searches the whole subtree and not just direct children, so a caller who
        // cares about the direct parent has to compare it separately. A missing parent panel gives
        // null, just like a missing control.
        wxWindow* within = parent < 0 ? static_cast<wxWindow*>(frame) : frame->FindWindow(parent);
        return within ? within->FindWindow(id) : nullptr;
    }

    // Declared first and therefore destroyed last, after the scripted dialogs.
    TempProgramFolder folder;
    // Has to exist before Open, since the first-start box appears during construction.
    ScopedScriptedDialogs dialogs;
    // Belongs to wx once created and ends through Destroy or Close, never through delete.
    SkinEditorFrame* frame = nullptr;
};

class NewMainWindow : public MainWindowBase {
protected:
    void SetUp() override
    {
        Open(false);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on this
        // state.
        ASSERT_TRUE(frame->noModule);
    }
};

class MainWindow : public MainWindowBase {
protected:
    void SetUp() override
    {
        Open(true);
        ASSERT_FALSE(frame->noModule);
        ASSERT_TRUE(frame->translator);
    }

    int ModelIndex(const wxString& folderName) const
    {
        // Compares the end of each path, so the name of the model's folder is enough. The first
        // match wins, and -1 tells the caller that there is no such model.
        for (size_t i = 0; i < frame->modelFolders.size(); ++i)
            if (frame->modelFolders[i].EndsWith(folderName))
                return static_cast<int>(i);
        return -1;
    }
};

wxString LabelOf(wxWindow* control)
{
    if (auto* text = dynamic_cast<wxTextCtrl*>(control))
        return text->GetValue();
    if (auto* combo = dynamic_cast<wxComboBox*>(control))
        return combo->GetValue();
    return control->GetLabel();
}

bool IsChecked(wxWindow* control)
{
    if (auto* check = dynamic_cast<wxCheckBox*>(control))
        return check->GetValue();
    if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        return radio->GetValue();
    // Controls without a check state count as unchecked. The table says the same of them, so
    // callers need not ask for the kind first.
    return false;
}

// Labels may widen where the text needs more room than the pixels it was
// designed for; buttons never do.
bool MayGrowToLabel(const ExpectedControl& c)
{
    const std::string kind = c.kind;
    // The alignment box is picked by id because the other combo box, cbxSelectMenu, must keep its
    // exact size.
    return kind == "wxStaticText" || kind == "wxRadioButton" || kind == "wxCheckBox" || c.id == ID_CBOXALIGN;
}

int NeededWidth(wxWindow* control)
{
    // Measures the label in the control's own font. The other kinds need room beside the text, for
    // instance for a check mark, which GetBestSize includes.
    if (dynamic_cast<wxStaticText*>(control))
        return control->GetTextExtent(control->GetLabel()).x;
    return control->GetBestSize().x;
}

// GTK cannot show a group of radio buttons with none selected: it selects
// the first one of a group that the program leaves unselected.
bool GtkChecksFirstRadio(const ExpectedControl& c)
{
    if (std::string(c.kind) != "wxRadioButton")
        return false;
    const ExpectedControl* first = nullptr;
    // In panel 1338 none of 1048, 1049 and 1528 is marked as checked, so 1048, the first in the
    // table, is expected to be selected. In panel 1353 the entry 1222 is marked, which makes the
    // answer false for that whole group.
    for (const ExpectedControl& other : kControls) {
        if (other.parent != c.parent || std::string(other.kind) != "wxRadioButton")
            continue;
        if (other.flags & kChecked)
            return false;
        if (!first)
            first = &other;
    }
    // Compares addresses, so c has to be an element of kControls itself and not a copy of one.
    return first == &c;
}

TEST_F(NewMainWindow, EveryControlHasItsIdNameKindLabelPlaceAndState)
{
    for (const ExpectedControl& c : kControls) {
        SCOPED_TRACE(testing::Message() << "control " << c.id << " " << c.name);
        wxWindow* control = Control(c.id, c.parent);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetId(), c.id);
        EXPECT_EQ(control->GetName(), c.name);
        const wxWindow* expectedParent = c.parent < 0 ? frame : frame->FindWindow(c.parent);
        // The lookup may have found the control deeper in the tree; this pins its direct parent.
        EXPECT_EQ(control->GetParent(), expectedParent);
        if (std::string(c.kind) == "ObjectListCtrl") {
            EXPECT_NE(dynamic_cast<ObjectListCtrl*>(control), nullptr);
        } else {
            // CompactSpinCtrl needs wx class information of its own for this, as a class without
            // it reports the name of its base class.
            EXPECT_EQ(control->GetClassInfo()->GetClassName(), wxString(c.kind));
        }
        if (std::string(c.kind) != "wxBitmapButton") {
            EXPECT_EQ(LabelOf(control), wxString::FromUTF8(c.label));
        }
        // GetRight is the last pixel inside the box. A box still 75 wide at x 6 ends at 80 and
        // puts the label at 83, and a wider one pushes the label along.
        const int x = c.x == kRightOfAlignmentBox ? frame->cboxAlign->GetRect().GetRight() + 3 : c.x;
        EXPECT_EQ(control->GetPosition(), wxPoint(x, c.y));

        const wxSize size = control->GetSize();
        // There are three rules for sizes: the main panel follows the client area, controls with a
        // growing label have a minimum width, and the rest must match the table exactly.
        if (c.flags & kFillsClient) {
            EXPECT_EQ(size, frame->GetClientSize());
        } else if (MayGrowToLabel(c)) {
            // Never cut off; texts with a font of their own take the width
            // the toolkit reports for them.
            EXPECT_GE(size.x, std::max(c.w, NeededWidth(control)));
            // A check mark or radio dot keeps the least height GTK draws it in.
            if (dynamic_cast<wxStaticText*>(control) || dynamic_cast<wxComboBox*>(control)) {
                EXPECT_EQ(size.y, c.h);
            } else {
                // The height may not grow freely either: it is the larger of the table's height
                // and the best height.
                EXPECT_EQ(size.y, std::max(c.h, control->GetBestSize().y));
            }
        } else {
            EXPECT_EQ(size, wxSize(c.w, c.h));
        }
        // Adds the selection that GTK makes on its own to the ones marked in the table.
        EXPECT_EQ(IsChecked(control), (c.flags & kChecked) != 0 || GtkChecksFirstRadio(c));
        if (std::string(c.kind) == "wxStaticText") {
            EXPECT_EQ(control->HasFlag(wxST_NO_AUTORESIZE), (c.flags & kFixedSize) != 0);
        }
        // IsShown tells the control's own state and ignores hidden parents. That is why the
        // children of a hidden page, such as grdBool in panel 1351, carry no kHidden.
        EXPECT_EQ(control->IsShown(), (c.flags & kHidden) == 0);
        EXPECT_EQ(control->IsEnabled(), (c.flags & kDisabled) == 0);
    }
}

TEST_F(NewMainWindow, WindowKeepsItsFirstSizeUntilAModelIsChosen)
{
    // Nothing has fitted the window to a phone screen yet, so this is the size from its creation.
    EXPECT_EQ(frame->GetSize(), wxSize(841, 716));
    EXPECT_EQ(frame->GetTitle(), "Lacquerbench");
    EXPECT_EQ(frame->selectGuard, 1);  // lowered only once the toolbar is built
    EXPECT_TRUE(frame->phonePictureBitmap->IsShown());
    EXPECT_TRUE(frame->pnlSkiPage->IsShown());
}

TEST_F(NewMainWindow, ControlMembersPointAtTheirControls)
{
    // stFarbe and WxStaticText22 share ID_STFARBE, and stAlign and WxStaticText28 share
    // ID_STALIGN. Comparing ids would miss a mix-up within such a pair, so the parents are
    // compared at the end for the first one.
    const std::pair<wxWindow*, int> members[] = {
        {frame->pnlMain, ID_MAIN_PANEL}, {frame->pnlPreview, ID_PREVIEW_PANEL},
        {frame->pnlGridArea, ID_GRID_AREA_PANEL}, {frame->pnlEditor, ID_EDITOR_PANEL},
        {frame->pnlStructure, ID_STRUCTURE_PANEL}, {frame->pnlScreenProperties, ID_SCREEN_PROPERTY_AREA},
        {frame->grdSki, ID_GRDSKI}, {frame->grdGif, ID_GRDGIF}, {frame->grdRect, ID_GRDRECT},
        {frame->lstScreens, ID_SCREEN_LIST}, {frame->spnColorX, ID_SPNCOLORX},
        {frame->spinTranparenz, ID_SPINTRANPARENZ}, {frame->spnClockHours, ID_CLOCK_HOURS},
        {frame->spnClockMinutes, ID_CLOCK_MINUTES}, {frame->spnRectLeft, ID_RECT_LEFT},
        {frame->spnRectRight, ID_RECT_RIGHT}, {frame->spnPositionLeft, ID_POSITION_LEFT},
        {frame->spnPositionHeight, ID_POSITION_HEIGHT}, {frame->stFarbe, ID_STFARBE},
        {frame->WxStaticText22, ID_STFARBE}, {frame->WxStaticText28, ID_STALIGN}, {frame->stAlign, ID_STALIGN},
        {frame->btnClockMShw, ID_BTNCLOCKMSHW}, {frame->sldQuali, ID_SLDQUALI},
        {frame->cbxSelectMenu, ID_CBXSELECTMENU}, {frame->Bilder, ID_BILDER},
    };
    for (const auto& [member, id] : members) {
        ASSERT_NE(member, nullptr) << id;
        EXPECT_EQ(member->GetId(), id);
    }
    EXPECT_EQ(frame->WxStaticText22->GetParent(), frame->pnlClock);
    EXPECT_EQ(frame->stFarbe->GetParent(), frame->pnlTextProperties);
}

TEST_F(MainWindow, WindowStateAfterConstruction)
{
    // The user can neither resize nor maximise the window, because its size comes from the layout
    // for the phone model.
    EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(frame->HasFlag(wxMINIMIZE_BOX));
    EXPECT_TRUE(frame->HasFlag(wxCLOSE_BOX));
    EXPECT_EQ(frame->GetName(), "frame");
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_EQ(frame->GetIcon().GetWidth(), 32);

    for (bool refill : frame->refillGrid)
        EXPECT_TRUE(refill);
    // A complete construction has lowered the guard again; without model modules it is still 1.
    EXPECT_EQ(frame->selectGuard, 0);
    EXPECT_EQ(frame->programmaticUpdate, 0);
    EXPECT_EQ(frame->currentScreen, 0);
    EXPECT_EQ(frame->colourSortMode, 2);
    EXPECT_TRUE(frame->controlsReady);
    EXPECT_TRUE(frame->propertiesShowHide);
    EXPECT_FALSE(frame->screenshotRequest);
    EXPECT_EQ(frame->pictureViewBitmap, nullptr);
    EXPECT_EQ(frame->sldQuali->GetValue(), 75);
    EXPECT_EQ(frame->sldQuali->GetMin(), 0);
    EXPECT_EQ(frame->sldQuali->GetMax(), 100);

    // Comes first because the checks below go through this pointer.
    ASSERT_NE(frame->phonePictureBitmap, nullptr);
    EXPECT_EQ(frame->phonePictureBitmap->GetParent(), frame->pnlPhonePicture);
    EXPECT_EQ(frame->phonePictureBitmap->GetId(), ID_PHONE_PICTURE_PANEL);
    EXPECT_EQ(frame->phonePictureBitmap->GetName(), "staticBitmap");
    EXPECT_EQ(frame->phonePictureBitmap->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(frame->phonePictureBitmap->GetSize(), wxSize(240, 320));
    EXPECT_EQ(frame->phonePictureBitmap->GetBitmap().GetWidth(), 240);
    EXPECT_EQ(frame->phonePictureBitmap->GetBitmap().GetHeight(), 320);

    EXPECT_EQ(frame->pnlPreview->GetBackgroundColour(), wxColour(128, 128, 128));
    EXPECT_EQ(frame->pnlPhonePicture->GetBackgroundColour(), wxColour(98, 98, 98));
    EXPECT_EQ(frame->pnlHourColourFrame->GetBackgroundColour(), *wxBLACK);
    EXPECT_EQ(frame->txtDescription->GetForegroundColour(), wxColour(128, 0, 0));
    EXPECT_TRUE(frame->txtDescription->GetFont().GetUnderlined());
    EXPECT_EQ(frame->txtDescription->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(frame->edtNumCtrl->GetFont().GetPointSize(), 10);
    // The number editor takes typing; the structure count changes only by
    // the item buttons.
    EXPECT_TRUE(frame->edtNumCtrl->IsEditable());
    EXPECT_FALSE(frame->edtStructCtrl->IsEditable());
    EXPECT_FALSE(frame->edtStructCtrl->IsEnabled());
    // Read-only but enabled, so the path can still be selected and copied.
    EXPECT_FALSE(frame->edtWallPhone->IsEditable());
    EXPECT_TRUE(frame->edtWallPhone->IsEnabled());
    EXPECT_EQ(frame->spnRectTop->GetFont().GetPointSize(), 8);
    EXPECT_EQ(frame->spnPositionLeft->GetFont().GetPointSize(), 8);

    wxBitmapButton* colourButtons[] = {frame->btnColorChoose, frame->btnColor, frame->btnColorOut1,
                                       frame->btnColorOut2, frame->btnMultiColorChoose, frame->btnClockMShw,
                                       frame->btnClockMClr, frame->btnClockHShw, frame->btnClockHClr};
    for (wxBitmapButton* button : colourButtons)
        EXPECT_TRUE(button->GetCursor().IsOk()) << button->GetName();

    ASSERT_EQ(frame->cboxAlign->GetCount(), 3u);
    // The entries are expected in German here, although fresh settings start in language 1.
    EXPECT_EQ(frame->cboxAlign->GetString(0), "Links");
    EXPECT_EQ(frame->cboxAlign->GetString(1), "Zentriert");
    EXPECT_EQ(frame->cboxAlign->GetString(2), "Rechts");
    EXPECT_TRUE(frame->cboxAlign->HasFlag(wxCB_READONLY));
    EXPECT_EQ(frame->cbxSelectMenu->GetCount(), 0u);
}

// The minimum and the starting value are 0 for each control in the table, so only the maximum and
// the wrapping are listed.
struct ExpectedSpin {
    int id;
    int parent;
    int max;
    bool wraps;
};

TEST_F(NewMainWindow, SpinControlsStartAtZeroWithTheirRanges)
{
    // The two clock controls are the ones that wrap: a step past 23 hours or 59 minutes comes back
    // to 0. Of the other limits, 255 bounds the transparencies, 200 the lengths of the clock hands
    // and 1000 the positions and sizes.
    const ExpectedSpin spins[] = {
        {1169, 1345, 255, false}, {1206, 1347, 1000, false}, {1207, 1347, 1000, false}, {1208, 1347, 1000, false},
        {1209, 1347, 1000, false}, {1210, 1347, 1000, false}, {1211, 1347, 1000, false}, {1511, 1322, 23, true},
        {1512, 1322, 59, true}, {1504, 1355, 255, false}, {1505, 1355, 255, false}, {1506, 1355, 255, false},
        {1507, 1355, 255, false}, {1508, 1355, 200, false}, {1509, 1355, 200, false}, {1014, 1336, 255, false},
        {1019, 1336, 2, false}, {1024, 1336, 255, false}, {1025, 1336, 255, false}, {1290, 1354, 1000, false},
        {1292, 1354, 1000, false}, {1294, 1354, 1000, false}, {1296, 1354, 1000, false}, {1298, 1354, 1000, false},
        {1300, 1354, 1000, false},
    };
    for (const ExpectedSpin& s : spins) {
        auto* spin = dynamic_cast<CompactSpinCtrl*>(Control(s.id, s.parent));
        // dynamic_cast turns a missing control and one of another class alike into null, so this
        // catches both.
        ASSERT_NE(spin, nullptr) << s.id;
        EXPECT_EQ(spin->GetMin(), 0) << s.id;
        EXPECT_EQ(spin->GetMax(), s.max) << s.id;
        EXPECT_EQ(spin->HasFlag(wxSP_WRAP), s.wraps) << s.id;
        EXPECT_TRUE(spin->HasFlag(wxSP_ARROW_KEYS)) << s.id;
        EXPECT_EQ(spin->GetValue(), 0) << s.id;
    }
}

// The labels name the leading columns, and the ones behind them keep the letters wxGrid gives by
// default. The widths list just the columns that are set apart from columnWidth, as pairs of
// column and pixels.
struct GridSpec {
    wxGrid* SkinEditorFrame::*grid;
    int columnWidth;
    int rowHeight;  // 0: the grid's own minimum
    int rowLabels;
    int columns;
    std::vector<const char*> labels;
    std::vector<std::pair<int, int>> widths;
};

TEST_F(NewMainWindow, GridsAreSetUpWithTheirColumns)
{
    // In grdRect the fields work together like this: ten columns, eight of them named, the last
    // two widened to 192 and 102 pixels, and a row height of 0 that leaves the choice to the grid.
    const GridSpec grids[] = {
        {&SkinEditorFrame::grdMultiColor, 40, 18, 0, 5, {"Farbe", "Rot", "Grün", "Blau", "Anzahl"}, {}},
        {&SkinEditorFrame::grdBool, 40, 18, 0, 5, {"ID", "Zeile", "An/Aus"}, {{3, 300}, {4, 130}}},
        {&SkinEditorFrame::grdColor, 32, 18, 0, 9, {"ID", "Zeile", "--", "Rot", "Grün", "Blau", "Trans"},
         {{7, 228}, {8, 98}}},
        {&SkinEditorFrame::grdNumber, 40, 18, 0, 5, {"ID", "Zeile", "Wert"}, {{3, 300}, {4, 130}}},
        {&SkinEditorFrame::grdGif, 40, 18, 0, 6, {"Name", "Zeile", "Dat", "Größe"}, {{4, 280}, {5, 110}}},
        {&SkinEditorFrame::grdRect, 32, 0, 0, 10, {"ID", "Zeile", "Links", "Oben", "Rechts", "Unten", "Breite", "Höhe"},
         {{8, 192}, {9, 102}}},
        {&SkinEditorFrame::grdStruct, 40, 18, 0, 6, {"ID", "Zeile", "Anzahl", "Typ"}, {{4, 110}, {5, 280}}},
    };
    for (const GridSpec& g : grids) {
        wxGrid* grid = frame->*g.grid;
        SCOPED_TRACE(grid->GetName().ToStdString());
        EXPECT_EQ(grid->GetDefaultColSize(), g.columnWidth);
        // The grid's own minimum depends on the font, so for 0 the test asks merely for a positive
        // height.
        if (g.rowHeight > 0)
            EXPECT_EQ(grid->GetDefaultRowSize(), g.rowHeight);
        else
            EXPECT_GT(grid->GetDefaultRowSize(), 0);
        EXPECT_EQ(grid->GetRowLabelSize(), g.rowLabels);
        EXPECT_EQ(grid->GetColLabelSize(), 16);
        // No skin is loaded yet, so the grids have columns but no rows.
        EXPECT_EQ(grid->GetNumberRows(), 0);
        ASSERT_EQ(grid->GetNumberCols(), g.columns);
        for (size_t c = 0; c < g.labels.size(); ++c)
            EXPECT_EQ(grid->GetColLabelValue(static_cast<int>(c)), wxString::FromUTF8(g.labels[c])) << c;
        // Default labels follow the alphabet by index: grdBool names three of its five columns,
        // which leaves "D" and "E" for columns 3 and 4.
        for (int c = static_cast<int>(g.labels.size()); c < g.columns; ++c)
            EXPECT_EQ(grid->GetColLabelValue(c), wxString(wxUniChar('A' + c))) << c;
        for (const auto& [column, width] : g.widths)
            EXPECT_EQ(grid->GetColSize(column), width) << column;
        EXPECT_FALSE(grid->IsEditable());
        EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectRows);
        EXPECT_EQ(grid->GetDefaultCellTextColour(), *wxBLACK);
    }
    // Checked apart from the others because it is the one grid here with row labels, 42 pixels
    // wide.
    EXPECT_EQ(frame->grdSki->GetDefaultColSize(), 32);
    EXPECT_EQ(frame->grdSki->GetDefaultRowSize(), 16);
    EXPECT_EQ(frame->grdSki->GetRowLabelSize(), 42);
    EXPECT_EQ(frame->grdSki->GetColLabelSize(), 16);
    EXPECT_FALSE(frame->grdSki->IsEditable());
}

// The phone's screen of w by h is centred at X, Y in an area of W by H, which is at least 240 x
// 320 and grows with larger screens. For 176 x 220 this gives X = (240 - 176) / 2 = 32 and Y =
// (320 - 220) / 2 = 50. The softkey boxes stand at X + w/6 - 2, X + w/2 - 2 and X + 5w/6 - 2,
// rounded to whole pixels: 59, 118 and 177.
struct LayoutCase {
    int w, h;
    int X, Y, W, H;
    int softLeft, softMiddle, softRight;
};

// States the layout as formulas of the case's numbers, so a distance changed in LayoutForScreen
// has to be changed here too. With W = 240 and H = 320 the client area comes to 835 x 675.
void ExpectLayout(SkinEditorFrame* frame, const LayoutCase& c)
{
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    EXPECT_EQ(frame->pnlRectPreview->GetRect(), wxRect(c.X, c.Y, c.w, c.h));
    EXPECT_EQ(frame->pnlPictureView->GetRect(), wxRect(c.X, c.Y, c.w, c.h));
    EXPECT_EQ(frame->pnlColourTable->GetRect(), wxRect(0, 0, c.W, c.H));
    EXPECT_EQ(frame->grdMultiColor->GetRect(), wxRect(1, 34, c.W - 2, c.H - 35));
    EXPECT_EQ(frame->pnlPreview->GetRect(), wxRect(c.X + 5, c.Y + 5, c.w, c.h));
    // Two pixels below the preview, whose lower edge lies at Y + 5 + h.
    EXPECT_EQ(frame->chkSoftLeft->GetPosition(), wxPoint(c.softLeft, c.Y + c.h + 7));
    EXPECT_EQ(frame->chkSoftMiddle->GetPosition(), wxPoint(c.softMiddle, c.Y + c.h + 7));
    EXPECT_EQ(frame->chkSoftRight->GetPosition(), wxPoint(c.softRight, c.Y + c.h + 7));
    EXPECT_EQ(frame->pnlScreenProperties->GetPosition(), wxPoint(c.W + 10, 5));
    // The editor takes H + 18 pixels from H + 12 on, and the grid area takes H pixels from H + 30
    // on, so both end at 2H + 30. That leaves 5 pixels to the bottom of the client area, and the
    // editor's 580 pixels from W + 10 on leave 5 at the right.
    EXPECT_EQ(frame->pnlEditor->GetRect(), wxRect(c.W + 10, c.H + 12, 580, c.H + 18));
    EXPECT_EQ(frame->pnlGridArea->GetRect(), wxRect(5, c.H + 30, c.W, c.H));
    EXPECT_EQ(frame->pnlStructure->GetPosition(), wxPoint(c.W + 10, 5));
    // A page fills the editor from 35 pixels below its top: 35 + H - 17 is the editor's height of
    // H + 18.
    for (wxPanel* page : {frame->pnlSkiPage, frame->pnlColoursPage, frame->pnlRectanglesPage, frame->pnlPicturesPage,
                          frame->pnlNumbersPage, frame->pnlSwitchesPage})
        EXPECT_EQ(page->GetRect(), wxRect(0, 35, 580, c.H - 17)) << page->GetId();
    EXPECT_EQ(frame->grdSki->GetRect(), wxRect(1, 1, 578, c.H - 17));
    // Starts 30 pixels down, below the page's other controls, and ends with the page: 30 + H - 47
    // = H - 17.
    for (wxGrid* grid : {frame->grdGif, frame->grdColor, frame->grdRect, frame->grdNumber, frame->grdBool})
        EXPECT_EQ(grid->GetRect(), wxRect(1, 30, 578, c.H - 47)) << grid->GetName();
    EXPECT_EQ(frame->GetClientSize(), wxSize(c.W + 595, 2 * c.H + 35));
    // Everything placed must lie inside the main panel.
    EXPECT_GE(frame->pnlMain->GetSize().x, c.W + 595);
    EXPECT_GE(frame->pnlMain->GetSize().y, 2 * c.H + 35);
}

TEST_F(MainWindow, LayoutFollowsTheScreenSize)
{
    // The screens are smaller than, equal to and larger than 240 x 320, some in one direction
    // only. The odd size pins the rounding: 241 wide puts the middle box at 120.5 - 2 = 118.5,
    // which becomes 119.
    const LayoutCase cases[] = {
        {176, 220, 32, 50, 240, 320, 59, 118, 177},
        {240, 320, 0, 0, 240, 320, 38, 118, 198},
        {320, 240, 0, 40, 320, 320, 51, 158, 265},
        {128, 160, 56, 80, 240, 320, 75, 118, 161},
        {176, 320, 32, 0, 240, 320, 59, 118, 177},
        {240, 400, 0, 0, 240, 400, 38, 118, 198},
        {241, 321, 0, 0, 241, 321, 38, 119, 199},
    };
    for (const LayoutCase& c : cases) {
        // The same window is laid out again for each case, so the result must depend on the screen
        // size alone and not on what the layout before left behind.
        frame->LayoutForScreen(c.w, c.h);
        ExpectLayout(frame, c);
    }
    // Going back to a small screen must shrink the window again, from 836 x 677 after the last
    // case.
    frame->LayoutForScreen(176, 220);
    EXPECT_EQ(frame->GetClientSize(), wxSize(835, 675));
}

TEST_F(MainWindow, ModelSwitchLaysOutForEachSampleModel)
{
    const int small = ModelIndex("V176");
    const int large = ModelIndex("E240");
    ASSERT_GE(small, 0);
    ASSERT_GE(large, 0);

    // The large model comes first and the small one second, so at least one of the two calls is a
    // real change, whichever model the window started with.
    ASSERT_TRUE(frame->SelectMobileModel(large, false));
    EXPECT_EQ(frame->screenWidth, 240);
    EXPECT_EQ(frame->screenHeight, 320);
    ExpectLayout(frame, {240, 320, 0, 0, 240, 320, 38, 118, 198});

    ASSERT_TRUE(frame->SelectMobileModel(small, false));
    EXPECT_EQ(frame->screenWidth, 176);
    EXPECT_EQ(frame->screenHeight, 220);
    ExpectLayout(frame, {176, 220, 32, 50, 240, 320, 59, 118, 177});
}

TEST_F(MainWindow, ConstructionEndsWithGridsReadyAndTheClockTimeSet)
{
    EXPECT_EQ(frame->selectGuard, 0);
    // A count above 0 would mean a BeginBatch without its EndBatch, and wxGrid does not repaint
    // while a batch is open.
    for (wxGrid* grid : {frame->grdGif, frame->grdColor, frame->grdRect, frame->grdNumber, frame->grdStruct,
                         frame->grdBool, frame->grdMultiColor})
        EXPECT_EQ(grid->GetBatchCount(), 0) << grid->GetName();
    // The shipped Text.csv holds 10:08 in every language.
    EXPECT_EQ(frame->spnClockHours->GetValue(), 10);
    EXPECT_EQ(frame->spnClockMinutes->GetValue(), 8);
}

TEST_F(MainWindow, ClosingGoesThroughTheCloseHandler)
{
    // With true the handler still runs but cannot veto the closing.
    frame->Close(true);
    // wx deletes a top-level window later, from its event loop, so the pointer can still be used
    // for this question.
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
    // Keeps TearDown from destroying the window again.
    frame = nullptr;
    // The handler stores the colour dialog's custom colours.
    EXPECT_NE(ReadFileBytes(folder.File("quillmarrow.conf")).find("ColorDialog"), std::string::npos);
}

struct KeyCase {
    int key;
    bool reachesList;
};

TEST_F(MainWindow, ScreenListIgnoresTheLettersCAndN)
{
    // Both cases of the two letters are held back. The other keys show that further letters and
    // the arrow keys still get through.
    const KeyCase keys[] = {{'C', false}, {'N', false}, {'c', false}, {'n', false}, {'t', true},
                            {'B', true},  {'m', true},  {WXK_DOWN, true}};
    for (const KeyCase& k : keys) {
        // Built by hand and sent straight to the list's handler, so the test needs neither the
        // focus nor a real key press.
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = k.key;
        event.SetEventObject(frame->lstScreens);
        frame->lstScreens->GetEventHandler()->ProcessEvent(event);
        // A skipped event goes on to the list's normal treatment, while one that is not skipped
        // ends in the handler.
        EXPECT_EQ(event.GetSkipped(), k.reachesList) << k.key;
    }
}

// The window's size follows the phone model alone: started in any shipped
// language or switched to it, each model gives one size, and every label is
// whole in every language.
TEST_F(MainWindowBase, TheWindowsSizeFollowsThePhoneModelAloneInEveryLanguage)
{
    // Collects the measurements of each model in the order taken, so the first one can serve as
    // the reference at the end.
    std::map<wxString, std::vector<wxSize>> sizes;
    const auto measure = [this, &sizes](const wxString& how) {
        for (size_t model = 0; model < frame->modelNames.size(); ++model) {
            SCOPED_TRACE(testing::Message() << how << ", " << frame->modelNames[model]);
            // A failed ASSERT leaves just this lambda, which works because it returns nothing; the
            // loops around it go on.
            ASSERT_TRUE(frame->SelectMobileModel(static_cast<int>(model), false));
            sizes[frame->modelNames[model]].push_back(frame->GetSize());
            for (const wxString& label : ClippedLabels(frame))
                ADD_FAILURE() << label;
        }
    };
    int languages = 0;
    // The number of languages is known only once a window is open, hence the extra condition that
    // lets the first round in.
    for (long started = 0; started == 0 || started < languages; ++started) {
        UseEditorSettingsFiles(folder.File("quillmarrow.conf"), "");
        // Has to be written before Open, because the window takes its language from the settings
        // while it is being built.
        EditorSettings()->Write("Language", started);
        Open(true);
        ASSERT_TRUE(frame->translator);
        languages = frame->translator->GetLanguageCount();
        ASSERT_EQ(frame->translator->GetLanguage(), started);
        frame->Show();
        measure(wxString::Format("started in %ld", started));
        // Switching is tried in the first window only. With three languages each model is measured
        // six times: after three starts and three switches.
        for (int language = 0; started == 0 && language < languages; ++language) {
            frame->RelabelForLanguage(language);
            frame->BuildToolBar();
            measure(wxString::Format("switched to %d", language));
        }
        // The next Open overwrites the pointer, so this window must be gone by then, and TearDown
        // must not meet the last one again.
        frame->Destroy();
        frame = nullptr;
    }
    EXPECT_EQ(languages, 3);
    for (const auto& [model, seen] : sizes)
        for (const wxSize& size : seen)
            EXPECT_TRUE(size == seen.front()) << model << ": " << size.x << " x " << size.y << ", first "
                                               << seen.front().x << " x " << seen.front().y;
}

TEST_F(MainWindow, StartsInTheSettingsLanguageAndSwitchesBack)
{
    // Fresh settings: language 1.
    ASSERT_EQ(frame->translator->GetLanguage(), 1);
    const wxString english = frame->chkUmrandung->GetLabel();
    EXPECT_NE(english, "Rand zeigen") << "the shipped table has no English label for it";

    // Two lists in step: labels[i] is the text that controls[i] had at the start, in language 1.
    std::vector<wxString> labels;
    std::vector<wxWindow*> controls;
    for (const ExpectedControl& c : kControls) {
        wxWindow* control = Control(c.id, c.parent);
        ASSERT_NE(control, nullptr) << c.id;
        controls.push_back(control);
        labels.push_back(LabelOf(control));
    }
    // Language 0 is German, the language of the labels in kControls.
    frame->translator->SetLanguage(0);
    EXPECT_EQ(frame->chkUmrandung->GetLabel(), "Rand zeigen");
    EXPECT_EQ(frame->grdRect->GetColLabelValue(2), "Links");
    frame->translator->SetLanguage(1);
    // A control missed by the second switch would still show its German text here, so the round
    // trip has to reach each control and restore its text exactly.
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(LabelOf(controls[i]), labels[i]) << controls[i]->GetName() << " " << controls[i]->GetId();
}

}  // namespace
