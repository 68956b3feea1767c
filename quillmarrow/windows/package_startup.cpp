/*
 * Both entry points unpack an archive below ProgramDirectory through ZipPackage, inside
 * RunOrShowFailure, and stop there if that fails. A module then leads to a question and perhaps a
 * new process, a skin package to a modal dialog working on the extracted files.
 */
#include "package_startup.h"

#include "editor_program_directory.h"
#include "message_boxes.h"
#include "package_dialog.h"
#include "program_directory.h"
#include "program_launch.h"
#include "skin_editor_frame.h"
#include "zip_package.h"

#include <wx/filename.h>

namespace {

std::string FileSystemPath(const wxString& path) {
    return std::string(path.fn_str());
}

}  // namespace

void InstallModelModule(const wxString& modulePath) {
    // The name without folder and extension: K1 for /tmp/K1.qmri.
    const wxString name = wxFileName(modulePath).GetName();
    ZipPackage module(FileSystemPath(modulePath), FileSystemPath(ProgramDirectory + "qmrSkins/"));
    // Without these the model scan would pass the module by unseen.
    module.SetRequiredFiles({"skin.csv", "Moto.ski"});
    if (!RunOrShowFailure([&module] { return module.Extract(); }, nullptr, "Installation ERROR",
                          "The installation of " + name + " has failed!"))
        return;
    if (AskYesNo(nullptr, "Installation",
                 "The " + name + " package installed successfully!\r\n\r\nCheck your mobile and language settings "
                                 "in the options dialog!\r\n\r\nStart quillmarrow?"))
        StartProgram({RunningProgramPath()});
}

bool OpenSkinPackage(SkinEditorFrame& frame, const wxString& packagePath) {
    // The suffix, _2 for slot 2, is set before extraction and keeps running instances apart.
    ZipPackage package(FileSystemPath(packagePath), FileSystemPath(ProgramDirectory + "qmrTmp/"));
    package.SetNameSuffix("_" + std::to_string(frame.instanceSlot));
    if (!RunOrShowFailure([&package] { return package.Extract(); }, nullptr, "Extraction ERROR",
                          "The extraction of " + wxFileName(packagePath).GetName() + " has failed!"))
        return false;
    // The dialog's fields have to be filled before ShowPackageInfo and ShowModal run.
    auto* dialog = new PackageDialog(nullptr, 1, "qmrDialog");
    dialog->mainWindow = &frame;
    dialog->packagePath = packagePath;
    dialog->extractFolder = ProgramDirectory + "Skins/";
    // Turns the file system's bytes back into a wxString, the reverse of FileSystemPath.
    dialog->temporaryFolder = wxString(package.ExtractionFolder().c_str(), *wxConvFileName);
    dialog->p2kCommanderCommand = frame.p2kCommanderCommand;
    dialog->ShowPackageInfo();
    // Blocks until the dialog ends, so the extracted files stay in place while it is open.
    const int code = dialog->ShowModal();
    package.RemoveExtracted();
    return code == 1;
}
