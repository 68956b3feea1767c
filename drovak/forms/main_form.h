#pragma once
#include "command_context.h"
#include "command_failures.h"
#include "log_document.h"
#include "p2k_api.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <string>

// The look component of the old skinnable controls: here it only keeps the
// chosen look's name and folder so they go back to drovak.ini unchanged.
struct LookComponent {
    std::string skinsDirectory;
    std::string skinName = "BlueGauze (internal)";
    bool active = true;
};

// A file dialog of the form: what the dialogs seam is asked with.
struct FileDialogSpec {
    const char* filter;
    const char* defaultExt;
    const char* fileName;
};

// The main form: pages of skins, pictures, menu files, settings, log and
// about; a 50 ms timer keeps the buttons and menu items enabled to match the
// phone state; the log page is where every LogLine ends.
class TForm1 : public wxFrame, public LogSink {
public:
    // phoneLibrary: the phone library's name as the program asks for it.
    explicit TForm1(const char* phoneLibrary = "p2kapi2.dll");
    ~TForm1() override;

    void LogText(int colour, const std::string& text) override;
    void LogTextKeepingStatus(int colour, const std::string& text) override;
    void LogShownText(int colour, const wxString& text) override;

    void FormShow(wxShowEvent& event);
    void FormCloseQuery(wxCloseEvent& event);
    void FormClose();
    void PageControl1Change(wxBookCtrlEvent& event);
    void Timer1Timer(wxTimerEvent& event);
    void sRadioGroup1Click(wxCommandEvent& event);
    void sEdit1Change(wxCommandEvent& event);
    void sm8Click(wxCommandEvent& event);
    // Install, "Patch SKI in phone...", "Patch SKI on hard disk...",
    // "Load only SKI file...".
    void BitBtn1Click(wxCommandEvent& event);
    void sm5Click(wxCommandEvent& event);
    void sm6Click(wxCommandEvent& event);
    void sm7Click(wxCommandEvent& event);
    void Savelog1Click(wxCommandEvent& event);

    // Rebuilds the skin and picture lists, the free space and the phone
    // state from the phone's file list; the connect callback's work on the
    // UI thread and the last step of the commands that change skin folders.
    void RefreshPhoneView(int connected);
    // Shows the skins disk's free space under both lists; returns it in
    // bytes, -1 when no phone is there or it does not tell (shown as
    // unknown).
    int UpdateFreeSpace();
    void ShowFreeSpace(const wxString& text);
    void lv2ColumnClick(wxListEvent& event);
    // The rows of lv2 from SkinDirs and of lv from PictureFiles.
    void ShowSkinRows();
    void ShowPictureRows();
    // The enabled state of buttons and menu items, as the timer sets it.
    void UpdateEnabledState();

    // Skins page: save, delete, rename (F2) and the "More..." menu.
    void BitBtn2Click(wxCommandEvent& event);
    void BitBtn3Click(wxCommandEvent& event);
    void sgKeyUp(wxKeyEvent& event);
    void BitBtnClick(wxCommandEvent& event);
    void BitBtn8Click(wxCommandEvent& event);
    // Pictures page: upload, download, delete, rename, restart (F10), sort, view.
    void BitBtn5Click(wxCommandEvent& event);
    void BitBtn6Click(wxCommandEvent& event);
    void BitBtn7Click(wxCommandEvent& event);
    void BitBtn9Click(wxCommandEvent& event);
    void lvKeyDown(wxKeyEvent& event);
    void lvColumnClick(wxListEvent& event);
    void lvDblClick(wxCommandEvent& event);
    void pm5Click(wxCommandEvent& event);
    // Menu files page: upload, download, delete.
    void BitBtn10Click(wxCommandEvent& event);
    void BitBtn11Click(wxCommandEvent& event);
    void BitBtn12Click(wxCommandEvent& event);

    // Held by every handler that logs (the log lets the window process
    // messages): a close asked for meanwhile waits until the last one ends,
    // so the form is never destroyed under a handler still on the stack.
    class HandlerScope {
    public:
        explicit HandlerScope(TForm1& form);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        TForm1& form;
    };
    bool HandlerRunning() const { return runningHandlers > 0; }

