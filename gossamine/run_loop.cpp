// One loop carries out translated code: each instruction ends by jumping
// straight to the next one's handler. The accumulator, the frame and the
// registers of the running call live in locals; memory holds only what a
// script can see (the arena) and the call records.
#include "run_loop.h"

#include <cstring>

#include "host_call.h"
#include "script_program.h"

namespace {

inline int32_t LoadI32(const unsigned char* at) {
  int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

inline void StoreI32(unsigned char* at, int32_t v) { std::memcpy(at, &v, 4); }

inline double LoadF64(const unsigned char* at) {
  double v;
  std::memcpy(&v, at, 8);
  return v;
}

inline void StoreF64(unsigned char* at, double v) { std::memcpy(at, &v, 8); }

// The int store of TypedStore: the value truncated to 64 bits, cut to 32.
inline int32_t ToInt32Bits(double value) {
  return static_cast<int32_t>(static_cast<uint32_t>(TruncateToInt64(value)));
}

inline double AddressValue(const unsigned char* address) {
  return static_cast<double>(reinterpret_cast<uintptr_t>(address));
}

[[noreturn]] void Fail(RunFailureKind kind) { throw RunFailure{kind}; }

inline unsigned char* Offset(unsigned char* base, double index) {
  return reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(base) +
                                          static_cast<uintptr_t>(TruncateToInt64(index)));
}

// An element of an array in the arena: every byte of it must be there too.
inline unsigned char* ArenaElement(const DataArena& arena, unsigned char* base, double index, int width) {
  unsigned char* address = Offset(base, index);
  if (!arena.Contains(address, static_cast<size_t>(width))) Fail(kFailOutOfRange);
  return address;
}

// The same with a linear index over int locals (the A instructions).
inline unsigned char* LinearElement(const DataArena& arena, const Instr* ip, const unsigned char* frame,
                                    int width) {
  int64_t offset = int64_t{ip->c} * LoadI32(frame + ip->a) + int64_t{ip->d} * LoadI32(frame + ip->b) + ip->n;
  unsigned char* address =
      reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(ip->p) + static_cast<uintptr_t>(offset));
  if (!arena.Contains(address, static_cast<size_t>(width))) Fail(kFailOutOfRange);
  return address;
}

// An element outside the memory its array is reached in: the program's own
// or the host's. Out of line, so that no element access holds a call.
[[noreturn]] __attribute__((cold, noinline)) void FailOutside(const unsigned char* arenaBlock,
                                                              const unsigned char* boundsBegin) {
  Fail(boundsBegin == arenaBlock ? kFailOutOfRange : kFailOutsideHostMemory);
}

// An element of an array reached through its binding: every byte of it
// must lie in the memory the array was bound in.
inline unsigned char* BoundElement(const DataArena& arena, const ArrayBinding& binding, double index, int width) {
  unsigned char* address = Offset(binding.address, index);
  if (!binding.bounds.Holds(address, static_cast<uint64_t>(width))) FailOutside(arena.block, binding.bounds.begin);
  return address;
}

inline unsigned char* AddressIn(double value) {
  return reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(TruncateToInt64(value)));
}

// Bytes worked out in advance (little-endian in image), 1, 2, 4 or 8 of them.
inline void StoreImage(unsigned char* at, int64_t image, int width) {
  switch (width) {
    case 1: *at = static_cast<unsigned char>(image); break;
    case 2: std::memcpy(at, &image, 2); break;
    case 4: std::memcpy(at, &image, 4); break;
    default: std::memcpy(at, &image, 8); break;
  }
}

// Jumps count bytes.
inline const Instr* Displaced(const Instr* ip, int32_t bytes) {
  return reinterpret_cast<const Instr*>(reinterpret_cast<const char*>(ip) + bytes);
}

// How far the case table after a Switch sends the selector.
inline int32_t SwitchTarget(const Instr* table, int32_t selector) {
  const Instr* low = table + 1;
  const Instr* high = low + table->a;
  while (low < high) {
    const Instr* middle = low + (high - low) / 2;
    if (middle->a < selector)
      low = middle + 1;
    else
      high = middle;
  }
  return low < table + 1 + table->a && low->a == selector ? low->b : table->b;
}

