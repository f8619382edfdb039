// A free list per thread for the small objects the work-stealing engine makes
// and frees once per node (deque entries, branch records).
//
// The allocator's own per-thread cache keeps only a handful of blocks of
// each size, and a deque holds many more entries than that, so most frees
// would take the allocator's slow path. Here every thread keeps up to 1024
// freed blocks of one size and hands them out again; a block freed by a
// thread other than the one that made it (an entry taken by a thief) simply
// joins the freeing thread's list. What a list holds when its thread ends is
// returned to the allocator.
#pragma once

#include <cstddef>
#include <new>

namespace Tarvane::Search::Par {

template <std::size_t Size>
class Recycler {
public:
  static void* get() {
    List& l = list();
    if (l.n != 0) return l.items[--l.n];
    return ::operator new(Size);
  }
  static void put(void* p) noexcept {
    List& l = list();
    if (l.n < capacity)
      l.items[l.n++] = p;
    else
      ::operator delete(p);
  }

private:
  static constexpr std::size_t capacity = 1024;
  struct List {
    void* items[capacity];
    std::size_t n = 0;
    ~List() {
      while (n != 0) ::operator delete(items[--n]);
    }
  };
  static List& list() {
    thread_local List l;
    return l;
  }
};

}  // namespace Tarvane::Search::Par
