#include "main_form.h"

#include "cp1251.h"
#include "dialogs_seam.h"
#include "fixed_text.h"
#include "folder_utils.h"
#include "gflw_bitmap.h"
#include "ini_file.h"
#include "log_status_bar.h"
#include "manager_globals.h"
#include "picture_commands.h"
#include "script_host.h"
#include "skin_commands.h"

#include "drovak_icon.xpm"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/imaglist.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <initializer_list>

TForm1* Form1 = nullptr;

const FileDialogSpec TForm1::SLog = {"RTF files|*.rtf", "rtf", "drovak_log"};

namespace {

// Fifty times a second: as often as a person sees the log or the status bar change.
constexpr std::chrono::milliseconds kLogMessagesInterval(20);

enum {
    ID_sm1 = wxID_HIGHEST + 100,
    ID_sm2,
    ID_sm3,
    ID_sm4,
    ID_sm5,
    ID_sm6,
    ID_sm7,
    ID_sm8,
    ID_pm1,
    ID_pm2,
    ID_pm3,
    ID_pm4,
    ID_pm5,
    ID_Savelog1,
};

const char kSettings[] = "Settings";
const char kScripts[] = "Scripts";
const char kIniName[] = "drovak.ini";

// The library's monitor thread may still call back while the form goes away.
std::atomic<bool> acceptingCallbacks{false};

wxColour ColourOf(int rgb)
{
    return wxColour((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

wxButton* MakeButton(wxWindow* page, const char* name, const char* label, int x, int y)
{
    return new wxButton(page, wxID_ANY, label, wxPoint(x, y), wxSize(85, 25), 0, wxDefaultValidator, name);
}

wxStaticText* MakeLabel(wxWindow* page, const char* name, const char* text, int x, int y)
{
    return new wxStaticText(page, wxID_ANY, text, wxPoint(x, y), wxDefaultSize, 0, name);
}

// The settings file, named relative to the program folder; null (every
// lookup gives its default, nothing is written), with the reason when asked,
// when that folder cannot be made current, as the name would then land in
// some other folder, or when the file cannot be opened.
INIFILE* OpenSettings(bool create, std::string* whyNot = nullptr)
{
    INIFILE* ini = nullptr;
    if (ChangeToProgramFolder())
        INIFILE::Open(&ini, kIniName, create, whyNot);
    else if (whyNot)
        *whyNot = std::string("its folder cannot be entered: ") + std::strerror(errno);
    return ini;
}

// "Free space: ..." under a file list; it overlaps the buttons, which stay on top.
wxStaticText* MakeFreeSpaceLabel(wxWindow* page, const char* name)
{
    wxStaticText* label = new wxStaticText(page, wxID_ANY, "Free space: 0 KB", wxPoint(55, 157), wxSize(457, 39),
                                           wxALIGN_RIGHT | wxST_NO_AUTORESIZE, name);
    label->Lower();
    return label;
}

// The 8 x 8 mark of the skin the phone has selected.
wxBitmap SelectedSkinMarker()
{
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(*wxGREEN_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawEllipse(0, 0, 8, 8);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

void PhoneConnectCallback(int connected)
{
    if (!acceptingCallbacks || !wxTheApp)
        return;
    wxTheApp->CallAfter([connected] {
        if (Form1 && acceptingCallbacks)
            Form1->Api()->DeferUntilIdle([connected] {
                // A command's own refresh may have shown the phone gone
                // already; the view stays, and so does the status bar with
                // the command's last line. A connect the view already shows
                // came from the watcher this window's start replaced, and
                // reading the phone again would hide what the first reading
                // could not read.
                if (!Form1 || (connected != 0) == (PhoneConnected != 0))
                    return;
                PhoneCommandGuard refreshing(*Form1->Api());
                Form1->RefreshPhoneView(connected);
            });
    });
}

TForm1::TForm1(const char* phoneLibrary)
    : wxFrame(nullptr, wxID_ANY, "Drovak v0.41.05A", wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX, "Form1"),
      Timer1(this)
{
    Form1 = this;
    SetIcon(wxIcon(drovak_icon_xpm));
    SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "MS Sans Serif"));
    sb = new LogStatusBar(this);
    SetStatusBar(sb);
    // The form's client area of 520 x 244 holds the pages and the status bar
    // below them; the window library counts only the pages' part as client.
    const wxSize pagesArea(520, 244 - sb->GetSize().y);
    SetClientSize(pagesArea);
    PageControl1 = new wxNotebook(this, wxID_ANY, wxPoint(0, 0), pagesArea, 0, "PageControl1");
    BuildSkinsPage();
    BuildPicturesPage();
    BuildMenuFilesPage();
    BuildSettingsPage();
    BuildLogPage();
    BuildAboutPage();
    BuildMenus();
    SetMinClientSize(pagesArea);
    SetMaxClientSize(pagesArea);
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);

    Bind(wxEVT_SHOW, &TForm1::FormShow, this);
    Bind(wxEVT_CLOSE_WINDOW, &TForm1::FormCloseQuery, this);
    PageControl1->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &TForm1::PageControl1Change, this);
    Bind(wxEVT_TIMER, &TForm1::Timer1Timer, this, Timer1.GetId());
    sRadioGroup1->Bind(wxEVT_RADIOBOX, &TForm1::sRadioGroup1Click, this);
    sEdit1->Bind(wxEVT_TEXT, &TForm1::sEdit1Change, this);
    Bind(wxEVT_MENU, &TForm1::sm8Click, this, ID_sm8);
    Bind(wxEVT_MENU, &TForm1::Savelog1Click, this, ID_Savelog1);
    lv2->Bind(wxEVT_LIST_COL_CLICK, &TForm1::lv2ColumnClick, this);
    BitBtn1->Bind(wxEVT_BUTTON, &TForm1::BitBtn1Click, this);
    Bind(wxEVT_MENU, &TForm1::BitBtn1Click, this, ID_sm1);
    Bind(wxEVT_MENU, &TForm1::sm5Click, this, ID_sm5);
    Bind(wxEVT_MENU, &TForm1::sm6Click, this, ID_sm6);
    Bind(wxEVT_MENU, &TForm1::sm7Click, this, ID_sm7);
    BindFileCommands();

    // No phone until the library reports one.
    EnablePhoneCommands(false);
    UpdateEnabledState();
    SetLogSink(this);
    {
        HandlerScope creating(*this);
        FormCreate(phoneLibrary);
    }
    Timer1.Start(50);
}

TForm1::~TForm1()
{
    Timer1.Stop();
    acceptingCallbacks = false;
    if (CurrentLogSink() == this)
        SetLogSink(nullptr);
    if (Form1 == this)
        Form1 = nullptr;
    delete PopupMenu1;
    delete PopupMenu2;
    delete PopupMenu3;
}

wxListCtrl* TForm1::MakeFileList(wxWindow* page, const char* name)
{
    wxListCtrl* list = new wxListCtrl(page, wxID_ANY, wxPoint(0, 0), wxSize(512, 157),
                                      wxLC_REPORT | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator, name);
    list->AppendColumn("Name", wxLIST_FORMAT_LEFT, 385);
    list->AppendColumn("Size, KB", wxLIST_FORMAT_LEFT, 105);
    // The columns keep their widths.
    list->Bind(wxEVT_LIST_COL_BEGIN_DRAG, [](wxListEvent& event) { event.Veto(); });
    return list;
}

wxPanel* TForm1::AddPage(const char* name, const char* caption)
{
    wxPanel* page = new wxPanel(PageControl1, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
    PageControl1->AddPage(page, caption);
    return page;
}

void TForm1::BuildSkinsPage()
{
    TabSkins = AddPage("TabSkins", "Skins");
    lv2 = MakeFileList(TabSkins, "lv2");
    wxImageList* markers = new wxImageList(8, 8, true, 1);
    markers->Add(SelectedSkinMarker());
    lv2->AssignImageList(markers, wxIMAGE_LIST_SMALL);
    BitBtn1 = MakeButton(TabSkins, "BitBtn1", "Install", 4, 164);
    BitBtn2 = MakeButton(TabSkins, "BitBtn2", "Save", 100, 164);
    BitBtn3 = MakeButton(TabSkins, "BitBtn3", "Delete", 196, 164);
    BitBtn8 = MakeButton(TabSkins, "BitBtn8", "More...", 292, 164);
    Label3 = MakeFreeSpaceLabel(TabSkins, "Label3");
}

void TForm1::BuildPicturesPage()
{
    TabPictures = AddPage("TabPictures", "Pictures");
    lv = MakeFileList(TabPictures, "lv");
    BitBtn5 = MakeButton(TabPictures, "BitBtn5", "Upload", 4, 164);
    BitBtn6 = MakeButton(TabPictures, "BitBtn6", "Download", 100, 164);
    BitBtn7 = MakeButton(TabPictures, "BitBtn7", "Delete", 196, 164);
    BitBtn9 = MakeButton(TabPictures, "BitBtn9", "Rename", 292, 164);
    Label4 = MakeFreeSpaceLabel(TabPictures, "Label4");
}

void TForm1::BuildMenuFilesPage()
{
    TabMenuFiles = AddPage("TabMenuFiles", "Menu files");
    BitBtn10 = MakeButton(TabMenuFiles, "BitBtn10", "Upload", 20, 24);
    BitBtn11 = MakeButton(TabMenuFiles, "BitBtn11", "Download", 20, 68);
    BitBtn12 = MakeButton(TabMenuFiles, "BitBtn12", "Delete", 20, 112);
    sLabel1 = MakeLabel(TabMenuFiles, "sLabel1", "WARNING: You must use mma_ucp file from your phone model!", 120, 32);
    sLabel2 = MakeLabel(TabMenuFiles, "sLabel2", "If you load invalid mma_ucp, delete it and after restart phone.",
                        120, 112);
    sLabel3 = MakeLabel(TabMenuFiles, "sLabel3", "This file will be restored from mma_dcp.", 119, 125);
}

void TForm1::BuildSettingsPage()
{
    TabSettings = AddPage("TabSettings", "Settings");
    const wxString items[] = {"autodetect", "manual"};
    sRadioGroup1 = new wxRadioBox(TabSettings, wxID_ANY, "Skins path  (need restart)", wxPoint(8, 8), wxSize(285, 105),
                                  2, items, 1, wxRA_SPECIFY_COLS, wxDefaultValidator, "sRadioGroup1");
    sEdit1 = new wxTextCtrl(TabSettings, wxID_ANY, "/a/mobile/skins/", wxPoint(36, 88), wxSize(253, 21), 0,
                            wxDefaultValidator, "sEdit1");
    sEdit1->Disable();
}

void TForm1::BuildLogPage()
{
    TabLog = AddPage("TabLog", "Log");
    log = new wxTextCtrl(TabLog, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(512, 199),
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxHSCROLL | wxVSCROLL | wxTE_DONTWRAP,
                         wxDefaultValidator, "log");
    log->SetFont(wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Courier New",
                        wxFONTENCODING_CP1251));
    TabLog->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        log->SetSize(TabLog->GetClientSize());
        event.Skip();
    });
}

