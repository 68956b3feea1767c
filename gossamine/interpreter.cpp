#include <pthread.h>

#include "byte_code.h"
#include "host_call.h"
#include "script_program.h"

namespace {

// How a statement ended: return, break and continue travel back as results
// instead of unwinding, so loops stay cheap.
enum Flow { kFlowNormal, kFlowReturn, kFlowBreak, kFlowContinue };

// A failure that ends the run of the host's call: the frames unwind, the
// host gets 0.0 and the program stays usable.
struct RunFailure {
  const char* message;
};

const RunFailure kStackOverflow{"Runtime error: stack overflow, the call ends with 0\n"};
const RunFailure kArenaOverflow{"Runtime error: out of script memory, the call ends with 0\n"};
const RunFailure kBadInstruction{"Runtime error: invalid instruction, the call ends with 0\n"};
const RunFailure kOutOfRange{"Runtime error: array access outside script memory, the call ends with 0\n"};
const RunFailure kNotAnLvalue{"Runtime error: assignment to a value, the call ends with 0\n"};

uintptr_t CurrentStackLimit() {
  static thread_local uintptr_t limit = 0;
  if (limit) return limit;
  pthread_attr_t attr;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
  }
  uintptr_t reserve = size / 4 < kStackReserve ? size / 4 : kStackReserve;
  limit = reinterpret_cast<uintptr_t>(low) + reserve;
  return limit;
}

// The walk over one host call's code; pc and the variable table sit here,
// next to each other, so the hot paths reach them in one step.
class Interpreter {
 public:
  explicit Interpreter(ScriptProgram& program)
      : p(program), vars(program.VarRecords), pc(nullptr) {}

  double Evaluate();
  Flow RunStatements(int length, int offset);
  double RunFunction(FuncRecord& record);
  void PointFrame(FuncRecord& record, unsigned char* frame);
  void RestoreFrame(FuncRecord& record);

 private:
  struct LValue {
    unsigned char* address;
    int type;
  };

  Flow ExecStatement();
  double Expression();
  bool Condition();
  double Operand();
  double Leaf();
  bool IntegerSum(int32_t* stored);
  double Arithmetic();
  double ArithmeticOperand();
  double Element();
  double EvalOperator(int op);
  LValue GetLValue();
  double CallFunction();
  void BindArguments(FuncRecord& record, unsigned char* frame);
  unsigned char* ElementAddress(int var, double index, size_t width);
  double RunCode(int length);

  int32_t ReadInt() {
    int32_t value = LoadInt32(pc);
    pc += 4;
    return value;
  }

  ScriptProgram& p;
  VarRecord* const vars;
  const unsigned char* pc;
};

// The frame of one activation. Leaving it, normally or by a RunFailure,
// gives the frame back and points the function's variables at the
// activation it interrupted, so recursion and failures unwind alike.
class ActiveFrame {
 public:
  ActiveFrame(Interpreter& interpreter, ScriptProgram& program, FuncRecord& record)
      : interpreter_(interpreter), p_(program), record_(record), saved_(record.frameBase) {
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < p_.stackLimit)
      throw kStackOverflow;
    frame_ = p_.arena->Alloc(record.frameSize);
    if (!frame_) throw kArenaOverflow;
  }
  ActiveFrame(const ActiveFrame&) = delete;
  ActiveFrame& operator=(const ActiveFrame&) = delete;
  ~ActiveFrame() {
    p_.arena->Release(record_.frameSize);
    record_.frameBase = saved_;
    if (saved_) interpreter_.RestoreFrame(record_);
  }
  unsigned char* frame() const { return frame_; }

 private:
  Interpreter& interpreter_;
  ScriptProgram& p_;
  FuncRecord& record_;
  unsigned char* saved_;
  unsigned char* frame_ = nullptr;
};

