#include "command_files.h"

#include <gtest/gtest.h>

namespace {

// Lines joined with the files' CR LF.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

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
    options.dummyFile = "dummy.txt";
    return options;
}

TEST(CommandFiles, FollowEveryOptionAndWallpaperPlace) {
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
        CommandFileTexts texts;
        std::string problem;
        ASSERT_TRUE(BuildCommandFiles(c.input, c.options, texts, problem)) << c.name;
        EXPECT_EQ(texts.install, c.install) << c.name;
        EXPECT_EQ(texts.uninstall, c.uninstall) << c.name;
    }
}

TEST(CommandFiles, PutTheLocalPrefixBeforeEveryCopiedFile) {
    CommandFileInput input = Summer("/c/mobile/picture/wall.jpg");
    input.partition = "/c/";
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
    for (const CommandFileInput& input : {Summer(""), [] {
             CommandFileInput noPicture = Summer("/a/mobile/picture/wall.jpg");
             noPicture.wallpaperFileName.clear();
             return noPicture;
         }()}) {
        CommandFileTexts texts;
        std::string problem;
        ASSERT_TRUE(BuildCommandFiles(input, Options(true, false), texts, problem));
        EXPECT_EQ(texts.install.find("wall"), std::string::npos) << texts.install;
        EXPECT_EQ(texts.uninstall.find("wall"), std::string::npos) << texts.uninstall;
        EXPECT_EQ(texts.install.find("cp \r\n"), std::string::npos);
    }
}

TEST(CommandFiles, RefuseANameThatWouldStartALineOfItsOwn) {
    CommandFileInput input = Summer("/a/mobile/picture/wall.jpg");
    input.wallpaperFileName = "wall.jpg\r\nrd /a/mobile/skins";
    CommandFileTexts texts;
    std::string problem;
    EXPECT_FALSE(BuildCommandFiles(input, Options(false, false), texts, problem));
    EXPECT_EQ(problem, input.wallpaperFileName);
    EXPECT_TRUE(texts.install.empty());

    CommandFileOptions options = Options(true, false);
    options.dummyFile = "x\nrm /a/mobile/picture/photo.jpg";
    EXPECT_FALSE(BuildCommandFiles(Summer(""), options, texts, problem));
    EXPECT_EQ(problem, "/a/mobile/skins/Summer/" + options.dummyFile);
}

}  // namespace
