#include "p2kcommander_run.h"

#include "message_boxes.h"
#include "program_launch.h"

#include <wx/toplevel.h>

const char kP2KCommanderDownload[] = "https://quillmarrow.sourceforge.io/p2kcommander/";

void RunP2KCommander(wxTopLevelWindow& window, const wxString& command, const wxString& commandFile, bool install) {
    window.Iconize(true);
    const int exitCode = RunProgram({command, commandFile});
    window.Iconize(false);
    const wxString caption = install ? "Install failed!" : "Uninstall failed!";
    if (exitCode < 0)
        ShowInformation(&window, caption, "P2KCommander could not be started:\r\n" + command);
    else if (exitCode != 0)
        ShowInformation(&window, caption,
                        wxString::Format("P2KCommander ended with code %d: the skin may not be %s the phone "
                                         "completely!\r\nCommand file: ",
                                         exitCode, install ? "on" : "removed from") +
                            commandFile);
}
