/*
 * Puts a real main window under test: the constructor points the program folder and settings at
 * test files, Start opens a window with a model and a new skin, and the helpers send events to
 * controls or read results back through frame. Start must run before Close, FocusScreen, RowOf or
 * Preview, which use frame unchecked.
 */
#include "sample_skin_editor.h"

#include "editor_controls.h"
#include "editor_program_directory.h"
#include "editor_settings.h"

#include <wx/app.h>

SampleSkinEditor::SampleSkinEditor()
{
    ProgramDirectory = SetUpProgramDirectory();
    UseEditorSettingsFiles(folder.File("test-config/quillmarrow.conf"), folder.File("test-etc/quillmarrow.conf"));
}

SampleSkinEditor::~SampleSkinEditor()
{
    // Destroy may leave a top-level window for the next idle pass to delete, so ProcessIdle runs
    // here, while folder and the scripted answers still exist.
    if (frame)
        frame->Destroy();
    wxTheApp->ProcessIdle();
    ProgramDirectory.clear();
}

void SampleSkinEditor::Start(const wxString& model)
{
    frame = new SkinEditorFrame(nullptr, 1, "Lacquerbench");
    const int index = frame->modelNames.Index(model);
    ASSERT_GE(index, 0) << model;
    frame->SelectMobileModel(index, false);
    ASSERT_TRUE(frame->OpenSkinTemplate("", false));
    frame->PrepareLoadedSkin();
    // Forgets boxes recorded during the opening, so a test counts only its own.
    dialogs.requests.clear();
}

void SampleSkinEditor::Close()
{
    frame->Close(true);
    wxTheApp->ProcessIdle();
    frame = nullptr;
}

void SampleSkinEditor::Click(wxWindow* control, bool state)
{
    ClickControl(control, state);
}

void SampleSkinEditor::Press(wxWindow* button)
{
    PressButton(button);
}

void SampleSkinEditor::Type(wxWindow* control)
{
    SendTextEvent(control);
}

void SampleSkinEditor::FocusScreen(int index)
{
    FocusScreenItem(*frame, index);
}

int SampleSkinEditor::RowOf(int id) const
{
    return frame->elementTables.elementRow[static_cast<size_t>(id)];
}

wxImage SampleSkinEditor::Preview() const
{
    return frame->previewBitmap.ConvertToImage();
}

wxConfigBase& SampleSkinEditor::Settings()
{
    return *EditorSettings();
}
