#pragma once
#include <gossamine.h>

// No array of a script is larger than its whole memory (the engine gives
// every program 256000 bytes): a longer length is refused outright.
constexpr int kScriptMemorySize = 256000;

// Registers the 64 C library functions scripts may call, each under its old
// name with the old argument and result types, in the old order. Functions
// that would end or take over the manager are refused with a red log line:
// "system" (runs a command a script built), "abort", "free" and "realloc"
// of memory the script's own allocations did not give, and the descriptor
// functions on descriptors the script did not open (0, 1 and 2 may be read,
// written and asked about, never closed). Paths may use "\" or "/".
// Whatever a function reads from or writes into a script's arrays stays
// inside the script's memory when the engine tells where it ends
// (ScriptRoom): a text runs no further than that end, and a copy or length
// that would pass it is refused with a red line.
void RegisterScriptCLibrary(ScriptCompiler* compiler);
