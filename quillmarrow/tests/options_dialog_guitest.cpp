/*
 * Drives the options dialog inside a running editor and checks a change in up to three places: the
 * dialog's controls, the main frame and the stored settings. The fixture starts the editor, Open
 * makes the dialog, and Click, Press and Choose deliver the events a user would cause. Answers to
 * questions, file pickers and colour pickers are queued before the press that needs them, and what
 * was asked is read back afterwards. The tests near the end use RealDialogAnswerer instead, so
 * that real dialogs run. CloseDialog ends a dialog and clears the shared pointer; the destructor
 * destroys one left open.
 */
#include "options_dialog.h"

#include "about_dialog.h"
#include "clipped_labels.h"
#include "data_tables.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "gui_translator.h"
#include "instance_slots.h"
#include "object_list_ctrl.h"
#include "other_instance_process.h"
#include "real_dialog_answerer.h"
#include "sample_skin_editor.h"
#include "windows1252.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// These numbers serve as positions in the language box, as the stored "Language" value and as
// column numbers of the translation table, so all three must keep the same order.
constexpr int kGerman = 0;
constexpr int kEnglish = 1;
constexpr int kFrench = 2;
// Screens whose panels show every property control: a text, the analog
// clock and the wallpaper.
constexpr int kTitleScreen = 2;
constexpr int kAnalogClockScreen = 4;
constexpr int kWallpaperScreen = 0;

// Every value of the settings, by key path.
std::map<wxString, wxString> AllSettings(wxConfigBase& config, const wxString& group = "/")
{
    // Keys are full paths: the group "/" and the name "ZORQ" give the group "/ZORQ/", whose entry
    // "P2KDummyFile" is kept as "/ZORQ/P2KDummyFile". Two snapshots can therefore be compared as
    // plain maps.
    std::map<wxString, wxString> values;
    // The config object has one current path, and the enumeration below lists only what lies
    // directly under it.
    config.SetPath(group);
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie))
        values[group + name] = config.Read(name, wxString());
    // The subgroup names are gathered before any is entered, because the recursive call moves the
    // current path and would upset an enumeration still under way.
    std::vector<wxString> groups;
    for (bool more = config.GetFirstGroup(name, cookie); more; more = config.GetNextGroup(name, cookie))
        groups.push_back(group + name + "/");
    for (const wxString& sub : groups) {
        const std::map<wxString, wxString> inner = AllSettings(config, sub);
        values.insert(inner.begin(), inner.end());
    }
    // Back to the root, since the tests use relative keys such as "StandardPartition" and
    // "Language", which are looked up from the current path.
    config.SetPath("/");
    return values;
}

// Each test gets a freshly started editor and at most one dialog at a time, held in the dialog
// member.
class OptionsDialogTest : public SampleSkinEditor {
protected:
    OptionsDialogTest() { Start(); }
    // Runs before the base class destructor, so a dialog left open by a test or a failed assertion
    // goes while the fixture's editor is still there.
    ~OptionsDialogTest() override
    {
        if (dialog)
            dialog->Destroy();
    }

    OptionsDialog* Open()
    {
        // The German title given here is not what the user sees: with English as the language the
        // first test finds "Options".
        dialog = new OptionsDialog(frame, 1, "Einstellungen");
        return dialog;
    }
    // Closes the dialog as its close button does; it destroys itself.
    void CloseDialog()
    {
        Press(dialog->btnClose);
        // Cleared at once, as the destructor would otherwise call Destroy on a dialog that has
        // already ended itself.
        dialog = nullptr;
        // wxWidgets deletes destroyed top-level windows in idle time, so one idle pass is run by
        // hand to finish the deletion here.
        wxTheApp->ProcessIdle();
    }

    void Choose(wxComboBox* combo, int index)
    {
        // SetSelection changes the box without sending an event, so the event a user's choice
        // would cause is built and sent by hand. The index also travels in the event, and may be
        // wxNOT_FOUND.
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(index);
        combo->GetEventHandler()->ProcessEvent(event);
    }

    std::vector<wxString> TakeCaptions() { return dialogs.TakeCaptions(); }

    int Model(const wxString& name) const { return frame->modelNames.Index(name); }

    // Null whenever no dialog is open; the destructor relies on it.
    OptionsDialog* dialog = nullptr;
};

