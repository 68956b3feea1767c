/*
 * Binds the phone library at run time and turns its entry points into logged calls that cannot
 * overlap. A typical wrapper opens a CallScope, logs its request, refuses with -1 when nested or
 * unbound, pauses, calls the library and hands the result to Finish, which stores it in
 * lastResult. Two flags make the phone busy: inCall for a single wrapper and commandRunning for a
 * whole command under a PhoneCommandGuard. Deferred actions wait while either is set and run from
 * whichever destructor clears the last one.
 */
#include "p2k_api.h"

#include "cp1251.h"
#include "shared_library.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <thread>

void LogSink::LogShownText(int colour, const wxString& text)
{
    LogText(colour, WxToCp1251(text));
}

namespace {

constexpr const char* kDefaultLibrary = "p2kapi2.dll";
constexpr int kChunk = 1024;
constexpr int kDefaultBufferSize = 513;
constexpr int kShownVolumeList = 999;
static_assert(kDefaultBufferSize >= P2K_VOLUME_LIST_MAX, "the default buffer takes a whole volume list");

// Blocks the calling thread. A transfer pauses before each chunk, so 1 MB in 1024 chunks waits
// over 12 seconds in pauses alone.
void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
}

uintmax_t Address(const void* pointer)
{
    return uintmax_t(reinterpret_cast<uintptr_t>(pointer));
}

// Keeps a null out of the %s of a log line; the library itself is still given the caller's pointer
// unchanged.
const char* Text(const char* text)
{
    return text ? text : "";
}

// A missing symbol leaves the slot as it was, which is null during Init because Unbind has run
// before.
template <typename Function>
bool Bind(void* module, const char* name, Function& slot)
{
    void* address = dlsym(module, name);
    if (!address)
        return false;
    slot = reinterpret_cast<Function>(address);
    return true;
}

} // namespace

// Marks a wrapper as running; a wrapper reached again from the log sink
// while one runs is nested and must not reach the library.
class CP2KApi::CallScope {
public:
    // The old flag is read into nested before the body sets it, so only the outermost scope clears
    // it again. Were a nested scope to clear it, the next call from the sink would reach the
    // library while the outer one is still running.
    explicit CallScope(CP2KApi& api) : api(api), nested(api.inCall) { api.inCall = true; }
    ~CallScope()
    {
        if (nested)
            return;
        // Cleared before RunDeferred, which does nothing while the phone is busy. The wrapper's
        // return value is already computed here, so deferred actions cannot alter it, though they
        // can alter LastResult().
        api.inCall = false;
        api.RunDeferred();
    }
    bool Nested() const { return nested; }

private:
    CP2KApi& api;
    bool nested;
};

CP2KApi::CP2KApi(LogSink* log) : defaultBuffer(new char[kDefaultBufferSize]), log(log)
{
    defaultBuffer[0] = 0;
    currentPath[0] = 0;
}

CP2KApi::~CP2KApi()
{
    delete[] defaultBuffer;
    if (module)
        dlclose(module);
}

