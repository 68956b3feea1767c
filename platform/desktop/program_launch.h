#pragma once
#include <wx/string.h>

#include <string>
#include <vector>

// Starting other programs. Arguments always travel as a vector, never as one
// command line, so blanks and odd characters in paths stay inside their
// argument.

// Starts arguments[0] with the rest as its arguments without waiting; the
// process id, 0 when it could not be started.
long StartProgram(const std::vector<wxString>& arguments);
// Starts the program and waits for its end; its exit code, -1 when it could
// not be started. With output, the bytes the program wrote on its standard
// output end up there.
int RunProgram(const std::vector<wxString>& arguments, std::string* output = nullptr);

// Opens a file or folder with the desktop's program for it (xdg-open).
bool OpenWithDesktop(const wxString& path);
// Opens a web or mail link in the user's browser or mail program.
bool OpenLink(const wxString& url);

// The program name found next to the running program, else on PATH; empty
// when neither has it.
wxString FindProgramBesideOrOnPath(const wxString& name);
// The program name found on PATH, empty when missing.
wxString FindProgramOnPath(const wxString& name);
