#include "editor_dialogs.h"
#include "sample_skin_editor.h"
#include "shown_dialog_centre.h"
#include "window_manager.h"

#include <wx/button.h>

// A program of its own: where a window manager places a dialog depends on
// the dialogs the program showed before.

namespace {

// The editor's main window on a display run by a window manager, which
// places new windows by a policy of its own.
class DialogPlacement : public SampleSkinEditor {
protected:
    explicit DialogPlacement(WindowManager::Placement placement = WindowManager::Placement::Own) : manager(placement)
    {
        Start();
    }

    WindowManager manager;
};

// A manager that puts every new window at the screen's corner.
class DialogPlacementAtCorner : public DialogPlacement {
protected:
    DialogPlacementAtCorner() : DialogPlacement(WindowManager::Placement::ScreenCorner) {}
};

TEST_F(DialogPlacement, TheOptionsDialogIsCentredOnTheMainWindowEveryTimeItOpens)
{
    ASSERT_TRUE(manager.Running()) << "openbox is needed (scripts/install-deps)";
    frame->Show();
    const wxPoint places[] = {{40, 30}, {300, 220}, {160, 90}};
    for (int language : {0, 1, 2}) {
        frame->RelabelForLanguage(language);
        for (const wxPoint& place : places) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", main window at " << place.x << ","
                                            << place.y);
            frame->Move(place);
            const auto mainWindowCentre = [this] { return CentreOf(frame->GetScreenRect()); };
            const wxPoint shown = ShownCentreOf([this] { RunOptionsDialog(*frame); }, mainWindowCentre);
            EXPECT_TRUE(NearEnough(shown, mainWindowCentre())) << shown.x << "," << shown.y;
        }
    }
}

TEST_F(DialogPlacement, TheCreatePackageDialogIsCentredOnTheScreenEveryTimeItOpens)
{
    ASSERT_TRUE(manager.Running()) << "openbox is needed (scripts/install-deps)";
    frame->Move(20, 20);
    frame->Show();
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        const wxPoint shown = ShownCentreOf([this] { RunCreatePackageDialog(*frame); }, ScreenCentre);
        EXPECT_TRUE(NearEnough(shown, ScreenCentre())) << shown.x << "," << shown.y;
    }
}

TEST_F(DialogPlacementAtCorner, TheColourSpaceDialogIsCentredOnTheScreenInEveryLanguageEveryTimeItOpens)
{
    ASSERT_TRUE(manager.Running()) << "openbox is needed (scripts/install-deps)";
    frame->Move(20, 20);
    frame->Show();
    for (int language : {0, 1, 2}) {
        frame->RelabelForLanguage(language);
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", opening " << opening);
            const wxPoint shown = ShownCentreOf([this] { Press(frame->btnAllColors); }, ScreenCentre);
            EXPECT_TRUE(NearEnough(shown, ScreenCentre())) << shown.x << "," << shown.y;
        }
    }
}

}  // namespace