// Writes an argument into its slot, converted by the parameter's type; an
// array's address is kept apart as well, out of the script's reach.
inline void StoreArgument(DataArena& arena, unsigned char* slot, const FrameSlot& info, double value) {
  if (info.kind == kSlotArrayParam) {
    auto* address = reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(TruncateToInt64(value)));
    std::memcpy(slot, &address, sizeof address);
    arena.KeepAddress(slot, address);
    return;
  }
  int32_t word;
  switch (info.type) {
    case kTypeFloat: {
      float f = ToFloat(value);
      std::memcpy(slot, &f, 4);
      return;
    }
    case kTypeDouble:
      std::memcpy(slot, &value, 8);
      return;
    case kTypeChar: word = static_cast<int8_t>(TruncateToInt64(value)); break;
    case kTypeUnsignedChar: word = static_cast<uint8_t>(TruncateToInt64(value)); break;
    case kTypeShort: word = static_cast<int16_t>(TruncateToInt64(value)); break;
    case kTypeUnsignedShort: word = static_cast<uint16_t>(TruncateToInt64(value)); break;
    default: word = static_cast<int32_t>(static_cast<uint32_t>(TruncateToInt64(value))); break;
  }
  std::memcpy(slot, &word, 4);
}

void Interpreter::PointFrame(FuncRecord& record, unsigned char* frame) {
  record.frameBase = frame;
  for (int i = 0; i < record.varCount; ++i) {
    const FrameSlot& slot = record.slots[i];
    unsigned char* address = frame + slot.offset;
    if (slot.kind == kSlotArrayParam) address = p.arena->KeptAddress(address);
    vars[slot.var].address = address;
  }
}

void Interpreter::RestoreFrame(FuncRecord& record) { PointFrame(record, record.frameBase); }

// Bytes a typed access reads or writes; an access of another type touches
// nothing, but its address must still lie inside.
inline size_t AccessWidth(int type) {
  switch (type) {
    case kTypeShort: case kTypeUnsignedShort: return 2;
    case kTypeInt: case kTypeUnsignedInt: case kTypeFloat: return 4;
    case kTypeDouble: return 8;
    default: return 1;
  }
}

unsigned char* Interpreter::ElementAddress(int var, double index, size_t width) {
  unsigned char* base = vars[var].address;
  unsigned char* address = reinterpret_cast<unsigned char*>(
      reinterpret_cast<uintptr_t>(base) + static_cast<uintptr_t>(TruncateToInt64(index)));
  // Arrays in the program's own memory stay inside it, every byte of the
  // element; a host's arrays are the host's to size.
  const DataArena& arena = *p.arena;
  if (arena.Contains(base, 1) && !arena.Contains(address, width)) throw kOutOfRange;
  return address;
}

// Only a variable reference names a place; anything else (an operator's
// result, a call, a constant) is refused before any of it runs.
inline __attribute__((always_inline)) Interpreter::LValue Interpreter::GetLValue() {
  int cls = pc[0];
  int type = pc[1];
  if (cls != kClassLoadVariable && cls != kClassLoadElement && cls != kClassAddressOfVariable &&
      cls != kClassAddressOfElement)
    throw kNotAnLvalue;
  pc += 2;
  int var = ReadInt();
  if (cls == kClassLoadElement || cls == kClassAddressOfElement)
    return {ElementAddress(var, ArithmeticOperand(), AccessWidth(type)), type};
  return {vars[var].address, type};
}

