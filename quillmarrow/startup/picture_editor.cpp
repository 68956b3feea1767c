#include "picture_editor.h"

#include "editor_settings.h"
#include "program_launch.h"

#include <wx/filename.h>

bool StartPictureEditor(const wxString& editor, const wxString& picture)
{
    if (editor.empty() || editor == kDefaultPictureEditor)
        return OpenWithDesktop(picture);
    return StartProgram({editor, picture}) != 0;
}

bool IsPictureEditorProgram(const wxString& path)
{
    return wxFileName::FileExists(path) && wxFileName::IsFileExecutable(path);
}
