/*
 * Builds the install and uninstall command texts in memory and derives the file and folder names
 * that go with them. BuildCommandFiles first checks the skin and wallpaper names, then appends
 * each command through a CommandText, which collects the lines together with the first problem it
 * meets. The caller's texts are assigned only after both collectors report no problem, so a
 * refused build leaves them as they were.
 */
#include "command_files.h"

#include <algorithm>

namespace {

constexpr char kLineEnd[] = "\r\n";

constexpr char kControlCharacter[] = "holds a line break or another control character, which would cut its command line";

bool HoldsControlCharacter(const std::string& text) {
    // Without the cast, a byte such as 0xE4 would be -28 where char is signed, and accented
    // letters would count as control characters.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string NameProblem(const std::string& name, const char* reason) {
    return "The name \"" + name + "\" " + reason + ".";
}

class CommandText {
public:
    // The line is appended even when its argument is bad, so Text() may only be used once
    // Problem() has been found empty. Later problems do not replace the first.
    void Add(const char* word, const std::string& argument) {
        if (HoldsControlCharacter(argument) && problem_.empty())
            problem_ = NameProblem(argument, kControlCharacter);
        text_ += word;
        text_ += ' ';
        text_ += argument;
        text_ += kLineEnd;
    }
    const std::string& Text() const { return text_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string text_;
    std::string problem_;
};

// The phone path up to its last '/', empty when it has none.
std::string FolderOf(const std::string& phonePath) {
    const size_t slash = phonePath.rfind('/');
    return slash == std::string::npos ? std::string() : phonePath.substr(0, slash);
}

}  // namespace

// The partition brings both its slashes: "/a/" and "Blue" give "/a/mobile/skins/Blue". There is no
// '/' at the end, so the result can be compared directly with what FolderOf returns.
std::string PhoneSkinFolder(const std::string& partition, const std::string& skinName) {
    return partition + "mobile/skins/" + skinName;
}

std::string InstallFileName(const std::string& skinName) {
    return "install_" + skinName + ".p2kc";
}

std::string UninstallFileName(const std::string& skinName) {
    return "uninstall_" + skinName + ".p2kc";
}

std::string CommandFileNameProblem(const std::string& name) {
    if (HoldsControlCharacter(name))
        return NameProblem(name, kControlCharacter);
    if (name.find('\\') != std::string::npos)
        return NameProblem(name, "holds a backslash, which P2KCommander and packages take for a folder separator");
    if (name == "." || name == "..")
        return NameProblem(name, "names a folder, not a file");
    return std::string();
}

bool BuildCommandFiles(const CommandFileInput& input, const CommandFileOptions& options, CommandFileTexts& texts,
                       std::string& problem) {
    problem = CommandFileNameProblem(input.skinName);
    if (problem.empty())
        problem = CommandFileNameProblem(input.wallpaperFileName);
    if (!problem.empty())
        return false;
    const std::string& S = input.skinName;
    const std::string& P = input.localPrefix;
    const std::string& W = input.wallpaperPhonePath;
    const std::string B = PhoneSkinFolder(input.partition, S);
    const std::string wallpaperFolder = FolderOf(W);
    const bool hasWallpaper = !W.empty() && !input.wallpaperFileName.empty();

    CommandText install;
    // The folder must exist before files are copied into it. Each "cp" names a local file and the
    // "to" right after it the phone path, so the two must stay together.
    install.Add("md", B);
    install.Add("cp", P + S + ".ski");
    install.Add("to", B + "/" + S + ".ski");
    for (const std::string& archive : input.archives) {
        install.Add("cp", P + archive);
        install.Add("to", B + "/" + archive);
    }
    if (hasWallpaper) {
        // No "md" for a wallpaper folder that is the partition's picture folder or the skin folder
        // made above. With partition "/a/", "/a/mobile/picture/x.jpg" adds none.
        if (!wallpaperFolder.empty() && wallpaperFolder != input.partition + "mobile/picture" && wallpaperFolder != B)
            install.Add("md", wallpaperFolder);
        install.Add("cp", P + input.wallpaperFileName);
        install.Add("to", W);
    }

    CommandText uninstall;
    if (options.fileMode) {
        uninstall.Add("rm", B + "/" + S + ".ski");
        for (const std::string& archive : input.archives)
            uninstall.Add("rm", B + "/" + archive);
    }
    // Outside file mode, a wallpaper in the skin folder gets no "rm" of its own; only the closing
    // "rd" covers that folder.
    if (hasWallpaper && (wallpaperFolder != B || options.fileMode))
        uninstall.Add("rm", W);
    if (options.fileMode)
        uninstall.Add("rm", B + "/" + options.dummyFile);
    if (options.create2Del && !options.fileMode)
        uninstall.Add("md", B);
    uninstall.Add("rd", B);

    // Archive names, paths and the dummy file name were not checked at the top; a control
    // character in one of them shows up here.
    problem = !install.Problem().empty() ? install.Problem() : uninstall.Problem();
    if (!problem.empty())
        return false;
    texts.install = install.Text();
    texts.uninstall = uninstall.Text();
    return true;
}
