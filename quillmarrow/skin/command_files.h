#pragma once
#include <string>
#include <vector>

// The .p2kc command files that install and uninstall a skin on the phone
// through P2KCommander: one command per line, a word, one space and one
// argument, every line ended by CR LF. Phone paths use '/', local paths '\'.

constexpr char kDefaultDummyFile[] = "dummy.p2k";

// The "/ZORQ/" settings, read at every save.
struct CommandFileOptions {
    bool writeAtEverySave = true;  // "/ZORQ/P2KCommanderFile"
    bool inSkinFolder = true;      // "/ZORQ/P2KFileDir"; false: the skin folder's parent
    bool fileMode = false;         // "/ZORQ/P2KFileMode"
    bool create2Del = false;       // "/ZORQ/P2KCreate2Del"
    std::string dummyFile = kDefaultDummyFile;  // "/ZORQ/P2KDummyFile"
};

// What the two files name. Texts are the .ski's 8-bit bytes.
struct CommandFileInput {
    std::string skinName;              // S
    std::string partition;             // D: "/a/" or "/c/"
    std::string localPrefix;           // P: put before every "cp " file
    std::vector<std::string> archives;  // the skin's archive file names, in order
    std::string wallpaperPhonePath;    // W, the text of element 1015 as saved
    std::string wallpaperFileName;     // the local wallpaper picture; empty when the skin has none
};

struct CommandFileTexts {
    std::string install;
    std::string uninstall;
};

// B: D + "mobile/skins/" + S, the skin's folder on the phone.
std::string PhoneSkinFolder(const std::string& partition, const std::string& skinName);

// Both files. Without a local wallpaper picture (or without W) neither file
// names the wallpaper: there is nothing to copy, and removing W would delete
// a phone picture the install never put there. False, with problem saying
// which name breaks a line and why (CommandFileNameProblem), when one would.
bool BuildCommandFiles(const CommandFileInput& input, const CommandFileOptions& options, CommandFileTexts& texts,
                       std::string& problem);

// Why a name cannot stand in a command file as a local file's name or a
// phone folder's, and so cannot be installed or packed: a control character
// would cut its line (P2KCommander takes none), a backslash is a folder
// separator to P2KCommander and in packages, "." and ".." name folders.
// Empty when it can; else a sentence naming it.
std::string CommandFileNameProblem(const std::string& name);

// "install_" + S + ".p2kc" and "uninstall_" + S + ".p2kc".
std::string InstallFileName(const std::string& skinName);
std::string UninstallFileName(const std::string& skinName);
// Package mode writes them under these names first.
constexpr char kInstallTemporaryName[] = "install.tmp";
constexpr char kUninstallTemporaryName[] = "uninstall.tmp";
