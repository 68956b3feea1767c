#include "data_arena.h"

#include <cstdlib>

namespace {

constexpr size_t kPageSize = 4096;

}  // namespace

DataArena::~DataArena() {
  std::free(block);
  std::free(kept);
}

bool DataArena::Create(int size) {
  // Page-aligned: a program's speed must not depend on where the heap
  // happens to put its memory (matmul of the benchmark took twice as long
  // at some places).
  size_t pages = (static_cast<size_t>(size) + kPageSize - 1) / kPageSize;
  block = static_cast<unsigned char*>(std::aligned_alloc(kPageSize, pages * kPageSize));
  if (block) std::memset(block, 0, static_cast<size_t>(size));
  // Only slots that were bound are read back.
  kept = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
  if (!block || !kept) return false;
  capacity = size;
  top = block;
  used = 0;
  full = false;
  return true;
}
