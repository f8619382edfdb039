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
    List* l = current;
    if (l != nullptr && l->n != 0) return l->items[--l->n];
    return ::operator new(Size);
  }
  static void put(void* p) noexcept {
    List* l = current != nullptr ? current : make();
    if (l != nullptr && l->n < capacity)
      l->items[l->n++] = p;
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
  /// Owns the thread's list and forgets it when the thread ends.
  struct Owner {
    List list;
    ~Owner() {
      current = nullptr;
      gone = true;
    }
  };
  /// The first free of a thread makes its list; none once the thread's list
  /// is gone (a block freed that late goes back to the allocator).
  static List* make() noexcept {
    if (gone) return nullptr;
    thread_local Owner owner;
    current = &owner.list;
    return current;
  }
  // Taken once or twice per node: a pointer with the initial-exec model is a
  // single load relative to the thread pointer, where the general model of a
  // shared library calls into the dynamic linker on every use. Eight bytes
  // fit the static TLS space the loader keeps even for a library loaded late.
  [[gnu::tls_model("initial-exec")]] static inline thread_local List* current = nullptr;
  [[gnu::tls_model("initial-exec")]] static inline thread_local bool gone = false;
};

}  // namespace Tarvane::Search::Par
