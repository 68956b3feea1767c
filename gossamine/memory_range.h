// A stretch of memory a script's array may be reached in: the program's
// own memory, or host memory of known size.
#ifndef GOSSAMINE_MEMORY_RANGE_H
#define GOSSAMINE_MEMORY_RANGE_H

#include <cstdint>

// Bytes [begin, begin + size).
struct MemoryRange {
  const unsigned char* begin = nullptr;
  uint64_t size = 0;

  // Whether width bytes at address lie inside. Unsigned distances: an
  // address below begin is a huge offset.
  bool Holds(const unsigned char* address, uint64_t width) const {
    uint64_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(begin);
    return width <= size && offset <= size - width;
  }
};

// Memory the host handed over without a size: its host answers for it, so
// it holds every address.
constexpr MemoryRange kUncheckedMemory{nullptr, UINT64_MAX};

#endif
