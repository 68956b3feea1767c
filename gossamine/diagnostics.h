#ifndef GOSSAMINE_DIAGNOSTICS_H
#define GOSSAMINE_DIAGNOSTICS_H

struct ScriptCompiler;

// Errors or warnings past this many end the compile.
constexpr int kMessageLimit = 10;
constexpr int kErrorCodeCount = 63;
constexpr int kWarningCodeCount = 3;
// A compile whose script library was unloaded meanwhile (its program was
// deleted) cannot hand the library's functions to a new program.
constexpr int kFatalLibraryUnloaded = -5;

// Prints the error with the current line and counts it; the error past the
// limit throws the fatal code 59 instead of returning the new count.
int ReportError(ScriptCompiler* c, int code);
// The same for warnings, with the fatal code 53.
int ReportWarning(ScriptCompiler* c, int code);

// The texts of the code tables; empty for a code without one.
const char* ErrorText(int code);
const char* WarningText(int code);
// The text printed when a fatal code ends a compile, the codes without a
// table entry (out of memory and the like) included.
const char* FatalText(int code);

#endif