void TForm1::BuildAboutPage()
{
    TabAbout = AddPage("TabAbout", "About");
    wxStaticText* banner = MakeLabel(TabAbout, "lblBanner", "Drovak v0.41.05A", 20, 16);
    banner->SetFont(banner->GetFont().Bold().Scaled(2.0f));
    // GTK would keep the size the label had in the page's font.
    banner->SetSize(banner->GetTextExtent(banner->GetLabel()));
    MakeLabel(TabAbout, "lblCredits",
              "Phone skin manager for Motorola P2K phones.\n"
              "Installs, saves, renames and deletes skins and pictures,\n"
              "exchanges the user menu file and patches skin files with scripts.",
              20, 70);
}

void TForm1::BuildMenus()
{
    PopupMenu1 = new wxMenu;
    sm1 = PopupMenu1->Append(ID_sm1, "Install...\tF3");
    sm2 = PopupMenu1->Append(ID_sm2, "Save...\tF5");
    sm3 = PopupMenu1->Append(ID_sm3, "Delete...\tDel");
    sm4 = PopupMenu1->Append(ID_sm4, "Rename...\tF2");
    PopupMenu1->AppendSeparator();
    sm7 = PopupMenu1->Append(ID_sm7, "Load only SKI file...\tF4");
    PopupMenu1->AppendSeparator();
    sm5 = PopupMenu1->Append(ID_sm5, "Patch SKI in phone...\tF6");
    sm6 = PopupMenu1->Append(ID_sm6, "Patch SKI on hard disk...\tF7");
    PopupMenu1->AppendSeparator();
    sm8 = PopupMenu1->Append(ID_sm8, "Restart phone\tF10");

    PopupMenu2 = new wxMenu;
    pm1 = PopupMenu2->Append(ID_pm1, "Upload...\tF3");
    pm2 = PopupMenu2->Append(ID_pm2, "Download...\tF5");
    pm3 = PopupMenu2->Append(ID_pm3, "Delete...\tDel");
    pm4 = PopupMenu2->Append(ID_pm4, "Rename...\tF2");
    PopupMenu2->AppendSeparator();
    pm5 = PopupMenu2->Append(ID_pm5, "View...\tEnter");

    PopupMenu3 = new wxMenu;
    Savelog1 = PopupMenu3->Append(ID_Savelog1, "Save log...\tF2");

    lv2->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { ShowPopup(PopupMenu1, e); });
    lv->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { ShowPopup(PopupMenu2, e); });
    log->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { ShowPopup(PopupMenu3, e); });
    lv2->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { PopupShortcut(PopupMenu1, e); });
    lv->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { PopupShortcut(PopupMenu2, e); });
    log->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { PopupShortcut(PopupMenu3, e); });
}