TEST_F(OptionsDialogTest, ShowsTheSettingsAndOpeningAndClosingStoresOnlyTheDummyFile)
{
    // Taken before the dialog exists, so it also catches settings written merely by opening it.
    const std::map<wxString, wxString> before = AllSettings(Settings());
    Open();
    EXPECT_EQ(dialog->GetTitle(), "Options");
    EXPECT_EQ(dialog->GetSize(), wxSize(260, 388));
    EXPECT_EQ(dialog->cboLanguage->GetValue(), "English");
    EXPECT_EQ(dialog->cboLanguage->GetCount(), 3u);
    EXPECT_EQ(dialog->cboModel->GetValue(), "E240 (240x320)");
    EXPECT_EQ(dialog->btnColorMargin->GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(dialog->txtExtEditor->GetLabel(), "mspaint.exe");
    EXPECT_TRUE(dialog->chkP2KC->GetValue());
    EXPECT_TRUE(dialog->rbtnSkinDir->GetValue());
    EXPECT_TRUE(dialog->pnlP2KCmode2->GetValue());
    // With the second mode chosen the dummy file field is disabled and the create-and-delete box
    // enabled; the first mode turns both round.
    EXPECT_FALSE(dialog->edtDummyFile->IsEnabled());
    EXPECT_TRUE(dialog->pnlP2KCcreatedelete->IsEnabled());
    EXPECT_FALSE(dialog->pnlP2KCcreatedelete->GetValue());
    EXPECT_EQ(dialog->edtDummyFile->GetValue(), "dummy.p2k");
    EXPECT_TRUE(dialog->rbtnDrive_a->GetValue());
    CloseDialog();

    std::map<wxString, wxString> after = AllSettings(Settings());
    EXPECT_EQ(after["/ZORQ/P2KDummyFile"], "dummy.p2k");
    // Without the one key that closing may add, the map must equal the snapshot, so any other key
    // added, changed or lost makes the comparison fail.
    after.erase("/ZORQ/P2KDummyFile");
    EXPECT_EQ(after, before);
}

// Each option is stored as the opposite of the state the previous test finds by default, so a
// control that ignored its key would fail here. The values are written before Open, which is when
// the dialog takes them up.
TEST_F(OptionsDialogTest, ShowsStoredCommandFileOptions)
{
    Settings().Write("/ZORQ/P2KCommanderFile", false);
    Settings().Write("/ZORQ/P2KFileDir", false);
    Settings().Write("/ZORQ/P2KFileMode", true);
    Settings().Write("/ZORQ/P2KCreate2Del", true);
    Settings().Write("/ZORQ/P2KDummyFile", "keep.me");
    Settings().Write("StandardPartition", false);
    Open();
    EXPECT_FALSE(dialog->chkP2KC->GetValue());
    EXPECT_TRUE(dialog->rbtnOverSkinDir->GetValue());
    EXPECT_TRUE(dialog->pnlP2KCmode1->GetValue());
    EXPECT_TRUE(dialog->edtDummyFile->IsEnabled());
    EXPECT_TRUE(dialog->WxStaticText4->IsEnabled());
    EXPECT_FALSE(dialog->pnlP2KCcreatedelete->IsEnabled());
    // The box keeps its stored tick even though the first mode disables it.
    EXPECT_TRUE(dialog->pnlP2KCcreatedelete->GetValue());
    EXPECT_EQ(dialog->edtDummyFile->GetValue(), "keep.me");
    EXPECT_TRUE(dialog->rbtnDrive_c->GetValue());
}

TEST_F(OptionsDialogTest, EachCommandFileOptionIsStoredAtOnce)
{
    Open();
    // One click and its effect: state is what the control is clicked to, stored the value expected
    // under key. The two can differ, as selecting rbtnOverSkinDir stores false for "P2KFileDir".
    struct Case {
        wxWindow* control;
        bool state;
        const char* key;
        bool stored;
    };
    // The rows build on each other: every key is driven to both values, and the create-and-delete
    // rows come after the row for the second mode, in which that box is enabled.
    const Case cases[] = {
        {dialog->chkP2KC, false, "/ZORQ/P2KCommanderFile", false},
        {dialog->chkP2KC, true, "/ZORQ/P2KCommanderFile", true},
        {dialog->rbtnOverSkinDir, true, "/ZORQ/P2KFileDir", false},
        {dialog->rbtnSkinDir, true, "/ZORQ/P2KFileDir", true},
        {dialog->pnlP2KCmode1, true, "/ZORQ/P2KFileMode", true},
        {dialog->pnlP2KCmode2, true, "/ZORQ/P2KFileMode", false},
        {dialog->pnlP2KCcreatedelete, true, "/ZORQ/P2KCreate2Del", true},
        {dialog->pnlP2KCcreatedelete, false, "/ZORQ/P2KCreate2Del", false},
    };
    for (const Case& c : cases) {
        Click(c.control, c.state);
        // The default passed is the opposite of the expected value, so a key that was never
        // written fails instead of passing by luck.
        EXPECT_EQ(Settings().ReadBool(c.key, !c.stored), c.stored) << c.control->GetName() << " " << c.state;
    }
    Click(dialog->pnlP2KCmode1);
    EXPECT_TRUE(dialog->edtDummyFile->IsEnabled());
    EXPECT_FALSE(dialog->pnlP2KCcreatedelete->IsEnabled());
    Click(dialog->pnlP2KCmode2);
    EXPECT_FALSE(dialog->edtDummyFile->IsEnabled());
    EXPECT_FALSE(dialog->WxStaticText4->IsEnabled());
    EXPECT_TRUE(dialog->pnlP2KCcreatedelete->IsEnabled());

    // The file name is the exception to storing at once. ChangeValue sends no text event, the key
    // still reads empty afterwards, and only closing the dialog writes "typed.p2k".
    dialog->edtDummyFile->ChangeValue("typed.p2k");
    EXPECT_EQ(Settings().Read("/ZORQ/P2KDummyFile", ""), "");
    CloseDialog();
    EXPECT_EQ(Settings().Read("/ZORQ/P2KDummyFile", ""), "typed.p2k");
}

TEST_F(OptionsDialogTest, APartitionChangeMovesTheWallpapersPhonePathAtOnce)
{
    // The wallpaper screen has to be in focus and the skin folder chosen, since only a path in the
    // skin folder begins with the partition.
    FocusScreen(kWallpaperScreen);
    Click(frame->radioSkinDir);
    Open();
    Click(dialog->rbtnDrive_c);
    EXPECT_EQ(frame->partition, "/c/");
    EXPECT_FALSE(Settings().ReadBool("StandardPartition", true));
    EXPECT_EQ(frame->edtWallPhone->GetValue(), "/c/mobile/skins/Moto/e240_wall.jpg");
    // The path is held twice, in the edit field and in column 2 of the skin document's row, and
    // both must move together from /a/ to /c/.
    EXPECT_EQ(frame->skinDocument.GetCell(RowOf(1015), 2), "/c/mobile/skins/Moto/e240_wall.jpg");

    // A path in the shared folder starts with /motorola and names no partition, so going back to
    // /a/ changes the frame and the setting but leaves no trace in the path.
    Click(frame->radioSharedDir);
    Click(dialog->rbtnDrive_a);
    EXPECT_EQ(frame->partition, "/a/");
    EXPECT_TRUE(Settings().ReadBool("StandardPartition", false));
    EXPECT_EQ(frame->edtWallPhone->GetValue(), "/motorola/shared/picture/e240_wall.jpg");
}

// How many preview pixels have exactly this colour.
int CountColour(const wxImage& image, const wxColour& colour)
{
    // Each comparison adds 1 or 0. All three channels must match exactly, so blended pixels near
    // the colour are not counted.
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                     image.GetBlue(x, y) == colour.Blue();
    return count;
}

TEST_F(OptionsDialogTest, TheBorderColourIsChosenShownStoredAndDrawn)
{
    // The borders must be switched on, or the chosen colour would have nothing to appear on in the
    // preview.
    Click(frame->chkUmrandung, true);
    const wxColour chosen(10, 20, 30);
    // None of the preview's pixels may have this colour beforehand; otherwise the count after the
    // choice would not prove that the border was drawn with it.
    ASSERT_EQ(CountColour(Preview(), chosen), 0);
    Open();
    // One answer for each press below: first a real colour, then an invalid wxColour, which stands
    // for a cancelled picker.
    colours.answers = {chosen, wxColour()};
    Press(dialog->btnColorMargin);
    // The picker must open on the colour in use, white at first and the chosen one on the second
    // press.
    EXPECT_EQ(colours.startColours.back(), *wxWHITE);
    EXPECT_EQ(frame->borderColour, chosen);
    EXPECT_EQ(dialog->btnColorMargin->GetBackgroundColour(), chosen);
    // A lower bound is enough to show that lines were drawn, without tying the test to the exact
    // number of border pixels.
    EXPECT_GT(CountColour(Preview(), chosen), 100);
    EXPECT_EQ(Settings().ReadLong("/MarginColor/Red", 0), 10);
    EXPECT_EQ(Settings().ReadLong("/MarginColor/Green", 0), 20);
    EXPECT_EQ(Settings().ReadLong("/MarginColor/Blue", 0), 30);

    Press(dialog->btnColorMargin);  // cancelled
    EXPECT_EQ(colours.startColours.back(), chosen);
    EXPECT_EQ(frame->borderColour, chosen);
    EXPECT_EQ(Settings().ReadLong("/MarginColor/Red", 0), 10);
}

TEST_F(OptionsDialogTest, OnlyAProgramCanBecomeThePictureEditor)
{
    // The space in the name and the missing extension are deliberate test values: the path must be
    // stored whole and the label must still show "my paint".
    const std::string program = folder.File("tools/my paint");
    WriteFileBytes(program, "#!/bin/sh\n");
    // The execute permission is what sets this file apart from readme.txt, which is written
    // without it.
    fs::permissions(program, fs::perms::owner_all);
    WriteFileBytes(folder.File("tools/readme.txt"), "text");
    Open();

    dialogs.fileAnswers = {{wxString::FromUTF8(folder.File("tools/readme.txt"))}};
    Press(dialog->btnExtEditor);
    // The first request is the file picker, the second the message box that turns the text file
    // down. The assertion stops the test before requests[1] could be read out of range.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].kind, ScriptedDialogs::Request::MessageBox);
    EXPECT_TRUE(dialogs.requests[1].text.Contains("readme.txt"));
    EXPECT_EQ(frame->pictureEditorPath, "mspaint.exe");

    Press(dialog->btnExtEditor);  // cancelled
    EXPECT_EQ(frame->pictureEditorPath, "mspaint.exe");

    // The earlier answer was used up by the first press, so the queue is filled again before this
    // one.
    dialogs.fileAnswers = {{wxString::FromUTF8(program)}};
    Press(dialog->btnExtEditor);
    EXPECT_EQ(frame->pictureEditorPath, wxString::FromUTF8(program));
    EXPECT_EQ(Settings().Read("ExternGifEditor", ""), wxString::FromUTF8(program));
    EXPECT_EQ(dialog->txtExtEditor->GetLabel(), "my paint");
}

// Every German built-in label of the translation table that another language
// writes differently.
std::set<wxString> GermanOnlyLabels(int language)
{
    // A label spelt alike in both languages is left out, since it would look untranslated even
    // when the translator did its work. For German itself every cell equals itself and the set
    // stays empty.
    TextTable table;
    table.Load(DataTablePath(ProgramDirectory, DataTable::GuiTranslation), ';', false, 0);
    std::set<wxString> german;
    // Row 0 is passed over. Cells are compared as stored and converted from Windows-1252 only when
    // kept, because the labels of the controls they are matched with are Unicode.
    for (int row = 1; row < table.GetLineCount(); ++row)
        if (table.GetCell(row, kGerman) != table.GetCell(row, language))
            german.insert(FromWindows1252(table.GetCell(row, kGerman)));
    return german;
}

// The labels below window that the translator relabels.
void CollectLabels(wxWindow* window, std::vector<wxString>& labels)
{
    // Each entry is the control's name, a space and its label, so that a failure message tells
    // where the label sits.
    for (wxWindow* child : window->GetChildren()) {
        // A dialog opened from the frame is among its children but is a window of its own; the
        // callers check it in a separate call.
        if (child->IsTopLevel())
            continue;
        // The class name is compared exactly, so a class derived from one of these that carries
        // its own name is not collected.
        const wxString kind = child->GetClassInfo()->GetClassName();
        if (kind == "wxStaticText" || kind == "wxButton" || kind == "wxRadioButton" || kind == "wxCheckBox")
            labels.push_back(child->GetName() + " " + child->GetLabel());
        if (auto* grid = dynamic_cast<wxGrid*>(child))
            for (int col = 0; col < grid->GetNumberCols(); ++col)
                labels.push_back(grid->GetName() + " " + grid->GetColLabelValue(col));
        // Tools are not child windows, so the recursion would miss them. Their label and short
        // help are both translated and are listed separately.
        if (auto* toolBar = dynamic_cast<wxToolBar*>(child))
            for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
                const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
                labels.push_back(wxString::Format("tool%d ", tool->GetId()) + tool->GetLabel());
                labels.push_back(wxString::Format("tool%d ", tool->GetId()) + tool->GetShortHelp());
            }
        CollectLabels(child, labels);
    }
}

