#include "data_arena.h"

#include <cstdlib>

DataArena::~DataArena() { std::free(block); }

bool DataArena::Create(int size) {
  block = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size), 1));
  if (!block) return false;
  capacity = size;
  top = block;
  used = 0;
  full = false;
  return true;
}

bool DataArena::Contains(const void* address, size_t n) const {
  const unsigned char* p = static_cast<const unsigned char*>(address);
  return block && p >= block && n <= static_cast<size_t>(capacity) &&
         p - block <= static_cast<std::ptrdiff_t>(static_cast<size_t>(capacity) - n);
}
