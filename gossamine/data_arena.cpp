#include "data_arena.h"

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

}  // namespace

DataArena::~DataArena() {
  if (block) {
    LiveArenas& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.capacities.erase(reinterpret_cast<uintptr_t>(block));
  }
  std::free(block);
  std::free(kept);
}

bool DataArena::Create(int size) {
  // Page-aligned: a program's speed must not depend on where the heap
  // happens to put its memory (matmul of the benchmark took twice as long
  // at some places).
  void* memory = nullptr;
  if (posix_memalign(&memory, kPageSize, static_cast<size_t>(size)) == 0) {
    block = static_cast<unsigned char*>(memory);
    std::memset(block, 0, static_cast<size_t>(size));
  }
  // Only slots that were bound are read back.
  kept = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
  if (!block || !kept) return false;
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