std::vector<wxString> GermanLabelsLeft(wxWindow* window, int language)
{
    const std::set<wxString> german = GermanOnlyLabels(language);
    std::vector<wxString> labels;
    CollectLabels(window, labels);
    std::vector<wxString> left;
    // Everything after the first space is the label: "chkUmrandung Afficher les bords" gives
    // "Afficher les bords". This holds as long as no control name contains a space.
    for (const wxString& label : labels)
        if (german.count(label.AfterFirst(' ')))
            left.push_back(label);
    return left;
}

TEST_F(OptionsDialogTest, ALanguageChangeRelabelsDialogAndMainWindowAndPersists)
{
    // The colours page is opened first so that the test can tell whether refilling the grids on a
    // language change switches the page.
    Click(frame->rdColorCtrl);
    Open();
    Choose(dialog->cboLanguage, kFrench);
    EXPECT_EQ(Settings().ReadLong("Language", -1), kFrench);
    EXPECT_EQ(dialog->GetTitle(), wxString::FromUTF8("Réglages"));
    EXPECT_EQ(dialog->btnClose->GetLabel(), "Fermer");
    EXPECT_EQ(frame->translator->GetLanguage(), kFrench);
    EXPECT_EQ(frame->chkUmrandung->GetLabel(), "Afficher les bords");
    EXPECT_EQ(frame->grdColor->GetColLabelValue(3), "Rouge");
    wxListItem heading;
    frame->lstScreens->GetColumn(0, heading);
    EXPECT_EQ(heading.GetText(), wxString::FromUTF8("éléments groupés"));
    EXPECT_EQ(frame->lstScreens->GetItemText(0), wxString::FromUTF8("Fond d'écran"));
    EXPECT_EQ(frame->toolBar->FindById(ID_TOOL_OPTIONS)->GetLabel(), wxString::FromUTF8("Réglages"));
    EXPECT_EQ(frame->chkLightSkin->GetLabel(), wxString::FromUTF8("Skin allégé"));
    // The names of the master grid and the typed grids; the page shown stays.
    const int titleColour = RowOf(101);
    EXPECT_EQ(frame->grdSki->GetCellValue(titleColour, 6), "Couleur");
    EXPECT_EQ(frame->grdSki->GetCellValue(titleColour, 7), "Titre");
    // The typed grid is searched by line number, which is one more than the row in the master
    // grid, because its own row order differs from the master's.
    const int typed = frame->FindGridRowByLine(titleColour + 1, 1, frame->grdColor);
    // A failed search must end the test here, as the row is used as a grid index next.
    ASSERT_GE(typed, 0);
    EXPECT_EQ(frame->grdColor->GetCellValue(typed, 7), "Titre");
    EXPECT_TRUE(frame->pnlColoursPage->IsShown());
    EXPECT_TRUE(frame->rdColorCtrl->GetValue());

    // The size checks below need a window that is really laid out on screen.
    frame->Show();
    // French comes last on purpose: it is the language the restarted editor is expected to come up
    // in.
    for (int language : {kGerman, kEnglish, kFrench}) {
        Choose(dialog->cboLanguage, language);
        // The window follows a tool bar of another width; its client area stays.
        for (int i = 0; i < 20 && frame->GetClientSize() != wxSize(240 + 595, 2 * 320 + 35); ++i) {
            // The resize arrives through the event queue, so events are handled for up to 20
            // rounds with 10 ms of sleep each. The loop ends early once the client area is 835 by
            // 675, that is 240 + 595 by 2 * 320 + 35.
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        EXPECT_EQ(frame->GetClientSize(), wxSize(240 + 595, 2 * 320 + 35)) << language;
        if (language != kGerman) {
            EXPECT_EQ(GermanLabelsLeft(frame, language), std::vector<wxString>{}) << language;
            EXPECT_EQ(GermanLabelsLeft(dialog, language), std::vector<wxString>{}) << language;
        }
    }
    CloseDialog();

    // A second start in the same settings shows that the language is read back at start-up, not
    // just kept in memory.
    Close();
    Start();
    EXPECT_EQ(frame->translator->GetLanguage(), kFrench);
    EXPECT_EQ(frame->chkUmrandung->GetLabel(), "Afficher les bords");
    EXPECT_EQ(GermanLabelsLeft(frame, kFrench), std::vector<wxString>{});
}

TEST_F(OptionsDialogTest, ALanguageOutsideTheTableIsRefused)
{
    Open();
    // wxNOT_FOUND is -1, which matches no column of the table. The refusal must show its message,
    // put the box back to English and write nothing.
    Choose(dialog->cboLanguage, wxNOT_FOUND);
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Check your options!"});
    EXPECT_EQ(dialog->cboLanguage->GetSelection(), kEnglish);
    EXPECT_EQ(frame->translator->GetLanguage(), kEnglish);
    // No entry at all is expected, so English here is the language used when none is stored.
    EXPECT_FALSE(Settings().HasEntry("Language"));
}

TEST_F(OptionsDialogTest, NoLabelIsCutOffInAnyShippedLanguage)
{
    for (int language : {kGerman, kEnglish, kFrench}) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        // A new dialog for each language, since the previous round closed its own. It opens in the
        // language chosen last and is then relabelled.
        Open();
        Choose(dialog->cboLanguage, language);
        // Each clipped label is a failure of its own and does not stop the loop, so one run lists
        // them all for every language.
        for (const wxString& label : ClippedLabels(dialog))
            ADD_FAILURE() << label;
        // The frame's panels change with the screen in focus, so several screens are needed to
        // bring every property control into view.
        for (int screen : {kTitleScreen, kAnalogClockScreen, kWallpaperScreen}) {
            FocusScreen(screen);
            for (const wxString& label : ClippedLabels(frame))
                ADD_FAILURE() << "screen " << screen << ": " << label;
        }
        CloseDialog();
    }
}