    CP2KApi* Api() { return p2kApi; }
    const LogDocument& LogLines() const { return logDocument; }
    const LookComponent& Look() const { return sSkinManager1; }

    wxNotebook* PageControl1;
    wxPanel* TabSkins;
    wxPanel* TabPictures;
    wxPanel* TabMenuFiles;
    wxPanel* TabSettings;
    wxPanel* TabLog;
    wxPanel* TabAbout;
    wxListCtrl* lv2;
    wxButton* BitBtn1;
    wxButton* BitBtn2;
    wxButton* BitBtn3;
    wxButton* BitBtn8;
    wxStaticText* Label3;
    wxListCtrl* lv;
    wxButton* BitBtn5;
    wxButton* BitBtn6;
    wxButton* BitBtn7;
    wxButton* BitBtn9;
    wxStaticText* Label4;
    wxButton* BitBtn10;
    wxButton* BitBtn11;
    wxButton* BitBtn12;
    wxStaticText* sLabel1;
    wxStaticText* sLabel2;
    wxStaticText* sLabel3;
    wxRadioBox* sRadioGroup1;
    wxTextCtrl* sEdit1;
    wxTextCtrl* log;
    wxStatusBar* sb;
    wxTimer Timer1;
    wxMenu* PopupMenu1;
    wxMenu* PopupMenu2;
    wxMenu* PopupMenu3;
    wxMenuItem* sm1;
    wxMenuItem* sm2;
    wxMenuItem* sm3;
    wxMenuItem* sm4;
    wxMenuItem* sm5;
    wxMenuItem* sm6;
    wxMenuItem* sm7;
    wxMenuItem* sm8;
    wxMenuItem* pm1;
    wxMenuItem* pm2;
    wxMenuItem* pm3;
    wxMenuItem* pm4;
    wxMenuItem* pm5;
    wxMenuItem* Savelog1;

    static const FileDialogSpec SLog;

private:
    void FormCreate(const char* phoneLibrary);
    wxPanel* AddPage(const char* name, const char* caption);
    void BuildSkinsPage();
    void BuildPicturesPage();
    void BuildMenuFilesPage();
    void BuildSettingsPage();
    void BuildLogPage();
    void BuildAboutPage();
    void BuildMenus();
    wxListCtrl* MakeFileList(wxWindow* page, const char* name);
    void ShowPopup(wxMenu* menu, wxContextMenuEvent& event);
    void PopupShortcut(wxMenu* menu, wxKeyEvent& event);
    void FocusIgnoringFailure(wxWindow* window);
    void EnablePhoneCommands(bool enable);
    // Skips an item that "More..." took out of its menu for a while.
    static void EnableItem(wxMenuItem* item, bool enable);
    void LeaveHandler();
    void ShowLogLine(int colour, const wxString& text, bool toStatusBar);
    // The "SKI patches" choice: false when the list was closed without OK;
    // with copyChecks the checks become the scripts' enabled flags.
    bool ChooseScripts(bool copyChecks);
    void CopyScriptChecks();
    void BindFileCommands();
    // Runs a command of the skin, picture or menu file pages as a handler,
    // after focusing the list when one is given.
    void RunFileCommand(wxWindow* focus, const std::function<void(CommandContext&)>& command);

    CP2KApi* p2kApi = nullptr;
    LookComponent sSkinManager1;
    LogDocument logDocument;
    // When a log line last let the window process its messages.
    std::chrono::steady_clock::time_point logMessagesProcessed;
    bool shown = false;
    // What the last refresh of the phone view could not read.
    CommandFailures phoneViewUnread{"Not read from the phone"};
    int runningHandlers = 0;
    // A close that came while a handler ran: 1 asked (vetoed, asked again
    // later), 2 forced (settings saved, destroyed later).
    int closeWaiting = 0;
    bool closed = false;
};

extern TForm1* Form1;

// The phone library's connect callback; may run on the library's thread and
// hands the state to the UI thread.
void PhoneConnectCallback(int connected);
