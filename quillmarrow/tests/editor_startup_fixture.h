#pragma once
// Start-up tests drive the application object's start as the program runs
// it, with a command line of their choosing.
#include "dialogs_seam.h"
#include "editor_app_under_test.h"
#include "editor_program_directory.h"
#include "editor_settings.h"
#include "file_version.h"
#include "instance_slots.h"
#include "program_directory.h"
#include "skin_editor_frame.h"
#include "temp_program_folder.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Start-up as the program runs it, with the command line given, over a
// program folder and settings of the test's own.
class EditorStartupTest : public ::testing::Test {
protected:
    EditorStartupTest()
    {
        UseEditorSettingsFiles(folder.File("test-config/quillmarrow.conf"), folder.File("test-etc/quillmarrow.conf"));
        EditorSettings()->Write("VersionInfo", ProgramVersionString());
        // The desktop's cache tools may still be writing there.
        std::error_code ignored;
        std::filesystem::remove_all(std::string(UserDataHome().fn_str()) + "/applications", ignored);
        std::filesystem::remove_all(std::string(UserDataHome().fn_str()) + "/mime", ignored);
    }

    bool Start(std::vector<std::string> arguments = {}) { return editor.Start(std::move(arguments)); }
    SkinEditorFrame* Frame() { return editor.Frame(); }
    static void DestroyFrames() { EditorAppUnderTest::DestroyFrames(); }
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
    EditorAppUnderTest editor;
};