// Formats twice, once to measure and once to write, so a line of any length is kept whole. The
// first pass uses up its va_list, hence the copy for the second. A formatting error gives a
// negative length and ends as an empty line.
void CP2KApi::Log(int colour, const char* format, ...)
{
    if (!log)
        return;
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(size_t(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    va_end(again);
    text.resize(size_t(std::max(length, 0)));
    if (statusKept)
        log->LogTextKeepingStatus(colour, text);
    else
        log->LogText(colour, text);
}

// Only -1 counts as failure; any other result is logged as ok.
int CP2KApi::Finish(int result, const char* operation, bool withCount)
{
    lastResult = result;
    if (result == -1)
        Log(LogRed, "p2kapi.%s: failed", operation);
    else if (withCount)
        Log(LogGreen, "p2kapi.%s: %d, ok", operation, result);
    else
        Log(LogGreen, "p2kapi.%s: ok", operation);
    return lastResult;
}

// The scope belongs to the caller and is opened before its first log line, so whatever the sink
// starts during that line already counts as nested. A refused call returns without the pause.
template <typename Entry, typename... Arguments>
int CP2KApi::Call(const CallScope& scope, const char* operation, bool withCount, Entry entry, Arguments... arguments)
{
    if (scope.Nested() || !entry)
        return Finish(-1, operation);
    Pause();
    return Finish(entry(arguments...), operation, withCount);
}

void CP2KApi::Unbind()
{
    pP2K_Init = nullptr;
    pP2K_GetStatus = nullptr;
    pFile_VolInfo = nullptr;
    pFile_GetFreeSpace = nullptr;
    pFile_Count = nullptr;
    pFile_CountEx = nullptr;
    pFile_List = nullptr;
    pFile_Create = nullptr;
    pFile_CreateDir = nullptr;
    pFile_Close = nullptr;
    pFile_Read = nullptr;
    pFile_Write = nullptr;
    pSeem_Read = nullptr;
    pSeem_Write = nullptr;
    pFile_SetPointer = nullptr;
    pFile_Delete = nullptr;
    pFile_DeleteDir = nullptr;
    pP2K_Restart = nullptr;
}

bool CP2KApi::Init(const char* libraryName)
{
    std::string name = libraryName && *libraryName ? libraryName : kDefaultLibrary;
    Log(LogBlack, "p2kapi.Init: %s", name.c_str());
    void* loaded = LoadSharedLibrary(name);
    // The pointers lead into the old library and must be gone before dlclose may unmap it. If
    // loading failed they stay null, and the wrappers refuse with -1.
    Unbind();
    if (module)
        dlclose(module);
    module = loaded;
    // The chain stops at the first missing name, leaving that slot and the later ones null.
    // Wrappers test their own pointer rather than the result of Init.
    bool bound = module &&
                 Bind(module, "P2K_Init", pP2K_Init) && Bind(module, "P2K_GetStatus", pP2K_GetStatus) &&
                 Bind(module, "File_VolInfo", pFile_VolInfo) && Bind(module, "File_GetFreeSpace", pFile_GetFreeSpace) &&
                 Bind(module, "File_Count", pFile_Count) && Bind(module, "File_CountEx", pFile_CountEx) &&
                 Bind(module, "File_List", pFile_List) && Bind(module, "File_Create", pFile_Create) &&
                 Bind(module, "File_CreateDir", pFile_CreateDir) && Bind(module, "File_Close", pFile_Close) &&
                 Bind(module, "File_Read", pFile_Read) && Bind(module, "File_Write", pFile_Write) &&
                 Bind(module, "Seem_Read", pSeem_Read) && Bind(module, "Seem_Write", pSeem_Write) &&
                 Bind(module, "File_SetPointer", pFile_SetPointer) && Bind(module, "File_Delete", pFile_Delete) &&
                 Bind(module, "File_DeleteDir", pFile_DeleteDir) && Bind(module, "P2K_Restart", pP2K_Restart);
    if (bound)
        Log(LogGreen, "p2kapi.Init: ok");
    else
        Log(LogRed, "p2kapi.Init: failed");
    return bound;
}

// Goes to the library without the pause the other wrappers make.
int CP2KApi::InitMonitor(P2K_ConnectCallback callback)
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.InitMonitor: 0x%08" PRIXMAX, Address(reinterpret_cast<const void*>(callback)));
    if (call.Nested() || !pP2K_Init)
        return Finish(-1, "InitMonitor");
    return Finish(pP2K_Init(callback), "InitMonitor");
}

// Opens no scope, logs nothing and does not pause, so it can be asked while a command or another
// wrapper is running. It still overwrites lastResult.
int CP2KApi::GetStatus()
{
    lastResult = pP2K_GetStatus ? pP2K_GetStatus() : -1;
    return lastResult;
}

int CP2KApi::GetVolInfo(char* buffer)
{
    CallScope call(*this);
    char* list = buffer ? buffer : defaultBuffer;
    Log(LogBlack, "p2kapi.GetVolInfo: 0x%08" PRIXMAX, Address(buffer));
    if (call.Nested() || !pFile_VolInfo)
        return Finish(-1, "GetVolInfo");
    Pause();
    lastResult = pFile_VolInfo(list);
    if (lastResult == -1)
        return Finish(-1, "GetVolInfo");
    // Ends the list before it is read as text, in case the library filled it to the last byte. The
    // static_assert keeps P2K_VOLUME_LIST_MAX at 513 or less, so at most 512 characters are shown.
    // Separators become spaces in the logged copy only; the caller's buffer keeps them.
    list[P2K_VOLUME_LIST_MAX - 1] = 0;
    std::string shown(list, strnlen(list, std::min(kShownVolumeList, P2K_VOLUME_LIST_MAX - 1)));
    std::replace(shown.begin(), shown.end(), char(P2K_VOLUME_SEPARATOR), ' ');
    Log(LogGreen, "p2kapi.GetVolInfo: %d, %s, ok", lastResult, shown.c_str());
    return lastResult;
}

int CP2KApi::GetVolFreeSpace(const char* volume)
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.GetVolFreeSpace: %s", Text(volume));
    return Call(call, "GetVolFreeSpace", true, pFile_GetFreeSpace, volume);
}

