#include "editor_startup_fixture.h"
#include "sample_packages.h"
#include "shown_dialog_centre.h"
#include "window_manager.h"

// A program of its own: where a window manager places a dialog depends on
// the dialogs the program showed before.

namespace {

// The editor started with a package on a display run by a window manager,
// which places new windows by a policy of its own: the package dialog is the
// program's first window.
class PackageDialogPlacement : public EditorStartupTest {
protected:
    WindowManager manager;
};

TEST_F(PackageDialogPlacement, ThePackageDialogIsCentredOnTheScreenEveryTimeItOpens)
{
    ASSERT_TRUE(manager.Running()) << "openbox is needed (scripts/install-deps)";
    const std::string package = folder.File("downloads/summer.qmr");
    WriteFileBytes(package, BuildZip(SamplePackageEntries("summer")));
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        const wxPoint shown = ShownCentreOf([&] { Start({package}); }, ScreenCentre);
        EXPECT_TRUE(NearEnough(shown, ScreenCentre())) << shown.x << "," << shown.y;
        DestroyFrames();
    }
}

}  // namespace
