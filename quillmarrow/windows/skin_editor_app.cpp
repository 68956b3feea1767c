/*
 * Starts the editor and decides from the command line whether it stays open. OnInit takes an
 * instance slot, prepares the program folder, image handlers and fonts, builds the frame and hands
 * it to HandleCommandLine, which opens a skin or package or installs a module. A false result
 * there makes OnInit return false before it shows the frame. For a run that did start, OnExit
 * gives the slot back.
 */
#include "skin_editor_app.h"

#include "dialogs_seam.h"
#include "editor_file_associations.h"
#include "editor_fonts.h"
#include "editor_program_directory.h"
#include "instance_registry.h"
#include "instance_slots.h"
#include "package_startup.h"
#include "program_directory.h"
#include "program_launch.h"
#include "real_dialogs.h"
#include "skin_editor_frame.h"
#include "startup_command.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <vector>

namespace {

const char* const kModuleDownloadPage = "https://quillmarrow.sourceforge.io/modules/";

void ShowInstallModuleMessage()
{
    CurrentDialogs().Message(
        wxString("There is no module installed!\r\nInstall the specific \"qmri\" module for your mobile by double "
                 "clicking the *.qmri file.\r\nDownload the modules from ") +
            kModuleDownloadPage + "\r\n\r\nquillmarrow will be closed",
        "Install module!", wxOK | wxICON_INFORMATION, nullptr);
}


}  // namespace

SkinEditorApp::~SkinEditorApp() = default;

bool SkinEditorApp::OnInit()
{
    // Comes first because the messages below, beginning with the one for a full set of slots, go
    // through CurrentDialogs().
    UseRealDialogs();
    InstanceSlots& slots = EditorInstanceSlots();
    const int slot = slots.TakeFirstFree(kInstanceSlotCount);
    if (slot < 0) {
        CurrentDialogs().Message("There are to many instances of quillmarrow running!\r\nApplication will be closed!",
                                 "To many instances!", wxOK | wxICON_INFORMATION, nullptr);
        return false;
    }
    instanceSlots = &slots;

    wxBusyCursor busy;
    wxInitAllImageHandlers();
    if (SetUpProgramDirectory().empty()) {
        CurrentDialogs().Message("The program folder of quillmarrow cannot be created!\r\nSet QUILLMARROW_HOME to a "
                                 "writable folder.\r\n\r\nquillmarrow will be closed",
                                 "Program folder!", wxOK | wxICON_INFORMATION, nullptr);
        return false;
    }

    // Done before the frame exists, since its constructor already creates the controls and sets
    // their fonts.
    RegisterEditorFonts();

    auto* frame = new SkinEditorFrame(nullptr, 1, "Lacquerbench", wxDefaultPosition, wxDefaultSize,
                                      wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    frame->instanceSlot = slot;

    if (frame->IsOnlyInstance())
        RegisterFileAssociations(EditorFileAssociations(RunningProgramPath(), ProgramDirectory + "pictures/window_icon.xpm"));
    frame->p2kCommanderCommand = FindProgramBesideOrOnPath("p2kcommander");

    if (!HandleCommandLine(frame))
        return false;

    frame->PrepareLoadedSkin();
    SetTopWindow(frame);
    frame->Show();
    return true;
}

bool SkinEditorApp::HandleCommandLine(SkinEditorFrame* frame)
{
    std::vector<wxString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    const StartupCommand command = ClassifyCommandLine(arguments, wxGetCwd());

    // A break leads to the install message and ends the program. Without a module, a skin file or
    // an empty command line therefore stops here, while a module file or a package is still
    // handled.
    switch (command.action) {
    case StartupAction::Skin:
        if (frame->noModule)
            break;
        if (!frame->OpenSkinTemplate(command.path, true))
            return false;
        frame->MergeSkiFile(command.path, false, false, "", false);
        return true;
    case StartupAction::NoArgument:
        if (frame->noModule)
            break;
        return frame->OpenSkinTemplate("", true);
    case StartupAction::ModelModule:
        InstallModelModule(command.path);
        // False whatever came of the install: such a run only installs, and the editor's window is
        // not shown.
        return false;
    case StartupAction::SkinPackage:
        return OpenSkinPackage(*frame, command.path);
    case StartupAction::Other:
        break;
    }
    ShowInstallModuleMessage();
    return false;
}

int SkinEditorApp::OnExit()
{
    if (instanceSlots)
        instanceSlots->Release();
    // Cleared so that a second call finds nothing to release.
    instanceSlots = nullptr;
    wxApp::OnExit();
    return 0;
}
