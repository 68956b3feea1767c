/*
 * Checks the main window without real boxes: its layout, menus, enabled states, log, settings file
 * and close handling. Each test resets the program's globals and removes drovak.ini, then opens
 * the form, usually with a library name that cannot be loaded. Scripted dialogs hold the answers a
 * test queues and record each request, which the expectations then read. The order matters: the
 * settings file and the answers must be ready before the step that uses them, and hooks,
 * permissions and renamed folders are put back before the next step needs them.
 */
#include "folder_utils.h"
#include "local_file_replace.h"
#include "main_form.h"
#include "manager_globals.h"

#include "dialogs_seam.h"
#include "support/without_file_overrides.h"
#include "vf_dos.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Opening with this name makes the form show one error box and log two lines. That box is
// dialogs.requests[0], so a test either finds its own boxes from index 1 or clears the list first.
const char kNoLibrary[] = "no_such_phone_library.dll";

// Gives an empty string for a missing file as well as for an empty one; tests that must tell them
// apart ask fs::exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A literal's bytes, NUL bytes within it included.
template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    // N counts the literal's closing NUL, hence the minus one. Building the string from the
    // pointer alone would stop at the first NUL, so "m\0e" would lose its last two bytes.
    return std::string(literal, N - 1);
}

// Keeps one form at a time. A test that opens a second one must close or destroy the first, since
// Open overwrites the pointer.
class MainForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        iniPath = GetProgramFolder() + "drovak.ini";
        // The file is removed before the form exists, because the constructor already reads and
        // creates it.
        fs::remove(iniPath);
        PhoneConnected = 0;
        SkinsChanged = 0;
        AutodetectSkinsPath = 1;
        // The globals are shared by all windows of the process, so each test starts from these
        // values and not from what the last one left.
        std::strcpy(ManualSkinsPath, "/x/mobile/skins/");
        FolderAttributes = 2;
        FileAttributes = 2;
        PictureFileAttributes = 0;
        ScriptList.Clear();
    }
    void TearDown() override
    {
        // Null after a successful CloseForm, so a window that already closed is not destroyed
        // twice.
        if (form) {
            form->Destroy();
            wxTheApp->ProcessIdle();
        }
        ScriptList.Clear();
    }
    TForm1* Open(const char* library = kNoLibrary)
    {
        form = new TForm1(library);
        return form;
    }
    // The form goes through its close query; true when it closed.
    bool CloseForm()
    {
        // Close returns false when the close query refuses; the window then stays open and the
        // pointer stays valid for the test.
        bool closed = form->Close();
        if (closed) {
            // Lets the idle pass delete the closed window now, so a later Open does not overlap
            // with it.
            wxTheApp->ProcessIdle();
            form = nullptr;
        }
        return closed;
    }
    void AddScript(const char* path, bool enabled)
    {
        SCRIPT* script = ScriptList.AddNew();
        ASSERT_NE(script, nullptr);
        // snprintf cuts a path that is too long for the record and still ends it with a NUL.
        std::snprintf(script->path, sizeof script->path, "%s", path);
        script->enabled = enabled;
    }
    // Drops the colours and keeps the texts, oldest line first.
    std::vector<std::string> LogTexts()
    {
        std::vector<std::string> texts;
        for (const LogDocument::Entry& e : form->LogLines().Entries())
            texts.push_back(e.text);
        return texts;
    }

    // Takes the place of the real dialogs for the fixture's lifetime: answers are queued before
    // the action, and requests keeps what was asked.
    ScopedScriptedDialogs dialogs;
    TForm1* form = nullptr;
    std::string iniPath;
};

