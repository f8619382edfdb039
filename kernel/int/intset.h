// IntSet: an immutable set of integers stored as sorted, disjoint,
// non-adjacent ranges and shared by reference count; with its range and
// value iterators.
#pragma once

#include <atomic>
#include <concepts>
#include <initializer_list>
#include <iosfwd>
#include <vector>

#include "kernel/int/limits.h"
#include "kernel/support/args.h"

namespace Tarvane {

class IntSet {
public:
  /// The empty set.
  IntSet() noexcept = default;
  /// The values min .. max (empty when min > max).
  IntSet(int min, int max);
  /// The given values (any order, duplicates allowed).
  IntSet(const int* values, int n);
  explicit IntSet(const IntArgs& values);
  IntSet(std::initializer_list<int> values);
  /// The union of n ranges r[i][0] .. r[i][1].
  IntSet(const int r[][2], int n);
  /// The ranges of a range iterator (ascending, as every kernel iterator).
  /// Constrained, so that argument arrays and non-const sets choose their own
  /// constructors instead of this one.
  template <class I>
    requires requires(I& i) {
      { i() } -> std::convertible_to<bool>;
      ++i;
      { i.min() } -> std::convertible_to<int>;
      { i.max() } -> std::convertible_to<int>;
    }
  explicit IntSet(I& i) {
    std::vector<int> r;
    for (; i(); ++i) {
      r.push_back(i.min());
      r.push_back(i.max());
    }
    build(r, "IntSet::IntSet");
  }
  IntSet(const IntSet& s) noexcept;
  IntSet& operator=(const IntSet& s) noexcept;
  ~IntSet();

  /// Number of ranges.
  int ranges() const noexcept { return d_ == nullptr ? 0 : d_->n; }
  int min(int i) const noexcept { return d_->r[2 * i]; }
  int max(int i) const noexcept { return d_->r[2 * i + 1]; }
  unsigned int width(int i) const noexcept { return (static_cast<unsigned int>(max(i)) - static_cast<unsigned int>(min(i))) + 1; }
  int min() const noexcept { return d_ == nullptr ? 1 : d_->r[0]; }
  int max() const noexcept { return d_ == nullptr ? 0 : d_->r[2 * d_->n - 1]; }
  /// Number of values.
  unsigned int size() const noexcept { return d_ == nullptr ? 0 : d_->size; }
  bool empty() const noexcept { return d_ == nullptr; }
  bool in(int v) const noexcept;
  /// The value at index k (0-based) in increasing order; k < size().
  int value(unsigned int k) const noexcept;

  static const IntSet empty_set;

private:
  struct Data {
    std::atomic<long> refs;
    int n;
    unsigned int size;
    int r[1];  // 2n bounds
  };
  void build(std::vector<int>& pairs, const char* location);
  Data* d_ = nullptr;
};

/// Range iterator over an IntSet.
class IntSetRanges {
public:
  IntSetRanges() noexcept = default;
  explicit IntSetRanges(const IntSet& s) noexcept : s_(&s), n_(s.ranges()) {}
  void init(const IntSet& s) noexcept {
    s_ = &s;
    i_ = 0;
    n_ = s.ranges();
  }
  bool operator()() const noexcept { return i_ < n_; }
  void operator++() noexcept { ++i_; }
  int min() const noexcept { return s_->min(i_); }
  int max() const noexcept { return s_->max(i_); }
  unsigned int width() const noexcept { return s_->width(i_); }

private:
  const IntSet* s_ = nullptr;
  int i_ = 0;
  int n_ = 0;
};

/// Value iterator over the values of a range iterator, built from whatever
/// the range iterator is built from (a set, a variable, a view).
template <class Ranges>
class RangeValues {
public:
  template <class Source>
  explicit RangeValues(const Source& s) noexcept : r_(s) {
    v_ = r_() ? r_.min() : 0;
  }
  bool operator()() const noexcept { return r_(); }
  void operator++() noexcept {
    if (v_ < r_.max()) {
      ++v_;
    } else {
      ++r_;
      if (r_()) v_ = r_.min();
    }
  }
  int val() const noexcept { return v_; }

private:
  Ranges r_;
  int v_;
};

/// Value iterator over an IntSet.
using IntSetValues = RangeValues<IntSetRanges>;

/// Writes {1..3, 5}.
std::ostream& operator<<(std::ostream& os, const IntSet& s);

/// Argument array of integer sets.
using IntSetArgs = ArgArray<IntSet>;

}  // namespace Tarvane