double Interpreter::Evaluate() {
  int cls = pc[0];
  int sub = pc[1];
  pc += 2;
  if (cls == kClassOperator) return EvalOperator(sub);
  switch (cls) {
    case kClassLoadVariable:
      return TypedLoad(vars[ReadInt()].address, sub);
    case kClassLoadElement: {
      int var = ReadInt();
      return TypedLoad(ElementAddress(var, Operand(), AccessWidth(sub)), sub);
    }
    case kClassCall:
      return CallFunction();
    case kClassConstant: {
      double value = 0.0;
      switch (sub) {
        case kTypeChar: value = static_cast<int8_t>(pc[0]); pc += 1; break;
        case kTypeUnsignedChar: value = pc[0]; pc += 1; break;
        case kTypeShort: { int16_t v; std::memcpy(&v, pc, 2); value = v; pc += 2; break; }
        case kTypeUnsignedShort: { uint16_t v; std::memcpy(&v, pc, 2); value = v; pc += 2; break; }
        case kTypeInt: value = LoadInt32(pc); pc += 4; break;
        case kTypeUnsignedInt: value = static_cast<uint32_t>(LoadInt32(pc)); pc += 4; break;
        case kTypeFloat: { float v; std::memcpy(&v, pc, 4); value = v; pc += 4; break; }
        case kTypeDouble: std::memcpy(&value, pc, 8); pc += 8; break;
        default: break;
      }
      return value;
    }
    case kClassAddressOfVariable:
      return static_cast<double>(reinterpret_cast<uintptr_t>(vars[ReadInt()].address));
    case kClassAddressOfElement: {
      int var = ReadInt();
      return static_cast<double>(reinterpret_cast<uintptr_t>(ElementAddress(var, Operand(), 1)));
    }
    default:
      throw kBadInstruction;
  }
}

// An operand: constants and plain variables, the most common ones, are read
// here at each use, so that their dispatch does not share one branch.
// Constants and plain variables, the most common operands, are read where
// they are used, so that their dispatch does not share one branch.
inline bool IsLeaf(const unsigned char* at) {
  return (at[0] == kClassConstant && at[1] == kTypeDouble) || at[0] == kClassLoadVariable;
}

inline int LeafSize(const unsigned char* at) {
  return at[0] == kClassConstant ? kConstantSize : kVariableOperandSize;
}

inline __attribute__((always_inline)) double Interpreter::Leaf() {
  const unsigned char* at = pc;
  if (at[0] == kClassConstant) {
    double value;
    std::memcpy(&value, at + 2, 8);
    pc = at + kConstantSize;
    return value;
  }
  const unsigned char* address = vars[LoadInt32(at + 2)].address;
  pc = at + kVariableOperandSize;
  if (at[1] == kTypeInt) {
    int32_t value;
    std::memcpy(&value, address, 4);
    return value;
  }
  if (at[1] == kTypeDouble) {
    double value;
    std::memcpy(&value, address, 8);
    return value;
  }
  return TypedLoad(address, at[1]);
}

inline bool IsArithmetic(int op) { return op == kOpAdd || op == kOpSubtract || op == kOpMultiply; }

inline double Apply(int op, double a, double b) {
  return op == kOpAdd ? a + b : op == kOpSubtract ? a - b : a * b;
}

// Sums, differences and products, the stuff of index expressions such as
// 8 * (50 * i + k), in a function much smaller than the full dispatch.
__attribute__((noinline)) double Interpreter::Arithmetic() {
  int op = pc[1];
  pc += kHeaderSize;
  double a = ArithmeticOperand();
  return Apply(op, a, ArithmeticOperand());
}

inline __attribute__((always_inline)) double Interpreter::ArithmeticOperand() {
  if (IsLeaf(pc)) return Leaf();
  if (pc[0] == kClassOperator && IsArithmetic(pc[1])) return Arithmetic();
  if (pc[0] == kClassLoadElement) return Element();
  return Evaluate();
}

// An array element, its index worked out by the arithmetic path.
__attribute__((noinline)) double Interpreter::Element() {
  int type = pc[1];
  int var = LoadInt32(pc + 2);
  pc += kVariableOperandSize;
  return TypedLoad(ElementAddress(var, ArithmeticOperand(), AccessWidth(type)), type);
}

