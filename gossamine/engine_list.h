#ifndef GOSSAMINE_ENGINE_LIST_H
#define GOSSAMINE_ENGINE_LIST_H

#include <cstddef>
#include <deque>
#include <new>
#include <utility>

// The engine's one collection: elements are reached by position and stored
// by value, so a copy appended stays the list's own. Elements keep their
// address while later ones are appended.
template <typename T>
class EngineList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }

  // No element (null) for a position outside 0 to Count() - 1.
  T* GetAt(int index) {
    return index >= 0 && index < Count() ? &items_[static_cast<size_t>(index)] : nullptr;
  }
  const T* GetAt(int index) const {
    return index >= 0 && index < Count() ? &items_[static_cast<size_t>(index)] : nullptr;
  }

  // The new element's position, or -1 (list unchanged) when memory runs out.
  int Append(const T& element) {
    try {
      items_.push_back(element);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    return Count() - 1;
  }
  int Append(T&& element) {
    try {
      items_.push_back(std::move(element));
    } catch (const std::bad_alloc&) {
      return -1;
    }
    return Count() - 1;
  }

  void RemoveAt(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
  }

  void Clear() { items_.clear(); }

 private:
  std::deque<T> items_;
};

#endif