TEST_F(OptionsDialogTest, AModelChangeAsksThenOpensTheNewModelsStockSkin)
{
    const int e240 = Model("E240 (240x320)");
    const int v176 = Model("V176 (176x220)");
    Open();
    // Answering no must leave everything as it was, including the box, which Choose has already
    // moved to the other model.
    dialogs.messageAnswers = {wxNO};
    Choose(dialog->cboModel, v176);
    EXPECT_EQ(TakeCaptions(), std::vector<wxString>{"Change mobile model?"});
    EXPECT_EQ(frame->modelIndex, e240);
    EXPECT_EQ(dialog->cboModel->GetSelection(), e240);
    EXPECT_EQ(frame->screenWidth, 240);
    EXPECT_EQ(Settings().ReadLong("Mobile", -1), e240);

    // With yes, the model index, the screen width, the preview, the open skin and the stored
    // "Mobile" value must all change together.
    dialogs.messageAnswers = {wxYES};
    Choose(dialog->cboModel, v176);
    EXPECT_EQ(frame->modelIndex, v176);
    EXPECT_EQ(frame->screenWidth, 176);
    EXPECT_EQ(frame->skinFile.GetFullPath(), frame->stockSkinPath);
    EXPECT_TRUE(frame->stockSkinPath.Contains("V176"));
    EXPECT_EQ(frame->previewBitmap.GetWidth(), 176);
    EXPECT_EQ(Settings().ReadLong("Mobile", -1), v176);
    CloseDialog();

    Close();
    // The restart names the E240, yet the stored choice must still be the V176.
    Start("E240 (240x320)");
    EXPECT_EQ(Settings().ReadLong("Mobile", -1), v176);
}

