/*
 * Presents an unpacked skin package and lets the user install, uninstall, extract or open it.
 * ShowPackageInfo reads the files in temporaryFolder and fills the preview, text, title,
 * skiFileName and modelName, so the folder and mainWindow must be set before it is called.
 * Installing and uninstalling run a command file from that folder, while the extract buttons
 * unpack packagePath into extractFolder. Finish carries the result to OnClose: 1 after a skin was
 * opened, 0 after the other actions.
 */
#include "package_dialog.h"

#include "centred_dialog.h"
#include "interface_font.h"
#include "message_boxes.h"
#include "p2kcommander_run.h"
#include "package_contents.h"
#include "picture_extraction.h"
#include "skin_editor_frame.h"
#include "text_table.h"
#include "whole_picture.h"
#include "windows1252.h"
#include "zip_package.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

enum {
    ID_BTNINSTALL = 1001,
    ID_BTNUNINSTALL = 1002,
    ID_BTNEXTRACT = 1003,
    ID_BTNOPEN = 1004,
    ID_PANEL = 1005,
    ID_TXTCTRLINFO = 1007,
    ID_STATICBITMAP = 1500,
};

constexpr int kPreviewWidth = 240;
constexpr int kPreviewHeight = 320;

// Gives the path as bytes in the file system's encoding; Shown converts back, so the two have to
// use matching conversions.
std::string FileSystemPath(const wxString& path) {
    return std::string(path.fn_str());
}

wxString Shown(const std::string& path) {
    return wxString(path.c_str(), *wxConvFileName);
}

}  // namespace

wxBEGIN_EVENT_TABLE(PackageDialog, wxDialog)
    EVT_CLOSE(PackageDialog::OnClose)
    EVT_BUTTON(ID_BTNOPEN, PackageDialog::OnExtractAndOpen)
    EVT_BUTTON(ID_BTNEXTRACT, PackageDialog::OnExtract)
    EVT_BUTTON(ID_BTNUNINSTALL, PackageDialog::OnUninstall)
    EVT_BUTTON(ID_BTNINSTALL, PackageDialog::OnInstall)
wxEND_EVENT_TABLE()

PackageDialog::PackageDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    CreateControls();
}

void PackageDialog::CreateControls() {
    SetFont(InterfaceFont());
    const auto button = [this](wxWindowID id, const char* label, int y, const char* name) {
        return new wxButton(this, id, label, wxPoint(5, y), wxSize(170, 25), 0, wxDefaultValidator, name);
    };
    btnInstall = button(ID_BTNINSTALL, "Install", 5, "btnInstall");
    btnUninstall = button(ID_BTNUNINSTALL, "Uninstall", 35, "btnUninstall");
    btnExtract = button(ID_BTNEXTRACT, "Extract", 65, "btnExtract");
    btnOpen = button(ID_BTNOPEN, "Extract and Open", 95, "btnOpen");
    panel = new wxPanel(this, ID_PANEL, wxPoint(180, 5), wxSize(250, 330), wxNO_BORDER, "panel");
    panel->SetBackgroundColour(wxColour(128, 128, 128));
    txtctrlInfo = new wxTextCtrl(this, ID_TXTCTRLINFO, "No info available !", wxPoint(5, 125), wxSize(170, 210),
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP, wxDefaultValidator, "txtctrlInfo");
    SetSize(8, 8, 445, 377);
    SetIcon(wxNullIcon);
    CentreWhenShown(*this, wxBOTH | wxCENTRE_ON_SCREEN);
}

void PackageDialog::ShowPackageInfo() {
    const PackageContents contents = FindPackageContents(FileSystemPath(temporaryFolder));
    if (!contents.preview.empty()) {
        wxImage preview;
        wxLogNull quiet;  // a damaged preview leaves the panel grey
        if (LoadBoundedPicture(Shown(contents.preview), preview, wxBITMAP_TYPE_JPEG).loaded) {
            // Stretched to exactly 240 by 320 whatever its proportions. At 5,5 in the panel of 250
            // by 330 this leaves a grey edge of 5 pixels on each side.
            preview.Rescale(kPreviewWidth, kPreviewHeight, wxIMAGE_QUALITY_HIGH);
            staticBitmap = new wxStaticBitmap(panel, ID_STATICBITMAP, wxBitmap(preview), wxPoint(5, 5),
                                              wxSize(kPreviewWidth, kPreviewHeight), 0, "staticBitmap");
        }
    }
    // If there is no description, or it can't be read within the size limit, the "No info
    // available !" text and modelName stay as they were.
    std::string description;
    if (!contents.description.empty() && ReadWholeFile(contents.description, kMaxTextTableBytes, description).Ok()) {
        // The window shows a text only up to its first NUL, which shows
        // nothing itself (a text saved as UTF-16 holds one in every ASCII
        // letter).
        description.erase(std::remove(description.begin(), description.end(), '\0'), description.end());
        wxString text = FromWindows1252(description);
        text.Replace("\r\n", "\n");
        txtctrlInfo->SetValue(text);
        modelName = FromWindows1252(PackageModelName(description));
    }
    skiFileName = Shown(contents.skiName);
    // BeforeLast gives an empty string when there is no dot, hence the test. "a.b.ski" becomes
    // "a.b", and "skin" stays "skin".
    const wxString skinName = skiFileName.Contains(".") ? skiFileName.BeforeLast('.') : skiFileName;
    SetTitle(skinName + " for " + modelName);
    // Opening a skin needs a phone model to open it over.
    btnOpen->Enable(mainWindow && !mainWindow->noModule);
}

