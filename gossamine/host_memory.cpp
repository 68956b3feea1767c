#include "host_memory.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

namespace {

// The host memory of the calls running on this thread, innermost last.
thread_local std::vector<const HostMemory*> running;

uintptr_t Start(const MemoryRange& range) { return reinterpret_cast<uintptr_t>(range.begin); }

// Where the range's bytes end; a size past the address space ends with it.
uintptr_t End(const MemoryRange& range) {
  return range.size > UINTPTR_MAX - Start(range) ? UINTPTR_MAX : Start(range) + range.size;
}

// What a lookup takes the range to hold: its bytes, and the address an
// empty one starts at.
uintptr_t CoverEnd(const MemoryRange& range) {
  return range.size == 0 && End(range) < UINTPTR_MAX ? End(range) + 1 : End(range);
}

bool Covers(const MemoryRange& range, uintptr_t address) {
  return address >= Start(range) && address < CoverEnd(range);
}

}  // namespace

void HostMemory::SetLasting(std::vector<MemoryRange> ranges) {
  lasting_ = std::move(ranges);
  pieces_.clear();
  // Each range comes in at its start and goes at its cover end; a piece
  // starts wherever any does. Between two pieces the ranges stay the same.
  struct Event {
    uintptr_t at;
    bool comesIn;
    size_t range;
  };
  std::vector<Event> events;
  events.reserve(2 * lasting_.size());
  for (size_t i = 0; i < lasting_.size(); ++i) {
    events.push_back({Start(lasting_[i]), true, i});
    events.push_back({CoverEnd(lasting_[i]), false, i});
  }
  std::sort(events.begin(), events.end(),
            [](const Event& x, const Event& y) { return x.at < y.at || (x.at == y.at && x.comesIn > y.comesIn); });
  std::set<std::pair<uint64_t, size_t>> bySize;
  std::set<std::pair<uintptr_t, size_t>> byEnd;
  for (size_t e = 0; e < events.size();) {
    const uintptr_t at = events[e].at;
    for (; e < events.size() && events[e].at == at; ++e) {
      const size_t i = events[e].range;
      if (events[e].comesIn) {
        bySize.insert({lasting_[i].size, i});
        byEnd.insert({End(lasting_[i]), i});
      } else {
        bySize.erase({lasting_[i].size, i});
        byEnd.erase({End(lasting_[i]), i});
      }
    }
    pieces_.push_back(
        {at, bySize.empty() ? nullptr : &lasting_[bySize.begin()->second], byEnd.empty() ? 0 : byEnd.begin()->first});
  }
}

const HostMemory::Piece* HostMemory::PieceAt(uintptr_t address) const {
  auto next = std::upper_bound(pieces_.begin(), pieces_.end(), address,
                               [](uintptr_t at, const Piece& piece) { return at < piece.start; });
  if (next == pieces_.begin() || !std::prev(next)->smallest) return nullptr;
  return &*std::prev(next);
}

std::optional<MemoryRange> HostMemory::Holding(const unsigned char* base) const {
  const uintptr_t at = reinterpret_cast<uintptr_t>(base);
  const Piece* piece = PieceAt(at);
  const MemoryRange* best = piece ? piece->smallest : nullptr;
  for (const MemoryRange& range : calls_) {
    if (Covers(range, at) && (!best || range.size < best->size)) best = &range;
  }
  if (!best) return std::nullopt;
  return *best;
}

long HostMemory::Room(uintptr_t address) const {
  const Piece* piece = PieceAt(address);
  bool found = piece != nullptr;
  uintptr_t end = piece ? piece->firstEnd : 0;
  for (const MemoryRange& range : calls_) {
    if (Covers(range, address) && (!found || End(range) < end)) {
      end = End(range);
      found = true;
    }
  }
  return found ? static_cast<long>(end - address) : -1;
}

long HostMemory::RoomOnThisThread(const void* address) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  long room = -1;
  for (const HostMemory* memory : running) {
    long left = memory->Room(at);
    if (left >= 0 && (room < 0 || left < room)) room = left;
  }
  return room;
}

RunningProgram::RunningProgram(const HostMemory& memory) { running.push_back(&memory); }

RunningProgram::~RunningProgram() { running.pop_back(); }