int CP2KApi::FileGetCountEx(const char* pattern)
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.FileGetCountEx: %s", Text(pattern));
    Log(LogBlack, "Loading files list...");
    return Call(call, "FileGetCountEx", true, pFile_CountEx, pattern);
}

int CP2KApi::FileGetList(PhoneFileRecord* records, int count, int capacity)
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.FileGetList: 0x%08" PRIXMAX ", %d", Address(records), count);
    Log(LogBlack, "Loading files list...");
    if (call.Nested() || !pFile_List || !records)
        return Finish(-1, "FileGetList");
    // A negative count asks for nothing. With a count of 50000 and room for 40000, the library is
    // asked for 40000 and a red line tells of the rest.
    int asked = std::max(count, 0);
    if (asked > capacity) {
        asked = std::max(capacity, 0);
        Log(LogRed, "p2kapi.FileGetList: %d files do not fit, listing %d", count, asked);
    }
    Pause();
    lastResult = pFile_List(records, asked);
    if (lastResult == -1)
        return Finish(-1, "FileGetList");
    int cut = 0;
    // Goes through all the records asked for, whatever number the library returned, so that each
    // path ends within its field. The returned number is not limited to asked, so a caller has to
    // bound its own loop.
    for (int i = 0; i < asked; ++i)
        if (!memchr(records[i].path, 0, sizeof records[i].path)) {
            records[i].path[sizeof records[i].path - 1] = 0;
            ++cut;
        }
    if (cut)
        Log(LogRed, "p2kapi.FileGetList: %d paths too long, cut", cut);
    return Finish(lastResult, "FileGetList", true);
}

int CP2KApi::FileCreate(const char* path, int attributes)
{
    CallScope call(*this);
    // Reading and writing take no path, so the one opened here is remembered for their progress
    // lines. It is cut at 999 characters; the library gets the full path.
    std::snprintf(currentPath, sizeof currentPath, "%s", Text(path));
    Log(LogBlack, "p2kapi.FileCreate|Open: %s, 0x%08X", Text(path), unsigned(attributes));
    return Call(call, "FileCreate|Open", false, pFile_Create, path, attributes);
}

int CP2KApi::DirectoryCreate(const char* path, int attributes)
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.DirectoryCreate: %s, 0x%08X", Text(path), unsigned(attributes));
    return Call(call, "DirectoryCreate", false, pFile_CreateDir, path, attributes);
}

int CP2KApi::FileClose()
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.FileClose:");
    return Call(call, "FileClose", false, pFile_Close);
}

int CP2KApi::FileRead(void* buffer, int length)
{
    char* bytes = static_cast<char*>(buffer);
    // Transfer checks the bound flag before it runs the lambda, so the entry point is not called
    // while null.
    return Transfer("FileRead", "Reading", pFile_Read != nullptr, buffer, length,
                    [&](int offset, int count) { return pFile_Read(bytes + offset, count); });
}

int CP2KApi::FileWrite(const void* buffer, int length)
{
    const char* bytes = static_cast<const char*>(buffer);
    return Transfer("FileWrite", "Write", pFile_Write != nullptr, buffer, length,
                    [&](int offset, int count) { return pFile_Write(bytes + offset, count); });
}

