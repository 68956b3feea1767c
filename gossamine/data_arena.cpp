#include "data_arena.h"

#include <cstdint>
#include <cstdlib>

DataArena::~DataArena() {
  std::free(block);
  std::free(kept);
}

bool DataArena::Create(int size) {
  block = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size), 1));
  kept = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size), 1));
  if (!block || !kept) return false;
  capacity = size;
  top = block;
  used = 0;
  full = false;
  return true;
}

bool DataArena::Contains(const void* address, size_t n) const {
  // Unsigned distances: an address below the block is a huge offset.
  uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(block);
  return block && n <= static_cast<size_t>(capacity) && offset <= static_cast<size_t>(capacity) - n;
}