void TForm1::ShowPopup(wxMenu* menu, wxContextMenuEvent& event)
{
    UpdateEnabledState();
    wxPoint at = event.GetPosition();
    PopupMenu(menu, at == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(at));
}

// A control's context menu answers its shortcuts while the control has the
// focus, as long as the item is enabled.
void TForm1::PopupShortcut(wxMenu* menu, wxKeyEvent& event)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        wxAcceleratorEntry* accel = item->GetAccel();
        if (!accel)
            continue;
        bool match = accel->GetKeyCode() == event.GetKeyCode() && accel->GetFlags() == event.GetModifiers();
        delete accel;
        if (match && item->IsEnabled()) {
            wxCommandEvent command(wxEVT_MENU, item->GetId());
            command.SetEventObject(this);
            ProcessWindowEvent(command);
            return;
        }
    }
    event.Skip();
}

void TForm1::FocusIgnoringFailure(wxWindow* window)
{
    if (window && window->IsShownOnScreen() && window->IsEnabled())
        window->SetFocus();
}

void TForm1::FormCreate(const char* phoneLibrary)
{
    sSkinManager1.skinsDirectory = GetProgramFolder() + "Skins";

    INIFILE* ini = OpenSettings(true);
    char skinName[INIFILE::kNameMax + 2];
    // Names are kept as written: a run of blanks may be part of one.
    INIFILE::GetString(ini, kSettings, "SkinName", skinName, sizeof skinName, "MacMetal (internal)",
                       INIFILE::kRawAsWritten);
    UseLook = static_cast<unsigned char>(INIFILE::GetBool(ini, kSettings, "Use skins", 1));
    sSkinManager1.active = UseLook != 0;
    INIFILE::GetString(ini, kSettings, "Skins path", ManualSkinsPath, sizeof ManualSkinsPath, "/x/mobile/skins/",
                       INIFILE::kRawAsWritten);
    AutodetectSkinsPath = INIFILE::GetBool(ini, kSettings, "Autodetect skins path", 1);
    sRadioGroup1->SetSelection(AutodetectSkinsPath ? 0 : 1);
    sEdit1->Enable(!AutodetectSkinsPath);
    sEdit1->ChangeValue(Cp1251ToWx(ManualSkinsPath));
    INIFILE::Close(&ini);
    sSkinManager1.skinName = skinName;

    CopyFixedText(PhonePictureDir, sizeof PhonePictureDir, "/c/mobile/picture/");

    p2kApi = new CP2KApi(this);
    PhoneConnected = 0;
    bool loaded = p2kApi->Init(phoneLibrary);
    // The library stays loaded once a window is gone, and its watcher with
    // it: what that watcher reports while this window binds the entry points
    // is not this window's, and would read the phone with the library's
    // former settings before they are bound.
    acceptingCallbacks = true;
    if (loaded)
        p2kApi->InitMonitor(PhoneConnectCallback);
    else
        CurrentDialogs().Message("P2KAPI initialization failed.", "Error", wxOK | wxICON_ERROR, this);
    GflwInitLibrary();
}

