#ifndef GOSSAMINE_DATA_ARENA_H
#define GOSSAMINE_DATA_ARENA_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "run_limits.h"

// A program's memory: globals, statics, string literals, array images and
// the frames of active calls, handed out and taken back in stack order. It
// is reserved whole and zero, and takes memory only in the pages a program
// touches.
class DataArena {
 public:
  DataArena() = default;
  DataArena(const DataArena&) = delete;
  DataArena& operator=(const DataArena&) = delete;
  ~DataArena();

  // False when the block cannot be reserved.
  bool Create(int capacity = kArenaCapacity);

  // The next n bytes, or null (and full set) when they do not fit.
  unsigned char* Alloc(int n) {
    if (n < 0 || n > capacity - used) {
      full = true;
      return nullptr;
    }
    unsigned char* result = top;
    top += n;
    used += n;
    return result;
  }

  void Release(int n) {
    if (n < 0 || used - n < 0) {
      full = true;
      return;
    }
    top -= n;
    used -= n;
  }

  // Whether [address, address + n) lies inside the block. Unsigned
  // distances: an address below the block is a huge offset.
  bool Contains(const void* address, size_t n) const {
    uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(block);
    return block && n <= static_cast<size_t>(capacity) && offset <= static_cast<size_t>(capacity) - n;
  }

  // The address an array argument was bound to, kept beside its frame slot
  // (at the same offset in a second block): a script may overwrite any byte
  // of the arena, so an address read back from the slot itself is never
  // used. slot must lie inside the block.
  void KeepAddress(const unsigned char* slot, unsigned char* address) {
    std::memcpy(KeptSlot(slot), &address, sizeof address);
  }
  unsigned char* KeptAddress(const unsigned char* slot) const {
    unsigned char* address;
    std::memcpy(&address, KeptSlot(slot), sizeof address);
    return address;
  }
  // Where the address for slot is kept: what a host function is handed.
  unsigned char* KeptSlot(const unsigned char* slot) const { return kept + (slot - block); }

  // Bytes from address to the end of the block of the live arena that holds
  // it; -1 when no arena holds it.
  static long RoomAfter(const void* address);

  int capacity = 0;
  bool full = false;
  unsigned char* block = nullptr;
  // Parallel to block, written only by the engine.
  unsigned char* kept = nullptr;
  unsigned char* top = nullptr;
  int used = 0;
};

#endif
