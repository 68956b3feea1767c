#pragma once
#include "command_context.h"
#include "list_rows.h"

// The commands of the Skins page that run the patch scripts over a skin file,
// each after the "SKI patches" choice of the context.

// Install: a skin file chosen on disk, patched, onto the phone with its
// archives and wallpaper.
void InstallChosenSkin(CommandContext& context);
// "Load only SKI file...": a skin file chosen on disk, patched, in place of
// an installed skin's file of that name.
void LoadOnlyChosenSkinFile(CommandContext& context);
// "Patch SKI in phone...": the skin files of the selected skins, patched
// where they are.
void PatchSelectedSkinsInPhone(CommandContext& context, const ListRows& rows);
// "Patch SKI on hard disk...": a skin file chosen on disk, patched where it
// is after a backup beside it.
void PatchChosenSkinOnDisk(CommandContext& context);