TEST_F(OptionsDialogTest, AModelHeldByAnotherInstanceIsOnlyOpenedWhenTheUserSaysSo)
{
    const int e240 = Model("E240 (240x320)");
    const int v176 = Model("V176 (176x220)");
    // A separate process locks slot 7, so the editor sees that slot as belonging to a living
    // instance.
    OtherInstanceProcess other(wxString(InstanceSlots::DefaultFolder("quillmarrow")), 7);
    ASSERT_TRUE(other.Started());
    // The lock shows that the instance is alive, and this record says which skin it has open: the
    // very one the model change would load.
    Settings().Write(InstanceRecordKey(7), wxString::FromUTF8(folder.File("qmrSkins/V176/Moto.ski")));
    Open();
    // Yes to changing the model, then no to opening a skin that is already open. The second answer
    // must undo the whole change, box and stored value included.
    dialogs.messageAnswers = {wxYES, wxNO};
    Choose(dialog->cboModel, v176);
    EXPECT_EQ(TakeCaptions(),
              (std::vector<wxString>{"Change mobile model?", "Warning! Skin is opened several times!"}));
    EXPECT_EQ(frame->modelIndex, e240);
    EXPECT_EQ(dialog->cboModel->GetSelection(), e240);
    EXPECT_EQ(Settings().ReadLong("Mobile", -1), e240);
    EXPECT_EQ(frame->screenWidth, 240);
    // The record is set back while the other process still holds the slot; its lock goes only when
    // the object leaves scope.
    Settings().Write(InstanceRecordKey(7), "None");
}

