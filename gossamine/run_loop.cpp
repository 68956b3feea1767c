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

// An array may also be the host's, which the host sizes.
inline unsigned char* AnyElement(const DataArena& arena, unsigned char* base, double index, int width) {
  if (!arena.Contains(base, 1)) return Offset(base, index);
  return ArenaElement(arena, base, index, width);
}

// Where the case table after a Switch sends the selector.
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
  RunStack& stack = program->stack;
  CallInfo* const base = stack.callTop;
  CallInfo* ci = base;
  Value* regs = stack.registerTop;
  unsigned char* frame = entry->frameBase;
  const Instr* ip = entry->internalCode;
  double acc = 0.0;

#define NEXT()           \
  do {                   \
    ++ip;                \
    goto* ip->handler;   \
  } while (0)
#define JUMP()           \
  do {                   \
    ip += ip->b;         \
    goto* ip->handler;   \
  } while (0)

  goto* ip->handler;

op_Fail:
  Fail(static_cast<RunFailureKind>(ip->a));
op_CaseEntry:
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
  if (ci == base) return acc;
  FuncRecord* callee = ci->record;
  arena.Release(callee->frameSize);
  callee->frameBase = ci->savedFrameBase;
  frame = ci->frame;
  regs = ci->regs;
  ip = ci->resume;
  stack.callTop = --ci;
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
  int type = static_cast<int>(ip->n);
  acc = TypedLoad(regs[ip->a].p, type) + ip->b;
  TypedStore(regs[ip->a].p, type, acc);
  NEXT();
}
op_PostIncInd: {
  int type = static_cast<int>(ip->n);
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
  regs[ip->a].p = ArenaElement(arena, frame + ip->b, acc, static_cast<int>(ip->n));
  NEXT();
op_ElemGlobal:
  regs[ip->a].p = ArenaElement(arena, ip->p, acc, ip->b);
  NEXT();
op_ElemHost:
  regs[ip->a].p = Offset(ip->p, acc);
  NEXT();
op_ElemParam:
  regs[ip->a].p = AnyElement(arena, arena.KeptAddress(frame + ip->b), acc, static_cast<int>(ip->n));
  NEXT();
op_ElemInd:
  regs[ip->a].p = AnyElement(arena, regs[ip->a].p, acc, ip->b);
  NEXT();
  // Another function's variable lives in that function's newest frame.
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
  NEXT();
  GOSSAMINE_COMPARISONS(COMPARISON, unused)
#undef COMPARISON

  // A call takes its frame before its arguments run.
op_CallPrepare: {
  FuncRecord* callee = ip->record;
  if (!callee->isHost &&
      (ci + 1 >= stack.callEnd || regs + ip->a + 1 + callee->registerCount > stack.registerEnd))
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
  StoreScalarArgument(regs[ip->a].p + ip->b, static_cast<int>(ip->n), acc);
  NEXT();
op_ArgArray:
  BindArrayArgument(arena, regs[ip->a].p + ip->b,
                    reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(TruncateToInt64(acc))));
  NEXT();
op_CallScript: {
  FuncRecord* callee = ip->record;
  ++ci;
  ci->resume = ip + 1;
  ci->frame = frame;
  ci->regs = regs;
  ci->record = callee;
  ci->savedFrameBase = callee->frameBase;
  stack.callTop = ci;
  frame = regs[ip->a].p;
  callee->frameBase = frame;
  regs += ip->a + 1;
  ip = callee->internalCode;
  goto* ip->handler;
}
op_CallHost: {
  FuncRecord* callee = ip->record;
  unsigned char* saved = callee->frameBase;
  callee->frameBase = regs[ip->a].p;
  // A host function may call into the program again, above this call.
  Value* top = stack.registerTop;
  stack.registerTop = regs + ip->a + 1;
  acc = CallNative(*callee, arena);
  stack.registerTop = top;
  arena.Release(callee->frameSize);
  callee->frameBase = saved;
  NEXT();
}

op_BlockCopy: {
  unsigned char* to = regs[ip->a].p;
  unsigned char* from = regs[ip->a + 1].p;
  size_t bytes = static_cast<size_t>(ip->n);
  if (!arena.Contains(to, bytes) || !arena.Contains(from, bytes)) Fail(kFailOutOfRange);
  std::memmove(to, from, bytes);
  NEXT();
}
op_Switch:
  ip += SwitchTarget(ip, static_cast<int32_t>(TruncateToInt64(acc)));
  goto* ip->handler;

#undef NEXT
#undef JUMP
}

}  // namespace

const void* const* OpcodeHandlers() {
  const void* const* handlers = nullptr;
  Execute(nullptr, nullptr, &handlers);
  return handlers;
}

double RunLoop(ScriptProgram& program, FuncRecord& record) { return Execute(&program, &record, nullptr); }
