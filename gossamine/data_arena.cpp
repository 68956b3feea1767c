#include "data_arena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>

namespace {

constexpr size_t kPageSize = 4096;

// The blocks of every live arena, start to capacity, for RoomAfter. Programs
// of separate compilers live on separate threads: the one map they share
// is only reached under its lock.
struct LiveArenas {
  std::mutex lock;
  std::map<uintptr_t, int> capacities;
};

LiveArenas& Live() {
  static LiveArenas live;
  return live;
}

size_t BlockBytes(int capacity) { return (static_cast<size_t>(capacity) + kPageSize - 1) / kPageSize * kPageSize; }

// The block and its kept bindings are one reservation of zero pages: only
// the pages a program touches take memory.
size_t ReservedBytes(int capacity) { return (1 + kBindingScale) * BlockBytes(capacity); }

}  // namespace

DataArena::~DataArena() {
  if (!block) return;
  {
    LiveArenas& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.capacities.erase(reinterpret_cast<uintptr_t>(block));
  }
  munmap(block, ReservedBytes(capacity));
}

bool DataArena::Create(int size) {
  // Page-aligned: a program's speed must not depend on where its memory
  // lies (matmul of the benchmark took twice as long at some places).
  void* memory = mmap(nullptr, ReservedBytes(size), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return false;
  block = static_cast<unsigned char*>(memory);
  // Only slots that were bound are read back.
  kept = block + BlockBytes(size);
  capacity = size;
  top = block;
  used = 0;
  full = false;
  LiveArenas& live = Live();
  std::lock_guard<std::mutex> hold(live.lock);
  live.capacities[reinterpret_cast<uintptr_t>(block)] = capacity;
  return true;
}

long DataArena::RoomAfter(const void* address) {
  uintptr_t at = reinterpret_cast<uintptr_t>(address);
  LiveArenas& live = Live();
  std::lock_guard<std::mutex> hold(live.lock);
  auto next = live.capacities.upper_bound(at);
  if (next == live.capacities.begin()) return -1;
  const auto& [start, capacity] = *std::prev(next);
  return at - start < static_cast<uintptr_t>(capacity) ? capacity - static_cast<long>(at - start) : -1;
}