// With table set, only hands out the handlers.
double Execute(ScriptProgram* program, FuncRecord* entry, const void* const** table) {
  static const void* const kHandlers[] = {
#define X(name) &&op_##name,
      GOSSAMINE_OPCODES(X)
#undef X
  };
  if (table) {
    *table = kHandlers;
    return 0.0;
  }
  DataArena& arena = *program->arena;
  RunStack& stack = *program->stack;
  // The newest call record is ci; the stack learns it only where anyone else
  // may look: when a host function is called and when the loop is left.
  CallInfo* const base = stack.callTop;
  CallInfo* const callEnd = stack.callEnd;
  Value* const registerEnd = stack.registerEnd;
  CallInfo* ci = base;
  Value* regs = stack.registerTop;
  unsigned char* frame = entry->frameBase;
  const Instr* ip = entry->internalCode;
  double acc = 0.0;
  // What is left of the run's budget (run_limits.h), in bytes of internal
  // code; jumps back and calls take their cost from it. Whenever the loop is
  // left, the rest goes back to the program: calls back in from the host,
  // and the caller after a failure of theirs, go on from there.
  int64_t steps = program->stepsLeft;

#define NEXT()           \
  do {                   \
    ++ip;                \
    goto* ip->handler;   \
  } while (0)
#define TAKE_STEPS(bytes)                                      \
  do {                                                         \
    steps -= (bytes);                                          \
    if (__builtin_expect(steps < 0, 0)) Fail(kFailRunTooLong); \
  } while (0)
#define JUMP()                  \
  do {                          \
    TAKE_STEPS(ip->cost);       \
    ip = Displaced(ip, ip->b);  \
    goto* ip->handler;          \
  } while (0)

  try {
  goto* ip->handler;

op_Fail:
  Fail(static_cast<RunFailureKind>(ip->a));
op_Data:
  Fail(kFailBadInstruction);
op_Jump:
  JUMP();
op_JumpIfZero:
  if (acc == 0.0) JUMP();
  NEXT();
op_JumpIfNotZero:
  if (acc != 0.0) JUMP();
  NEXT();
op_Return: {
  if (ci == base) {
    program->stepsLeft = steps;
    stack.callTop = base;
    return acc;
  }
  FuncRecord* callee = ci->record;
  arena.Release(callee->frameSize);
  callee->frameBase = ci->savedFrameBase;
  frame = ci->frame;
  regs = ci->regs;
  ip = ci->resume;
  --ci;
  goto* ip->handler;
}

op_LoadK:
  acc = ip->k;
  NEXT();
op_LoadLI:
  acc = LoadI32(frame + ip->a);
  NEXT();
op_LoadLD:
  acc = LoadF64(frame + ip->a);
  NEXT();
op_LoadLT:
  acc = TypedLoad(frame + ip->a, ip->b);
  NEXT();
op_LoadGI:
  acc = LoadI32(ip->p);
  NEXT();
op_LoadGD:
  acc = LoadF64(ip->p);
  NEXT();
op_LoadGT:
  acc = TypedLoad(ip->p, ip->b);
  NEXT();
op_LoadInd:
  acc = TypedLoad(regs[ip->a].p, ip->b);
  NEXT();

op_StoreLI: {
  int32_t v = ToInt32Bits(acc);
  StoreI32(frame + ip->a, v);
  acc = v;
  NEXT();
}
op_StoreLD:
  StoreF64(frame + ip->a, acc);
  NEXT();
op_StoreLT:
  acc = TypedStore(frame + ip->a, ip->b, acc);
  NEXT();
op_StoreGI: {
  int32_t v = ToInt32Bits(acc);
  StoreI32(ip->p, v);
  acc = v;
  NEXT();
}
op_StoreGD:
  StoreF64(ip->p, acc);
  NEXT();
op_StoreGT:
  acc = TypedStore(ip->p, ip->b, acc);
  NEXT();
op_StoreInd:
  acc = TypedStore(regs[ip->a].p, ip->b, acc);
  NEXT();
op_StoreIndC:
  acc = TypedStore(regs[ip->a].p, kTypeChar, acc);
  NEXT();
op_StoreIndI: {
  int32_t v = ToInt32Bits(acc);
  StoreI32(regs[ip->a].p, v);
  acc = v;
  NEXT();
}
op_StoreIndD:
  StoreF64(regs[ip->a].p, acc);
  NEXT();

  // Sums of ints stored in an int: the double sum is exact, so the stored
  // word is the integer sum cut to 32 bits.
op_SetLIAddK: {
  int32_t v = static_cast<int32_t>(static_cast<uint32_t>(LoadI32(frame + ip->c) + ip->n));
  StoreI32(frame + ip->a, v);
  acc = v;
  NEXT();
}
op_SetLIAddLI: {
  uint32_t sum = static_cast<uint32_t>(LoadI32(frame + ip->c)) + static_cast<uint32_t>(LoadI32(frame + ip->d));
  int32_t v = static_cast<int32_t>(sum);
  StoreI32(frame + ip->a, v);
  acc = v;
  NEXT();
}
op_SetLISubLI: {
  uint32_t difference =
      static_cast<uint32_t>(LoadI32(frame + ip->c)) - static_cast<uint32_t>(LoadI32(frame + ip->d));
  int32_t v = static_cast<int32_t>(difference);
  StoreI32(frame + ip->a, v);
  acc = v;
  NEXT();
}
  // x = x + e with e changing nothing: e is in the accumulator.
op_AccumLI: {
  int32_t v = ToInt32Bits(LoadI32(frame + ip->a) + acc);
  StoreI32(frame + ip->a, v);
  acc = v;
  NEXT();
}
op_AccumLD:
  acc = LoadF64(frame + ip->a) + acc;
  StoreF64(frame + ip->a, acc);
  NEXT();
op_AccumSubLD:
  acc = LoadF64(frame + ip->a) - acc;
  StoreF64(frame + ip->a, acc);
  NEXT();
  // c * x + d * y + n over int locals, every step of it exact in a double.
op_AffineLI:
  acc = static_cast<double>(int64_t{ip->c} * LoadI32(frame + ip->a) + int64_t{ip->d} * LoadI32(frame + ip->b) +
                            ip->n);
  NEXT();
op_LoadElemGlobalC:
  acc = static_cast<signed char>(*ArenaElement(arena, ip->p, acc, 1));
  NEXT();
op_LoadElemGlobalUC:
  acc = *ArenaElement(arena, ip->p, acc, 1);
  NEXT();
op_LoadElemGlobalI:
  acc = LoadI32(ArenaElement(arena, ip->p, acc, 4));
  NEXT();
op_LoadElemGlobalD:
  acc = LoadF64(ArenaElement(arena, ip->p, acc, 8));
  NEXT();
  // A constant stored as a statement: its bytes are worked out in advance.
op_StoreElemGlobalK:
  StoreImage(ArenaElement(arena, ip->p, acc, ip->c), ip->n, ip->c);
  NEXT();
op_LoadElemGlobalCA:
  acc = static_cast<signed char>(*LinearElement(arena, ip, frame, 1));
  NEXT();
op_LoadElemGlobalUCA:
  acc = *LinearElement(arena, ip, frame, 1);
  NEXT();
op_LoadElemGlobalIA:
  acc = LoadI32(LinearElement(arena, ip, frame, 4));
  NEXT();
op_LoadElemGlobalDA:
  acc = LoadF64(LinearElement(arena, ip, frame, 8));
  NEXT();
  // The image and its width follow in a Data slot.
op_StoreElemGlobalKA:
  StoreImage(LinearElement(arena, ip, frame, ip[1].c), ip[1].n, ip[1].c);
  ip += 2;
  goto* ip->handler;

  // An increment answers the new value before the store wraps it.
op_PreIncLI: {
  unsigned char* at = frame + ip->a;
  int32_t old = LoadI32(at);
  StoreI32(at, static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(ip->b)));
  acc = static_cast<double>(old) + ip->b;
  NEXT();
}
op_PostIncLI: {
  unsigned char* at = frame + ip->a;
  int32_t old = LoadI32(at);
  StoreI32(at, static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(ip->b)));
  acc = old;
  NEXT();
}
op_PreIncInd: {
  int type = ip->c;
  acc = TypedLoad(regs[ip->a].p, type) + ip->b;
  TypedStore(regs[ip->a].p, type, acc);
  NEXT();
}
op_PostIncInd: {
  int type = ip->c;
  acc = TypedLoad(regs[ip->a].p, type);
  TypedStore(regs[ip->a].p, type, acc + ip->b);
  NEXT();
}

