// Entry of the manager's window tests: starts wxWidgets on the display that
// the test command provides, gives the program and the simulated phone their
// own temporary folders, and runs the tests.
#include "real_dialogs.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override
    {
        UseRealDialogs();
        wxInitAllImageHandlers();
        return true;
    }
};

// Below TMPDIR when set, so a run can be checked for what it leaves.
std::string MakeTempFolder(const char* stem)
{
    std::error_code error;
    std::string base = std::filesystem::temp_directory_path(error).string();
    std::string pattern = (error ? std::string("/tmp") : base) + "/" + stem + "XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    return made ? std::string(made) : std::string("/tmp");
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string home = MakeTempFolder("drovak_home_");
    std::string phone = MakeTempFolder("drovak_phone_");
    setenv("DROVAK_HOME", home.c_str(), 1);
    setenv("P2K_PHONE_ROOT", phone.c_str(), 1);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::filesystem::remove_all(phone, ignored);
    return result;
}
