/*
 * Turns the picture editor setting into a started program. IsDesktopsProgram decides for both the
 * start and the displayed name, so the two agree.
 */
#include "picture_editor.h"

#include "editor_settings.h"
#include "program_launch.h"

#include <wx/filename.h>

namespace {

bool IsDesktopsProgram(const wxString& editor)
{
    // An empty setting is treated like the Windows default, not as a program name.
    return editor.empty() || editor == kDefaultPictureEditor;
}

}  // namespace

bool StartPictureEditor(const wxString& editor, const wxString& picture)
{
    if (IsDesktopsProgram(editor))
        return OpenWithDesktop(picture);
    return StartProgram({editor, picture}) != 0;
}

wxString PictureEditorName(const wxString& editor)
{
    return IsDesktopsProgram(editor) ? wxString("the desktop's picture program (xdg-open)") : editor;
}

bool IsPictureEditorProgram(const wxString& path)
{
    return wxFileName::FileExists(path) && wxFileName::IsFileExecutable(path);
}
