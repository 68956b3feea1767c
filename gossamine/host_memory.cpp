#include "host_memory.h"

namespace {

// The host memory of the calls running on this thread, innermost last.
thread_local std::vector<const HostMemory*> running;

}  // namespace

const HostRange* HostMemory::Holding(const unsigned char* base) const {
  const HostRange* best = nullptr;
  for (const HostRange& range : ranges_) {
    bool holds = range.Holds(base, 1) || (range.size == 0 && range.begin == base);
    if (holds && (!best || range.size < best->size)) best = &range;
  }
  return best;
}

long HostMemory::RoomOnThisThread(const void* address) {
  const auto* at = static_cast<const unsigned char*>(address);
  long room = -1;
  for (const HostMemory* memory : running) {
    for (const HostRange& range : memory->ranges_) {
      if (!range.Holds(at, 1)) continue;
      long left = static_cast<long>(range.size - static_cast<uint64_t>(at - range.begin));
      if (room < 0 || left < room) room = left;
    }
  }
  return room;
}

RunningProgram::RunningProgram(const HostMemory& memory) { running.push_back(&memory); }

RunningProgram::~RunningProgram() { running.pop_back(); }
