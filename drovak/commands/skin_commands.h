#pragma once
#include "command_context.h"
#include "list_rows.h"

#include <string>
#include <vector>

class CP2KApi;

// The local folder Save last chose, with a trailing separator; the chooser
// starts there.
extern char SkinSaveFolder[10000];

// Made inside a skin folder to learn whether the folder is still there.
extern const char kProbeFileName[];
constexpr int kFolderRemovalAttempts = 52;

// The commands of the Skins page on the folders selected in its list.
void SaveSelectedSkins(CommandContext& context, const ListRows& rows);
void DeleteSelectedSkins(CommandContext& context, const ListRows& rows);
void RenameSelectedSkins(CommandContext& context, const ListRows& rows);
// Column 0 sorts by name (case ignored), column 1 by size (largest first).
void SortSkins(CommandContext& context, int column);
// "Restart phone": SkinsChanged then holds whether the phone took it.
void RestartPhone(CommandContext& context);

enum class FolderRemoval { Removed, Kept, Unknown };
// Removes a phone folder, trying until a probe file can no longer be made in
// it, at most kFolderRemovalAttempts times: Kept when it can still be made,
// Unknown when the phone went away (no probe tells then).
FolderRemoval RemoveFolderByProbes(CP2KApi& api, const std::string& folder, const std::string& probe);

// The bare file name of the wallpaper that the skin file's last line with
// "6 1015 " names; empty when no line does.
std::string WallpaperName(const std::vector<char>& skinFile);
