#pragma once
#include <wx/app.h>

class InstanceSlots;
class SkinEditorFrame;

// The editor's application object: takes one of the instance slots, builds
// the main window and acts on the file named on the command line.
class SkinEditorApp : public wxApp {
public:
    ~SkinEditorApp() override;

    bool OnInit() override;
    int OnExit() override;

private:
    // Opens what the command line names; false ends the program.
    bool HandleCommandLine(SkinEditorFrame* frame);

    // The held slot, null while none is held.
    InstanceSlots* instanceSlots = nullptr;
};

wxDECLARE_APP(SkinEditorApp);
