#ifndef GOSSAMINE_SCRIPT_PROGRAM_H
#define GOSSAMINE_SCRIPT_PROGRAM_H

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "data_arena.h"
#include "engine_list.h"
#include "gossamine.h"
#include "host_memory.h"
#include "internal_code.h"
#include "run_stack.h"

struct HostCall;

// The size of host memory a host registered without one.
constexpr int64_t kUnknownSize = -1;

// Where a variable's value lives now: a place in the arena, the host's
// memory, or a frame slot of the newest activation of its function.
struct VarRecord {
  int type = 0;
  unsigned char* address = nullptr;
  // A host variable registered with its size: the bytes at address the
  // script may reach; kUnknownSize for any other.
  int64_t hostSize = kUnknownSize;
};

// How one variable of a function sits in its frame, worked out at link time
// so that binding and restoring a frame is a plain walk.
enum SlotKind : unsigned char {
  kSlotScalar,      // type 0 to 7 in a 4- or 8-byte slot
  kSlotArrayParam,  // the slot holds the address of the caller's array
  kSlotLocalArray,  // the array lives in the frame
};

struct FrameSlot {
  int var = 0;
  int offset = 0;
  unsigned char type = 0;
  SlotKind kind = kSlotScalar;
};

struct FuncRecord {
  unsigned char* frameBase = nullptr;
  bool isHost = false;
  int returnType = 0;
  int paramCount = 0;
  int varCount = 0;
  int codeLength = 0;
  int frameSize = 0;
  int paramSize = 0;
  // Script function: its own copy of the byte code; host function: the
  // HostFunction pointer.
  void* code = nullptr;
  int* varIndices = nullptr;
  // Frame layout of varIndices, in the same order.
  FrameSlot* slots = nullptr;
  // Prepared libffi call of a host function, made on its first call.
  HostCall* hostCall = nullptr;
  // Script function: its byte code translated for the run loop, and the
  // registers one activation of it uses.
  Instr* internalCode = nullptr;
  int registerCount = 0;
  // What a call takes of the run's budget (run_limits.h), in bytes of
  // internal code: a script function's whole internal code, which the call
  // may run once without a jump back.
  int64_t callCost = 0;
};

// Slot widths of a frame: 64-bit addresses make array parameter slots as
// wide as a double's.
constexpr int kScalarSlotSize = 4;
constexpr int kDoubleSlotSize = 8;
constexpr int kAddressSlotSize = 8;
static_assert(kAddressSlotSize == sizeof(unsigned char*), "an array parameter's slot holds its binding's address");

enum BuiltinType : int {
  kTypeChar = 0,
  kTypeUnsignedChar = 1,
  kTypeShort = 2,
  kTypeUnsignedShort = 3,
  kTypeInt = 4,
  kTypeUnsignedInt = 5,
  kTypeFloat = 6,
  kTypeDouble = 7,
  kTypeVoid = 8,
  kBuiltinTypeCount = 9,
};

// The byte code's internal code for an invalid instruction; runs report
// their failures by RunFailureKind instead.
constexpr int kInternalBadInstruction = -3;

struct ScriptProgram {
  ScriptProgram();
  ScriptProgram(const ScriptProgram&) = delete;
  ScriptProgram& operator=(const ScriptProgram&) = delete;
  ~ScriptProgram();

  // False when the arena cannot be reserved.
  bool Create();

  // -1 when any table or record cannot be allocated, else 0.
  int AllocateTables(int variableCount, int typeCount, int functionCount);

  // The host's entry, with the arguments already fetched by the caller;
  // sized: each array argument is followed by its size in bytes (an int).
  double CallWithArguments(int functionIndex, va_list* arguments, bool sized);

  const ScriptProgramMethods* methods;
  int functionCount = 0;
  int variableCount = 0;  // entries in VarRecords
  EngineList<void*> libraries;
  VarRecord* VarRecords = nullptr;
  int* TypeSizes = nullptr;
  FuncRecord** FunctionRecords = nullptr;
  DataArena* arena = nullptr;
  HostMemory hostMemory;

  // Where run-time failures are reported; the compiler's sink.
  PrintFunction print = nullptr;
  // Lowest native stack address that calls from the host may still reach.
  uintptr_t stackLimit = 0;
  int activeCalls = 0;
  // The thread's run stack, while a call from the host runs.
  RunStack* stack = nullptr;
  // What a call from the host may run (run_limits.h; tests set less), and
  // what is left of it, in bytes of internal code, while it runs.
  int64_t runBudget = kRunBudget;
  int64_t stepsLeft = 0;
  std::chrono::steady_clock::duration runTimeLimit = kRunTimeLimit;
  std::chrono::steady_clock::time_point deadline;
  unsigned hostCalls = 0;

