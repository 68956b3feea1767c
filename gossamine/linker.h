#ifndef GOSSAMINE_LINKER_H
#define GOSSAMINE_LINKER_H

struct ScriptCompiler;
struct ScriptProgram;

// Builds the program's run-time tables from the compiler's global tables;
// throws kFatalOutOfMemory when a table, record or code copy cannot be had.
void Link(ScriptCompiler* c, ScriptProgram* program);

#endif
