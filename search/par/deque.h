// A work-stealing deque of pointers: the owner pushes and pops at the bottom
// without a lock, thieves take from the top with one compare-and-swap.
//
// This is the circular-array deque of dynamic work stealing in its
// formulation with C++ atomics. Instead of stand-alone fences it uses
// sequentially consistent operations on `top_` and `bottom_` where an order
// between a store and a later load is needed (pop against steal, an announced
// push against the idle check), which give the same ordering and are
// understood by ThreadSanitizer; a plain push is a release store. The slots are relaxed
// atomics: a thief may read a slot the owner is about to reuse, but then its
// compare-and-swap on `top_` fails and the value is dropped.
//
// The array grows when full; old arrays are kept until the deque is destroyed
// because a thief may still be reading one (a deque holds at most a few
// hundred entries in a search, so they are small).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace Tarvane::Search::Par {

template <class T>
class WorkDeque {
public:
  enum class Steal { Taken, Empty, Lost };

  WorkDeque() : array_(newArray(64)) {}
  ~WorkDeque() = default;
  WorkDeque(const WorkDeque&) = delete;
  WorkDeque& operator=(const WorkDeque&) = delete;

  /// Owner only. announce makes the store of the new bottom sequentially
  /// consistent, so that a following load of the idle count cannot be ordered
  /// before it (the pusher's half of the wake-up handshake). Without it the
  /// store is a release, which is all a thief needs to see the slot: its
  /// acquiring load of bottom_ reads this store or a later one. Several pushes
  /// in a row need only announce the last: an idle worker that reads
  /// bottom_ after it sees every earlier push too (they precede it in the
  /// modification order of bottom_).
  void push(T* x, bool announce = true) {
    long long b = bottom_.load(std::memory_order_relaxed);
    long long t = top_.load(std::memory_order_acquire);
    Array* a = array_.load(std::memory_order_relaxed);
    if (b - t >= static_cast<long long>(a->size)) a = grow(a, t, b);
    a->at(b).store(x, std::memory_order_relaxed);
    bottom_.store(b + 1, announce ? std::memory_order_seq_cst : std::memory_order_release);
  }

  /// Owner only: the newest entry, or null.
  T* pop() {
    long long b = bottom_.load(std::memory_order_relaxed) - 1;
    Array* a = array_.load(std::memory_order_relaxed);
    bottom_.store(b, std::memory_order_seq_cst);
    long long t = top_.load(std::memory_order_seq_cst);
    if (t > b) {
      bottom_.store(b + 1, std::memory_order_relaxed);
      return nullptr;
    }
    T* x = a->at(b).load(std::memory_order_relaxed);
    if (t == b) {
      // The last entry: race the thieves for it.
      if (!top_.compare_exchange_strong(t, t + 1, std::memory_order_seq_cst, std::memory_order_relaxed)) x = nullptr;
      bottom_.store(b + 1, std::memory_order_relaxed);
    }
    return x;
  }

  /// Any thread: the oldest entry into x. Lost means another thread took it
  /// first (the deque may hold more).
  Steal steal(T*& x) {
    long long t = top_.load(std::memory_order_seq_cst);
    long long b = bottom_.load(std::memory_order_seq_cst);
    if (t >= b) return Steal::Empty;
    Array* a = array_.load(std::memory_order_acquire);
    T* v = a->at(t).load(std::memory_order_relaxed);
    if (!top_.compare_exchange_strong(t, t + 1, std::memory_order_seq_cst, std::memory_order_relaxed))
      return Steal::Lost;
    x = v;
    return Steal::Taken;
  }

  /// A hint for idle checks; exact only when no thread works on the deque.
  bool empty() const noexcept {
    return top_.load(std::memory_order_acquire) >= bottom_.load(std::memory_order_acquire);
  }

  /// Every entry, for disposal once no other thread uses the deque.
  template <class F>
  void drain(F f) {
    while (T* x = pop()) f(x);
  }

private:
  struct Array {
    std::size_t size;  // a power of two
    std::unique_ptr<std::atomic<T*>[]> slots;
    std::atomic<T*>& at(long long i) noexcept { return slots[static_cast<std::size_t>(i) & (size - 1)]; }
  };

  Array* newArray(std::size_t size) {
    arrays_.push_back(std::unique_ptr<Array>(new Array{size, std::unique_ptr<std::atomic<T*>[]>(new std::atomic<T*>[size])}));
    return arrays_.back().get();
  }

  Array* grow(Array* a, long long t, long long b) {
    Array* g = newArray(a->size * 2);
    for (long long i = t; i < b; ++i) g->at(i).store(a->at(i).load(std::memory_order_relaxed), std::memory_order_relaxed);
    array_.store(g, std::memory_order_release);
    return g;
  }

  std::vector<std::unique_ptr<Array>> arrays_;  // owner only; every array ever used (declared first)
  alignas(64) std::atomic<long long> top_{0};
  alignas(64) std::atomic<long long> bottom_{0};
  std::atomic<Array*> array_;
};

}  // namespace Tarvane::Search::Par