// For 2500 bytes it moves 1024 at offset 0, 1024 at 1024 and 452 at 2048, logging 0%, 41% and
// 100%. On success the result is that of the last chunk, here 452 and not the total, so callers
// should test for -1 only. A length of 0 moves nothing and succeeds with 0.
int CP2KApi::Transfer(const char* operation, const char* verb, bool bound, const void* buffer, int length,
                      const std::function<int(int offset, int count)>& chunk)
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.%s: %s0x%08" PRIXMAX ", %d", operation, progressPrefix.c_str(), Address(buffer), length);
    if (call.Nested() || !bound || length < 0 || (!buffer && length > 0))
        return Finish(-1, operation);
    auto move = [&](int offset, int count) {
        Pause();
        // A chunk that moved fewer bytes than asked leaves a hole.
        int result = chunk(offset, count);
        return result == count ? result : -1;
    };
    int result = 0;
    int remaining = length;
    int index = 0;
    bool failed = false;
    // Strictly greater, so the last chunk is left to the step below even when it is a full one:
    // 2048 bytes make one turn here and one chunk there, which reports 100%.
    while (remaining > kChunk) {
        result = move(index * kChunk, kChunk);
        Log(LogBlack, "%s %s%s - %2.0f%%", verb, progressPrefix.c_str(), currentPath,
            double(index) * kChunk * 100.0 / length);
        remaining -= kChunk;
        ++index;
        if (result == -1) {
            failed = true;
            break;
        }
    }
    if (remaining > 0 && !failed) {
        result = move(index * kChunk, remaining);
        Log(LogBlack, "%s %s%s - %d%%", verb, progressPrefix.c_str(), currentPath, 100);
        failed = result == -1;
    }
    return Finish(failed ? -1 : result, operation);
}

int CP2KApi::SeemRead(int seem, int record, int offset, int count, void* buffer, int capacity)
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.SeemRead: %04X, %04X, %d, %d, 0x%08" PRIXMAX, unsigned(seem), unsigned(record), offset, count,
        Address(buffer));
    // A count above the capacity is refused before the library is asked.
    if (call.Nested() || !pSeem_Read || !buffer || capacity <= 0 || count < 0 || count > capacity)
        return Finish(-1, "SeemRead");
    // A whole record is as long as the phone says; it lands in room of the
    // library's own limit and reaches the caller only when it fits.
    std::vector<char> scratch(size_t(std::max<int>(count, P2K_SEEM_RECORD_MAX)), 0);
    Pause();
    lastResult = pSeem_Read(seem, record, offset, count, scratch.data());
    if (lastResult == -1)
        return Finish(-1, "SeemRead");
    // The cast also catches negative results other than -1, which become huge as size_t. Nothing
    // has been copied yet, so a refused record leaves the caller's buffer untouched.
    if (lastResult > capacity || size_t(lastResult) > scratch.size()) {
        Log(LogRed, "p2kapi.SeemRead: record of %d bytes does not fit %d", lastResult, capacity);
        return Finish(-1, "SeemRead");
    }
    char* target = static_cast<char*>(buffer);
    std::memcpy(target, scratch.data(), size_t(lastResult));
    // Ends a record of text with a 0 unit, also when it is empty.
    std::memset(target + lastResult, 0, size_t(std::min(2, capacity - lastResult)));
    Log(LogGreen, "p2kapi.SeemRead: %d: ok", lastResult);
    return lastResult;
}

int CP2KApi::FileDelete(const char* path)
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.FileDelete: %s", Text(path));
    return Call(call, "FileDelete", false, pFile_Delete, path);
}

int CP2KApi::DirectoryDelete(const char* path)
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.DirectoryDelete: %s", Text(path));
    return Call(call, "DirectoryDelete", false, pFile_DeleteDir, path);
}

int CP2KApi::Restart()
{
    CallScope call(*this);
    Log(LogBlack, "p2kapi.Restart:");
    return Call(call, "Restart", false, pP2K_Restart);
}

// Always queues first, so an action never overtakes those already waiting.
void CP2KApi::DeferUntilIdle(std::function<void()> action)
{
    deferred.push_back(std::move(action));
    RunDeferred();
}

void CP2KApi::RunDeferred()
{
    while (!Busy() && !deferred.empty()) {
        // Taken out of the queue before it runs, because the action may defer others or end a
        // wrapper that enters this method again. An action that calls wrappers without holding a
        // guard lets the next queued one start as soon as its first wrapper ends.
        std::function<void()> action = std::move(deferred.front());
        deferred.erase(deferred.begin());
        action();
    }
}

// Also fails when a single wrapper is running, as happens when the log sink starts a command in
// the middle of a call.
PhoneCommandGuard::PhoneCommandGuard(CP2KApi& api) : api(api), acquired(!api.Busy())
{
    if (acquired)
        api.commandRunning = true;
}

PhoneCommandGuard::~PhoneCommandGuard()
{
    // A guard that was refused must leave the flag alone: it belongs to the command that holds the
    // phone.
    if (!acquired)
        return;
    api.commandRunning = false;
    api.RunDeferred();
}