// An operand: leaves, arithmetic and array elements are worked out without
// the full dispatch; anything else goes through it.
inline __attribute__((always_inline)) double Interpreter::Operand() {
  const unsigned char* at = pc;
  if (IsLeaf(at)) return Leaf();
  if (at[0] == kClassOperator && IsArithmetic(at[1])) {
    // Two leaves, as in i + 1, need no call at all.
    const unsigned char* first = at + kHeaderSize;
    if (IsLeaf(first) && IsLeaf(first + LeafSize(first))) {
      int op = at[1];
      pc = first;
      double a = Leaf();
      return Apply(op, a, Leaf());
    }
    return Arithmetic();
  }
  if (at[0] == kClassLoadElement) return Element();
  return Evaluate();
}

// The truth of a loop's or an if's condition; a comparison of leaves is
// answered without making a double of it first.
inline __attribute__((always_inline)) bool Interpreter::Condition() {
  const unsigned char* at = pc;
  if (at[0] == kClassOperator && at[1] >= kOpLess && at[1] <= kOpNotEqual) {
    int op = at[1];
    pc = at + kHeaderSize;
    double a = Operand();
    double b = Operand();
    if (op == kOpLess) return a < b;
    if (op == kOpGreater) return a > b;
    if (op == kOpLessEqual) return a <= b;
    if (op == kOpGreaterEqual) return a >= b;
    if (op == kOpEqual) return a == b;
    return a != b;
  }
  if (at[0] != kClassOperator) return Operand() != 0.0;
  return Expression() != 0.0;
}