op_AddrLocal:
  acc = AddressValue(frame + ip->a);
  NEXT();
op_AddrParam:
  acc = AddressValue(arena.KeptAddress(frame + ip->a));
  NEXT();
op_AddrInd:
  acc = AddressValue(regs[ip->a].p);
  NEXT();
op_ElemLocal:
  regs[ip->a].p = ArenaElement(arena, frame + ip->b, acc, ip->c);
  NEXT();
op_ElemGlobal:
  regs[ip->a].p = ArenaElement(arena, ip->p, acc, ip->b);
  NEXT();
op_ElemHost:
  regs[ip->a].p = Offset(ip->p, acc);
  NEXT();
op_ElemHostSized:
  regs[ip->a].p = BoundElement(arena, {ip->p, {ip->p, static_cast<uint64_t>(ip->n)}}, acc, ip->b);
  NEXT();
op_ElemParam:
  regs[ip->a].p = BoundElement(arena, arena.Binding(frame + ip->b), acc, ip->c);
  NEXT();
  // Another function's variable lives in that function's newest frame.
op_ElemForeignParam:
  if (!ip->record->frameBase) Fail(kFailNoFrame);
  regs[ip->a].p = BoundElement(arena, arena.Binding(ip->record->frameBase + ip->b), acc, ip->c);
  NEXT();
