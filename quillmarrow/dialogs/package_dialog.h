#pragma once
#include <wx/dialog.h>

class SkinEditorFrame;
class wxButton;
class wxPanel;
class wxStaticBitmap;
class wxTextCtrl;

// Shown when the editor is started with a .qmr skin package, extracted by
// start-up into a temporary folder: the package's preview and description,
// and commands to install or uninstall it on the phone through
// P2KCommander, to extract it into the skins folder, or to extract it and
// open it in the editor. Ends with 1 when the skin was opened, else 0.
class PackageDialog : public wxDialog {
public:
    PackageDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize,
                  long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxDIALOG_NO_PARENT);

    // Fills the preview, the description, the .ski file name, the model name
    // and the title from the temporary folder; called once after the
    // members below are set.
    void ShowPackageInfo();

    SkinEditorFrame* mainWindow = nullptr;
    wxString skiFileName;
    wxString packagePath;
    // Folders end with a separator.
    wxString extractFolder;
    wxString temporaryFolder;
    wxString modelName;
    wxString p2kCommanderCommand;

    wxButton* btnInstall = nullptr;
    wxButton* btnUninstall = nullptr;
    wxButton* btnExtract = nullptr;
    wxButton* btnOpen = nullptr;
    wxPanel* panel = nullptr;
    wxTextCtrl* txtctrlInfo = nullptr;
    wxStaticBitmap* staticBitmap = nullptr;

    void OnClose(wxCloseEvent& event);
    void OnExtractAndOpen(wxCommandEvent& event);
    void OnExtract(wxCommandEvent& event);
    void OnUninstall(wxCommandEvent& event);
    void OnInstall(wxCommandEvent& event);

private:
    void CreateControls();
    void RunCommandFile(bool install);
    // Extracts the package into the extract folder; a failure is shown.
    bool ExtractPackage();
    wxString PackageName() const;
    void Finish(int code);

    wxDECLARE_EVENT_TABLE();
};
