// Region: scratch memory for the duration of one scope (a propagator run, a
// layout pass). Allocation bumps a pointer through blocks; everything is
// released together when the region is destroyed. Regions need no space and
// are not shared between threads; each thread keeps one block cached so that a
// propagator that opens a region per run does not call malloc per run.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "kernel/support/heap.h"

namespace Tarvane {

class Region {
public:
  Region() noexcept = default;
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  ~Region() { releaseAll(); }

  /// Storage for n default-initialised objects of T (value-initialised for
  /// trivial T is not done: scratch arrays start undefined, as with new T[n]).
  template <class T>
  T* alloc(long long n) {
    if (n <= 0) return nullptr;
    if (static_cast<unsigned long long>(n) > maxBytes / sizeof(T)) throw MemoryExhausted();
    T* p = static_cast<T*>(raw(static_cast<std::size_t>(n) * sizeof(T), alignof(T)));
    if constexpr (!std::is_trivially_default_constructible_v<T>) {
      for (long long i = 0; i < n; ++i) new (p + i) T();
    }
    return p;
  }

  /// Grows an array obtained from this region from n to m elements, keeping
  /// the first min(n, m) elements. The old storage stays allocated until the
  /// region ends.
  template <class T>
  T* realloc(T* p, long long n, long long m) {
    static_assert(std::is_trivially_copyable_v<T>, "region arrays hold plain data");
    if (m <= n) return p;
    T* q = alloc<T>(m);
    if (n > 0) std::memcpy(static_cast<void*>(q), static_cast<const void*>(p), static_cast<std::size_t>(n) * sizeof(T));
    return q;
  }

  /// Releases an array early; a no-op (the memory returns when the region ends).
  template <class T>
  void free(T*, long long) noexcept {}

  /// A growable scratch array: grows by half its size, at least to the length needed.
  template <class T>
  class Array {
  public:
    explicit Array(Region& r, long long initial = 8) : region_(r), capacity_(initial < 1 ? 1 : initial) {
      data_ = region_.alloc<T>(capacity_);
    }
    void ensure(long long needed) {
      if (needed <= capacity_) return;
      long long c = capacity_ + capacity_ / 2;
      if (c < needed) c = needed;
      data_ = region_.realloc(data_, size_, c);
      capacity_ = c;
    }
    void push(const T& x) {
      ensure(size_ + 1);
      data_[size_++] = x;
    }
    T& operator[](long long i) noexcept { return data_[i]; }
    const T& operator[](long long i) const noexcept { return data_[i]; }
    long long size() const noexcept { return size_; }
    void resize(long long n) {
      ensure(n);
      size_ = n;
    }
    T* data() noexcept { return data_; }

  private:
    Region& region_;
    T* data_ = nullptr;
    long long size_ = 0;
    long long capacity_;
  };

private:
  static constexpr std::size_t maxBytes = std::size_t(1) << 46;
  static constexpr std::size_t blockSize = 16 * 1024;

  struct Block {
    Block* next;
    std::size_t size;  // usable bytes after the header
  };

  void* raw(std::size_t bytes, std::size_t align) {
    std::size_t at = (used_ + align - 1) & ~(align - 1);
    if (head_ == nullptr || at + bytes > head_->size) {
      newBlock(bytes + align);
      at = 0;
    }
    used_ = at + bytes;
    return reinterpret_cast<char*>(head_ + 1) + at;
  }
  void newBlock(std::size_t atLeast);
  void releaseAll() noexcept;

  Block* head_ = nullptr;
  std::size_t used_ = 0;
};

}  // namespace Tarvane