op_ElemInd:
  regs[ip->a].p = ArenaElement(arena, regs[ip->a].p, acc, ip->b);
  NEXT();
op_ForeignBase:
  if (!ip->record->frameBase) Fail(kFailNoFrame);
  regs[ip->a].p = ip->record->frameBase + ip->b;
  NEXT();
op_ForeignParamBase:
  if (!ip->record->frameBase) Fail(kFailNoFrame);
  regs[ip->a].p = arena.KeptAddress(ip->record->frameBase + ip->b);
  NEXT();

op_MovR:
  regs[ip->a].d = acc;
  NEXT();
op_Neg:
  acc = -acc;
  NEXT();
op_Not:
  acc = acc == 0.0 ? 1.0 : 0.0;
  NEXT();
  // Both operands have run: the language does not short-circuit.
op_AndR:
  acc = regs[ip->a].d != 0.0 && acc != 0.0 ? 1.0 : 0.0;
  NEXT();
op_OrR:
  acc = regs[ip->a].d != 0.0 || acc != 0.0 ? 1.0 : 0.0;
  NEXT();

#define ARITHMETIC(name, OP)                                  \
  op_##name##K : acc = acc OP ip->k;                          \
  NEXT();                                                     \
  op_##name##LI : acc = acc OP LoadI32(frame + ip->a);        \
  NEXT();                                                     \
  op_##name##LD : acc = acc OP LoadF64(frame + ip->a);        \
  NEXT();                                                     \
  op_##name##R : acc = regs[ip->a].d OP acc;                  \
  NEXT();
  ARITHMETIC(Add, +)
  ARITHMETIC(Sub, -)
  ARITHMETIC(Mul, *)
  ARITHMETIC(Div, /)
#undef ARITHMETIC
op_RSubK:
  acc = ip->k - acc;
  NEXT();
op_RSubLI:
  acc = LoadI32(frame + ip->a) - acc;
  NEXT();
