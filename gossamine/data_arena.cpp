#include "data_arena.h"

#include <cstdlib>
#include <iterator>
#include <map>

namespace {

constexpr size_t kPageSize = 4096;

// The blocks of every live arena by their start, for RoomAfter.
std::map<uintptr_t, const DataArena*>& LiveArenas() {
  static std::map<uintptr_t, const DataArena*> arenas;
  return arenas;
}

}  // namespace

DataArena::~DataArena() {
  if (block) LiveArenas().erase(reinterpret_cast<uintptr_t>(block));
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
  LiveArenas()[reinterpret_cast<uintptr_t>(block)] = this;
  return true;
}

long DataArena::RoomAfter(const void* address) {
  const auto& arenas = LiveArenas();
  auto next = arenas.upper_bound(reinterpret_cast<uintptr_t>(address));
  if (next == arenas.begin()) return -1;
  const DataArena& arena = *std::prev(next)->second;
  if (!arena.Contains(address, 1)) return -1;
  return arena.capacity - static_cast<long>(static_cast<const unsigned char*>(address) - arena.block);
}
