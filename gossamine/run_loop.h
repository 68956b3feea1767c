// The run loop over translated code (internal_code.h). Script calls and
// returns stay inside one loop; only host functions leave it.
#ifndef GOSSAMINE_RUN_LOOP_H
#define GOSSAMINE_RUN_LOOP_H

#include "internal_code.h"

struct FuncRecord;
struct ScriptProgram;

// Ends a run early; every frame it interrupts is given back by the caller
// of RunLoop (ScriptProgram::CallWithArguments).
struct RunFailure {
  RunFailureKind kind;
};

// The handler of each opcode, for threading translated code.
const void* const* OpcodeHandlers();

// Runs a script function whose frame is bound (record.frameBase) with its
// registers at the run stack's top; its result.
double RunLoop(ScriptProgram& program, FuncRecord& record);

#endif
