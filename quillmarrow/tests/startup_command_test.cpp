/*
 * Runs ClassifyCommandLine over a table of argument lists with /work/here as the current folder,
 * and compares the action and the full path it returns for each row.
 */
#include "startup_command.h"

#include <gtest/gtest.h>
#include <wx/init.h>

namespace {

TEST(StartupCommand, ExtensionDecidesInAnyLetterCase)
{
    // Keeps wx initialised until the test returns, past the last use of its strings and paths.
    wxInitializer wx;
    struct Case {
        std::vector<wxString> arguments;
        StartupAction action;
        const char* path;
    };
    // Only the last extension counts, so archive.qmr.zip is Other. The expected path keeps the
    // letter case it was given, and an empty list yields an empty path.
    const Case cases[] = {
        {{}, StartupAction::NoArgument, ""},
        {{"/skins/My.ski"}, StartupAction::Skin, "/skins/My.ski"},
        {{"/skins/MY.SKI"}, StartupAction::Skin, "/skins/MY.SKI"},
        {{"/m/E398.Qmri"}, StartupAction::ModelModule, "/m/E398.Qmri"},
        {{"/p/Pack.QMR"}, StartupAction::SkinPackage, "/p/Pack.QMR"},
        {{"/p/notes.txt"}, StartupAction::Other, "/p/notes.txt"},
        {{"/p/noextension"}, StartupAction::Other, "/p/noextension"},
        {{"/p/archive.qmr.zip"}, StartupAction::Other, "/p/archive.qmr.zip"},
        // A path the shell split at single blanks comes back whole.
        {{"/home/me/My", "Skins/blue", "one.ski"}, StartupAction::Skin, "/home/me/My Skins/blue one.ski"},
        // Relative paths are taken against the current folder.
        {{"sub/a.ski"}, StartupAction::Skin, "/work/here/sub/a.ski"},
        {{"../up.qmr"}, StartupAction::SkinPackage, "/work/up.qmr"},
    };
    for (const Case& c : cases) {
        StartupCommand command = ClassifyCommandLine(c.arguments, "/work/here");
        // EXPECT lets the remaining rows run after a mismatch, and the path names the failing row.
        EXPECT_EQ(command.action, c.action) << c.path;
        EXPECT_EQ(command.path, c.path);
    }
}

}  // namespace
