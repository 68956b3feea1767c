#ifndef GOSSAMINE_DATA_ARENA_H
#define GOSSAMINE_DATA_ARENA_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "memory_range.h"
#include "run_limits.h"

// An array parameter's binding: the address its elements count from, and
// the memory they must lie in (the program's own, or host memory of known
// size), found once when the array is bound.
struct ArrayBinding {
  unsigned char* address;
  MemoryRange bounds;
};

// An array parameter's slot holds an address; its binding is this many
// times as wide, so bindings of slots that do not overlap do not either.
constexpr int kBindingScale = sizeof(ArrayBinding) / sizeof(unsigned char*);
static_assert(sizeof(ArrayBinding) % sizeof(unsigned char*) == 0, "a binding is a whole number of addresses");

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

  // What an array parameter was bound to, kept apart from its frame slot
  // (at kBindingScale times the slot's offset in a second block): a script
  // may overwrite any byte of the arena, so an address read back from the
  // slot itself is never used. slot must lie inside the block.
  void Bind(const unsigned char* slot, const ArrayBinding& binding) {
    std::memcpy(KeptSlot(slot), &binding, sizeof binding);
  }
  // Field by field: a copy of the whole struct would go through memory.
  ArrayBinding Binding(const unsigned char* slot) const {
    const unsigned char* kept = KeptSlot(slot);
    ArrayBinding binding;
    std::memcpy(&binding.address, kept + offsetof(ArrayBinding, address), sizeof binding.address);
    std::memcpy(&binding.bounds.begin, kept + offsetof(ArrayBinding, bounds.begin), sizeof binding.bounds.begin);
    std::memcpy(&binding.bounds.size, kept + offsetof(ArrayBinding, bounds.size), sizeof binding.bounds.size);
    return binding;
  }
  unsigned char* KeptAddress(const unsigned char* slot) const {
    unsigned char* address;
    std::memcpy(&address, KeptSlot(slot), sizeof address);
    return address;
  }
  // Where the binding for slot is kept, its address first: what a host
  // function is handed.
  unsigned char* KeptSlot(const unsigned char* slot) const { return kept + (slot - block) * kBindingScale; }

  // The whole block: what an array in it may be reached in.
  MemoryRange Whole() const { return {block, static_cast<uint64_t>(capacity)}; }

  // Bytes from address to the end of the block of the live arena that holds
  // it; -1 when no arena holds it.
  static long RoomAfter(const void* address);

  int capacity = 0;
  bool full = false;
  unsigned char* block = nullptr;
  // Parallel to block at kBindingScale times its offsets, written only by
  // the engine.
  unsigned char* kept = nullptr;
  unsigned char* top = nullptr;
  int used = 0;
};

#endif
