#include "run_stack.h"

#include <cstdlib>

RunStack::~RunStack() {
  std::free(registers);
  std::free(calls);
}

bool RunStack::Create() {
  // Written before they are read, so not cleared: the pages stay untouched
  // until a deep call needs them.
  registers = static_cast<Value*>(std::malloc(kRegisterCount * sizeof(Value)));
  calls = static_cast<CallInfo*>(std::malloc(kMaxCallDepth * sizeof(CallInfo)));
  if (!registers || !calls) return false;
  registerTop = registers;
  registerEnd = registers + kRegisterCount;
  callTop = calls;
  callEnd = calls + kMaxCallDepth;
  return true;
}
