#pragma once
#include "command_files.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <array>
#include <functional>

class wxConfigBase;

// The editor's settings object, kept for the life of the process: the user's
// quillmarrow.conf with the machine-wide file behind it.
wxConfigBase* EditorSettings();
// Points the editor's settings at other files (tests); later calls of
// EditorSettings() answer the new object.
void UseEditorSettingsFiles(const wxString& userFile, const wxString& globalFile);

// "ExternGifEditor" when none was chosen: the Windows program, for which the
// desktop's program for pictures stands in here.
constexpr char kDefaultPictureEditor[] = "mspaint.exe";

// The values the main window takes from the settings at construction.
struct StartupSettings {
    wxString partition;  // "/a/" or "/c/"
    long language = 1;
    long mobile = 0;
    wxColour borderColour;
    wxString pictureEditorPath;
    std::array<wxColour, 16> customColours;
};

StartupSettings ReadStartupSettings(const wxConfigBase& config);

// The "/ZORQ/" options of the command files, read at every save.
CommandFileOptions ReadCommandFileOptions(const wxConfigBase& config);

// The first-start check: when the stored "VersionInfo" and the program's
// version differ in more than their last number, tell asks the user to check
// the options and the new version is stored once tell returns, so a program
// ended while the box is up asks again at its next start. True when told.
bool CheckVersionInfo(wxConfigBase& config, const wxString& programVersion, const std::function<void()>& tell);

// Stores the custom colours of the colour dialog; invalid colours keep the
// values stored before.
void WriteCustomColours(wxConfigBase& config, const std::array<wxColour, 16>& colours);

// The "/MarginColor/" keys.
void WriteBorderColour(wxConfigBase& config, const wxColour& colour);

// "/Instances/Instance_" + slot.
wxString InstanceRecordKey(int slot);
