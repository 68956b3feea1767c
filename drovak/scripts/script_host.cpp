/*
 * Turns the C files of the scripts folder into runnable programs through an engine library that is
 * loaded at run time. LoadScripts drives it: for each file it gets a compiler, has CompileScript
 * build the program and ask it for its description and priority, and finally sorts what compiled.
 * While a script runs, control comes back through the registered host functions and the print
 * callback, and ScriptRoom and RoomAt bound what those functions touch in script memory. The lists
 * of libraries, compilers and room queries grow as engines load, and later calls look things up in
 * them.
 */
#include "script_host.h"

#include "dialogs_seam.h"
#include "fixed_text.h"
#include "folder_utils.h"
#include "ini_file.h"
#include "manager_globals.h"
#include "script_c_library.h"
#include "shared_library.h"
#include "ski_lines.h"
#include "vf_dos.h"


#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <vector>

// Entries of EngineCompilers point at elements of this list, so an element must stay in place once
// a compiler has been made from it.
TZ_List3<TZC_DLL_LIST> EngineLibraries;
TZ_List3<TZC_LIBRARY_LIST> EngineCompilers;

namespace {

constexpr int kEngineClassVersion = 100;
constexpr int kDefaultPriority = 255;
const char kRunTimeError[] = "Runtime error";

using ScriptRoomFn = int (*)(const void* address);
using CallSizedFn = double (*)(ScriptProgram* program, int functionIndex, ...);
// The room queries of the loaded engines that have one.
std::vector<ScriptRoomFn> roomQueries;

// The manager's own buffer a script is filling, which no engine knows: the
// description while GetDescription runs.
const char* filledBuffer = nullptr;
// Means something only while filledBuffer is set; it keeps its last value afterwards, so test the
// pointer first.
size_t filledBufferSize = 0;

// The nine file-mode values scripts see, as the old C library gave them
// (the settings file's modes keep them); the C library functions translate.
int O_RDONLY_ = VFD_RDONLY;
int O_WRONLY_ = VFD_WRONLY;
int O_RDWR_ = VFD_RDWR;
int O_ACCMODE_ = VFD_RDONLY | VFD_WRONLY | VFD_RDWR;
int O_CREAT_ = VFD_CREAT;
int O_TRUNC_ = VFD_TRUNC;
int O_EXCL_ = VFD_EXCL;
int S_IWRITE_ = VFD_PERMISSION_WRITE;
int S_IREAD_ = VFD_PERMISSION_READ;

// The key of a library: its file name and extension, upper-cased.
std::string LibraryKey(const char* name)
{
    // Folder and letter case drop out: "lib/gossamine.dll" and "Gossamine.DLL" both give
    // "GOSSAMINE.DLL" and so share one loaded library.
    std::string key = name;
    size_t slash = key.find_last_of("/\\");
    if (slash != std::string::npos)
        key.erase(0, slash + 1);
    // The cast keeps bytes above 127 from reaching toupper as negative values, for which it is
    // undefined.
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

ScriptCompiler* RecordCompiler(ScriptCompiler* compiler, TZC_DLL_LIST* library)
{
    // A null compiler passes through unrecorded, so callers can hand over a factory's result
    // untested.
    if (compiler)
        EngineCompilers.Add(TZC_LIBRARY_LIST{compiler, library});
    return compiler;
}

TZC_DLL_LIST* FindLibrary(const std::string& key)
{
    for (int i = 0; i < EngineLibraries.Count(); ++i)
        if (key == EngineLibraries.Item(i)->name)
            return EngineLibraries.Item(i);
    return nullptr;
}

// A double truncated toward zero into an int; NaN and values beyond the
// int range give the default and its nearest end.
int PriorityFrom(double value)
{
    // NaN has to go first: it fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return kDefaultPriority;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    // Only values that fit are left here, so the cast is defined: 7.9 gives 7 and -0.5 gives 0.
    return int(value);
}

void RegisterHostFunctions(ScriptCompiler* c)
{
    const ScriptCompilerMethods* m = c->methods;
    // The cast drops the function's signature, so the compiler cannot check the lines below. The
    // return type, the argument count and the types listed must be kept equal to the C++
    // declaration by hand.
    auto fn = [](auto function) { return reinterpret_cast<HostFunction>(function); };
    m->AddFunction(c, fn(AddLine), TypeVoid, "AddLine", 1, TypeCharPtr);
    m->AddFunction(c, fn(GetLineNum), TypeInt, "GetLineNum", 1, TypeCharPtr);
    m->AddFunction(c, fn(RemoveLineByStr), TypeVoid, "RemoveLineByStr", 1, TypeCharPtr);
    m->AddFunction(c, fn(RemoveLineByNum), TypeVoid, "RemoveLineByNum", 1, TypeInt);
    m->AddFunction(c, fn(ReplaceLineByStr), TypeVoid, "ReplaceLineByStr", 2, TypeCharPtr, TypeCharPtr);
    m->AddFunction(c, fn(ReplaceLineByNum), TypeVoid, "ReplaceLineByNum", 2, TypeInt, TypeCharPtr);
    m->AddFunction(c, fn(GetLinesCount), TypeInt, "GetLinesCount", 0);
    m->AddFunction(c, fn(GetLineByNum), TypeVoid, "GetLineByNum", 2, TypeInt, TypeCharPtr);
    m->AddFunction(c, fn(GetLineByStr), TypeVoid, "GetLineByStr", 2, TypeCharPtr, TypeCharPtr);
    m->AddFunction(c, fn(GetBackupDir), TypeVoid, "GetBackupDir", 1, TypeCharPtr);
    m->AddFunction(c, fn(GetSkinName), TypeVoid, "GetSkinName", 1, TypeCharPtr);
    m->AddFunction(c, fn(GetDateTimeStr), TypeVoid, "GetDateTimeStr", 1, TypeCharPtr);
    m->AddFunction(c, fn(ScriptLog), TypeVoid, "log", 1, TypeCharPtr);
}

void RegisterHostVariables(ScriptCompiler* c)
{
    // The engine is given addresses, not values, so these variables must live as long as any
    // program that uses them.
    const ScriptCompilerMethods* m = c->methods;
    m->AddVariable(c, &O_RDONLY_, TypeInt, "O_RDONLY");
    m->AddVariable(c, &O_WRONLY_, TypeInt, "O_WRONLY");
    m->AddVariable(c, &O_RDWR_, TypeInt, "O_RDWR");
    m->AddVariable(c, &O_ACCMODE_, TypeInt, "O_ACCMODE");
    m->AddVariable(c, &O_CREAT_, TypeInt, "O_CREAT");
    m->AddVariable(c, &O_TRUNC_, TypeInt, "O_TRUNC");
    m->AddVariable(c, &O_EXCL_, TypeInt, "O_EXCL");
    m->AddVariable(c, &S_IWRITE_, TypeInt, "S_IWRITE");
    m->AddVariable(c, &S_IREAD_, TypeInt, "S_IREAD");
}

// The engine's call that takes each array argument's size, from the library
// that made the compiler; null for an engine without one.
CallSizedFn SizedCall(const ScriptCompiler* compiler)
{
    // Searched from the newest entry, since the compiler in question was normally recorded just
    // before.
    for (int i = EngineCompilers.Count() - 1; i >= 0; --i) {
        const TZC_LIBRARY_LIST* entry = EngineCompilers.Item(i);
        void* call = nullptr;
        if (entry->compiler == compiler)
            return FindEngineExport(entry->library->module, "tzc_CallSized", &call)
                       ? reinterpret_cast<CallSizedFn>(call)
                       : nullptr;
    }
    return nullptr;
}

// The script fills the description through GetDescription. An engine that
// is told the buffer's size checks every byte the script reaches there.
void CallGetDescription(ScriptCompiler* compiler, SCRIPT& script)
{
    // Set before the call so that host functions the script calls with this array, such as
    // GetSkinName, find its end through ScriptRoom.
    filledBuffer = script.description;
    filledBufferSize = sizeof script.description;
    if (CallSizedFn callSized = SizedCall(compiler))
        callSized(script.program, script.fnGetDescription, script.description, int(sizeof script.description));
    else
        script.program->methods->Call(script.program, script.fnGetDescription, script.description);
    // Cleared at once, because the buffer belongs to a SCRIPT that LoadScripts holds as a local
    // variable; a stale pointer would make ScriptRoom answer for memory since reused.
    filledBuffer = nullptr;
    // A script may fill the array to its last byte, while the log line and CompareScripts read it
    // as a terminated text.
    script.description[sizeof script.description - 1] = '\0';
}

// Compiles one script; false when it did not compile.
bool CompileScript(ScriptCompiler* compiler, SCRIPT& script)
{
    const ScriptCompilerMethods* m = compiler->methods;
    LogLine(LogBlack, "--");
    LogLine(LogPurple, "Compiling: %s", script.path);
    // Source, host interface and print function must all be in place before Compile, which
    // resolves the script's calls against them and reports its messages.
    m->LoadSource(compiler, script.path);
    RegisterHostInterface(compiler);
    m->SetPrintFunction(compiler, ScriptPrintCallback);
    script.program = m->Compile(compiler);
    if (script.program) {
        script.fnPatchSKI = m->FindFunction(compiler, "PatchSKI");
        script.fnGetDescription = m->FindFunction(compiler, "GetDescription");
        script.fnGetPriority = m->FindFunction(compiler, "GetPriority");
    }
    // Nothing asks the compiler anything more: its source and tables go,
    // the program keeps what it runs on.
    m->Unload(compiler);
    if (!script.program) {
        LogLine(LogRed, "Error(s) in script: %s", script.path);
        return false;
    }
    const ScriptProgramMethods* p = script.program->methods;
    // The compiler is already unloaded here; its pointer serves only as the key by which SizedCall
    // finds the library.
    if (script.fnGetDescription >= 0)
        CallGetDescription(compiler, script);
    // A description that failed before writing a byte, or wrote none, would
    // list the script as nothing.
    if (!script.description[0])
        CopyFixedText(script.description, sizeof script.description, script.path);
    script.priority = script.fnGetPriority >= 0 ? PriorityFrom(p->Call(script.program, script.fnGetPriority))
                                                : kDefaultPriority;
    LogLine(LogGreen, "Compiled script: %s", script.description);
    return true;
}

}  // namespace

bool FindEngineExport(void* module, const char* name, void** address)
{
    *address = dlsym(module, name);
    // Some toolchains put an underscore before exported C names, hence the second try.
    if (!*address)
        *address = dlsym(module, ("_" + std::string(name)).c_str());
    return *address != nullptr;
}

ScriptCompiler* CreateScriptCompiler(const char* libraryName)
{
    std::string key = LibraryKey(libraryName);
    // A library already listed has passed the export and version checks, so only its factory is
    // called again.
    if (TZC_DLL_LIST* known = FindLibrary(key))
        return RecordCompiler(known->createCompiler(), known);

    void* module = LoadSharedLibrary(libraryName);
    if (!module)
        return nullptr;
    void* create = nullptr;
    void* destroy = nullptr;
    void* version = nullptr;
    // The order matters: the version function is called only after the lookups have found it, and
    // a failed check closes the module before anything is recorded.
    if (!FindEngineExport(module, "tzc_CreateCompiler", &create) ||
        !FindEngineExport(module, "tzc_DestroyCompiler", &destroy) ||
        !FindEngineExport(module, "tzc_GetClassVersion", &version) ||
        reinterpret_cast<TZC_GetClassVersionFn>(version)() != kEngineClassVersion) {
        dlclose(module);
        return nullptr;
    }
    ScriptCompiler* compiler = reinterpret_cast<TZC_CreateCompilerFn>(create)();
    if (!compiler)
        return nullptr;
    // Optional, so its absence is no failure. Known libraries return earlier, which keeps each
    // query in the list once.
    void* room = nullptr;
    if (FindEngineExport(module, "tzc_GetScriptRoom", &room))
        roomQueries.push_back(reinterpret_cast<ScriptRoomFn>(room));
    TZC_DLL_LIST entry{};
    CopyFixedText(entry.name, sizeof entry.name, key);
    entry.module = module;
    entry.createCompiler = reinterpret_cast<TZC_CreateCompilerFn>(create);
    entry.destroyCompiler = reinterpret_cast<TZC_DestroyCompilerFn>(destroy);
    entry.getClassVersion = reinterpret_cast<TZC_GetClassVersionFn>(version);
    EngineLibraries.Add(entry);
    // The pointer is taken from the stored element, as the local entry ends with this function.
    return RecordCompiler(compiler, EngineLibraries.Item(EngineLibraries.Count() - 1));
}

int ScriptPrintCallback(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(LogBuffer, sizeof LogBuffer, format, args);
    va_end(args);
    // The formatted length can exceed the buffer, so the end is measured in the buffer itself.
    // "Done\r\n" is cut to "Done\r", since 13 is not below 13; the first character stays even when
    // it is a line feed.
    size_t end = strnlen(LogBuffer, sizeof LogBuffer);
    // Line feeds and other control bytes go; a carriage return stays.
    while (end > 1 && static_cast<unsigned char>(LogBuffer[end - 1]) < 13)
        --end;
    LogBuffer[end] = '\0';
    bool failed = std::strncmp(LogBuffer, kRunTimeError, sizeof kRunTimeError - 1) == 0;
    // The text is copied so that LogLine is not handed the shared LogBuffer as its own argument.
    LogLine(failed ? LogRed : LogBlack, "%s", std::string(LogBuffer).c_str());
    return length;
}

long ScriptRoom(const void* address)
{
    for (ScriptRoomFn query : roomQueries) {
        int room = query(address);
        // Zero is an answer too; only a negative value passes the question on to the next engine.
        if (room >= 0)
            return room;
    }
    // Unsigned subtraction lets one comparison check both ends: 30 bytes into a 100-byte buffer
    // leaves 70, while an address before the buffer wraps to a huge offset and fails.
    uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(filledBuffer);
    if (filledBuffer && offset < filledBufferSize)
        return long(filledBufferSize - offset);
    return -1;
}

size_t RoomAt(const void* address, size_t limit)
{
    long room = ScriptRoom(address);
    // With a limit of 256, a room of 40 gives 40 and a room of 300 gives 256. An unknown room (-1)
    // gives the full limit; cast unchecked, it would turn into a huge size.
    return room >= 0 ? std::min(limit, size_t(room)) : limit;
}

int CompareScripts(const SCRIPT* candidate, const SCRIPT* best)
{
    // Nonzero means the candidate goes first: priority 10 beats 255, and a full tie gives 0.
    if (candidate->priority != best->priority)
        return candidate->priority < best->priority;
    return std::strcmp(candidate->description, best->description) < 0;
}

void RegisterHostInterface(ScriptCompiler* compiler)
{
    RegisterHostFunctions(compiler);
    RegisterHostVariables(compiler);
    RegisterScriptCLibrary(compiler);
}

void LoadScripts(wxWindow* parent, const char* engineLibrary)
{
    // Must come first, as the settings file and the scripts folder are both named relative to the
    // current folder.
    ChangeToProgramFolder();
    INIFILE* ini = nullptr;
    INIFILE::Open(&ini, "drovak.ini", true);
    TZ_List3<TZ_FILENAME> files;
    FindFiles("./scripts", "*.c", "*.*", 1, &files);
    for (int i = 0; i < files.Count(); ++i) {
        ScriptCompiler* compiler = CreateScriptCompiler(engineLibrary);
        if (!compiler) {
            CurrentDialogs().Message("Can't load Gossamine.dll", "Error", wxOK | wxICON_QUESTION, parent);
            // The next file would ask for the same library, so the loop ends after one message;
            // scripts compiled so far are kept and sorted.
            break;
        }
        // Zeroed so that a script without GetDescription shows an empty description, which
        // CompileScript replaces with the path.
        SCRIPT script{};
        script.compiler = compiler;
        CopyFixedText(script.path, sizeof script.path, files.Item(i)->path);
        // The path is the key in the settings, so a script not listed there starts disabled.
        script.enabled = static_cast<unsigned char>(INIFILE::GetBool(ini, "Scripts", script.path, 0));
        // -1 marks a missing function, because 0 is a valid index.
        script.fnPatchSKI = script.fnGetDescription = script.fnGetPriority = -1;
        if (CompileScript(compiler, script))
            ScriptList.Add(script);
    }
    INIFILE::Close(&ini);
    ScriptList.Sort(CompareScripts);
}