wxString PackageDialog::PackageName() const {
    // The name without folder and extension: "x/blue.zip" gives "blue".
    return wxFileName(packagePath).GetName();
}

void PackageDialog::OnInstall(wxCommandEvent& event) {
    RunCommandFile(true);
    event.Skip();
}

void PackageDialog::OnUninstall(wxCommandEvent& event) {
    RunCommandFile(false);
    event.Skip();
}

void PackageDialog::RunCommandFile(bool install) {
    // Both words also form the messages' past tense by adding "ed".
    const wxString what = install ? "install" : "uninstall";
    if (p2kCommanderCommand.empty()) {
        ShowInformation(nullptr, "P2KCommander missing!",
                        "You need Yorvek's P2KCommander 3.2.2 or later to " + what + " the skin!\r\nGet it from " +
                            kP2KCommanderDownload);
        return;
    }
    const PackageContents contents = FindPackageContents(FileSystemPath(temporaryFolder));
    // Refers into contents, which therefore has to stay alive until the command has been started.
    const std::string& commandFile = install ? contents.installFile : contents.uninstallFile;
    if (commandFile.empty()) {
        ShowInformation(nullptr, "Command file missing!",
                        "The package holds no " + what + " command file (" + what + "_*.p2kc), so it cannot be " +
                            what + "ed!");
        return;
    }
    RunP2KCommander(*this, p2kCommanderCommand, Shown(commandFile), install);
    // Reached only when the program and the command file are both known; the messages above leave
    // the dialog open.
    Finish(0);
}

// Used by both extract buttons; the result tells them whether to report success or go on to open
// the skin.
bool PackageDialog::ExtractPackage() {
    ZipPackage package(FileSystemPath(packagePath), FileSystemPath(extractFolder));
    return RunOrShowFailure([&package] { return package.Extract(); }, nullptr, "Extraction ERROR",
                            "The extraction of " + PackageName() + " has failed!");
}

void PackageDialog::OnExtract(wxCommandEvent& event) {
    if (ExtractPackage())
        ShowInformation(nullptr, "Extracted!", PackageName() + " extracted in:\r\n" + extractFolder);
    Finish(0);
    event.Skip();
}

void PackageDialog::OnExtractAndOpen(wxCommandEvent& event) {
    // Skipped first because the method has several ways out.
    event.Skip();
    if (!ExtractPackage()) {
        Finish(0);
        return;
    }
    if (skiFileName.empty()) {
        ShowInformation(nullptr, "No skin!",
                        "The package " + PackageName() + " holds no skin file (skin/*.ski) to open!\r\n"
                        "It was extracted in:\r\n" + extractFolder);
        Finish(0);
        return;
    }
    // extractFolder has to end with a separator, as none is added. With "/tmp/out/", "blue.zip"
    // and "blue.ski" the path is "/tmp/out/blue/skin/blue.ski".
    const wxString skin = extractFolder + PackageName() + "/skin/" + skiFileName;
    // mainWindow is used unchecked here: ShowPackageInfo disables this button when there is none
    // or it has no phone model. The name is compared case-sensitively, and an unknown one keeps
    // the current model.
    const int model = mainWindow->modelNames.Index(modelName, true);
    if (model != wxNOT_FOUND)
        mainWindow->SelectMobileModel(model, false);
    if (!mainWindow->OpenSkinTemplate(skin, true))
        return;
    // Merges the same file into the skin just opened, so it must follow a successful
    // OpenSkinTemplate.
    mainWindow->MergeSkiFile(skin, false, false, "", false);
    Finish(1);
}

void PackageDialog::Finish(int code) {
    // Set before Close(), because OnClose passes this code to EndModal.
    SetReturnCode(code);
    Close();
}

void PackageDialog::OnClose(wxCloseEvent&) {
    if (IsModal())
        EndModal(GetReturnCode());
    Destroy();
}
