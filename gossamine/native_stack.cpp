#include "native_stack.h"

#include <pthread.h>

#include "compiler.h"
#include "run_limits.h"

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

void CheckCompileStack() {
  if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < CurrentStackLimit()) throw kFatalNestingTooDeep;
}