// The toolbar's tools, through the real modal loop.
TEST_F(OptionsDialogTest, TheOptionsToolRunsTheDialogUntilItClosesItself)
{
    RealDialogAnswerer answerer;
    // This runs inside the modal loop that the tool starts. The tool makes its own dialog, so the
    // fixture's dialog member stays null throughout.
    answerer.Queue([this](wxDialog& shown) {
        auto* options = dynamic_cast<OptionsDialog*>(&shown);
        EXPECT_NE(options, nullptr);
        // EXPECT_NE does not stop the function, so the pointer is tested again before use.
        if (options) {
            Choose(options->cboLanguage, kGerman);
            options->edtDummyFile->ChangeValue("loop.p2k");
            Press(options->btnClose);
        }
        return wxID_OK;
    });
    wxCommandEvent tool(wxEVT_TOOL, ID_TOOL_OPTIONS);
    // Returns only after the modal loop has ended, so the checks below see the finished result.
    frame->GetEventHandler()->ProcessEvent(tool);
    ASSERT_EQ(answerer.shown.size(), 1u);
    // The title is the one the dialog had when it appeared, before the callback switched the
    // language to German.
    EXPECT_EQ(answerer.shown[0].title, "Options");
    EXPECT_EQ(frame->translator->GetLanguage(), kGerman);
    EXPECT_EQ(Settings().Read("/ZORQ/P2KDummyFile", ""), "loop.p2k");
    // After an idle pass no options dialog may remain among the top-level windows, which shows
    // that the tool leaves none behind.
    wxTheApp->ProcessIdle();
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<OptionsDialog*>(window), nullptr);
}

