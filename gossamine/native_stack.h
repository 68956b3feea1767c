// The native stack of the calling thread, as the host made it: the engine
// measures it instead of trusting it to be large, since a host may run
// compiles and calls on threads with little stack.
#ifndef GOSSAMINE_NATIVE_STACK_H
#define GOSSAMINE_NATIVE_STACK_H

#include <cstdint>

// The lowest address the engine's own frames may reach on this thread: the
// stack's low end plus a reserve for host functions and the C library
// (kStackReserve, or a quarter of a smaller stack but no less than
// kLeastStackReserve, or half of a stack smaller still).
uintptr_t CurrentStackLimit();

// Ends a compile with the fatal depth error once the stack has grown down to
// the limit, before a further level of recursion could overrun it.
void CheckCompileStack();

#endif
