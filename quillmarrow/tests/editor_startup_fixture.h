#pragma once
// Start-up tests drive the application object's start as the program runs
// it, with a command line of their choosing.
#include "dialogs_seam.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "file_version.h"
#include "instance_registry.h"
#include "instance_slots.h"
#include "program_directory.h"
#include "skin_editor_app.h"
#include "skin_editor_frame.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// Start-up as the program runs it, with the command line given; other
// editors are separate processes holding their slots.
class EditorStartupTest : public ::testing::Test {
protected:
    EditorStartupTest()
    {
        // Creating an application object makes it the running one; the
        // test program's own stays in charge.
        wxApp::SetInstance(running);
        UseEditorSettingsFiles(folder.File("test-config/quillmarrow.conf"), folder.File("test-etc/quillmarrow.conf"));
        EditorSettings()->Write("VersionInfo", ProgramVersionString());
        // The desktop's cache tools may still be writing there.
        std::error_code ignored;
        std::filesystem::remove_all(std::string(UserDataHome().fn_str()) + "/applications", ignored);
        std::filesystem::remove_all(std::string(UserDataHome().fn_str()) + "/mime", ignored);
    }
    ~EditorStartupTest() override
    {
        DestroyFrames();
        if (started)
            app->OnExit();
        EditorInstanceSlots().Release();
        ProgramDirectory.clear();
        // Destroying an application object forgets the running one.
        app.reset();
        wxApp::SetInstance(running);
    }

    bool Start(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), "quillmarrow");
        commandLine = arguments;
        pointers.clear();
        for (std::string& argument : commandLine)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        app->argc = static_cast<int>(commandLine.size());
        app->argv.Init(app->argc, pointers.data());
        started = app->OnInit();
        return started;
    }
    SkinEditorFrame* Frame() { return frameClosed ? nullptr : dynamic_cast<SkinEditorFrame*>(app->GetTopWindow()); }
    // A failed start leaves its window to the framework, which destroys it.
    static void DestroyFrames()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<SkinEditorFrame*>(window))
                window->Destroy();
        wxTheApp->ProcessIdle();
    }
    std::vector<wxString> Captions() const
    {
        std::vector<wxString> captions;
        for (const auto& request : dialogs.requests)
            captions.push_back(request.caption);
        return captions;
    }
    wxString SlotFolder() const { return InstanceSlots::DefaultFolder("quillmarrow"); }
    bool AssociationsWritten() const
    {
        return std::filesystem::exists(std::string(UserDataHome().fn_str()) + "/applications/quillmarrow.desktop") &&
               std::filesystem::exists(std::string(UserDataHome().fn_str()) + "/mime/packages/quillmarrow.xml");
    }

    TempProgramFolder folder;
    ScopedScriptedDialogs dialogs;
    wxAppConsole* running = wxApp::GetInstance();
    std::unique_ptr<SkinEditorApp> app = std::make_unique<SkinEditorApp>();
    bool started = false;
    bool frameClosed = false;
    std::vector<std::string> commandLine;
    std::vector<char*> pointers;
};
