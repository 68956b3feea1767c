#include "p2kcommander_run.h"

#include "message_boxes.h"
#include "program_launch.h"
#include "windows1252.h"

#include <wx/toplevel.h>

#include <sstream>
#include <string>

const char kP2KCommanderDownload[] = "https://quillmarrow.sourceforge.io/p2kcommander/";

namespace {

// The lines of P2KCommander's report about what it did not do (a step that
// failed or was refused, a phone that is not there): only the program
// knows which phone file it left half written.
wxString StepsNotDone(const std::string& report) {
    wxString lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        const bool done = line.size() >= 6 && line.compare(line.size() - 6, 6, ": done") == 0;
        if (!done && line.rfind("done: ", 0) != 0)
            lines += "\r\n" + FromWindows1252(line);
    }
    return lines;
}

// What the run's end tells about the phone. P2KCommander ends with 1 when
// the phone is as it was before the run (nothing changed, or all put back)
// and with 2 when it ran nothing; any other end, a stop by a signal too,
// may leave part of the run on the phone.
wxString RunEnd(int exitCode, bool install) {
    if (exitCode == 1 || exitCode == 2)
        return wxString::Format("P2KCommander ended with code %d: the skin is not %s, the phone is as it was "
                                "before the run!",
                                exitCode, install ? "installed" : "removed");
    const wxString how = exitCode < 0 ? wxString("was stopped") : wxString::Format("ended with code %d", exitCode);
    return "P2KCommander " + how + ": the skin may not be " + (install ? "on" : "removed from") +
           " the phone completely!";
}

}  // namespace

void RunP2KCommander(wxTopLevelWindow& window, const wxString& command, const wxString& commandFile, bool install) {
    window.Iconize(true);
    std::string report;
    const int exitCode = RunProgram({command, commandFile}, &report);
    window.Iconize(false);
    const wxString caption = install ? "Install failed!" : "Uninstall failed!";
    if (exitCode == -1)
        ShowInformation(&window, caption, "P2KCommander could not be started:\r\n" + command);
    else if (exitCode != 0)
        ShowInformation(&window, caption,
                        RunEnd(exitCode, install) + "\r\nCommand file: " + commandFile + StepsNotDone(report));
}