  // Counts a host function call; whether the run is past its deadline, by
  // the clock read at every kHostCallsPerClockCheck-th one.
  bool HostTimeIsUp() {
    return ++hostCalls % kHostCallsPerClockCheck == 0 && std::chrono::steady_clock::now() > deadline;
  }
};

// A double truncated toward zero; NaN gives 0 and values beyond the 64-bit
// range give its nearest end. Every element index and int store goes
// through here: on x86-64 the processor's own conversion answers INT64_MIN
// for NaN and for values beyond the range alike, so one test of its result
// sends only those on, instead of two range tests before it.
inline int64_t TruncateToInt64(double value) {
#if defined(__x86_64__)
  int64_t bits = _mm_cvttsd_si64(_mm_set_sd(value));
  if (__builtin_expect(bits != INT64_MIN, 1)) return bits;
#else
  if (value >= -9223372036854775808.0 && value < 9223372036854775808.0)
    return static_cast<int64_t>(value);
#endif
  if (value != value) return 0;
  return value < 0 ? INT64_MIN : INT64_MAX;
}

// A double rounded to float; beyond the float range it becomes an infinity,
// as the hardware conversion gives.
inline float ToFloat(double value) {
  if (value >= 3.4028235677973366e38) return __builtin_inff();
  if (value <= -3.4028235677973366e38) return -__builtin_inff();
  return static_cast<float>(value);
}

// The only reads of variable memory: by the type's own width and sign.
inline double TypedLoad(const unsigned char* address, int type) {
  switch (type) {
    case kTypeChar: return static_cast<signed char>(*address);
    case kTypeUnsignedChar: return *address;
    case kTypeShort: { int16_t v; std::memcpy(&v, address, 2); return v; }
    case kTypeUnsignedShort: { uint16_t v; std::memcpy(&v, address, 2); return v; }
    case kTypeInt: { int32_t v; std::memcpy(&v, address, 4); return v; }
    case kTypeUnsignedInt: { uint32_t v; std::memcpy(&v, address, 4); return v; }
    case kTypeFloat: { float v; std::memcpy(&v, address, 4); return v; }
    case kTypeDouble: { double v; std::memcpy(&v, address, 8); return v; }
    default: return 0.0;
  }
}

// The only writes: integers wrap to the type's width here and only here; the
// result is what a later load would give (a float store answers the value).
inline double TypedStore(unsigned char* address, int type, double value) {
  switch (type) {
    case kTypeChar: case kTypeUnsignedChar: {
      uint8_t v = static_cast<uint8_t>(TruncateToInt64(value));
      *address = v;
      return type == kTypeChar ? static_cast<double>(static_cast<int8_t>(v)) : v;
    }
    case kTypeShort: case kTypeUnsignedShort: {
      uint16_t v = static_cast<uint16_t>(TruncateToInt64(value));
      std::memcpy(address, &v, 2);
      return type == kTypeShort ? static_cast<double>(static_cast<int16_t>(v)) : v;
    }
    case kTypeInt: case kTypeUnsignedInt: {
      uint32_t v = static_cast<uint32_t>(TruncateToInt64(value));
      std::memcpy(address, &v, 4);
      return type == kTypeInt ? static_cast<double>(static_cast<int32_t>(v)) : v;
    }
    case kTypeFloat: {
      float v = ToFloat(value);
      std::memcpy(address, &v, 4);
      return value;
    }
    case kTypeDouble:
      std::memcpy(address, &value, 8);
      return value;
    default:
      return 0.0;
  }
}

// Bytes a typed access reads or writes; an access of another type touches
// nothing, but its address must still lie inside whatever holds it.
inline int AccessWidth(int type) {
  switch (type) {
    case kTypeShort: case kTypeUnsignedShort: return 2;
    case kTypeInt: case kTypeUnsignedInt: case kTypeFloat: return 4;
    case kTypeDouble: return 8;
    default: return 1;
  }
}

// Binds an array parameter: the address goes into its slot, and is kept
// apart with the memory the array is reached in, out of the script's reach.
inline void BindArrayArgument(DataArena& arena, unsigned char* slot, const ArrayBinding& binding) {
  std::memcpy(slot, &binding.address, sizeof binding.address);
  arena.Bind(slot, binding);
}

// A scalar argument in its 4- or 8-byte slot, converted by the parameter's
// type: integers from the value truncated to 64 bits, char and short kinds
// widened to the whole word.
inline void StoreScalarArgument(unsigned char* slot, int type, double value) {
  int32_t word;
  switch (type) {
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

#endif
