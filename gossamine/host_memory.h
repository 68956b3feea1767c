// The host's memory a program knows the size of: host variables registered
// with their size, for the program's life, and the sized array arguments of
// the calls from the host that are running. An array parameter bound to an
// address that one of them holds is reached within it; an address that
// none holds (a host that gave no size) is the host's own affair. Finding
// the range that holds an address takes a search in the variables' ranges
// ordered by address, and a look at the few arguments of running calls.
#ifndef GOSSAMINE_HOST_MEMORY_H
#define GOSSAMINE_HOST_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "memory_range.h"

class HostMemory {
 public:
  HostMemory() = default;
  HostMemory(const HostMemory&) = delete;
  HostMemory& operator=(const HostMemory&) = delete;

  // The host variables' memory, for as long as the program lives; set when
  // the program is linked, before any call.
  void SetLasting(std::vector<MemoryRange> ranges);

  // A call's arguments come and go in stack order: Mark before the first,
  // Release(mark) when the call ends.
  size_t Mark() const { return calls_.size(); }
  void Push(const MemoryRange& range) { calls_.push_back(range); }
  void Release(size_t mark) { calls_.resize(mark); }

  // The range an array whose first element is at base lies in: the
  // smallest that holds base (an empty one that starts there counts);
  // none when none does.
  std::optional<MemoryRange> Holding(const unsigned char* base) const;

  // Bytes from address to the nearest end of the known ranges that hold it
  // (0 in an empty one that starts there), in the programs running on this
  // thread; -1 when none does.
  static long RoomOnThisThread(const void* address);

 private:
  // The variables' ranges cut the address space into pieces that each lie
  // in the same ranges throughout: a piece starts at start, and until the
  // next one's start its smallest range is smallest (null in none) and the
  // nearest end of its ranges is firstEnd.
  struct Piece {
    uintptr_t start;
    const MemoryRange* smallest;
    uintptr_t firstEnd;
  };

  const Piece* PieceAt(uintptr_t address) const;
  long Room(uintptr_t address) const;

  std::vector<MemoryRange> lasting_;
  std::vector<Piece> pieces_;  // by start
  std::vector<MemoryRange> calls_;
};

// Marks a program's host memory as running on this thread while it lives:
// host functions ask for the room of what the program handed them.
class RunningProgram {
 public:
  explicit RunningProgram(const HostMemory& memory);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
};

#endif
