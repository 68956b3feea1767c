#pragma once
#include "dialogs_seam.h"
#include "scripted_colours.h"
#include "skin_editor_frame.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>

#include <wx/image.h>

class wxWindow;

// The editor in a program folder and settings of its own, with a sample
// model's stock skin open as after New; boxes and colour choices are
// answered by script.
class SampleSkinEditor : public testing::Test {
protected:
    SampleSkinEditor();
    ~SampleSkinEditor() override;

    // Builds the main window (again, after a close: a restart).
    void Start(const wxString& model = "E240 (240x320)");
    // Closes the main window as its close box does.
    void Close();

    // The control's own event, as a person's click or edit sends it: a
    // check box or radio button takes state first.
    void Click(wxWindow* control, bool state = true);
    void Press(wxWindow* button);
    void Type(wxWindow* control);
    void FocusScreen(int index);

    // The grdSki row of an element id.
    int RowOf(int id) const;
    wxImage Preview() const;
    wxConfigBase& Settings();

    TempProgramFolder folder;
    ScopedScriptedDialogs dialogs;
    ScopedScriptedColours colours;
    SkinEditorFrame* frame = nullptr;
};
