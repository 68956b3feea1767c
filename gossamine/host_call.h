#ifndef GOSSAMINE_HOST_CALL_H
#define GOSSAMINE_HOST_CALL_H

#include "script_program.h"

// Prepares the libffi call of a linked host function from the types of its
// parameters; null when memory runs out.
HostCall* PrepareHostCall(const FuncRecord& record);
void FreeHostCall(HostCall* call);

// Calls the host function with the arguments bound in record.frameBase (an
// array as the address the arena keeps for its slot) and converts its
// result by the registered result type. The libffi call is prepared on the
// function's first call: a program takes no memory for the many host
// functions it never calls. When that memory runs out, the run ends.
double CallNative(FuncRecord& record, const DataArena& arena);

#endif
