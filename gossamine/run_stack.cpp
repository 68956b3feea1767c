#include "run_stack.h"

#include <sys/mman.h>

namespace {

constexpr size_t kRegisterBytes = kRegisterCount * sizeof(Value);
constexpr size_t kReservedBytes = kRegisterBytes + kMaxCallDepth * sizeof(CallInfo);
static_assert(kRegisterBytes % alignof(CallInfo) == 0, "call records follow the registers aligned");

}  // namespace

RunStack::~RunStack() {
  if (registers) munmap(registers, kReservedBytes);
}

bool RunStack::Create() {
  // One reservation of zero pages for both: written before they are read,
  // they take memory only as deep as calls go.
  void* memory = mmap(nullptr, kReservedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                      -1, 0);
  if (memory == MAP_FAILED) return false;
  registers = static_cast<Value*>(memory);
  calls = reinterpret_cast<CallInfo*>(static_cast<unsigned char*>(memory) + kRegisterBytes);
  registerTop = registers;
  registerEnd = registers + kRegisterCount;
  callTop = calls;
  callEnd = calls + kMaxCallDepth;
  return true;
}

RunStack* ThisThreadsRunStack() {
  thread_local RunStack stack;
  if (!stack.registers && !stack.Create()) return nullptr;
  return &stack;
}