// Pins the layout in pixels, the captions and the parents of the controls, so an accidental move
// or rename shows up here.
TEST_F(MainForm, ControlsAndCaptions)
{
    Open();
    EXPECT_EQ(form->GetTitle(), "Drovak v0.41.05A");
    ASSERT_TRUE(form->GetIcon().IsOk()) << "the icon its desktop entry names";
    EXPECT_EQ(form->GetIcon().GetWidth(), 32);
    // The pages and the status bar below them fill 520 x 244; the display
    // of the tests has no window manager to add a frame around them.
    EXPECT_EQ(form->GetClientSize().y + form->sb->GetSize().y, 244);
    EXPECT_EQ(form->GetClientSize().x, 520);
    EXPECT_EQ(form->GetSize(), wxSize(520, 244));
    EXPECT_EQ(form->PageControl1->GetSize(), form->GetClientSize());
    EXPECT_FALSE(form->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(form->HasFlag(wxMAXIMIZE_BOX));

    const char* pages[] = {"Skins", "Pictures", "Menu files", "Settings", "Log", "About"};
    ASSERT_EQ(form->PageControl1->GetPageCount(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(form->PageControl1->GetPageText(i), pages[i]);

    for (wxListCtrl* list : {form->lv2, form->lv}) {
        ASSERT_EQ(list->GetColumnCount(), 2);
        wxListItem column;
        // GetColumn fills in just the fields named by the mask, so both must be asked for before
        // the call.
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        list->GetColumn(0, column);
        EXPECT_EQ(column.GetText(), "Name");
        EXPECT_EQ(column.GetWidth(), 385);
        list->GetColumn(1, column);
        EXPECT_EQ(column.GetText(), "Size, KB");
        EXPECT_EQ(column.GetWidth(), 105);
        EXPECT_FALSE(list->HasFlag(wxLC_SINGLE_SEL));
        EXPECT_EQ(list->GetPosition(), wxPoint(0, 0));
        EXPECT_EQ(list->GetSize(), wxSize(512, 157));
    }
    // The skin list has small icons, the picture list none.
    EXPECT_NE(form->lv2->GetImageList(wxIMAGE_LIST_SMALL), nullptr);
    EXPECT_EQ(form->lv->GetImageList(wxIMAGE_LIST_SMALL), nullptr);

    struct ButtonCase {
        wxButton* button;
        wxWindow* page;
        const char* label;
        wxPoint at;
    };
    // The buttons under the lists stand 96 pixels apart (4, 100, 196, 292), those of the menu file
    // page 44 pixels down (24, 68, 112).
    const ButtonCase buttons[] = {
        {form->BitBtn1, form->TabSkins, "Install", {4, 164}},
        {form->BitBtn2, form->TabSkins, "Save", {100, 164}},
        {form->BitBtn3, form->TabSkins, "Delete", {196, 164}},
        {form->BitBtn8, form->TabSkins, "More...", {292, 164}},
        {form->BitBtn5, form->TabPictures, "Upload", {4, 164}},
        {form->BitBtn6, form->TabPictures, "Download", {100, 164}},
        {form->BitBtn7, form->TabPictures, "Delete", {196, 164}},
        {form->BitBtn9, form->TabPictures, "Rename", {292, 164}},
        {form->BitBtn10, form->TabMenuFiles, "Upload", {20, 24}},
        {form->BitBtn11, form->TabMenuFiles, "Download", {20, 68}},
        {form->BitBtn12, form->TabMenuFiles, "Delete", {20, 112}},
    };
    for (const ButtonCase& b : buttons) {
        SCOPED_TRACE(b.label);
        EXPECT_EQ(b.button->GetLabel(), b.label);
        EXPECT_EQ(b.button->GetParent(), b.page);
        EXPECT_EQ(b.button->GetPosition(), b.at);
    }

    EXPECT_EQ(form->Label3->GetLabel(), "Free space: 0 KB");
    EXPECT_EQ(form->Label4->GetLabel(), "Free space: 0 KB");
    EXPECT_TRUE(form->Label3->HasFlag(wxALIGN_RIGHT));
    EXPECT_EQ(form->sLabel1->GetLabel(), "WARNING: You must use mma_ucp file from your phone model!");
    EXPECT_EQ(form->sLabel2->GetLabel(), "If you load invalid mma_ucp, delete it and after restart phone.");
    EXPECT_EQ(form->sLabel3->GetLabel(), "This file will be restored from mma_dcp.");
    EXPECT_EQ(form->sLabel3->GetPosition(), wxPoint(119, 125));

    EXPECT_EQ(form->sRadioGroup1->GetLabel(), "Skins path  (need restart)");
    ASSERT_EQ(form->sRadioGroup1->GetCount(), 2u);
    EXPECT_EQ(form->sRadioGroup1->GetString(0), "autodetect");
    EXPECT_EQ(form->sRadioGroup1->GetString(1), "manual");
    EXPECT_EQ(form->sRadioGroup1->GetSelection(), 0);

    EXPECT_TRUE(form->log->IsMultiLine());
    EXPECT_FALSE(form->log->IsEditable());
    EXPECT_EQ(form->log->GetParent(), form->TabLog);
    EXPECT_EQ(form->sb->GetFieldsCount(), 1);
    EXPECT_TRUE(form->Timer1.IsRunning());
    // Fifty milliseconds, so the enabled states follow the phone and the selection about twenty
    // times a second.
    EXPECT_EQ(form->Timer1.GetInterval(), 50);
}

// Every label shows its whole text, on every page, at the size it opens.
TEST_F(MainForm, EveryLabelShowsItsWholeText)
{
    Open();
    // Collects the whole window tree breadth first. The vector grows while it is walked, so the
    // loop uses an index; an iterator would be invalid after a reallocation.
    std::vector<wxWindow*> windows{form};
    for (size_t i = 0; i < windows.size(); ++i)
        for (wxWindow* child : windows[i]->GetChildren())
            windows.push_back(child);
    int labels = 0;
    for (wxWindow* window : windows) {
        auto* label = dynamic_cast<wxStaticText*>(window);
        if (!label)
            continue;
        ++labels;
        // The text is measured with the label's own font, because another font would give another
        // width.
        wxClientDC dc(label);
        dc.SetFont(label->GetFont());
        wxSize needed = dc.GetMultiLineTextExtent(label->GetLabel());
        SCOPED_TRACE(label->GetName() + ": " + label->GetLabel());
        EXPECT_GE(label->GetSize().x, needed.x);
        EXPECT_GE(label->GetSize().y, needed.y);
    }
    // Makes sure the walk found the labels; with none found, the checks above would pass without
    // testing anything.
    EXPECT_GE(labels, 7);
}

// The same key serves different menus: F2 renames in the two lists and saves in the log, so a
// shortcut has a meaning only together with the control that has the focus.
TEST_F(MainForm, ContextMenus)
{
    Open();
    struct MenuCase {
        wxMenuItem* item;
        const char* label;
        const char* shortcut;
    };
    const MenuCase items[] = {
        {form->sm1, "Install...", "F3"},
        {form->sm2, "Save...", "F5"},
        {form->sm3, "Delete...", "Del"},
        {form->sm4, "Rename...", "F2"},
        {form->sm7, "Load only SKI file...", "F4"},
        {form->sm5, "Patch SKI in phone...", "F6"},
        {form->sm6, "Patch SKI on hard disk...", "F7"},
        {form->sm8, "Restart phone", "F10"},
        {form->pm1, "Upload...", "F3"},
        {form->pm2, "Download...", "F5"},
        {form->pm3, "Delete...", "Del"},
        {form->pm4, "Rename...", "F2"},
        {form->pm5, "View...", "Enter"},
        {form->Savelog1, "Save log...", "F2"},
    };
    for (const MenuCase& m : items) {
        SCOPED_TRACE(m.label);
        EXPECT_EQ(m.item->GetItemLabelText(), m.label);
        // GetAccel creates a new entry that belongs to the caller, hence the delete below.
        wxAcceleratorEntry* accel = m.item->GetAccel();
        ASSERT_NE(accel, nullptr);
        wxAcceleratorEntry expected;
        // The expected text is parsed by wxWidgets too, so key codes are compared and not
        // spellings.
        ASSERT_TRUE(expected.FromString(m.shortcut));
        EXPECT_EQ(accel->GetKeyCode(), expected.GetKeyCode());
        delete accel;
    }
    // Separators stand after Rename, after Load only SKI file and before Restart.
    wxMenuItemList& entries = form->PopupMenu1->GetMenuItems();
    // Eight commands and three separators, at positions 4, 6 and 9 counted from 0.
    ASSERT_EQ(entries.GetCount(), 11u);
    EXPECT_TRUE(entries[4]->IsSeparator());
    EXPECT_TRUE(entries[6]->IsSeparator());
    EXPECT_TRUE(entries[9]->IsSeparator());
    EXPECT_EQ(form->PopupMenu2->GetMenuItemCount(), 6u);
    EXPECT_TRUE(form->PopupMenu2->GetMenuItems()[4]->IsSeparator());
}

// The form must still open when the library cannot be loaded, with one box and the failure in the
// log.
TEST_F(MainForm, WithoutPhoneLibraryTheErrorBoxShowsOnce)
{
    Open();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, ScriptedDialogs::Request::MessageBox);
    EXPECT_EQ(dialogs.requests[0].text, "P2KAPI initialization failed.");
    EXPECT_EQ(dialogs.requests[0].caption, "Error");
    EXPECT_TRUE(dialogs.requests[0].style & wxICON_ERROR);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"p2kapi.Init: " + std::string(kNoLibrary), "p2kapi.Init: failed"}));
    EXPECT_STREQ(PhonePictureDir, "/c/mobile/picture/");
}