op_RSubLD:
  acc = LoadF64(frame + ip->a) - acc;
  NEXT();
op_RDivK:
  acc = ip->k / acc;
  NEXT();
op_RDivLI:
  acc = LoadI32(frame + ip->a) / acc;
  NEXT();
op_RDivLD:
  acc = LoadF64(frame + ip->a) / acc;
  NEXT();

  // A loop's step of the int local at a and its test; the int sum wraps
  // as the store would, and an int compares with either bound exactly.
#define STEP_AND_TEST(delta, OP, bound)                                                          \
  {                                                                                              \
    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(LoadI32(frame + ip->a)) +              \
                                     static_cast<uint32_t>(delta));                              \
    StoreI32(frame + ip->a, v);                                                                  \
    if (v OP(bound)) JUMP();                                                                     \
    NEXT();                                                                                      \
  }

#define COMPARISON(unused, name, OP)                                              \
  op_##name##K : acc = acc OP ip->k ? 1.0 : 0.0;                                  \
  NEXT();                                                                         \
  op_##name##LI : acc = acc OP LoadI32(frame + ip->a) ? 1.0 : 0.0;                \
  NEXT();                                                                         \
  op_##name##LD : acc = acc OP LoadF64(frame + ip->a) ? 1.0 : 0.0;                \
  NEXT();                                                                         \
  op_##name##R : acc = regs[ip->a].d OP acc ? 1.0 : 0.0;                          \
  NEXT();                                                                         \
  op_J##name##KT : if (acc OP ip->k) JUMP();                                      \
  NEXT();                                                                         \
  op_J##name##KF : if (!(acc OP ip->k)) JUMP();                                   \
  NEXT();                                                                         \
  op_J##name##LIT : if (acc OP LoadI32(frame + ip->a)) JUMP();                    \
  NEXT();                                                                         \
  op_J##name##LIF : if (!(acc OP LoadI32(frame + ip->a))) JUMP();                 \
  NEXT();                                                                         \
  op_J##name##LDT : if (acc OP LoadF64(frame + ip->a)) JUMP();                    \
  NEXT();                                                                         \
  op_J##name##LDF : if (!(acc OP LoadF64(frame + ip->a))) JUMP();                 \
  NEXT();                                                                         \
  op_J##name##RT : if (regs[ip->a].d OP acc) JUMP();                              \
  NEXT();                                                                         \
  op_J##name##RF : if (!(regs[ip->a].d OP acc)) JUMP();                           \
  NEXT();                                                                         \
  op_J##name##LIKT : if (static_cast<double>(LoadI32(frame + ip->a)) OP ip->k) JUMP(); \
  NEXT();                                                                         \
  op_J##name##LIKF : if (!(static_cast<double>(LoadI32(frame + ip->a)) OP ip->k)) JUMP(); \
  NEXT();                                                                         \
  op_IncJ##name##LIKT : STEP_AND_TEST(ip->c, OP, ip->k)                           \
  op_AddJ##name##LIKT : STEP_AND_TEST(LoadI32(frame + ip->c), OP, ip->k)          \
  op_IncJ##name##LILIT : STEP_AND_TEST(ip->c, OP, LoadI32(frame + ip->d))         \
  op_AddJ##name##LILIT : STEP_AND_TEST(LoadI32(frame + ip->c), OP, LoadI32(frame + ip->d))
  GOSSAMINE_COMPARISONS(COMPARISON, unused)
#undef COMPARISON
#undef STEP_AND_TEST

  // A call takes its frame before its arguments run.
op_CallPrepare: {
  FuncRecord* callee = ip->record;
  if (!callee->isHost &&
      (ci + 1 >= callEnd || regs + ip->a + 1 + callee->registerCount > registerEnd))
    Fail(kFailStackOverflow);
  unsigned char* newFrame = arena.Alloc(callee->frameSize);
  if (!newFrame) Fail(kFailArenaOverflow);
  regs[ip->a].p = newFrame;
  NEXT();
}
op_ArgInt:
  StoreI32(regs[ip->a].p + ip->b, ToInt32Bits(acc));
  NEXT();
