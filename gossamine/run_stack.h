// The run loop's own memory, apart from the arena: the registers of active
// calls and one record per active script call. Script calls do not nest on
// the native stack, so these bound how deep a script may recurse.
#ifndef GOSSAMINE_RUN_STACK_H
#define GOSSAMINE_RUN_STACK_H

#include "internal_code.h"
#include "run_limits.h"

struct FuncRecord;

union Value {
  double d;
  unsigned char* p;
};

// What a return puts back.
struct CallInfo {
  const Instr* resume;
  unsigned char* frame;
  Value* regs;
  FuncRecord* record;
  unsigned char* savedFrameBase;
};

class RunStack {
 public:
  RunStack() = default;
  RunStack(const RunStack&) = delete;
  RunStack& operator=(const RunStack&) = delete;
  ~RunStack();

  // False when memory runs out. Untouched pages cost nothing.
  bool Create();

  Value* registers = nullptr;
  Value* registerTop = nullptr;  // first register not held by an active call
  Value* registerEnd = nullptr;
  CallInfo* calls = nullptr;
  CallInfo* callTop = nullptr;  // the newest call record
  CallInfo* callEnd = nullptr;
};

// The calling thread's run stack, made on its first use; null when it
// cannot be. Calls from the host nest on it as they nest on the native
// stack, whichever program they run, so a program takes none of it while
// it does not run.
RunStack* ThisThreadsRunStack();

#endif
