#include "run_stack.h"

#include <cstdlib>

RunStack::~RunStack() {
  std::free(registers);
  std::free(calls);
}

bool RunStack::Create() {
  registers = static_cast<Value*>(std::calloc(kRegisterCount, sizeof(Value)));
  calls = static_cast<CallInfo*>(std::calloc(kMaxCallDepth, sizeof(CallInfo)));
  if (!registers || !calls) return false;
  registerTop = registers;
  registerEnd = registers + kRegisterCount;
  callTop = calls;
  callEnd = calls + kMaxCallDepth;
  return true;
}
