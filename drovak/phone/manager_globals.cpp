/*
 * Holds the state the phone commands share and carries log lines to the installed sink. A
 * formatted line is built in LogBuffer, cut at 9999 characters, and then goes to the sink with or
 * without the status bar. With no sink installed the text still lands in LogBuffer and goes no
 * further.
 */
#include "manager_globals.h"

#include "cp1251.h"
#include "fixed_text.h"

#include <cstdarg>
#include <cstdio>

int PhoneConnected = 0;
int SkinsChanged = 0;
int PhoneFileCount = 0;
int PhoneHasDiskC = 0;
char PhoneSkinsDisk[1000] = "";
const char SkinsSubPath[] = "mobile/skins/";
char PhoneSkinsPath[1000] = "";
char PhonePictureDir[1000] = "";
char SelectedSkinName[1000] = "";
unsigned char SeemBuffer[kSeemBufferSize];
char ManualSkinsPath[1000] = "/x/mobile/skins/";
int AutodetectSkinsPath = 1;
unsigned char UseLook = 1;
int FolderAttributes = 2;
int FileAttributes = 2;
int PictureFileAttributes = 0;
char CurrentSkinName[1000] = "";
char LogBuffer[10000];
PhoneFileRecord PhoneFileList[kPhoneFileListSize];

TZ_List3<SCRIPT> ScriptList;
TZ_List3<char*> SkiLines;
TZ_List3<P2KFILE> SkinFiles;
TZ_List3<P2KDIR> SkinDirs;
TZ_List3<P2KFILE> PictureFiles;

namespace {
// Not owned: nothing here deletes it, so a sink has to be replaced or reset to null before it is
// destroyed.
LogSink* logSink = nullptr;
}

void SetLogSink(LogSink* sink)
{
    logSink = sink;
}

LogSink* CurrentLogSink()
{
    return logSink;
}

namespace {

void LogFormatted(int colour, bool toStatusBar, const char* format, va_list args)
{
    // The sink receives a std::string made from LogBuffer, so a line logged from inside the sink
    // overwrites the buffer without changing the text being shown.
    std::vsnprintf(LogBuffer, sizeof LogBuffer, format, args);
    if (!logSink)
        return;
    if (toStatusBar)
        logSink->LogText(colour, LogBuffer);
    else
        logSink->LogTextKeepingStatus(colour, LogBuffer);
}

}  // namespace

void LogLine(int colour, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogFormatted(colour, true, format, args);
    va_end(args);
}

void LogLineShown(int colour, const wxString& text)
{
    CopyFixedText(LogBuffer, sizeof LogBuffer, WxToCp1251(text));
    if (logSink)
        logSink->LogShownText(colour, text);
}

void LogLineKeepingStatus(int colour, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogFormatted(colour, false, format, args);
    va_end(args);
}
