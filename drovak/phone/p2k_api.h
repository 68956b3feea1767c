#pragma once
#include "../../platform/phone/p2kapi2.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

// Colours of the manager's log, as 0xRRGGBB.
enum LogColour : int {
    LogBlack = 0x000000,
    LogNavy = 0x000080,
    LogGreen = 0x008000,
    LogPurple = 0x800080,
    LogRed = 0xFF0000
};

// Where the phone layer's log lines go; the main form's log page implements
// it. Text is 8-bit (Windows-1251) as it came from the phone or the caller.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void LogText(int colour, const std::string& text) = 0;
    // The same line, leaving the status bar as it is.
    virtual void LogTextKeepingStatus(int colour, const std::string& text) { LogText(colour, text); }
    // A line that may name local files with characters Windows-1251 lacks:
    // shown as written where the sink can, else as LogText shows the text
    // with '?' for them.
    virtual void LogShownText(int colour, const wxString& text);
};

// Records of the phone's file list the manager keeps (PhoneFileList).
constexpr int kPhoneFileListSize = 40000;
// Size of the buffer that receives the selected skin's seem record.
constexpr int kSeemBufferSize = 20000;

// The manager's only way to the phone: binds the phone library's entry points
// by name and wraps each call with its log lines and a 12 ms pause. File
// contents move in chunks of 1024 bytes with a progress line per chunk.
//
// One phone command at a time: the library has a single current file, and
// the log lets the window process messages between lines, so a click or the
// connect-callback refresh could otherwise start a second command in the
// middle of a transfer. A command holds a PhoneCommandGuard for its whole run
// and gives up when it cannot get one; a refresh asked for meanwhile goes
// through DeferUntilIdle, and holds a guard itself while it runs. A wrapper
// entered from inside another wrapper (from the log sink) fails with -1
// without reaching the library.
class CP2KApi {
public:
    explicit CP2KApi(LogSink* log = nullptr);
    virtual ~CP2KApi();
    CP2KApi(const CP2KApi&) = delete;
    CP2KApi& operator=(const CP2KApi&) = delete;

    // A Windows name stands for the shared library ("p2kapi2.dll", any case,
    // for libp2kapi2.so), looked for among the loaded libraries, next to the
    // program, then in the system's search order; a name with a "/" is
    // loaded from there alone.
    bool Init(const char* libraryName);
    // A null callback stops the library's monitor: no more calls come.
    int InitMonitor(P2K_ConnectCallback callback);
    int GetStatus();
    // The buffer holds P2K_VOLUME_LIST_MAX bytes; null uses the default one.
    int GetVolInfo(char* buffer);
    int GetVolFreeSpace(const char* volume);
    int FileGetCountEx(const char* pattern);
    // Never writes more than capacity records, whatever the count asks.
    int FileGetList(PhoneFileRecord* records, int count, int capacity);
    int FileCreate(const char* path, int attributes);
    int DirectoryCreate(const char* path, int attributes);
    int FileClose();
    // Fail (-1) unless every byte moved; a failed chunk ends the transfer.
    int FileRead(void* buffer, int length);
    int FileWrite(const void* buffer, int length);
    // Never writes more than capacity bytes into the buffer. Two 0 bytes
    // follow the record when there is room, so an empty record reads as
    // empty text.
    int SeemRead(int seem, int record, int offset, int count, void* buffer, int capacity);
    int FileDelete(const char* path);
    int DirectoryDelete(const char* path);
    int Restart();

    int LastResult() const { return lastResult; }
    const char* DefaultBuffer() const { return defaultBuffer; }
    const char* CurrentPath() const { return currentPath; }

    // Put in front of the path in progress lines ("%d of %d : " while a
    // command moves several files, else empty).
    void SetProgressPrefix(const std::string& prefix) { progressPrefix = prefix; }
    const std::string& ProgressPrefix() const { return progressPrefix; }
    // While set, the lines of the calls go to the log alone: the status bar
    // keeps how far a long run of calls is (a replay's "Putting back: N%").
    void KeepStatus(bool keep) { statusKept = keep; }

    bool Busy() const { return commandRunning || inCall; }
    // Runs the action now when no command holds the phone, else as soon as
    // the last guard is released.
    void DeferUntilIdle(std::function<void()> action);

private:
    friend class PhoneCommandGuard;

    class CallScope;

    void Log(int colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Stores the result and logs the green (with the result when withCount
    // is set) or red line.
    int Finish(int result, const char* operation, bool withCount = false);
    // The rest of a plain wrapper after its first line: refused when nested
    // or unbound, else the pause, the call and Finish.
    template <typename Entry, typename... Arguments>
    int Call(const CallScope& scope, const char* operation, bool withCount, Entry entry, Arguments... arguments);
    // Moves length bytes in chunks; chunk(offset, count) makes one call.
    int Transfer(const char* operation, const char* verb, bool bound, const void* buffer, int length,
                 const std::function<int(int offset, int count)>& chunk);
    void Unbind();
    void RunDeferred();

    char* defaultBuffer;
    void* module = nullptr;
    int lastResult = -1;
    char currentPath[1000];

    decltype(&::P2K_Init) pP2K_Init = nullptr;
    decltype(&::P2K_GetStatus) pP2K_GetStatus = nullptr;
    decltype(&::File_VolInfo) pFile_VolInfo = nullptr;
    decltype(&::File_GetFreeSpace) pFile_GetFreeSpace = nullptr;
    decltype(&::File_Count) pFile_Count = nullptr;
    decltype(&::File_CountEx) pFile_CountEx = nullptr;
    decltype(&::File_List) pFile_List = nullptr;
    decltype(&::File_Create) pFile_Create = nullptr;
    decltype(&::File_CreateDir) pFile_CreateDir = nullptr;
    decltype(&::File_Close) pFile_Close = nullptr;
    decltype(&::File_Read) pFile_Read = nullptr;
    decltype(&::File_Write) pFile_Write = nullptr;
    decltype(&::File_SetPointer) pFile_SetPointer = nullptr;
    decltype(&::File_Delete) pFile_Delete = nullptr;
    decltype(&::File_DeleteDir) pFile_DeleteDir = nullptr;
    decltype(&::P2K_Restart) pP2K_Restart = nullptr;
    decltype(&::Seem_Read) pSeem_Read = nullptr;
    decltype(&::Seem_Write) pSeem_Write = nullptr;

    LogSink* log;
    std::string progressPrefix;
    bool statusKept = false;
    bool inCall = false;
    bool commandRunning = false;
    std::vector<std::function<void()>> deferred;
};

// Held by a phone command for its whole run. Acquired() is false when another
// command already holds the phone; the command then does nothing.
class PhoneCommandGuard {
public:
    explicit PhoneCommandGuard(CP2KApi& api);
    ~PhoneCommandGuard();
    PhoneCommandGuard(const PhoneCommandGuard&) = delete;
    PhoneCommandGuard& operator=(const PhoneCommandGuard&) = delete;
    bool Acquired() const { return acquired; }

private:
    CP2KApi& api;
    bool acquired;
};