void TForm1::FormShow(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown() || shown)
        return;
    shown = true;
    HandlerScope running(*this);
    PageControl1->SetSelection(0);
    FocusIgnoringFailure(lv2);
    SkinSaveFolder[0] = '\0';
    PictureSaveFolder[0] = '\0';
    CurrentSkinName[0] = '\0';
    LoadScripts(this);

    INIFILE* ini = OpenSettings(false);
    FolderAttributes = INIFILE::GetInt(ini, kSettings, "FolderAttributes", FolderAttributes, 10);
    FileAttributes = INIFILE::GetInt(ini, kSettings, "FileAttributes", FileAttributes, 10);
    PictureFileAttributes = INIFILE::GetInt(ini, kSettings, "PictureFileAttributes", PictureFileAttributes, 10);
    INIFILE::Close(&ini);
    // The phone's first refresh may have ended before this line: what it
    // could not read stays the last word, as after a reconnect.
    phoneViewUnread.LogEnd();
}

void TForm1::Timer1Timer(wxTimerEvent&)
{
    UpdateEnabledState();
}

void TForm1::UpdateEnabledState()
{
    bool connected = PhoneConnected != 0;
    bool skinSelected = lv2->GetSelectedItemCount() > 0;
    bool pictureSelected = lv->GetSelectedItemCount() > 0;
    bool scripts = ScriptList.Count() > 0;

    typedef std::initializer_list<wxButton*> Buttons;
    typedef std::initializer_list<wxMenuItem*> Items;

    for (wxButton* button : Buttons{BitBtn1, BitBtn5, BitBtn10, BitBtn11, BitBtn12})
        button->Enable(connected);
    for (wxMenuItem* item : Items{sm1, sm7, sm8, pm1})
        EnableItem(item, connected);
    sm6->Enable(scripts);
    for (wxButton* button : Buttons{BitBtn2, BitBtn3})
        button->Enable(connected && skinSelected);
    for (wxMenuItem* item : Items{sm2, sm3, sm4})
        EnableItem(item, connected && skinSelected);
    sm5->Enable(connected && skinSelected && scripts);
    for (wxButton* button : Buttons{BitBtn6, BitBtn7, BitBtn9})
        button->Enable(connected && pictureSelected);
    for (wxMenuItem* item : Items{pm2, pm3, pm4, pm5})
        item->Enable(connected && pictureSelected);
}

