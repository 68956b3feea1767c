/*
 * Checks the install and uninstall command texts built for a skin, comparing them whole against
 * the expected lines. Small helpers supply a valid skin and a set of options, and each test
 * changes only what it is about. The builder returns whether it succeeded and fills either the two
 * texts or a message that quotes the name it refused.
 */
#include "command_files.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lines joined with the files' CR LF.
std::string Lines(std::initializer_list<const char*> lines) {
    // The last line gets its CR LF too, so a text that lacks its final line end does not match.
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// A valid skin with two archives on partition /a/. Only the wallpaper's phone path varies between
// callers, and an empty one means the skin has no wallpaper to copy. No local prefix is set here.
CommandFileInput Summer(const std::string& wallpaper) {
    CommandFileInput input;
    input.skinName = "Summer";
    input.partition = "/a/";
    input.archives = {"Summer.dat", "Summer2.dat"};
    input.wallpaperPhonePath = wallpaper;
    input.wallpaperFileName = "wall.jpg";
    return input;
}

CommandFileOptions Options(bool fileMode, bool create2Del) {
    CommandFileOptions options;
    options.fileMode = fileMode;
    options.create2Del = create2Del;
    // Set in every case, although the dummy shows up in the expected texts only when file mode is
    // on.
    options.dummyFile = "dummy.txt";
    return options;
}

TEST(CommandFiles, FollowEveryOptionAndWallpaperPlace) {
    // Each case holds both complete texts, so the order of commands is checked as well. Installing
    // begins by making the skin's folder, and uninstalling ends by removing it, after any rm
    // lines. With create2Del and no file mode, an md for that folder comes directly before its rd;
    // file mode suppresses this md even when both options are on.
    const struct {
        const char* name;
        CommandFileInput input;
        CommandFileOptions options;
        std::string install;
        std::string uninstall;
    } cases[] = {
        {"wallpaper in the picture folder: no md for it, removed on uninstall",
         Summer("/a/mobile/picture/wall.jpg"), Options(false, false),
         Lines({"md /a/mobile/skins/Summer", "cp Summer.ski", "to /a/mobile/skins/Summer/Summer.ski",
                "cp Summer.dat", "to /a/mobile/skins/Summer/Summer.dat", "cp Summer2.dat",
                "to /a/mobile/skins/Summer/Summer2.dat", "cp wall.jpg", "to /a/mobile/picture/wall.jpg"}),
         Lines({"rm /a/mobile/picture/wall.jpg", "rd /a/mobile/skins/Summer"})},
        {"wallpaper in the skin's phone folder: neither md nor rm outside file mode",
         Summer("/a/mobile/skins/Summer/wall.jpg"), Options(false, false),
         Lines({"md /a/mobile/skins/Summer", "cp Summer.ski", "to /a/mobile/skins/Summer/Summer.ski",
                "cp Summer.dat", "to /a/mobile/skins/Summer/Summer.dat", "cp Summer2.dat",
                "to /a/mobile/skins/Summer/Summer2.dat", "cp wall.jpg", "to /a/mobile/skins/Summer/wall.jpg"}),
         Lines({"rd /a/mobile/skins/Summer"})},
        {"wallpaper in another folder gets that folder made first",
         Summer("/motorola/shared/picture/wall.jpg"), Options(false, true),
         Lines({"md /a/mobile/skins/Summer", "cp Summer.ski", "to /a/mobile/skins/Summer/Summer.ski",
                "cp Summer.dat", "to /a/mobile/skins/Summer/Summer.dat", "cp Summer2.dat",
                "to /a/mobile/skins/Summer/Summer2.dat", "md /motorola/shared/picture", "cp wall.jpg",
                "to /motorola/shared/picture/wall.jpg"}),
         Lines({"rm /motorola/shared/picture/wall.jpg", "md /a/mobile/skins/Summer", "rd /a/mobile/skins/Summer"})},
        {"file mode deletes every file and the dummy; Create2Del makes no md then",
         Summer("/a/mobile/skins/Summer/wall.jpg"), Options(true, true),
         Lines({"md /a/mobile/skins/Summer", "cp Summer.ski", "to /a/mobile/skins/Summer/Summer.ski",
                "cp Summer.dat", "to /a/mobile/skins/Summer/Summer.dat", "cp Summer2.dat",
                "to /a/mobile/skins/Summer/Summer2.dat", "cp wall.jpg", "to /a/mobile/skins/Summer/wall.jpg"}),
         Lines({"rm /a/mobile/skins/Summer/Summer.ski", "rm /a/mobile/skins/Summer/Summer.dat",
                "rm /a/mobile/skins/Summer/Summer2.dat", "rm /a/mobile/skins/Summer/wall.jpg",
                "rm /a/mobile/skins/Summer/dummy.txt", "rd /a/mobile/skins/Summer"})},
    };
    for (const auto& c : cases) {
        // Fresh results for each case, so text left over from an earlier one cannot pass for this
        // one's.
        CommandFileTexts texts;
        std::string problem;
        ASSERT_TRUE(BuildCommandFiles(c.input, c.options, texts, problem)) << c.name;
        EXPECT_EQ(texts.install, c.install) << c.name;
        EXPECT_EQ(texts.uninstall, c.uninstall) << c.name;
    }
}

TEST(CommandFiles, PutTheLocalPrefixBeforeEveryCopiedFile) {
    CommandFileInput input = Summer("/c/mobile/picture/wall.jpg");
    // The partition has to reach the md line and every target path, so this uses one other than
    // the helper's.
    input.partition = "/c/";
    // The prefix is joined to the file name as it stands, so it brings its own separator: "skins\"
    // and "Summer.ski" give "skins\Summer.ski". It belongs to the local source after cp and must
    // not appear in the target after "to".
    input.localPrefix = "skins\\";
    input.archives = {"Summer.dat"};
    CommandFileTexts texts;
    std::string problem;
    ASSERT_TRUE(BuildCommandFiles(input, Options(false, false), texts, problem));
    EXPECT_EQ(texts.install, Lines({"md /c/mobile/skins/Summer", "cp skins\\Summer.ski",
                                    "to /c/mobile/skins/Summer/Summer.ski", "cp skins\\Summer.dat",
                                    "to /c/mobile/skins/Summer/Summer.dat", "cp skins\\wall.jpg",
                                    "to /c/mobile/picture/wall.jpg"}));
}

TEST(CommandFiles, NameNoWallpaperWithoutALocalPicture) {
    // Two ways to have no wallpaper: no path on the phone, or a path with no local file name. The
    // lambda builds the second from a complete input by clearing the name.
    for (const CommandFileInput& input : {Summer(""), [] {
             CommandFileInput noPicture = Summer("/a/mobile/picture/wall.jpg");
             noPicture.wallpaperFileName.clear();
             return noPicture;
         }()}) {
        CommandFileTexts texts;
        std::string problem;
        // File mode is on because uninstalling then lists an rm for each file, where a stray
        // wallpaper would show up.
        ASSERT_TRUE(BuildCommandFiles(input, Options(true, false), texts, problem));
        EXPECT_EQ(texts.install.find("wall"), std::string::npos) << texts.install;
        EXPECT_EQ(texts.uninstall.find("wall"), std::string::npos) << texts.uninstall;
        // An empty file name must not leave a bare cp command behind.
        EXPECT_EQ(texts.install.find("cp \r\n"), std::string::npos);
    }
}

// A name breaks a command file where a control character would cut its line
// (P2KCommander takes none) or a backslash would make it a folder path;
// blanks and letters outside ASCII stand in it as they are.
TEST(CommandFiles, RefuseOnlyNamesThatWouldBreakTheirLines) {
    const std::string controls = "holds a line break or another control character, which would cut its command line.";
    const std::string backslash = "holds a backslash, which P2KCommander and packages take for a folder separator.";
    // Each case spoils one field and gives the exact message expected. The message quotes the text
    // that was refused, which can be a bare name or, as with the dummy file, the whole phone path
    // built from it.
    const struct {
        const char* name;
        std::function<void(CommandFileInput&, CommandFileOptions&)> change;
        std::string problem;  // empty: the files are built
    } cases[] = {
        {"a wallpaper name that starts a line of its own",
         [](CommandFileInput& input, CommandFileOptions&) { input.wallpaperFileName = "wall.jpg\r\nrd /a/mobile/skins"; },
         "The name \"wall.jpg\r\nrd /a/mobile/skins\" " + controls},
        {"a dummy file with a line end",
         [](CommandFileInput&, CommandFileOptions& options) { options.dummyFile = "x\nrm /a/mobile/picture/photo.jpg"; },
         "The name \"/a/mobile/skins/Summer/x\nrm /a/mobile/picture/photo.jpg\" " + controls},
        {"a tab in the wallpaper's phone path",
         [](CommandFileInput& input, CommandFileOptions&) { input.wallpaperPhonePath = "/a/mobile/picture/w\tall.jpg"; },
         "The name \"/a/mobile/picture/w\tall.jpg\" " + controls},
        {"a skin name with a backslash",
         [](CommandFileInput& input, CommandFileOptions&) { input.skinName = "Sum\\mer"; },
         "The name \"Sum\\mer\" " + backslash},
        {"a wallpaper name with a backslash",
         [](CommandFileInput& input, CommandFileOptions&) { input.wallpaperFileName = "..\\wall.jpg"; },
         "The name \"..\\wall.jpg\" " + backslash},
        {"a skin named like a folder",
         [](CommandFileInput& input, CommandFileOptions&) { input.skinName = ".."; },
         "The name \"..\" names a folder, not a file."},
        {"a skin name with blanks and letters outside ASCII",
         [](CommandFileInput& input, CommandFileOptions&) { input.skinName = "My Skin \xC3\xA4"; }, ""},
    };
    for (const auto& c : cases) {
        // Starting from an input that builds, only the one change can cause a refusal.
        CommandFileInput input = Summer("/a/mobile/picture/wall.jpg");
        // File mode must be on, or the dummy file's name would not enter the commands at all.
        CommandFileOptions options = Options(true, false);
        c.change(input, options);
        CommandFileTexts texts;
        std::string problem;
        EXPECT_EQ(BuildCommandFiles(input, options, texts, problem), c.problem.empty()) << c.name;
        // Also checks success: the message has to stay empty when the files were built.
        EXPECT_EQ(problem, c.problem) << c.name;
        // A refusal must leave no install text, so a caller has no partial commands to write out.
        EXPECT_EQ(texts.install.empty(), !c.problem.empty()) << c.name;
    }
}

TEST(CommandFiles, TakeASkinNameWithBlanksAsItStands) {
    CommandFileInput input = Summer("");
    input.skinName = "My Skin";
    // Archive names are given separately from the skin's name, so they have to be renamed here as
    // well; otherwise the expected cp line would still read Summer.dat.
    input.archives = {"My Skin.dat"};
    CommandFileTexts texts;
    std::string problem;
    ASSERT_TRUE(BuildCommandFiles(input, Options(false, false), texts, problem)) << problem;
    // The name goes in without quotes or escapes, both as the folder and as the file name.
    EXPECT_EQ(texts.install, Lines({"md /a/mobile/skins/My Skin", "cp My Skin.ski", "to /a/mobile/skins/My Skin/My Skin.ski",
                                    "cp My Skin.dat", "to /a/mobile/skins/My Skin/My Skin.dat"}));
    // With no wallpaper and no file mode, removing the folder is the only command left.
    EXPECT_EQ(texts.uninstall, Lines({"rd /a/mobile/skins/My Skin"}));
}

}  // namespace
