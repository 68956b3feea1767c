// What a program may use when it runs: each limit ends a call from the host
// with a run-time error line instead of harming the host.
#ifndef GOSSAMINE_RUN_LIMITS_H
#define GOSSAMINE_RUN_LIMITS_H

#include <chrono>
#include <cstdint>

// Bytes of memory (globals, literals, frames) every program gets.
constexpr int kArenaCapacity = 256000;

// Active script calls, and registers of their activations.
constexpr int kMaxCallDepth = 65536;
constexpr int kRegisterCount = 1 << 19;

// Native stack kept free below the deepest call into the program (host
// functions may call back in), for host functions and the C library.
constexpr uintptr_t kStackReserve = 256 * 1024;
// Yet on a small stack no less than this, up to half of it: the engine's own
// way out of a compile or call nested too deeply, an exception unwound
// (the first one in a process also looks the unwinder up), takes about
// 6 KB, more than a quarter of the least stack a thread may have.
constexpr uintptr_t kLeastStackReserve = 16 * 1024;

// Nesting the translator follows before it gives up on an expression or a
// statement (the compiler's own limit keeps what it accepts below it).
// Chains of binary operators nest to the left and else-if chains in the
// else-part; both are followed without recursion.
constexpr int kMaxTranslationDepth = 1000;

// What one call from the host may run, calls the host makes back into the
// program while it runs included, counted in internal instructions: each
// jump back takes the instructions it jumps over (its own included), so a
// loop's round takes its length; each script call takes the callee's whole
// length, each host function call kHostCallSteps. So the count bounds the
// script code that runs, whatever the shape of its loops and calls. A script
// that loops or recurses without end stops after 1.5 to 4 seconds; a patch
// script going through every character of a 10 MB skin file takes a few
// hundredths of it.
constexpr int64_t kRunBudget = 2000000000;

// A host function call takes about as long as this many instructions.
constexpr int64_t kHostCallSteps = 64;

// A block copy (an automatic array's initialiser run again) takes one
// instruction of the budget for every this many bytes it copies, about as
// long as copying them takes: a loop whose round copies a large array ends
// as soon as any other endless loop.
constexpr int64_t kCopyBytesPerStep = 64;

// Host functions may do much work in one call (search a long skin file),
// which no count of the script's own steps sees: a call from the host that
// has called host functions also ends once it has run this long. The clock
// is read after every kHostCallsPerClockCheck-th host function call only,
// never in script code, whose end the count decides alone.
constexpr std::chrono::seconds kRunTimeLimit{15};
constexpr unsigned kHostCallsPerClockCheck = 64;

#endif
