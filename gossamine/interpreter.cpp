// The host's entry into a program: ScriptProgram::Call binds the host's
// arguments into a new frame and runs the function; a run that fails gives
// every frame back, reports one line and answers 0.0.
#include <optional>

#include "host_call.h"
#include "native_stack.h"
#include "run_loop.h"
#include "script_program.h"

namespace {

// One line per RunFailureKind, in its order.
const char* const kFailureMessages[] = {
    "Runtime error: invalid instruction, the call ends with 0\n",
    "Runtime error: assignment to a value, the call ends with 0\n",
    "Runtime error: expression nested too deeply, the call ends with 0\n",
    "Runtime error: variable of a function that is not running, the call ends with 0\n",
    "Runtime error: array access outside script memory, the call ends with 0\n",
    "Runtime error: stack overflow, the call ends with 0\n",
    "Runtime error: out of script memory, the call ends with 0\n",
    "Runtime error: run too long (endless loop?), the call ends with 0\n",
    "Runtime error: array access outside the memory the host gave, the call ends with 0\n",
    "Runtime error: no array given for an array parameter, the call ends with 0\n",
    "Runtime error: negative size given for an array, the call ends with 0\n",
};
static_assert(sizeof kFailureMessages / sizeof kFailureMessages[0] == kFailKindCount,
              "a message for every failure");

// The memory an array the host hands over is reached in: the program's own
// where it lies there; else the size the host gave with it, or else the
// host memory of known size that holds it; else it is the host's affair.
MemoryRange HostArrayBounds(const ScriptProgram& program, const unsigned char* address,
                            const std::optional<MemoryRange>& given) {
  if (program.arena->Contains(address, 1)) return program.arena->Whole();
  if (given) return *given;
  return program.hostMemory.Holding(address).value_or(kUncheckedMemory);
}

// Takes the host's variadic arguments as Call receives them: integer kinds
// as int, float and double as double, arrays as addresses, each followed by
// its size in bytes when the call is sized. A sized array is reached within
// its own size (one buffer passed twice keeps both sizes), which joins the
// program's host memory while the call runs. A null array or a negative
// size ends the call.
void BindHostArguments(ScriptProgram& program, const FuncRecord& record, unsigned char* frame,
                       va_list* arguments, bool sized) {
  for (int i = 0; i < record.paramCount; ++i) {
    const FrameSlot& slot = record.slots[i];
    unsigned char* at = frame + slot.offset;
    if (slot.kind == kSlotArrayParam) {
      auto* address = static_cast<unsigned char*>(va_arg(*arguments, void*));
      if (!address) throw RunFailure{kFailNullArray};
      std::optional<MemoryRange> given;
      if (sized) {
        int size = va_arg(*arguments, int);
        if (size < 0) throw RunFailure{kFailNegativeSize};
        given = MemoryRange{address, static_cast<uint64_t>(size)};
        program.hostMemory.Push(*given);
      }
      BindArrayArgument(*program.arena, at, {address, HostArrayBounds(program, address, given)});
    } else if (slot.type == kTypeFloat || slot.type == kTypeDouble)
      StoreScalarArgument(at, slot.type, va_arg(*arguments, double));
    else
      StoreScalarArgument(at, slot.type, va_arg(*arguments, int));
  }
}

double Call(ScriptProgram* program, int functionIndex, ...) {
  va_list arguments;
  va_start(arguments, functionIndex);
  double result = program->CallWithArguments(functionIndex, &arguments, false);
  va_end(arguments);
  return result;
}

const ScriptProgramMethods kProgramMethods = {Call};

}  // namespace

ScriptProgram::ScriptProgram() : methods(&kProgramMethods) {}

double ScriptProgram::CallWithArguments(int functionIndex, va_list* arguments, bool sized) {
  if (functionIndex < 0 || functionIndex >= functionCount) return 0.0;
  FuncRecord& record = *FunctionRecords[functionIndex];
  if (activeCalls == 0 && !(stack = ThisThreadsRunStack())) {
    if (print) print("%s", kFailureMessages[kFailArenaOverflow]);
    return 0.0;
  }
  uintptr_t savedLimit = stackLimit;
  if (activeCalls == 0) {
    stackLimit = CurrentStackLimit();
    stepsLeft = runBudget * static_cast<int64_t>(sizeof(Instr));
    deadline = std::chrono::steady_clock::now() + runTimeLimit;
  }
  ++activeCalls;
  // A host function may have called in: this run goes on above its caller's.
  CallInfo* const callBase = stack->callTop;
  Value* const registerBase = stack->registerTop;
  const int arenaUsed = arena->used;
  unsigned char* const savedFrame = record.frameBase;
  const size_t hostMark = hostMemory.Mark();
  RunningProgram running(hostMemory);
  double result = 0.0;
  try {
    stepsLeft -= record.callCost;
    if (stepsLeft < 0) throw RunFailure{kFailRunTooLong};
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < stackLimit ||
        registerBase + record.registerCount > stack->registerEnd)
      throw RunFailure{kFailStackOverflow};
    unsigned char* frame = arena->Alloc(record.frameSize);
    if (!frame) throw RunFailure{kFailArenaOverflow};
    BindHostArguments(*this, record, frame, arguments, sized);
    record.frameBase = frame;
    result = record.isHost ? CallNative(record, *arena) : RunLoop(*this, record);
    arena->Release(record.frameSize);
  } catch (const RunFailure& failure) {
    // Every call the failure cut short points its function back at the
    // frame it interrupted, and all their frames go back to the arena.
    for (CallInfo* call = stack->callTop; call > callBase; --call) call->record->frameBase = call->savedFrameBase;
    stack->callTop = callBase;
    arena->Release(arena->used - arenaUsed);
    if (print) print("%s", kFailureMessages[failure.kind]);
    result = 0.0;
  }
  record.frameBase = savedFrame;
  hostMemory.Release(hostMark);
  stack->registerTop = registerBase;
  --activeCalls;
  stackLimit = savedLimit;
  return result;
}
