#include "sample_skin_editor.h"

#include "editor_program_directory.h"
#include "editor_settings.h"
#include "object_list_ctrl.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

SampleSkinEditor::SampleSkinEditor()
{
    ProgramDirectory = SetUpProgramDirectory();
    UseEditorSettingsFiles(folder.File("test-config/quillmarrow.conf"), folder.File("test-etc/quillmarrow.conf"));
}

SampleSkinEditor::~SampleSkinEditor()
{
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
    wxEventType type = wxEVT_BUTTON;
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        check->SetValue(state);
        type = wxEVT_CHECKBOX;
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(state);
        type = wxEVT_RADIOBUTTON;
    }
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(state);
    control->GetEventHandler()->ProcessEvent(event);
}

void SampleSkinEditor::Press(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void SampleSkinEditor::Type(wxWindow* control)
{
    wxCommandEvent event(wxEVT_TEXT, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

void SampleSkinEditor::FocusScreen(int index)
{
    wxListEvent event(wxEVT_LIST_ITEM_FOCUSED, ID_SCREEN_LIST);
    event.SetEventObject(frame->lstScreens);
    event.SetIndex(index);
    frame->lstScreens->GetEventHandler()->ProcessEvent(event);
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
