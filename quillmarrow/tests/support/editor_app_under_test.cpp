/*
 * Runs a second application object inside a test program by calling its OnInit and OnExit
 * directly, without an event loop of its own. The test program's object is put back as the running
 * one, so wxTheApp handles the idle work here. Destruction removes the windows first, then runs
 * the exit hook, and frees the application last.
 */
#include "editor_app_under_test.h"

#include "editor_program_directory.h"
#include "instance_registry.h"
#include "instance_slots.h"
#include "skin_editor_app.h"
#include "skin_editor_frame.h"

EditorAppUnderTest::EditorAppUnderTest() : app(std::make_unique<SkinEditorApp>())
{
    // Creating an application object makes it the running one; the test
    // program's own stays in charge.
    wxApp::SetInstance(running);
}

EditorAppUnderTest::~EditorAppUnderTest()
{
    DestroyFrames();
    Exit();
    EditorInstanceSlots().Release();
    ProgramDirectory.clear();
    // Destroying an application object forgets the running one.
    app.reset();
    wxApp::SetInstance(running);
}

bool EditorAppUnderTest::Start(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "quillmarrow");
    commandLine = arguments;
    pointers.clear();
    // The pointers are taken once commandLine is complete, since growing it later could move the
    // strings. Start({"a.ski"}) gives argc 2 and three pointers, the last one null.
    for (std::string& argument : commandLine)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    app->argc = static_cast<int>(commandLine.size());
    app->argv.Init(app->argc, pointers.data());
    frameClosed = false;
    started = app->OnInit();
    return started;
}

SkinEditorFrame* EditorAppUnderTest::Frame()
{
    // Closing a window defers its deletion, so the flag hides a frame that the application may
    // still report as its top window.
    return frameClosed ? nullptr : dynamic_cast<SkinEditorFrame*>(app->GetTopWindow());
}

void EditorAppUnderTest::CloseFrame()
{
    if (SkinEditorFrame* frame = Frame())
        frame->Close();
    frameClosed = true;
    wxTheApp->ProcessIdle();
}

void EditorAppUnderTest::Exit()
{
    // Runs OnExit only after a successful start, and clearing the flag makes the destructor's
    // later call harmless.
    if (started)
        app->OnExit();
    started = false;
}

void EditorAppUnderTest::DestroyFrames()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<SkinEditorFrame*>(window))
            window->Destroy();
    // Destroy only queues a top-level window; this idle pass deletes it, after the loop over the
    // window list has ended.
    wxTheApp->ProcessIdle();
}