TEST_F(OptionsDialogTest, TheRealQuestionOfAModelChangeKeepsTheSkinOnNo)
{
    // Without the scripted dialogs the editor asks its question in a real message box, which the
    // answerer then closes with No.
    SetDialogs(nullptr);
    RealDialogAnswerer answerer;
    answerer.Queue(wxID_NO);
    Open();
    Choose(dialog->cboModel, Model("V176 (176x220)"));
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].title, "Change mobile model?");
    EXPECT_EQ(frame->modelIndex, Model("E240 (240x320)"));
    EXPECT_EQ(frame->screenWidth, 240);
}

TEST_F(OptionsDialogTest, TheAboutToolShowsThePageOfTheLanguage)
{
    for (int language : {kGerman, kEnglish}) {
        frame->translator->SetLanguage(language);
        // A new answerer for each language keeps the count of dialogs shown at one per round.
        RealDialogAnswerer answerer;
        wxString page;
        // The text is copied while the dialog is open, as it may be gone once the event returns.
        // If another dialog appears, page stays empty and the check below fails.
        answerer.Queue([&page](wxDialog& shown) {
            if (auto* about = dynamic_cast<AboutDialog*>(&shown))
                page = about->HtmlWindow()->ToText();
            return wxID_CANCEL;
        });
        wxCommandEvent tool(wxEVT_TOOL, ID_TOOL_ABOUT);
        frame->GetEventHandler()->ProcessEvent(tool);
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].title, "About");
        EXPECT_TRUE(page.Contains(language == kGerman ? "Erstellt von:" : "Made by:")) << page;
    }
}

}  // namespace
