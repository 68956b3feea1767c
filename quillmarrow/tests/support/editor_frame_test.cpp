/*
 * Sets up the program directory and settings files before creating the main window, and takes the
 * window down while the temporary folder and scripted dialogs still exist.
 */
#include "editor_frame_test.h"

#include "editor_program_directory.h"
#include "editor_settings.h"
#include "skin_editor_frame.h"

#include <wx/app.h>
#include <wx/toolbar.h>

EditorFrameTest::EditorFrameTest() {
    ProgramDirectory = SetUpProgramDirectory();
    UseEditorSettingsFiles(folder.File("test-config/quillmarrow.conf"), folder.File("test-etc/quillmarrow.conf"));
    frame = new SkinEditorFrame(nullptr, 1, "Lacquerbench");
    frame->SelectMobileModel(frame->modelNames.Index("E240 (240x320)"), false);
    // Drops requests made during construction and model selection, so TakeCaptions reports only
    // what the test itself caused.
    dialogs.requests.clear();
}

EditorFrameTest::~EditorFrameTest() {
    frame->Destroy();
    // Destroy defers the deletion to idle time; running it here completes it before the members
    // go.
    wxTheApp->ProcessIdle();
    ProgramDirectory.clear();
}

void EditorFrameTest::ClickTool(int id) {
    // A missing tool fails the test and leaves this helper, though the calling test body goes on.
    ASSERT_NE(frame->toolBar->FindById(id), nullptr);
    frame->toolBar->OnLeftClick(id, false);
}

std::vector<wxString> EditorFrameTest::TakeCaptions() {
    return dialogs.TakeCaptions();
}

int EditorFrameTest::Row(int id) const {
    return frame->elementTables.elementRow[static_cast<size_t>(id)];
}
