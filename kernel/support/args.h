// Argument arrays: the small value arrays that post functions and queries take
// and return (IntArgs, DoubleArgs, and the variable argument arrays built on
// the same template).
//
// Up to 16 elements live inline in the object; larger arrays go to the kernel
// heap, whose failure raises MemoryExhausted. Arrays copy their elements (they
// are values, not handles) and grow by doubling when appended to.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/support/heap.h"

namespace Tarvane {

template <class T>
class ArgArray {
public:
  static constexpr int inlineCapacity = 16;

  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  ArgArray() noexcept : data_(inlineData()) {}
  /// n default-constructed elements.
  explicit ArgArray(int n) : ArgArray() {
    reserve(n);
    for (; size_ < n; ++size_) new (data_ + size_) T();
  }
  /// n elements copied from a.
  ArgArray(int n, const T* a) : ArgArray() { append(a, n); }
  /// n copies of value, for arrays of numbers. Without it IntArgs(n, 0)
  /// would take the literal 0 as a null pointer and copy n elements from it.
  template <class U, std::enable_if_t<std::is_arithmetic_v<T> && std::is_arithmetic_v<U>, int> = 0>
  ArgArray(int n, U value) : ArgArray() {
    reserve(n);
    for (; size_ < n; ++size_) new (data_ + size_) T(static_cast<T>(value));
  }
  ArgArray(std::initializer_list<T> values) : ArgArray() {
    append(values.begin(), static_cast<int>(values.size()));
  }
  explicit ArgArray(const std::vector<T>& values) : ArgArray() {
    append(values.data(), static_cast<int>(values.size()));
  }
  ArgArray(const ArgArray& other) : ArgArray() { append(other.data_, other.size_); }
  ArgArray(ArgArray&& other) noexcept(std::is_nothrow_move_constructible_v<T>) : ArgArray() {
    if (other.onHeap()) {
      data_ = other.data_;
      capacity_ = other.capacity_;
      size_ = other.size_;
      other.data_ = other.inlineData();
      other.capacity_ = inlineCapacity;
      other.size_ = 0;
    } else {
      for (; size_ < other.size_; ++size_) new (data_ + size_) T(std::move(other.data_[size_]));
      other.clear();
    }
  }
  ArgArray& operator=(const ArgArray& other) {
    if (this != &other) {
      clear();
      append(other.data_, other.size_);
    }
    return *this;
  }
  ArgArray& operator=(ArgArray&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
    if (this != &other) {
      clear();
      releaseHeap();
      new (this) ArgArray(std::move(other));
    }
    return *this;
  }
  ~ArgArray() {
    clear();
    releaseHeap();
  }

  int size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T& operator[](int i) noexcept { return data_[i]; }
  const T& operator[](int i) const noexcept { return data_[i]; }
  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  iterator begin() noexcept { return data_; }
  iterator end() noexcept { return data_ + size_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }

  /// Appends one element, doubling the capacity when full.
  ArgArray& operator<<(const T& x) {
    push_back(x);
    return *this;
  }
  void push_back(const T& x) {
    if (size_ == capacity_) {
      T copy(x);  // x may live in this array
      reserve(grownCapacity(size_ + 1));
      new (data_ + size_) T(std::move(copy));
    } else {
      new (data_ + size_) T(x);
    }
    ++size_;
  }
  void clear() noexcept {
    for (int i = 0; i < size_; ++i) data_[i].~T();
    size_ = 0;
  }
  /// Makes room for n elements without changing the size.
  void reserve(int n) {
    if (n <= capacity_) return;
    T* fresh = Support::heap_alloc<T>(static_cast<std::size_t>(n));
    for (int i = 0; i < size_; ++i) {
      new (fresh + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    releaseHeap();
    data_ = fresh;
    capacity_ = n;
  }

  bool operator==(const ArgArray& other) const {
    return size_ == other.size_ && std::equal(begin(), end(), other.begin());
  }

private:
  T* inlineData() noexcept { return std::launder(reinterpret_cast<T*>(inline_)); }
  bool onHeap() const noexcept { return capacity_ > inlineCapacity; }
  void releaseHeap() noexcept {
    if (onHeap()) Support::heap_free(data_);
    data_ = inlineData();
    capacity_ = inlineCapacity;
  }
  int grownCapacity(int needed) const {
    long long c = std::max<long long>(2, 2LL * capacity_);
    while (c < needed) c *= 2;
    if (c > 0x7fffffff) c = 0x7fffffff;
    return static_cast<int>(c);
  }
  void append(const T* a, int n) {
    reserve(size_ + n);
    for (int i = 0; i < n; ++i) new (data_ + size_ + i) T(a[i]);
    size_ += n;
  }

  alignas(T) unsigned char inline_[inlineCapacity * sizeof(T)];
  T* data_;
  int size_ = 0;
  int capacity_ = inlineCapacity;
};

/// Argument array of integers.
class IntArgs : public ArgArray<int> {
public:
  using ArgArray<int>::ArgArray;
  IntArgs() = default;
  /// The n values start, start + inc, start + 2 inc, ...
  static IntArgs create(int n, int start, int inc = 1) {
    IntArgs a(n);
    for (int i = 0; i < n; ++i) a[i] = start + i * inc;
    return a;
  }
};

/// Argument array of doubles.
class DoubleArgs : public ArgArray<double> {
public:
  using ArgArray<double>::ArgArray;
  DoubleArgs() = default;
};

/// Prints an argument array in the kernel's array form: {a, b, c}.
template <class Char, class Traits, class T>
std::basic_ostream<Char, Traits>& operator<<(std::basic_ostream<Char, Traits>& os, const ArgArray<T>& a) {
  os << '{';
  for (int i = 0; i < a.size(); ++i) os << (i ? ", " : "") << a[i];
  return os << '}';
}

}  // namespace Tarvane
