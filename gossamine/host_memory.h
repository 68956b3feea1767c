// The host's memory a program knows the size of: host variables registered
// with their size, for the program's life, and the sized array arguments of
// the calls from the host that are running. A script's access through an
// address that one of them holds stays inside it; an address that none
// holds (a host that gave no size) is the host's own affair.
#ifndef GOSSAMINE_HOST_MEMORY_H
#define GOSSAMINE_HOST_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes [begin, begin + size).
struct HostRange {
  const unsigned char* begin = nullptr;
  uint64_t size = 0;

  // Whether width bytes at address lie inside.
  bool Holds(const unsigned char* address, uint64_t width) const {
    uint64_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(begin);
    return width <= size && offset <= size - width;
  }
};

class HostMemory {
 public:
  // A host variable's memory, for as long as the program lives; added when
  // the program is linked, before any call.
  void AddLasting(const HostRange& range) { ranges_.push_back(range); }

  // A call's arguments come and go in stack order: Mark before the first,
  // Release(mark) when the call ends.
  size_t Mark() const { return ranges_.size(); }
  void Push(const HostRange& range) { ranges_.push_back(range); }
  void Release(size_t mark) { ranges_.resize(mark); }

  // The range an array whose first element is at base lies in: the
  // smallest that holds base (an empty one that starts there counts); null
  // when none does.
  const HostRange* Holding(const unsigned char* base) const;

  // Bytes from address to the end of the smallest known range that holds
  // it, in the programs running on this thread; -1 when none does.
  static long RoomOnThisThread(const void* address);

 private:
  std::vector<HostRange> ranges_;  // lasting ones first, then the calls'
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
