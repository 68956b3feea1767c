#include "data_arena.h"

#include <cstdlib>

DataArena::~DataArena() {
  std::free(block);
  std::free(kept);
}

bool DataArena::Create(int size) {
  block = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size), 1));
  // Only slots that were bound are read back.
  kept = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
  if (!block || !kept) return false;
  capacity = size;
  top = block;
  used = 0;
  full = false;
  return true;
}
