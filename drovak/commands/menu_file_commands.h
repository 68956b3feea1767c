#pragma once
#include "command_context.h"
#include "p2k_api.h"

// The phone's file list as the menu file download last read it, only to
// find the user menu file's size.
extern PhoneFileRecord MenuFileList[kPhoneFileListSize];
extern int MenuFileCount;

// The user menu file, always on the disk /a/.
extern const char kUserMenuFile[];

// The commands of the Menu files page.
void UploadMenuFile(CommandContext& context);
void DownloadMenuFile(CommandContext& context);
void DeleteMenuFile(CommandContext& context);
