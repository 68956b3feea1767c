#pragma once
#include <wx/string.h>

// Starts the chosen picture editor (a program path, or a name found on PATH)
// with the picture as its one argument, without waiting; the Windows default
// opens the picture with the desktop's program instead. False when nothing
// could be started.
bool StartPictureEditor(const wxString& editor, const wxString& picture);

// What StartPictureEditor starts for the setting, named for a message: the
// Windows default is the desktop's opener.
wxString PictureEditorName(const wxString& editor);

// Whether a chosen file can serve as the picture editor: a program the user
// may run.
bool IsPictureEditorProgram(const wxString& path);