// An int variable or a whole-numbered constant of at most 31 bits.
inline bool IntegerLeaf(const unsigned char* at, VarRecord* vars, int64_t* value) {
  if (at[0] == kClassLoadVariable && at[1] == kTypeInt) {
    int32_t v;
    std::memcpy(&v, vars[LoadInt32(at + 2)].address, 4);
    *value = v;
    return true;
  }
  if (at[0] == kClassConstant && at[1] == kTypeDouble) {
    double d;
    std::memcpy(&d, at + 2, 8);
    if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != static_cast<double>(static_cast<int64_t>(d)))
      return false;
    *value = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

// The sum or difference of two integer leaves, to be stored in an int: the
// double arithmetic is exact for them, so the stored value is the 64-bit
// integer result cut to 32 bits, without the round trip through a double.
inline __attribute__((always_inline)) bool Interpreter::IntegerSum(int32_t* stored) {
  const unsigned char* at = pc;
  if (at[0] != kClassOperator || (at[1] != kOpAdd && at[1] != kOpSubtract)) return false;
  const unsigned char* first = at + kHeaderSize;
  const unsigned char* second = first + LeafSize(first);
  int64_t a, b;
  if (!IsLeaf(first) || !IntegerLeaf(first, vars, &a) || !IntegerLeaf(second, vars, &b)) return false;
  int64_t result = at[1] == kOpAdd ? a + b : a - b;
  *stored = static_cast<int32_t>(static_cast<uint32_t>(result));
  pc = second + LeafSize(second);
  return true;
}

// A whole expression as statements hold it (conditions, expression
// statements, increments): comparisons, and stores and increments of plain
// variables, run here without a further call.
inline __attribute__((always_inline)) double Interpreter::Expression() {
  const unsigned char* at = pc;
  if (at[0] != kClassOperator) return Evaluate();
  int op = at[1];
  if (op >= kOpLess && op <= kOpNotEqual) {
    pc = at + kHeaderSize;
    double a = Operand();
    double b = Operand();
    if (op == kOpLess) return a < b ? 1.0 : 0.0;
    if (op == kOpGreater) return a > b ? 1.0 : 0.0;
    if (op == kOpLessEqual) return a <= b ? 1.0 : 0.0;
    if (op == kOpGreaterEqual) return a >= b ? 1.0 : 0.0;
    if (op == kOpEqual) return a == b ? 1.0 : 0.0;
    return a != b ? 1.0 : 0.0;
  }
  if (op == kOpAssign) {
    LValue target;
    if (at[2] == kClassLoadVariable) {
      target = {vars[LoadInt32(at + 4)].address, at[3]};
      pc = at + kHeaderSize + kVariableOperandSize;
    } else {
      pc = at + kHeaderSize;
      target = GetLValue();
    }
    if (target.type == kTypeInt) {
      int32_t stored;
      if (IntegerSum(&stored)) {
        std::memcpy(target.address, &stored, 4);
        return stored;
      }
    }
    double value = Operand();
    if (target.type != kTypeInt) return TypedStore(target.address, target.type, value);
    int32_t stored = static_cast<int32_t>(static_cast<uint32_t>(TruncateToInt64(value)));
    std::memcpy(target.address, &stored, 4);
    return stored;
  }
  if ((op == kOpPostIncrement || op == kOpPreIncrement) && at[2] == kClassLoadVariable &&
      at[3] == kTypeInt) {
    unsigned char* address = vars[LoadInt32(at + 4)].address;
    pc = at + kHeaderSize + kVariableOperandSize;
    int32_t old;
    std::memcpy(&old, address, 4);
    int32_t stored = static_cast<int32_t>(static_cast<uint32_t>(old) + 1u);
    std::memcpy(address, &stored, 4);
    return op == kOpPostIncrement ? old : static_cast<double>(old) + 1.0;
  }
  return Evaluate();
}

inline __attribute__((always_inline)) double Interpreter::EvalOperator(int op) {
  switch (op) {
    case kOpOne: return 1.0;
    case kOpAdd: { double a = Operand(); return a + Operand(); }
    case kOpSubtract: { double a = Operand(); return a - Operand(); }
    case kOpMultiply: { double a = Operand(); return a * Operand(); }
    case kOpDivide: { double a = Operand(); return a / Operand(); }
    case kOpNegate: return -Operand();
    case kOpPlus: return Operand();
    case kOpNot: return Operand() == 0.0 ? 1.0 : 0.0;
    case kOpLess: { double a = Operand(); return a < Operand() ? 1.0 : 0.0; }
    case kOpGreater: { double a = Operand(); return a > Operand() ? 1.0 : 0.0; }
    case kOpLessEqual: { double a = Operand(); return a <= Operand() ? 1.0 : 0.0; }
    case kOpGreaterEqual: { double a = Operand(); return a >= Operand() ? 1.0 : 0.0; }
    case kOpEqual: { double a = Operand(); return a == Operand() ? 1.0 : 0.0; }
    case kOpNotEqual: { double a = Operand(); return a != Operand() ? 1.0 : 0.0; }
    // Both operands always run: the language does not short-circuit.
    case kOpAnd: { double a = Operand(); double b = Operand(); return a != 0.0 && b != 0.0 ? 1.0 : 0.0; }
    case kOpOr: { double a = Operand(); double b = Operand(); return a != 0.0 || b != 0.0 ? 1.0 : 0.0; }
    case kOpAssign: {
      LValue target = GetLValue();
      return TypedStore(target.address, target.type, Operand());
    }
    case kOpMultiplyAssign: case kOpDivideAssign: case kOpAddAssign: case kOpSubtractAssign: {
      LValue target = GetLValue();
      double old = TypedLoad(target.address, target.type);
      double v = Operand();
      double result = op == kOpMultiplyAssign ? old * v
                      : op == kOpDivideAssign ? old / v
                      : op == kOpAddAssign    ? old + v
                                              : old - v;
      return TypedStore(target.address, target.type, result);
    }
    case kOpPreIncrement: case kOpPreDecrement: {
      LValue target = GetLValue();
      double value = TypedLoad(target.address, target.type) + (op == kOpPreIncrement ? 1.0 : -1.0);
      TypedStore(target.address, target.type, value);
      return value;
    }
    case kOpPostIncrement: case kOpPostDecrement: {
      LValue target = GetLValue();
      double old = TypedLoad(target.address, target.type);
      TypedStore(target.address, target.type, old + (op == kOpPostIncrement ? 1.0 : -1.0));
      return old;
    }
    case kOpComma: {
      int n = ReadInt();
      double value = 0.0;
      for (int i = 0; i < n; ++i) value = Operand();
      return value;
    }
    case kOpConditional: {
      int endOffset = ReadInt();
      int elseOffset = ReadInt();
      const unsigned char* base = pc;
      if (Operand() != 0.0) {
        double value = Operand();
        pc = base + endOffset;
        return value;
      }
      pc = base + elseOffset;
      return Operand();
    }
    default:
      return 0.0;
  }
}

inline __attribute__((always_inline)) Flow Interpreter::RunStatements(int length, int offset) {
  const unsigned char* start = pc;
  pc += offset;
  while (pc - start < length - 1) {
    if (pc[0] == kClassStatement) {
      Flow flow = ExecStatement();
      if (flow != kFlowNormal) return flow;
    } else {
      Expression();
    }
  }
  return kFlowNormal;
}

Flow Interpreter::ExecStatement() {
  int code = pc[1];
  pc += 2;
  switch (code) {
    case kStmtBlockCopy: {
      int dst = ReadInt();
      int src = ReadInt();
      int bytes = ReadInt();
      unsigned char* to = vars[dst].address;
      const unsigned char* from = vars[src].address;
      if (bytes > 0 && (!p.arena->Contains(to, static_cast<size_t>(bytes)) ||
                        !p.arena->Contains(from, static_cast<size_t>(bytes))))
        throw kOutOfRange;
      if (bytes > 0) std::memmove(to, from, static_cast<size_t>(bytes));
      return kFlowNormal;
    }
    case kStmtBlock: {
      int len = ReadInt();
      return RunStatements(len, 0);
    }
    case kStmtWhile: {
      int len = ReadInt();
      const unsigned char* start = pc;
      for (;;) {
        pc = start;
        if (!Condition()) break;
        Flow flow = RunStatements(len - static_cast<int>(pc - start), 0);
        if (flow == kFlowBreak) break;
        if (flow == kFlowReturn) return flow;
      }
      pc = start + len;
      return kFlowNormal;
    }
    case kStmtDoWhile: {
      int bodyLen = ReadInt();
      int len = ReadInt();
      const unsigned char* start = pc;
      for (;;) {
        pc = start;
        Flow flow = RunStatements(bodyLen, 0);
        if (flow == kFlowBreak) break;
        if (flow == kFlowReturn) return flow;
        pc = start + bodyLen;
        if (!Condition()) break;
      }
      pc = start + len;
      return kFlowNormal;
    }
    case kStmtFor: {
      int bodyLen = ReadInt();
      int len = ReadInt();
      Expression();
      const unsigned char* condStart = pc;
      for (;;) {
        if (!Condition()) break;
        const unsigned char* bodyStart = pc;
        Flow flow = RunStatements(bodyLen, 0);
        if (flow == kFlowBreak) break;
        if (flow == kFlowReturn) return flow;
        pc = bodyStart + bodyLen;
        Expression();
        pc = condStart;
      }
      pc = condStart + len;
      return kFlowNormal;
    }
    case kStmtIf: {
      int thenLen = ReadInt();
      int elseLen = ReadInt();
      if (Condition()) {
        const unsigned char* thenStart = pc;
        Flow flow = RunStatements(thenLen, 0);
        pc = thenStart + thenLen + elseLen;
        return flow;
      }
      pc += thenLen;
      const unsigned char* elseStart = pc;
      Flow flow = RunStatements(elseLen, 0);
      pc = elseStart + elseLen;
      return flow;
    }
    case kStmtReturn:
      p.returnValue = Expression();
      return kFlowReturn;
    case kStmtContinue:
      return kFlowContinue;
    case kStmtBreak:
      return kFlowBreak;
    case kStmtSwitch: {
      int32_t selector = static_cast<int32_t>(TruncateToInt64(Expression()));
      int bodyLen = ReadInt();
      int offset = ReadInt();
      int n = ReadInt();
      const unsigned char* pairs = pc;
      const unsigned char* bodyStart = pairs + 8 * static_cast<ptrdiff_t>(n);
      for (int i = 0; i < n; ++i) {
        if (LoadInt32(pairs + 8 * i) == selector) {
          offset = LoadInt32(pairs + 8 * i + 4);
          break;
        }
      }
      pc = bodyStart;
      Flow flow = RunStatements(bodyLen, offset);
      if (flow == kFlowBreak) flow = kFlowNormal;
      if (flow == kFlowNormal) pc = bodyStart + bodyLen;
      return flow;
    }
    default:
      return kFlowNormal;
  }
}

double Interpreter::RunCode(int length) {
  return RunStatements(length, 0) == kFlowReturn ? p.returnValue : 0.0;
}

double Interpreter::RunFunction(FuncRecord& record) {
  if (record.isHost) return CallNative(record, *p.arena);
  p.code = static_cast<const unsigned char*>(record.code);
  pc = p.code;
  return RunCode(record.codeLength);
}

void Interpreter::BindArguments(FuncRecord& record, unsigned char* frame) {
  // The arguments come last first, evaluated while the caller's variables
  // are still in place; the frame fills from its start upward.
  for (int i = record.paramCount - 1; i >= 0; --i) {
    const FrameSlot& slot = record.slots[i];
    StoreArgument(*p.arena, frame + slot.offset, slot, Expression());
  }
  PointFrame(record, frame);
}

double Interpreter::CallFunction() {
  int index = ReadInt();
  if (index < 0 || index >= p.functionCount) throw kBadInstruction;
  FuncRecord& record = *p.FunctionRecords[index];
  ActiveFrame active(*this, p, record);
  const unsigned char* callerCode = p.code;
  BindArguments(record, active.frame());
  const unsigned char* resume = pc;
  double result = RunFunction(record);
  p.code = callerCode;
  pc = resume;
  return result;
}

// Takes the host's variadic arguments as Call receives them: integer kinds
// as int, float and double as double, arrays as addresses.
void BindHostArguments(DataArena& arena, FuncRecord& record, unsigned char* frame,
                       va_list* arguments) {
  for (int i = 0; i < record.paramCount; ++i) {
    const FrameSlot& slot = record.slots[i];
    unsigned char* at = frame + slot.offset;
    if (slot.kind == kSlotArrayParam) {
      auto* address = static_cast<unsigned char*>(va_arg(*arguments, void*));
      std::memcpy(at, &address, sizeof address);
      arena.KeepAddress(at, address);
    } else if (slot.type == kTypeFloat || slot.type == kTypeDouble) {
      StoreArgument(arena, at, slot, va_arg(*arguments, double));
    } else {
      StoreArgument(arena, at, slot, va_arg(*arguments, int));
    }
  }
}

double Call(ScriptProgram* program, int functionIndex, ...) {
  va_list arguments;
  va_start(arguments, functionIndex);
  double result = program->CallWithArguments(functionIndex, &arguments);
  va_end(arguments);
  return result;
}

const ScriptProgramMethods kProgramMethods = {Call};

}  // namespace

ScriptProgram::ScriptProgram() : methods(&kProgramMethods) {}

double ScriptProgram::CallWithArguments(int functionIndex, va_list* arguments) {
  if (functionIndex < 0 || functionIndex >= functionCount) return 0.0;
  FuncRecord& record = *FunctionRecords[functionIndex];
  const unsigned char* savedCode = code;
  uintptr_t savedLimit = stackLimit;
  if (activeCalls == 0) stackLimit = CurrentStackLimit();
  ++activeCalls;
  Interpreter interpreter(*this);
  double result = 0.0;
  try {
    ActiveFrame active(interpreter, *this, record);
    BindHostArguments(*arena, record, active.frame(), arguments);
    interpreter.PointFrame(record, active.frame());
    result = interpreter.RunFunction(record);
  } catch (const RunFailure& failure) {
    if (print) print("%s", failure.message);
    result = 0.0;
  }
  --activeCalls;
  stackLimit = savedLimit;
  code = savedCode;
  return result;
}
