#include "data_arena.h"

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