TEST_F(MainForm, WithPhoneLibraryTheMonitorStarts)
{
    Open("p2kapi2.dll");
    EXPECT_TRUE(dialogs.requests.empty());
    std::vector<std::string> texts = LogTexts();
    // The lines up to index 3 are read below. More may follow, since the monitor is already
    // running.
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[1], "p2kapi.Init: ok");
    // rfind with position 0 tests the start of the line; the address after 0x differs from run to
    // run.
    EXPECT_EQ(texts[2].rfind("p2kapi.InitMonitor: 0x", 0), 0u);
    EXPECT_EQ(texts[3], "p2kapi.InitMonitor: ok");
}

TEST_F(MainForm, FirstShowReadsAttributesAndLogsReady)
{
    // Three ways to read a value: "1 6" gives 16, as the blank is dropped; "x" gives 0 and not the
    // default 2; the line behind the semicolon is a comment, so the third value keeps the 0 from
    // SetUp.
    std::ofstream(iniPath, std::ios::binary)
        << "[Settings]\r\nFolderAttributes = 1 6\r\nFileAttributes=x\r\n; PictureFileAttributes = 9\r\n";
    Open();
    // Something to clear, so that the empty name after Show proves the first show did it.
    std::strcpy(CurrentSkinName, "left over");
    form->Show();
    EXPECT_EQ(FolderAttributes, 16);
    EXPECT_EQ(FileAttributes, 0);
    EXPECT_EQ(PictureFileAttributes, 0);
    EXPECT_STREQ(CurrentSkinName, "");
    EXPECT_EQ(form->PageControl1->GetSelection(), 0);
    ASSERT_FALSE(form->LogLines().Entries().empty());
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
    EXPECT_EQ(form->LogLines().Entries().back().colour, LogBlack);
    EXPECT_EQ(form->sb->GetStatusText(), "Ready");

    // A second show does not run the first-show steps again.
    size_t lines = form->LogLines().Entries().size();
    form->Hide();
    form->Show();
    // An unchanged count means that no second "Ready" was logged.
    EXPECT_EQ(form->LogLines().Entries().size(), lines);
}

TEST_F(MainForm, MissingSettingsKeepAttributeDefaults)
{
    Open();
    // The constructor has already created the file, so it must go again for the first show to find
    // none.
    fs::remove(iniPath);
    // A value different from the usual 2 shows that the missing file leaves the variable alone,
    // instead of setting a default anew.
    FolderAttributes = 5;
    form->Show();
    EXPECT_EQ(FolderAttributes, 5);
    EXPECT_EQ(FileAttributes, 2);
    EXPECT_TRUE(fs::exists(iniPath)) << "loading the scripts creates the settings file";
}

