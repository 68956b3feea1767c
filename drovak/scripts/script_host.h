#pragma once
#include "list_elements.h"
#include "tz_list3.h"

#include <cstddef>

#include <gossamine.h>

class wxWindow;

// The engine libraries loaded and the compilers made from them; entries are
// only forgotten at the end, the engine's objects are never freed.
extern TZ_List3<TZC_DLL_LIST> EngineLibraries;
extern TZ_List3<TZC_LIBRARY_LIST> EngineCompilers;

// A compiler from the engine library of that (Windows or Linux) name,
// loading the library the first time; null when it cannot be loaded, lacks
// an export, is of another interface version or makes no compiler.
ScriptCompiler* CreateScriptCompiler(const char* libraryName);
// The export of that name, else "_" + name; false when neither exists.
bool FindEngineExport(void* module, const char* name, void** address);

// Bytes from address to the end of the memory of the script that holds it,
// as the engine tells through its optional export tzc_GetScriptRoom, or to
// the end of the manager's buffer a script is filling (the description);
// -1 when the address lies in neither or no loaded engine can tell.
long ScriptRoom(const void* address);
// The room a host function may use at a script's address: at most limit
// bytes, and none past the end of the script's memory.
size_t RoomAt(const void* address, size_t limit);

// The engine's message sink: one log line per message, without its trailing
// line feed, in red for the run-time error that ends a script's call, else
// in black. Returns the formatted length.
int ScriptPrintCallback(const char* format, ...);

// Lower priority first, then description by byte value.
int CompareScripts(const SCRIPT* candidate, const SCRIPT* best);

// Compiles every "*.c" under the program folder's "scripts" (sub-folders
// too) with the host functions and variables, logs each one, keeps those
// that compiled in ScriptList in running order, with their enabled flags
// from drovak.ini. Boxes show over parent. The engine library is asked for
// by its Windows name. Each compiler is unloaded once its program's entry
// points are found: only the programs stay in memory.
void LoadScripts(wxWindow* parent, const char* engineLibrary = "gossamine.dll");

// Registers the host functions, the host variables and the C library with
// a compiler, in that order.
void RegisterHostInterface(ScriptCompiler* compiler);