op_ArgDouble:
  StoreF64(regs[ip->a].p + ip->b, acc);
  NEXT();
op_ArgTyped:
  StoreScalarArgument(regs[ip->a].p + ip->b, ip->c, acc);
  NEXT();
  // An array argument is reached where the array it was made from is: in
  // the range given, or as the caller's parameter c (another function's)
  // is.
op_ArgArrayRange:
  BindArrayArgument(arena, regs[ip->a].p + ip->b, {AddressIn(acc), {ip->p, static_cast<uint64_t>(ip->n)}});
  NEXT();
op_ArgArrayParam:
  BindArrayArgument(arena, regs[ip->a].p + ip->b, {AddressIn(acc), arena.Binding(frame + ip->c).bounds});
  NEXT();
op_ArgArrayForeignParam:
  if (!ip->record->frameBase) Fail(kFailNoFrame);
  BindArrayArgument(arena, regs[ip->a].p + ip->b,
                    {AddressIn(acc), arena.Binding(ip->record->frameBase + ip->c).bounds});
  NEXT();
op_ArgLI:
  StoreI32(regs[ip->a].p + ip->b, LoadI32(frame + ip->c));
  NEXT();
op_ArgLD:
  StoreF64(regs[ip->a].p + ip->b, LoadF64(frame + ip->c));
  NEXT();
op_ArgK:
  StoreImage(regs[ip->a].p + ip->b, ip->n, ip->c);
  NEXT();
op_CallScript: {
  FuncRecord* callee = ip->record;
  TAKE_STEPS(callee->callCost);
  // The new record's address is worked out in a register: with ci
  // incremented where it may lie in memory, the stores below would wait for
  // that (a call of a small function took a tenth longer).
  CallInfo* call = ci + 1;
  __asm__("" : "+r"(call));
  call->resume = ip + 1;
  call->frame = frame;
  call->regs = regs;
  call->record = callee;
  call->savedFrameBase = callee->frameBase;
  ci = call;
  frame = regs[ip->a].p;
  callee->frameBase = frame;
  regs += ip->a + 1;
  ip = callee->internalCode;
  goto* ip->handler;
}
op_CallHost: {
  FuncRecord* callee = ip->record;
  TAKE_STEPS(callee->callCost);
  unsigned char* saved = callee->frameBase;
  callee->frameBase = regs[ip->a].p;
  // A host function may call into the program again, above this call.
  stack.callTop = ci;
  Value* top = stack.registerTop;
  stack.registerTop = regs + ip->a + 1;
  program->stepsLeft = steps;
  acc = CallNative(*callee, arena);
  steps = program->stepsLeft;
  stack.registerTop = top;
  arena.Release(callee->frameSize);
  callee->frameBase = saved;
  if (program->HostTimeIsUp()) Fail(kFailRunTooLong);
  NEXT();
}

  // The copy's bytes take their share of the budget (in n).
op_BlockCopy: {
  TAKE_STEPS(ip->n);
  unsigned char* to = regs[ip->a].p;
  unsigned char* from = regs[ip->a + 1].p;
  size_t bytes = static_cast<size_t>(ip->c);
  if (!arena.Contains(to, bytes) || !arena.Contains(from, bytes)) Fail(kFailOutOfRange);
  std::memmove(to, from, bytes);
  NEXT();
}
op_Switch:
  ip = Displaced(ip, SwitchTarget(ip, static_cast<int32_t>(TruncateToInt64(acc))));
  goto* ip->handler;
  } catch (const RunFailure&) {
    program->stepsLeft = steps;
    stack.callTop = ci;
    throw;
  }

#undef NEXT
#undef TAKE_STEPS
#undef JUMP
}

}  // namespace

const void* const* OpcodeHandlers() {
  const void* const* handlers = nullptr;
  Execute(nullptr, nullptr, &handlers);
  return handlers;
}

double RunLoop(ScriptProgram& program, FuncRecord& record) { return Execute(&program, &record, nullptr); }
