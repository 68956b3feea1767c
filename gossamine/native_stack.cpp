/*
 * Works out, and remembers per thread, how far down the stack may grow, and ends a compile whose
 * current frame lies below that address.
 */
#include "native_stack.h"

#include <pthread.h>

#include <algorithm>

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
  // A 40 KB stack reserves 16 KB rather than its quarter, a 20 KB one 10 KB.
  uintptr_t reserve = std::max<uintptr_t>(std::min<uintptr_t>(size / 4, kStackReserve),
                                         std::min<uintptr_t>(size / 2, kLeastStackReserve));
  limit = reinterpret_cast<uintptr_t>(low) + reserve;
  return limit;
}

void CheckCompileStack() {
  if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < CurrentStackLimit()) throw kFatalNestingTooDeep;
}
