#pragma once
#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

class SkinEditorApp;
class SkinEditorFrame;

// The editor's application object, started as the program starts it with a
// command line of the test's choosing, inside a test program whose own
// application object keeps running the events. Other editors are separate
// processes holding their slots. Ends as the program's exit ends it.
class EditorAppUnderTest {
public:
    EditorAppUnderTest();
    ~EditorAppUnderTest();
    EditorAppUnderTest(const EditorAppUnderTest&) = delete;
    EditorAppUnderTest& operator=(const EditorAppUnderTest&) = delete;

    // The initialisation hook with these arguments after the program's
    // name; false when the program would end there.
    bool Start(std::vector<std::string> arguments = {});
    // The main window the start left, null when there is none or it closed.
    SkinEditorFrame* Frame();
    // Closes the main window as its close box does.
    void CloseFrame();
    // The exit hook, once after a start that went on.
    void Exit();
    // A failed start leaves its window to the framework, which destroys it.
    static void DestroyFrames();

private:
    wxAppConsole* running = wxApp::GetInstance();
    std::unique_ptr<SkinEditorApp> app;
    bool started = false;
    bool frameClosed = false;
    std::vector<std::string> commandLine;
    std::vector<char*> pointers;
};
