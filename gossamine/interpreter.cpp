#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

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

// Native stack kept free below the deepest script call, for host functions
// and the C library they call.
constexpr uintptr_t kStackReserve = 256 * 1024;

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

inline int32_t ReadInt(ScriptProgram& p) {
  int32_t value = LoadInt32(p.pc);
  p.pc += 4;
  return value;
}

class Interpreter {
 public:
  explicit Interpreter(ScriptProgram& program) : p(program) {}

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
  double EvalOperator(int op);
  LValue GetLValue();
  double CallFunction();
  void BindArguments(FuncRecord& record, unsigned char* frame);
  unsigned char* ElementAddress(int var, double index);
  double RunCode(int length);

  ScriptProgram& p;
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

// Writes an argument into its slot, converted by the parameter's type.
inline void StoreArgument(unsigned char* slot, const FrameSlot& info, double value) {
  if (info.kind == kSlotArrayParam) {
    uintptr_t address = static_cast<uintptr_t>(TruncateToInt64(value));
    std::memcpy(slot, &address, sizeof address);
    return;
  }
  int32_t word;
  switch (info.type) {
    case kTypeFloat: {
      float f = static_cast<float>(value);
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
    if (slot.kind == kSlotArrayParam) std::memcpy(&address, address, sizeof address);
    p.VarRecords[slot.var].address = address;
  }
}

void Interpreter::RestoreFrame(FuncRecord& record) { PointFrame(record, record.frameBase); }

unsigned char* Interpreter::ElementAddress(int var, double index) {
  unsigned char* base = p.VarRecords[var].address;
  unsigned char* address = reinterpret_cast<unsigned char*>(
      reinterpret_cast<uintptr_t>(base) + static_cast<uintptr_t>(TruncateToInt64(index)));
  // Arrays in the program's own memory stay inside it; a host's arrays are
  // the host's to size.
  const DataArena& arena = *p.arena;
  if (base >= arena.block && base < arena.block + arena.capacity &&
      (address < arena.block || address >= arena.block + arena.capacity))
    throw kOutOfRange;
  return address;
}

Interpreter::LValue Interpreter::GetLValue() {
  int cls = p.pc[0];
  int type = p.pc[1];
  p.pc += 2;
  int var = ReadInt(p);
  if (cls == kClassLoadElement || cls == kClassAddressOfElement)
    return {ElementAddress(var, Evaluate()), type};
  return {p.VarRecords[var].address, type};
}

double Interpreter::Evaluate() {
  int cls = p.pc[0];
  int sub = p.pc[1];
  p.pc += 2;
  switch (cls) {
    case kClassOperator:
      return EvalOperator(sub);
    case kClassLoadVariable:
      return TypedLoad(p.VarRecords[ReadInt(p)].address, sub);
    case kClassLoadElement: {
      int var = ReadInt(p);
      return TypedLoad(ElementAddress(var, Evaluate()), sub);
    }
    case kClassCall:
      return CallFunction();
    case kClassConstant: {
      double value = 0.0;
      switch (sub) {
        case kTypeChar: value = static_cast<int8_t>(p.pc[0]); p.pc += 1; break;
        case kTypeUnsignedChar: value = p.pc[0]; p.pc += 1; break;
        case kTypeShort: { int16_t v; std::memcpy(&v, p.pc, 2); value = v; p.pc += 2; break; }
        case kTypeUnsignedShort: { uint16_t v; std::memcpy(&v, p.pc, 2); value = v; p.pc += 2; break; }
        case kTypeInt: value = LoadInt32(p.pc); p.pc += 4; break;
        case kTypeUnsignedInt: value = static_cast<uint32_t>(LoadInt32(p.pc)); p.pc += 4; break;
        case kTypeFloat: { float v; std::memcpy(&v, p.pc, 4); value = v; p.pc += 4; break; }
        case kTypeDouble: std::memcpy(&value, p.pc, 8); p.pc += 8; break;
        default: break;
      }
      return value;
    }
    case kClassAddressOfVariable:
      return static_cast<double>(reinterpret_cast<uintptr_t>(p.VarRecords[ReadInt(p)].address));
    case kClassAddressOfElement: {
      int var = ReadInt(p);
      return static_cast<double>(reinterpret_cast<uintptr_t>(ElementAddress(var, Evaluate())));
    }
    default:
      throw kBadInstruction;
  }
}

double Interpreter::EvalOperator(int op) {
  switch (op) {
    case kOpOne: return 1.0;
    case kOpAdd: { double a = Evaluate(); return a + Evaluate(); }
    case kOpSubtract: { double a = Evaluate(); return a - Evaluate(); }
    case kOpMultiply: { double a = Evaluate(); return a * Evaluate(); }
    case kOpDivide: { double a = Evaluate(); return a / Evaluate(); }
    case kOpNegate: return -Evaluate();
    case kOpPlus: return Evaluate();
    case kOpNot: return Evaluate() == 0.0 ? 1.0 : 0.0;
    case kOpLess: { double a = Evaluate(); return a < Evaluate() ? 1.0 : 0.0; }
    case kOpGreater: { double a = Evaluate(); return a > Evaluate() ? 1.0 : 0.0; }
    case kOpLessEqual: { double a = Evaluate(); return a <= Evaluate() ? 1.0 : 0.0; }
    case kOpGreaterEqual: { double a = Evaluate(); return a >= Evaluate() ? 1.0 : 0.0; }
    case kOpEqual: { double a = Evaluate(); return a == Evaluate() ? 1.0 : 0.0; }
    case kOpNotEqual: { double a = Evaluate(); return a != Evaluate() ? 1.0 : 0.0; }
    // Both operands always run: the language does not short-circuit.
    case kOpAnd: { double a = Evaluate(); double b = Evaluate(); return a != 0.0 && b != 0.0 ? 1.0 : 0.0; }
    case kOpOr: { double a = Evaluate(); double b = Evaluate(); return a != 0.0 || b != 0.0 ? 1.0 : 0.0; }
    case kOpAssign: {
      LValue target = GetLValue();
      return TypedStore(target.address, target.type, Evaluate());
    }
    case kOpMultiplyAssign: case kOpDivideAssign: case kOpAddAssign: case kOpSubtractAssign: {
      LValue target = GetLValue();
      double old = TypedLoad(target.address, target.type);
      double v = Evaluate();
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
      int n = ReadInt(p);
      double value = 0.0;
      for (int i = 0; i < n; ++i) value = Evaluate();
      return value;
    }
    case kOpConditional: {
      int endOffset = ReadInt(p);
      int elseOffset = ReadInt(p);
      const unsigned char* base = p.pc;
      if (Evaluate() != 0.0) {
        double value = Evaluate();
        p.pc = base + endOffset;
        return value;
      }
      p.pc = base + elseOffset;
      return Evaluate();
    }
    default:
      return 0.0;
  }
}

Flow Interpreter::RunStatements(int length, int offset) {
  const unsigned char* start = p.pc;
  p.pc += offset;
  while (p.pc - start < length - 1) {
    if (p.pc[0] == kClassStatement) {
      Flow flow = ExecStatement();
      if (flow != kFlowNormal) return flow;
    } else {
      Evaluate();
    }
  }
  return kFlowNormal;
}

Flow Interpreter::ExecStatement() {
  int code = p.pc[1];
  p.pc += 2;
  switch (code) {
    case kStmtBlockCopy: {
      int dst = ReadInt(p);
      int src = ReadInt(p);
      int bytes = ReadInt(p);
      unsigned char* to = p.VarRecords[dst].address;
      const unsigned char* from = p.VarRecords[src].address;
      if (bytes > 0 && (!p.arena->Contains(to, static_cast<size_t>(bytes)) ||
                        !p.arena->Contains(from, static_cast<size_t>(bytes))))
        throw kOutOfRange;
      if (bytes > 0) std::memmove(to, from, static_cast<size_t>(bytes));
      return kFlowNormal;
    }
    case kStmtBlock: {
      int len = ReadInt(p);
      return RunStatements(len, 0);
    }
    case kStmtWhile: {
      int len = ReadInt(p);
      const unsigned char* start = p.pc;
      for (;;) {
        p.pc = start;
        if (Evaluate() == 0.0) break;
        Flow flow = RunStatements(len - static_cast<int>(p.pc - start), 0);
        if (flow == kFlowBreak) break;
        if (flow == kFlowReturn) return flow;
      }
      p.pc = start + len;
      return kFlowNormal;
    }
    case kStmtDoWhile: {
      int bodyLen = ReadInt(p);
      int len = ReadInt(p);
      const unsigned char* start = p.pc;
      for (;;) {
        p.pc = start;
        Flow flow = RunStatements(bodyLen, 0);
        if (flow == kFlowBreak) break;
        if (flow == kFlowReturn) return flow;
        p.pc = start + bodyLen;
        if (Evaluate() == 0.0) break;
      }
      p.pc = start + len;
      return kFlowNormal;
    }
    case kStmtFor: {
      int bodyLen = ReadInt(p);
      int len = ReadInt(p);
      Evaluate();
      const unsigned char* condStart = p.pc;
      for (;;) {
        if (Evaluate() == 0.0) break;
        const unsigned char* bodyStart = p.pc;
        Flow flow = RunStatements(bodyLen, 0);
        if (flow == kFlowBreak) break;
        if (flow == kFlowReturn) return flow;
        p.pc = bodyStart + bodyLen;
        Evaluate();
        p.pc = condStart;
      }
      p.pc = condStart + len;
      return kFlowNormal;
    }
    case kStmtIf: {
      int thenLen = ReadInt(p);
      int elseLen = ReadInt(p);
      if (Evaluate() != 0.0) {
        const unsigned char* thenStart = p.pc;
        Flow flow = RunStatements(thenLen, 0);
        p.pc = thenStart + thenLen + elseLen;
        return flow;
      }
      p.pc += thenLen;
      const unsigned char* elseStart = p.pc;
      Flow flow = RunStatements(elseLen, 0);
      p.pc = elseStart + elseLen;
      return flow;
    }
    case kStmtReturn:
      p.returnValue = Evaluate();
      return kFlowReturn;
    case kStmtContinue:
      return kFlowContinue;
    case kStmtBreak:
      return kFlowBreak;
    case kStmtSwitch: {
      int32_t selector = static_cast<int32_t>(TruncateToInt64(Evaluate()));
      int bodyLen = ReadInt(p);
      int offset = ReadInt(p);
      int n = ReadInt(p);
      const unsigned char* pairs = p.pc;
      const unsigned char* bodyStart = pairs + 8 * static_cast<ptrdiff_t>(n);
      for (int i = 0; i < n; ++i) {
        if (LoadInt32(pairs + 8 * i) == selector) {
          offset = LoadInt32(pairs + 8 * i + 4);
          break;
        }
      }
      p.pc = bodyStart;
      Flow flow = RunStatements(bodyLen, offset);
      if (flow == kFlowBreak) flow = kFlowNormal;
      if (flow == kFlowNormal) p.pc = bodyStart + bodyLen;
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
  if (record.isHost) return CallNative(record);
  p.code = static_cast<const unsigned char*>(record.code);
  p.pc = p.code;
  return RunCode(record.codeLength);
}

void Interpreter::BindArguments(FuncRecord& record, unsigned char* frame) {
  // The arguments come last first, evaluated while the caller's variables
  // are still in place; the frame fills from its start upward.
  for (int i = record.paramCount - 1; i >= 0; --i) {
    const FrameSlot& slot = record.slots[i];
    StoreArgument(frame + slot.offset, slot, Evaluate());
  }
  PointFrame(record, frame);
}

double Interpreter::CallFunction() {
  int index = ReadInt(p);
  if (index < 0 || index >= p.functionCount) throw kBadInstruction;
  FuncRecord& record = *p.FunctionRecords[index];
  ActiveFrame active(*this, p, record);
  const unsigned char* callerCode = p.code;
  BindArguments(record, active.frame());
  const unsigned char* resume = p.pc;
  double result = RunFunction(record);
  p.code = callerCode;
  p.pc = resume;
  return result;
}

// Takes the host's variadic arguments as Call receives them: integer kinds
// as int, float and double as double, arrays as addresses.
void BindHostArguments(FuncRecord& record, unsigned char* frame, va_list* arguments) {
  for (int i = 0; i < record.paramCount; ++i) {
    const FrameSlot& slot = record.slots[i];
    unsigned char* at = frame + slot.offset;
    if (slot.kind == kSlotArrayParam) {
      void* address = va_arg(*arguments, void*);
      std::memcpy(at, &address, sizeof address);
    } else if (slot.type == kTypeFloat || slot.type == kTypeDouble) {
      StoreArgument(at, slot, va_arg(*arguments, double));
    } else {
      StoreArgument(at, slot, va_arg(*arguments, int));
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

bool ScriptProgram::Create() {
  arena = new (std::nothrow) DataArena;
  return arena && arena->Create();
}

ScriptProgram::~ScriptProgram() {
  std::free(TypeSizes);
  std::free(VarRecords);
  for (int i = 0; FunctionRecords && i < functionCount; ++i) {
    FuncRecord* record = FunctionRecords[i];
    if (!record) continue;
    std::free(record->varIndices);
    std::free(record->slots);
    if (record->isHost)
      FreeHostCall(record->hostCall);
    else
      std::free(record->code);
    delete record;
  }
  std::free(FunctionRecords);
  delete arena;
  for (int i = 0; i < libraries.Count(); ++i) dlclose(*libraries.GetAt(i));
  libraries.Clear();
}

int ScriptProgram::AllocateTables(int variableCount, int typeCount, int count) {
  FunctionRecords = static_cast<FuncRecord**>(std::calloc(count > 0 ? count : 1, sizeof(FuncRecord*)));
  TypeSizes = static_cast<int*>(std::calloc(typeCount > 0 ? typeCount : 1, sizeof(int)));
  VarRecords = static_cast<VarRecord*>(std::calloc(variableCount > 0 ? variableCount : 1, sizeof(VarRecord)));
  if (!FunctionRecords || !TypeSizes || !VarRecords) return -1;
  functionCount = count;
  for (int i = 0; i < count; ++i) {
    FunctionRecords[i] = new (std::nothrow) FuncRecord;
    if (!FunctionRecords[i]) return -1;
  }
  return 0;
}

double ScriptProgram::CallWithArguments(int functionIndex, va_list* arguments) {
  if (functionIndex < 0 || functionIndex >= functionCount) return 0.0;
  FuncRecord& record = *FunctionRecords[functionIndex];
  const unsigned char* savedCode = code;
  const unsigned char* savedPc = pc;
  uintptr_t savedLimit = stackLimit;
  if (activeCalls == 0) stackLimit = CurrentStackLimit();
  ++activeCalls;
  Interpreter interpreter(*this);
  double result = 0.0;
  try {
    ActiveFrame active(interpreter, *this, record);
    BindHostArguments(record, active.frame(), arguments);
    interpreter.PointFrame(record, active.frame());
    result = interpreter.RunFunction(record);
  } catch (const RunFailure& failure) {
    if (print) print("%s", failure.message);
    result = 0.0;
  }
  --activeCalls;
  stackLimit = savedLimit;
  code = savedCode;
  pc = savedPc;
  return result;
}
