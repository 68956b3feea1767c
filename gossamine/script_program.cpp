/*
 * Sets up the memory a program owns, its arena and its zeroed tables, and releases it in the
 * destructor, which also copes with a setup that stopped halfway.
 */
#include <dlfcn.h>

#include <cstdlib>
#include <new>

#include "host_call.h"
#include "script_program.h"

bool ScriptProgram::Create() {
  arena = new (std::nothrow) DataArena;
  return arena && arena->Create();
}

ScriptProgram::~ScriptProgram() {
  std::free(TypeSizes);
  std::free(VarRecords);
  for (int i = 0; FunctionRecords && i < functionCount; ++i) {
    FuncRecord* record = FunctionRecords[i];
    // Entries stay null from calloc when AllocateTables fails partway through its loop.
    if (!record) continue;
    std::free(record->varIndices);
    std::free(record->slots);
    delete[] record->internalCode;
    // A host function's code is a function pointer, not heap memory, so only a script function's
    // is freed.
    if (record->isHost)
      FreeHostCall(record->hostCall);
    else
      std::free(record->code);
    delete record;
  }
  std::free(FunctionRecords);
  delete arena;
  for (int i = 0; i < libraries.Count(); ++i) dlclose(*libraries.GetAt(i));
  libraries.Clear();
}

int ScriptProgram::AllocateTables(int variableCount, int typeCount, int count) {
  // At least one entry is requested, since calloc may answer null for zero and that would read as
  // failure.
  FunctionRecords = static_cast<FuncRecord**>(std::calloc(count > 0 ? count : 1, sizeof(FuncRecord*)));
  TypeSizes = static_cast<int*>(std::calloc(typeCount > 0 ? typeCount : 1, sizeof(int)));
  VarRecords = static_cast<VarRecord*>(std::calloc(variableCount > 0 ? variableCount : 1, sizeof(VarRecord)));
  if (!FunctionRecords || !TypeSizes || !VarRecords) return -1;
  functionCount = count;
  this->variableCount = variableCount;
  for (int i = 0; i < count; ++i) {
    FunctionRecords[i] = new (std::nothrow) FuncRecord;
    if (!FunctionRecords[i]) return -1;
  }
  return 0;
}
