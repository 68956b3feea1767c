#pragma once
#include "dialogs_seam.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <vector>

class SkinEditorFrame;

// A main window of its own for each test, over a fresh program folder and
// settings files, its boxes answered by the test; the E240 model selected.
class EditorFrameTest : public ::testing::Test {
protected:
    EditorFrameTest();
    ~EditorFrameTest() override;

    // As a click on the tool does it; the tool must be there.
    void ClickTool(int id);
    // The captions of the boxes asked so far, forgotten then.
    std::vector<wxString> TakeCaptions();
    // The grdSki row of an element.
    int Row(int id) const;

    TempProgramFolder folder;
    ScopedScriptedDialogs dialogs;
    SkinEditorFrame* frame = nullptr;
};