void TForm1::PageControl1Change(wxBookCtrlEvent& event)
{
    wxWindow* page = PageControl1->GetPage(event.GetSelection());
    if (page == TabSkins)
        FocusIgnoringFailure(lv2);
    else if (page == TabPictures)
        FocusIgnoringFailure(lv);
    else if (page == TabLog)
        FocusIgnoringFailure(log);
    event.Skip();
}

void TForm1::sRadioGroup1Click(wxCommandEvent&)
{
    AutodetectSkinsPath = sRadioGroup1->GetSelection() == 0;
    sEdit1->Enable(sRadioGroup1->GetSelection() == 1);
}

void TForm1::sEdit1Change(wxCommandEvent&)
{
    CopyFixedText(ManualSkinsPath, sizeof ManualSkinsPath, WxToCp1251(sEdit1->GetValue()));
}

void TForm1::Savelog1Click(wxCommandEvent&)
{
    wxString chosen = CurrentDialogs().ChooseFile("Save log...", wxEmptyString, SLog.fileName, SLog.filter,
                                                  wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (chosen.empty())
        return;
    wxFileName name(chosen);
    if (!name.HasExt())
        name.SetExt(SLog.defaultExt);
    std::string path(name.GetFullPath().fn_str());
    std::string failure = logDocument.SaveRtf(path);
    if (failure.empty())
        return;
    CurrentDialogs().Message(wxString::Format("Cannot create file \"%s\": %s.", name.GetFullPath(), failure), "Error",
                             wxOK | wxICON_ERROR, this);
    LogLineShown(LogRed, "The log is not saved: " + name.GetFullPath());
}

void TForm1::FormCloseQuery(wxCloseEvent& event)
{
    // Closed already: the form only waits for its destruction.
    if (closed || IsBeingDeleted())
        return;
    // The log lets the window process messages while a handler runs; the
    // form must outlive every handler still on the stack.
    if (HandlerRunning()) {
        if (event.CanVeto()) {
            event.Veto();
            closeWaiting = std::max(closeWaiting, 1);
        } else {
            FormClose();
            closed = true;
            Hide();
            closeWaiting = 2;
        }
        return;
    }
    // A command that holds the phone goes on logging into this window.
    if (p2kApi->Busy() && event.CanVeto()) {
        event.Veto();
        return;
    }
    HandlerScope asking(*this);
    if (SkinsChanged && event.CanVeto()) {
        int answer = CurrentDialogs().Message("Some skins were changed.\nReboot phone?", "Quit",
                                              wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
        if (answer == wxCANCEL) {
            event.Veto();
            return;
        }
        if (answer == wxYES)
            p2kApi->Restart();
    }
    FormClose();
    closed = true;
    closeWaiting = 0;
    Destroy();
}

TForm1::HandlerScope::HandlerScope(TForm1& form) : form(form)
{
    ++form.runningHandlers;
}

TForm1::HandlerScope::~HandlerScope()
{
    form.LeaveHandler();
}

void TForm1::LeaveHandler()
{
    if (--runningHandlers > 0 || closeWaiting == 0)
        return;
    bool forced = closeWaiting == 2;
    closeWaiting = 0;
    CallAfter([this, forced] {
        if (forced)
            Destroy();
        else
            Close();
    });
}

void TForm1::FormClose()
{
    Timer1.Stop();
    std::string failure;
    INIFILE* ini = OpenSettings(true, &failure);
    // A value the file would read back as something else (too long, or with
    // a line end, ";" or quote in it) is refused rather than written.
    auto saved = [ini](int written, const char* section, const char* key) {
        if (!written && ini && !ini->IsReadOnly())
            LogLine(LogRed, "Setting not saved, drovak.ini cannot hold it as it is: [%s] %s", section, key);
    };
    for (int i = 0; i < ScriptList.Count(); ++i) {
        SCRIPT* script = ScriptList.Item(i);
        saved(INIFILE::SetBool(ini, kScripts, script->path, script->enabled, ""), kScripts, script->path);
    }
    saved(INIFILE::SetString(ini, kSettings, "SkinName", "%s", 0, "", sSkinManager1.skinName.c_str()), kSettings,
          "SkinName");
    saved(INIFILE::SetString(ini, kSettings, "Skins path", "%s", 0, "", ManualSkinsPath), kSettings, "Skins path");
    saved(INIFILE::SetBool(ini, kSettings, "Autodetect skins path", AutodetectSkinsPath, ""), kSettings,
          "Autodetect skins path");
    INIFILE::Close(&ini, &failure);
    if (!failure.empty()) {
        // The window is going away: its log would not show the line for long.
        LogLine(LogRed, "Cannot write %s (%s); the settings are not saved", kIniName, failure.c_str());
        CurrentDialogs().Message(wxString::Format("Cannot write %s (%s).\nThe settings are not saved.", kIniName,
                                                  failure),
                                 "Error", wxOK | wxICON_ERROR, this);
    }
}

void TForm1::LogText(int colour, const std::string& text)
{
    logDocument.Add(colour, text);
    ShowLogLine(colour, Cp1251ToWx(text), true);
}

void TForm1::LogTextKeepingStatus(int colour, const std::string& text)
{
    logDocument.Add(colour, text);
    ShowLogLine(colour, Cp1251ToWx(text), false);
}

void TForm1::LogShownText(int colour, const wxString& text)
{
    logDocument.AddShown(colour, text);
    ShowLogLine(colour, text, true);
}

void TForm1::ShowLogLine(int colour, const wxString& shown, bool toStatusBar)
{
    log->SetDefaultStyle(wxTextAttr(ColourOf(colour)));
    // Each line brings its line end: GTK scrolls to the end of the text
    // after every append, and at a line's start that does not take the view
    // sideways to where a long line ended.
    log->AppendText(shown + "\n");
    if (toStatusBar) {
        sb->SetForegroundColour(ColourOf(colour));
        sb->SetStatusText(shown);
    }
    // The window takes its messages after a line as often as anyone could
    // see it change; after every one of the thousands of lines that a
    // start-up with many scripts logs, it spent most of the start-up painting.
    if (wxTheApp && std::chrono::steady_clock::now() - logMessagesProcessed >= kLogMessagesInterval) {
        wxTheApp->Yield(true);
        logMessagesProcessed = std::chrono::steady_clock::now();
    }
}