// Drives the timer's handler through combinations of connection, selections and scripts, and
// checks which buttons and menu items each group enables.
TEST_F(MainForm, TimerEnableTable)
{
    Open();
    // No phone is attached, so the rows are put in by hand to have something to select.
    form->lv2->InsertItem(0, "skin");
    form->lv->InsertItem(0, "picture.gif");
    struct Case {
        bool connected, skinSelected, pictureSelected, scripts;
    };
    const Case cases[] = {
        {false, false, false, false}, {false, true, true, true},  {true, false, false, false},
        {true, true, false, false},   {true, true, false, true},  {true, false, true, false},
        {false, false, false, true},  {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connected << c.skinSelected << c.pictureSelected << c.scripts);
        PhoneConnected = c.connected;
        form->lv2->SetItemState(0, c.skinSelected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        form->lv->SetItemState(0, c.pictureSelected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        ScriptList.Clear();
        if (c.scripts)
            AddScript("./scripts/a.c", true);
        // The handler is called directly, so the check does not depend on when the running timer
        // fires.
        wxTimerEvent tick(form->Timer1);
        form->Timer1Timer(tick);

        // These need the connection and nothing else, since they work without a selected row.
        for (wxWindow* w : {(wxWindow*)form->BitBtn1, (wxWindow*)form->BitBtn5, (wxWindow*)form->BitBtn10,
                            (wxWindow*)form->BitBtn11, (wxWindow*)form->BitBtn12})
            EXPECT_EQ(w->IsEnabled(), c.connected) << w->GetName();
        for (wxMenuItem* m : {form->sm1, form->sm7, form->sm8, form->pm1})
            EXPECT_EQ(m->IsEnabled(), c.connected) << m->GetItemLabelText();
        // Patching on the hard disk needs scripts but no phone: it is enabled in the case {false,
        // false, false, true}.
        EXPECT_EQ(form->sm6->IsEnabled(), c.scripts);
        bool skin = c.connected && c.skinSelected;
        EXPECT_EQ(form->BitBtn2->IsEnabled(), skin);
        EXPECT_EQ(form->BitBtn3->IsEnabled(), skin);
        for (wxMenuItem* m : {form->sm2, form->sm3, form->sm4})
            EXPECT_EQ(m->IsEnabled(), skin) << m->GetItemLabelText();
        // Patching in the phone needs all three. With a connected phone and a selected skin,
        // {true, true, false, false} leaves it off and {true, true, false, true} turns it on.
        EXPECT_EQ(form->sm5->IsEnabled(), skin && c.scripts);
        bool picture = c.connected && c.pictureSelected;
        for (wxWindow* w : {(wxWindow*)form->BitBtn6, (wxWindow*)form->BitBtn7, (wxWindow*)form->BitBtn9})
            EXPECT_EQ(w->IsEnabled(), picture) << w->GetName();
        for (wxMenuItem* m : {form->pm2, form->pm3, form->pm4, form->pm5})
            EXPECT_EQ(m->IsEnabled(), picture) << m->GetItemLabelText();
        // The timer leaves "More..." alone: no phone has connected yet.
        EXPECT_FALSE(form->BitBtn8->IsEnabled());
        EXPECT_TRUE(form->Savelog1->IsEnabled());
    }
}

// The callback may come from a thread of the phone library, and windows belong to the UI thread.
// The test shows that the state changes only once the UI thread handles its pending events.
TEST_F(MainForm, ConnectCallbackFromAnotherThreadReachesTheForm)
{
    Open();
    SkinsChanged = 1;
    // The join ensures that the callback has returned, so the 0 below is not just a matter of
    // timing.
    std::thread([] { PhoneConnectCallback(1); }).join();
    EXPECT_EQ(PhoneConnected, 0) << "nothing changes before the UI thread runs";
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(PhoneConnected, 1);
    // Connecting leaves a pending restart question alone; the disconnect further down clears it.
    EXPECT_EQ(SkinsChanged, 1);
    EXPECT_TRUE(form->BitBtn8->IsEnabled());

    std::thread([] { PhoneConnectCallback(0); }).join();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(PhoneConnected, 0);
    EXPECT_EQ(SkinsChanged, 0) << "a disconnect clears the restart question";
    EXPECT_FALSE(form->BitBtn8->IsEnabled());
}

TEST_F(MainForm, LogColoursAndStatusBar)
{
    Open();
    struct Case {
        int colour;
        const char* text;
        wxColour shown;
    };
    const Case cases[] = {
        {LogBlack, "Loading files list...", wxColour(0, 0, 0)},
        {LogNavy, "script says hello", wxColour(0, 0, 128)},
        {LogGreen, "p2kapi.FileClose: ok", wxColour(0, 128, 0)},
        {LogPurple, "Compiling: ./scripts/a.c", wxColour(128, 0, 128)},
        {LogRed, "p2kapi.FileClose: failed", wxColour(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogLine(c.colour, "%s", c.text);
        EXPECT_EQ(form->sb->GetStatusText(), c.text);
        EXPECT_EQ(form->sb->GetForegroundColour(), c.shown);
        // The text ends with a line feed, so this is the position of that line feed, and one less
        // is the last visible character. For "ab\n" the last position is 3, textEnd is 2, and the
        // style is read at 1, the "b".
        long textEnd = form->log->GetLastPosition() - 1;
        wxTextAttr style;
        ASSERT_TRUE(form->log->GetStyle(textEnd - 1, style));
        EXPECT_EQ(style.GetTextColour(), c.shown);
        EXPECT_TRUE(form->log->GetValue().EndsWith(wxString(c.text) + "\n"));
    }
    // Two lines from the failed start, five from the table and the empty one after the last line
    // feed make eight.
    EXPECT_EQ(form->log->GetNumberOfLines(), 8);  // two Init lines before, the line after the last end
}

TEST_F(MainForm, LogShowsCyrillicTextAndLongLinesSafely)
{
    Open();
    // The bytes are Windows-1251. 0x98 stands for no character there and must come out as U+0098,
    // not cut the line or empty it.
    LogLine(LogGreen, "Compiled script: %s", "\xcf\xe0\xf2\xf7 \x98");
    EXPECT_TRUE(form->log->GetValue().EndsWith(wxString::FromUTF8("Патч \xc2\x98\n")));
    std::string huge(20000, 'z');
    LogLine(LogBlack, "%s", huge.c_str());
    // The 20000 characters are cut to 9999, and the line is still logged.
    EXPECT_EQ(form->LogLines().Entries().back().text.size(), 9999u);
}

// The log follows its newest line and shows it from its start, whether it
// was shown or on a hidden page while the lines came: a long line before it
// does not leave the view scrolled sideways.
TEST_F(MainForm, TheLogShowsTheStartOfItsNewestLine)
{
    Open();
    form->Show();
    // The program's own loop for a while: GTK lays the text out and scrolls
    // in steps.
    auto settle = [] {
        wxGUIEventLoop loop;
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        stop.StartOnce(300);
        loop.Run();
    };
    // PositionToCoords counts from the visible corner of the control, so a negative x means that
    // the start of the line has been scrolled out to the left.
    auto newestLineStart = [this] {
        // The last line is the empty one after the newest line's end.
        return form->log->PositionToCoords(form->log->XYToPosition(0, form->log->GetNumberOfLines() - 2));
    };
    // At 141 characters, this path makes the line far wider than the 520 pixel window, which is
    // what would push the view sideways.
    const std::string path = "/a/mobile/skins/" + std::string(60, 'L') + "/" + std::string(60, 'L') + ".ski";
    settle();
    // Page 0 logs while the log is hidden, page 4 while it is in view; both rounds end on the log
    // page, where the position is measured.
    for (int page : {0, 4}) {
        SCOPED_TRACE(page == 0 ? "lines logged behind another page" : "lines logged on the log page");
        form->PageControl1->SetSelection(page);
        settle();
        LogLine(LogBlack, "p2kapi.FileCreate|Open: %s, 0x00000002", path.c_str());
        // The short line comes last, so the view has to return to the left edge after the long
        // one.
        LogLine(LogBlack, "Ready");
        form->PageControl1->SetSelection(4);
        settle();
        wxPoint shown = newestLineStart();
        EXPECT_GE(shown.x, 0) << "the view is scrolled sideways";
        EXPECT_GE(shown.y, 0);
        EXPECT_LT(shown.y, form->log->GetClientSize().y) << "the newest line is out of view";
    }
    form->Hide();
}

// Compares pieces of the saved RTF: the code page, the font, the colour table, the escapes and the
// closing brace. The chosen name has no extension and is expected to get ".rtf".
TEST_F(MainForm, SaveLogAsRtf)
{
    Open();
    LogLine(LogRed, "p2kapi.Init: failed {\\}");
    LogLine(LogNavy, "\xcf\xf0\xe8\xe2\xe5\xf2");
    std::string target = GetProgramFolder() + "saved_log";
    dialogs.fileAnswers.push_back({wxString(target)});
    wxCommandEvent click;
    form->Savelog1Click(click);
    // The first request is the library's error box from Open, the second the chooser.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].kind, ScriptedDialogs::Request::Files);
    EXPECT_EQ(dialogs.requests[1].text, "RTF files|*.rtf");
    EXPECT_TRUE(dialogs.requests[1].style & wxFD_SAVE);

    std::string rtf = ReadFile(target + ".rtf");
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
    EXPECT_NE(rtf.find("\\fcharset204 Courier New;"), std::string::npos);
    // RTF counts font sizes in half points, so 20 means 10 points.
    EXPECT_NE(rtf.find("\\fs20"), std::string::npos);
    // Holds just the colours the log used: black, red, navy. The entry before the first semicolon
    // is the automatic colour with index 0, so red is \cf2 and navy \cf3 below.
    EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"),
              std::string::npos);
    // Braces and backslashes have a meaning in RTF, so each gets a backslash in front.
    EXPECT_NE(rtf.find("\\cf2 p2kapi.Init: failed \\{\\\\\\}\\par"), std::string::npos);
    // Each Cyrillic letter is written as its Windows-1251 byte in hexadecimal, which fits the code
    // page named in the header.
    EXPECT_NE(rtf.find("\\cf3 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par"), std::string::npos);
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
    fs::remove(target + ".rtf");

    // Cancelled: nothing written.
    form->Savelog1Click(click);
    EXPECT_FALSE(fs::exists(target + ".rtf"));
}

// A FIFO or a link to one is neither opened (the write would hang) nor
// replaced by the new file.
TEST_F(MainForm, SaveLogWhereNoFileCanBeReportsTheFailure)
{
    Open();
    const std::string folder = GetProgramFolder();
    // Clears what an interrupted run may have left, because mkfifo fails when the name exists.
    fs::remove_all(folder + "pipes");
    fs::create_directories(folder + "pipes");
    ASSERT_EQ(mkfifo((folder + "pipes/log.rtf").c_str(), 0600), 0);
    fs::create_symlink(folder + "pipes/log.rtf", folder + "pipes/link.rtf");
    const struct {
        std::string target;
        const char* reason;
    } cases[] = {
        {folder + "missing/dir/log.rtf", "No such file or directory"},
        {folder + "pipes/log.rtf", "it is not a regular file"},
        {folder + "pipes/link.rtf", "it is not a regular file"},
    };
    // Each round saves to one impossible target and expects the chooser, the error box with its
    // reason and a red last line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        dialogs.requests.clear();
        dialogs.fileAnswers.push_back({wxString(c.target)});
        wxCommandEvent click;
        form->Savelog1Click(click);
        ASSERT_EQ(dialogs.requests.size(), 2u);
        EXPECT_EQ(dialogs.requests[1].caption, "Error");
        EXPECT_EQ(dialogs.requests[1].text, "Cannot create file \"" + c.target + "\": " + c.reason + ".");
        EXPECT_EQ(form->sb->GetStatusText(), "The log is not saved: " + c.target) << "it ends in red";
        EXPECT_EQ(form->LogLines().Entries().back().colour, LogRed);
    }
    // The FIFO and the link must both survive, as neither was replaced by a new file.
    EXPECT_TRUE(fs::is_fifo(folder + "pipes/log.rtf"));
    EXPECT_TRUE(fs::is_symlink(folder + "pipes/link.rtf"));
    fs::remove_all(folder + "pipes");
}

TEST_F(MainForm, FirstStartCreatesEmptySettingsAndCloseFillsThem)
{
    Open();
    EXPECT_TRUE(fs::exists(iniPath));
    // The start creates the file but writes nothing into it; the contents come with the close.
    EXPECT_EQ(ReadFile(iniPath), "");
    AddScript("./scripts/b.c", false);
    AddScript("./scripts/a.c", true);
    ASSERT_TRUE(CloseForm());
    // The scripts are written in order of their path, though b.c was added before a.c.
    EXPECT_EQ(ReadFile(iniPath),
              "\n[Scripts]\n./scripts/a.c = Yes\n./scripts/b.c = No\n"
              "\n[Settings]\nAutodetect skins path = Yes\nSkins path = /x/mobile/skins/\n"
              "SkinName = MacMetal (internal)\n");
}

TEST_F(MainForm, ManualSkinsPathSurvivesARestart)
{
    Open();
    // SetSelection sends no event, so the handler is called by hand after it.
    form->sRadioGroup1->SetSelection(1);
    wxCommandEvent click(wxEVT_RADIOBOX);
    form->sRadioGroup1Click(click);
    EXPECT_EQ(AutodetectSkinsPath, 0);
    EXPECT_TRUE(form->sEdit1->IsEnabled());
    // SetValue does send a text event, and that is how ManualSkinsPath gets the new path without a
    // further call.
    form->sEdit1->SetValue("/c/my/skins/");
    EXPECT_STREQ(ManualSkinsPath, "/c/my/skins/");
    ASSERT_TRUE(CloseForm());
    std::string saved = ReadFile(iniPath);
    EXPECT_NE(saved.find("Autodetect skins path = No\n"), std::string::npos);
    EXPECT_NE(saved.find("Skins path = /c/my/skins/\n"), std::string::npos);

    // Both globals are set to other values, so what the second window shows can come only from the
    // file.
    AutodetectSkinsPath = 1;
    std::strcpy(ManualSkinsPath, "");
    Open();
    EXPECT_EQ(form->sRadioGroup1->GetSelection(), 1);
    EXPECT_TRUE(form->sEdit1->IsEnabled());
    EXPECT_EQ(form->sEdit1->GetValue(), "/c/my/skins/");
    EXPECT_STREQ(ManualSkinsPath, "/c/my/skins/");
    EXPECT_EQ(AutodetectSkinsPath, 0);
}

// The texts are read as written (a look or folder name may hold a run of
// blanks); a close that changes nothing keeps every byte, and a changed
// setting rewrites its own line alone, keeping its line end.
TEST_F(MainForm, SettingsAreReadAsWrittenAndOnlyChangedLinesAreRewritten)
{
    // Mixes what the reader has to cope with: runs of blanks, a comment behind a value, a key in
    // lower case, backslashes in a script path, CRLF line ends and a NUL in a section the program
    // does not use.
    const std::string before = Bytes(
        "; my settings\r\n[Settings]\r\nSkinName =  Deep   Blue  ; chosen look\r\nUse skins = off\r\n"
        "Skins path = /a/my  x/\r\nautodetect skins path = no\r\n[Scripts]\r\n.\\scripts\\mark.c = Yes\r\n"
        "[Other]\r\nkeep = m\0e\r\n");
    std::ofstream(iniPath, std::ios::binary) << before;
    Open();
    // The blanks around the value and the comment go, the three blanks inside stay.
    EXPECT_EQ(form->Look().skinName, "Deep   Blue");
    EXPECT_FALSE(form->Look().active);
    EXPECT_EQ(UseLook, 0);
    EXPECT_STREQ(ManualSkinsPath, "/a/my  x/");
    EXPECT_EQ(AutodetectSkinsPath, 0);
    // As the script search names it.
    AddScript("./scripts/mark.c", true);
    EXPECT_EQ(ReadFile(iniPath), before) << "reading changes nothing";
    ASSERT_TRUE(CloseForm());
    // The script "./scripts/mark.c" must match the line written as ".\scripts\mark.c"; otherwise
    // the close would add a second line for it.
    EXPECT_EQ(ReadFile(iniPath), before) << "nothing changed, nothing rewritten";

    Open();
    AddScript("./scripts/mark.c", false);
    form->sRadioGroup1->SetSelection(0);
    wxCommandEvent click(wxEVT_RADIOBOX);
    form->sRadioGroup1Click(click);
    ASSERT_TRUE(CloseForm());
    // Two lines differ from before, the path setting and the script. Both keep the file's own
    // spelling of the key and its CRLF.
    EXPECT_EQ(ReadFile(iniPath),
              Bytes("; my settings\r\n[Settings]\r\nSkinName =  Deep   Blue  ; chosen look\r\nUse skins = off\r\n"
                    "Skins path = /a/my  x/\r\nautodetect skins path = Yes\r\n[Scripts]\r\n"
                    ".\\scripts\\mark.c = No\r\n[Other]\r\nkeep = m\0e\r\n"));
}

// A hook for the steps of replacing a file: it returns the error number a step should fail with,
// or 0 to let it run. Here writing fails as on a full disk.
int FailWrites(ReplaceStep step)
{
    return step == ReplaceStep::Write ? ENOSPC : 0;
}

TEST_F(MainForm, SettingsThatCannotBeWrittenKeepTheOldFileAndSaySo)
{
    const std::string before = "[Settings]\r\nSkins path = /a/x/\r\n";
    std::ofstream(iniPath, std::ios::binary) << before;
    Open();
    AddScript("./scripts/a.c", true);
    SetReplaceStepHook(FailWrites);
    // Called directly instead of closing the window, so the form and its log are still there to be
    // read.
    form->FormClose();
    // The hook would act on later file replacements in the process too, so it is removed before
    // the checks.
    SetReplaceStepHook(nullptr);
    EXPECT_EQ(ReadFile(iniPath), before);
    ASSERT_FALSE(form->LogLines().Entries().empty());
    const LogDocument::Entry& last = form->LogLines().Entries().back();
    EXPECT_EQ(last.text, "Cannot write drovak.ini (No space left on device); the settings are not saved");
    EXPECT_EQ(last.colour, LogRed);
    ASSERT_EQ(dialogs.requests.size(), 2u) << "the window goes: a box says it too";
    EXPECT_EQ(dialogs.requests[1].text, "Cannot write drovak.ini (No space left on device).\nThe settings are not saved.");
    EXPECT_EQ(dialogs.requests[1].caption, "Error");
}

int readsBeforeFailure = 0;

// Counts down to the one read that fails. Starting from 2, the first call leaves 1 and passes, the
// second leaves 0 and returns EIO, and later calls go below zero and pass.
int FailTheChosenRead()
{
    return --readsBeforeFailure == 0 ? EIO : 0;
}

// However drovak.ini refuses the settings at close, the log says so in red
// and a box says it too; the file keeps its bytes.
TEST_F(MainForm, EveryWayTheSettingsCannotBeSavedIsSaid)
{
    const std::string before = "[Settings]\r\nSkins path = /a/x/\r\nSkinName = Mine\r\n";
    const fs::path programFolder = fs::path(iniPath).parent_path();
    // Kept so that the folder can be restored; the next case has to write its file there.
    const fs::perms folderPermissions = fs::status(programFolder).permissions();
    // breakIt runs before the window opens, breakClose just before the close, so a fault can hit
    // the start as well or the saving alone.
    struct Case {
        const char* name;
        std::function<void()> breakIt;  // before the window opens
        std::function<void()> breakClose;
        const char* why;
    };
    const Case cases[] = {
        {"read-only file", [&] { fs::permissions(iniPath, fs::perms::owner_read); }, [] {}, "Permission denied"},
        {"read-only folder, no file",
         [&] {
             fs::remove(iniPath);
             fs::permissions(programFolder, fs::perms::owner_read | fs::perms::owner_exec);
         },
         [] {}, "Permission denied"},
        {"read error",
         [] {},
         [] {
             // The first line is read, the second is not.
             readsBeforeFailure = 2;
             SetVfDosReadHook(FailTheChosenRead);
         },
         "it could not be read whole: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(iniPath, std::ios::binary) << before;
        bool existed;
        {
            // Permission bits do not stop a process that runs as root, so the cases run under this
            // guard, which ends with the block.
            WithoutFileOverrides asAUser;
            c.breakIt();
            // Noted before Open, because the later check asks whether the close left things as the
            // case set them up.
            existed = fs::exists(iniPath);
            Open();
            AddScript("./scripts/a.c", true);
            // Forgets the boxes from the opening, so the one counted below belongs to the close.
            dialogs.requests.clear();
            c.breakClose();
            form->FormClose();
            SetVfDosReadHook(nullptr);
            // Restored whatever the case changed; with the folder still read-only, the file could
            // not be created again.
            fs::permissions(programFolder, folderPermissions);
        }
        if (existed)
            EXPECT_EQ(ReadFile(iniPath), before);
        else
            EXPECT_FALSE(fs::exists(iniPath));
        const LogDocument::Entry& last = form->LogLines().Entries().back();
        EXPECT_EQ(last.text, std::string("Cannot write drovak.ini (") + c.why + "); the settings are not saved");
        EXPECT_EQ(last.colour, LogRed);
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].text,
                  std::string("Cannot write drovak.ini (") + c.why + ").\nThe settings are not saved.");
        form->Destroy();
        wxTheApp->ProcessIdle();
        form = nullptr;
        // Writable again, so that the next round can put its contents in.
        if (existed)
            fs::permissions(iniPath, fs::perms::owner_read | fs::perms::owner_write);
    }
}

// A file that cannot be written but already holds every setting loses
// nothing: no word about it.
TEST_F(MainForm, ASettingsFileThatCannotBeWrittenButHoldsTheSettingsIsNoFailure)
{
    // Holds all the close would store. "on" has to count as the same setting as "Yes", or the
    // close would want to rewrite that line.
    const std::string before = "[Settings]\nSkinName = Mine\nSkins path = /a/x/\nAutodetect skins path = on\n"
                               "[Scripts]\n./scripts/a.c = Yes\n";
    std::ofstream(iniPath, std::ios::binary) << before;
    WithoutFileOverrides asAUser;
    fs::permissions(iniPath, fs::perms::owner_read);
    Open();
    AddScript("./scripts/a.c", true);
    size_t lines = form->LogLines().Entries().size();
    dialogs.requests.clear();
    form->FormClose();
    fs::permissions(iniPath, fs::perms::owner_read | fs::perms::owner_write);
    // Same number of lines as before the close, so neither a failure nor anything else was logged.
    EXPECT_EQ(form->LogLines().Entries().size(), lines);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(ReadFile(iniPath), before);
}

// A path typed or pasted with a line end would be read back as two lines,
// the second taken for whatever it looks like.
TEST_F(MainForm, ASkinsPathWithALineEndIsNotSaved)
{
    std::ofstream(iniPath, std::ios::binary) << "[Settings]\nSkins path = /a/x/\n";
    Open();
    form->sRadioGroup1->SetSelection(1);
    wxCommandEvent click(wxEVT_RADIOBOX);
    form->sRadioGroup1Click(click);
    // A lone carriage return counts as a line end too; read back, "[Other]" would look like a
    // section of its own.
    form->sEdit1->SetValue("/c/y/\r[Other]");
    form->FormClose();
    const LogDocument::Entry& last = form->LogLines().Entries().back();
    EXPECT_EQ(last.text, "Setting not saved, drovak.ini cannot hold it as it is: [Settings] Skins path");
    EXPECT_EQ(last.colour, LogRed);
    // The refusal concerns this one setting. The other two are still written, and the old path
    // stays in place.
    EXPECT_EQ(ReadFile(iniPath), "[Settings]\nAutodetect skins path = No\nSkinName = MacMetal (internal)\n"
                                 "Skins path = /a/x/\n");
}

// Without changed skins the window closes unasked. With them Cancel keeps it open, while both No
// and Yes close it.
TEST_F(MainForm, CloseQuery)
{
    struct Case {
        int skinsChanged;
        int answer;  // 0: no question expected
        bool closes;
    };
    const Case cases[] = {{0, 0, true}, {1, wxCANCEL, false}, {1, wxNO, true}, {1, wxYES, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skinsChanged << " " << c.answer);
        fs::remove(iniPath);
        dialogs.requests.clear();
        Open();
        // Open creates the file, so it is removed again; if it exists after the close, the close
        // has written it.
        fs::remove(iniPath);
        dialogs.requests.clear();
        SkinsChanged = c.skinsChanged;
        if (c.answer)
            dialogs.messageAnswers.push_back(c.answer);
        EXPECT_EQ(CloseForm(), c.closes);
        if (c.answer) {
            ASSERT_GE(dialogs.requests.size(), 1u);
            EXPECT_EQ(dialogs.requests[0].text, "Some skins were changed.\nReboot phone?");
            EXPECT_EQ(dialogs.requests[0].caption, "Quit");
            EXPECT_EQ(dialogs.requests[0].style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
        } else {
            EXPECT_TRUE(dialogs.requests.empty());
        }
        EXPECT_EQ(fs::exists(iniPath), c.closes) << "settings are saved only when the window closes";
        // A window that refused to close is destroyed here, because the next round's Open
        // overwrites the pointer.
        if (!c.closes) {
            form->Destroy();
            wxTheApp->ProcessIdle();
            form = nullptr;
        }
    }
}

// The restart fails, as no library is loaded, yet the attempt still clears the flag, so the close
// that follows asks nothing.
TEST_F(MainForm, FailedRestartClearsTheQuestion)
{
    Open();
    SkinsChanged = 1;
    wxCommandEvent click(wxEVT_MENU);
    form->sm8Click(click);
    EXPECT_EQ(SkinsChanged, 0);
    EXPECT_EQ(form->LogLines().Entries().back().text, "Ready");
    dialogs.requests.clear();
    EXPECT_TRUE(CloseForm());
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(MainForm, WhileACommandHoldsThePhoneNeitherRestartNorCloseCutsIn)
{
    Open();
    SkinsChanged = 1;
    {
        // Holds the phone as a running command does, until the end of the block.
        PhoneCommandGuard running(*form->Api());
        ASSERT_TRUE(running.Acquired());
        size_t lines = form->LogLines().Entries().size();
        wxCommandEvent click(wxEVT_MENU);
        form->sm8Click(click);
        EXPECT_EQ(form->LogLines().Entries().size(), lines) << "no restart was tried";
        EXPECT_EQ(SkinsChanged, 1);

        dialogs.requests.clear();
        EXPECT_FALSE(CloseForm());
        EXPECT_TRUE(dialogs.requests.empty()) << "no question while the command runs";
        // The file is still the empty one from Open.
        EXPECT_EQ(ReadFile(iniPath), "") << "nothing saved";
    }
    // Without this the close would stop to ask about the restart, and the test is about the
    // command that has ended.
    SkinsChanged = 0;
    EXPECT_TRUE(CloseForm()) << "once the command is done the window closes";
}

// A process stays in its current folder when that folder is renamed, so a write by bare file name
// would land in the moved folder. The test expects the settings to be refused instead.
TEST_F(MainForm, SettingsAreNotWrittenOutsideTheProgramFolder)
{
    Open();
    // The folder the program made current goes away under another name.
    std::string folder = GetProgramFolder();
    // The folder's path ends with a slash, and parent_path takes just that off: "/x/y/" becomes
    // "/x/y", and the new name "/x/y.away" lies beside it.
    fs::path away = fs::path(folder).parent_path().string() + ".away";
    fs::rename(fs::path(folder).parent_path(), away);
    bool closed = CloseForm();
    std::string written = ReadFile((away / "drovak.ini").string());
    // Moved back before the checks, so a failed expectation does not leave later tests without
    // their folder.
    fs::rename(away, fs::path(folder).parent_path());
    EXPECT_TRUE(closed);
    EXPECT_EQ(written, "");
    ASSERT_FALSE(dialogs.requests.empty());
    EXPECT_EQ(dialogs.requests.back().text, "Cannot write drovak.ini (its folder cannot be entered: No such file or "
                                            "directory).\nThe settings are not saved.");
}

// A shortcut must do what its menu item would do, and nothing while the item is disabled.
TEST_F(MainForm, PopupShortcutsFollowTheEnabledItems)
{
    Open();
    fs::remove(GetProgramFolder() + "drovak_log.rtf");
    dialogs.fileAnswers.push_back({wxString(GetProgramFolder() + "drovak_log.rtf")});
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_F2;
    key.SetEventObject(form->log);
    form->log->GetEventHandler()->ProcessEvent(key);
    EXPECT_TRUE(fs::exists(GetProgramFolder() + "drovak_log.rtf")) << "F2 in the log saves it";

    // F10 on the skin list restarts only while connected.
    PhoneConnected = 0;
    // The items take their state from PhoneConnected in this call; setting the variable alone does
    // not change them yet.
    form->UpdateEnabledState();
    SkinsChanged = 1;
    wxKeyEvent f10(wxEVT_KEY_DOWN);
    f10.m_keyCode = WXK_F10;
    f10.SetEventObject(form->lv2);
    form->lv2->GetEventHandler()->ProcessEvent(f10);
    // The flag is the witness: an attempted restart clears it, so the 1 shows that the key did
    // nothing.
    EXPECT_EQ(SkinsChanged, 1);
    PhoneConnected = 1;
    form->UpdateEnabledState();
    form->lv2->GetEventHandler()->ProcessEvent(f10);
    EXPECT_EQ(SkinsChanged, 0) << "the restart ran and failed without a phone library";
    PhoneConnected = 0;
    SkinsChanged = 0;
}

}  // namespace
