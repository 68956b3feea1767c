#pragma once
#include <wx/string.h>

#include <vector>

// What the editor was started to do, decided by the file named on its
// command line.
enum class StartupAction {
    NoArgument,   // start with the model's stock skin
    Skin,         // ".ski": open it
    ModelModule,  // ".qmri": install the module
    SkinPackage,  // ".qmr": open the package
    Other,        // any other file
};

struct StartupCommand {
    StartupAction action = StartupAction::NoArgument;
    wxString path;  // absolute; empty for NoArgument
};

// arguments: the command line without the program name. A path that the
// shell split at blanks is joined back with single blanks; a relative path
// is taken against currentFolder. The extension decides, in any letter case.
StartupCommand ClassifyCommandLine(const std::vector<wxString>& arguments, const wxString& currentFolder);
