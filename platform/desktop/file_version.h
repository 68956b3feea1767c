#pragma once
#include <wx/string.h>

// The version of a program file of this build, "%d.%d.%d.%d" of major, minor,
// build and revision. Programs carry no version resource here: every program
// built with this project answers the project's version. fileName is a path
// or a bare name, looked up beside the running program; a trailing ".exe" is
// ignored. Files that are not programs of this build have no version: then
// neither text nor numbers is touched and the result is false. Either output
// may be null.
bool GetFileVersionString(const wxString& fileName, wxString* text, unsigned short numbers[4]);

// The running program's version, "%d.%d.%d.%d".
wxString ProgramVersionString();
