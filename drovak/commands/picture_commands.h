#pragma once
#include "command_context.h"
#include "list_rows.h"

// The local folder the last download of several pictures chose, with a
// trailing separator; the chooser starts there.
extern char PictureSaveFolder[10000];

extern const char kPictureFilter[];

// The commands of the Pictures page; they change PictureFiles and show its
// rows themselves, without a refresh of the whole phone view.
void UploadPictures(CommandContext& context);
void DownloadSelectedPictures(CommandContext& context, const ListRows& rows);
void DeleteSelectedPictures(CommandContext& context, const ListRows& rows);
// F10 restarts the phone; F2 renames the selected pictures. False for any
// other key, which is the list's own.
bool PictureListKey(CommandContext& context, const ListRows& rows, int key);
// Reads the one selected picture from the phone and has the context show it
// until it is closed. Nothing unless exactly one row is selected.
void ViewSelectedPicture(CommandContext& context, const ListRows& rows);
// Column 0 sorts by name (case ignored), column 1 by size (largest first).
void SortPictures(CommandContext& context, int column);
