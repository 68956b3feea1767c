#pragma once
#include "list_elements.h"
#include "p2k_api.h"
#include "tz_list3.h"

// The manager's state shared by its commands, one of each for the program's
// life. Texts are zero-terminated in fixed buffers.
extern int PhoneConnected;
extern int SkinsChanged;
extern int PhoneFileCount;
extern int PhoneHasDiskC;
extern char PhoneSkinsDisk[1000];
extern const char SkinsSubPath[];
extern char PhoneSkinsPath[1000];
extern char PhonePictureDir[1000];
extern char SelectedSkinName[1000];
extern unsigned char SeemBuffer[kSeemBufferSize];
extern char ManualSkinsPath[1000];
extern int AutodetectSkinsPath;
extern unsigned char UseLook;
extern int FolderAttributes;
extern int FileAttributes;
extern int PictureFileAttributes;
extern char CurrentSkinName[1000];
extern char LogBuffer[10000];
extern PhoneFileRecord PhoneFileList[kPhoneFileListSize];

// Built in this order before the forms exist, destroyed in reverse order.
extern TZ_List3<SCRIPT> ScriptList;
extern TZ_List3<char*> SkiLines;
extern TZ_List3<P2KFILE> SkinFiles;
extern TZ_List3<P2KDIR> SkinDirs;
extern TZ_List3<P2KFILE> PictureFiles;

// Formats a log line into LogBuffer and hands it to the log page (when there
// is one), which shows it in the colour (0xRRGGBB) and in the status bar.
void LogLine(int colour, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A line that may name local files with characters Windows-1251 lacks,
// which the log shows as written.
void LogLineShown(int colour, const wxString& text);
// LogLine that leaves the status bar as it is.
void LogLineKeepingStatus(int colour, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Where LogLine sends its lines; the main form installs itself.
void SetLogSink(LogSink* sink);
LogSink* CurrentLogSink();
