/*
 * Turns the command line into one absolute path and an action chosen by its extension.
 */
#include "startup_command.h"

#include <wx/filename.h>

StartupCommand ClassifyCommandLine(const std::vector<wxString>& arguments, const wxString& currentFolder)
{
    StartupCommand command;
    if (arguments.empty())
        return command;
    wxString joined;
    for (const wxString& argument : arguments) {
        // The arguments "my" and "skin.ski" become "my skin.ski".
        if (!joined.empty())
            joined += " ";
        joined += argument;
    }
    wxFileName file(joined);
    file.MakeAbsolute(currentFolder);
    // With the folder already in front, leading dots can be resolved: "../a.ski" from "/home/u/x"
    // gives "/home/u/a.ski".
    file.Normalize(wxPATH_NORM_DOTS);
    command.path = file.GetFullPath();

    wxString extension = file.GetExt().Lower();
    if (extension == "ski")
        command.action = StartupAction::Skin;
    else if (extension == "qmri")
        command.action = StartupAction::ModelModule;
    else if (extension == "qmr")
        command.action = StartupAction::SkinPackage;
    else
        command.action = StartupAction::Other;
    return command;
}
