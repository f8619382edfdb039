// Range lists for sets: sorted, disjoint, non-adjacent ranges as plain
// arrays of pairs, the operations set propagators combine them with, and
// a range iterator over them.
//
// A variable's bounds and a constant set are such arrays; propagators
// compute unions, intersections and differences into scratch buffers of a
// Region and tell the results. Sizes are counted in unsigned int: the whole
// element range of the set limits has 2147483645 elements.
#pragma once

#include "kernel/int/var-imp.h"
#include "kernel/set/limits.h"
#include "kernel/support/region.h"

namespace Tarvane::Set {

using Int::RangePair;

/// A read-only range list.
struct Ranges {
  const RangePair* r = nullptr;
  int n = 0;
  bool empty() const noexcept { return n == 0; }
  int min() const noexcept { return r[0].min; }
  int max() const noexcept { return r[n - 1].max; }
  unsigned int size() const noexcept {
    unsigned int s = 0;
    for (int i = 0; i < n; ++i) s += static_cast<unsigned int>(static_cast<long long>(r[i].max) - r[i].min + 1);
    return s;
  }
  bool in(int v) const noexcept {
    int lo = 0, hi = n - 1;
    while (lo <= hi) {
      int m = (lo + hi) / 2;
      if (v < r[m].min) hi = m - 1;
      else if (v > r[m].max) lo = m + 1;
      else return true;
    }
    return false;
  }
};

/// A growable range list in a Region.
using Buf = Region::Array<RangePair>;

inline Ranges ranges(Buf& b) noexcept { return Ranges{b.data(), static_cast<int>(b.size())}; }

/// Appends lo..hi to b, merging with the last range when adjacent.
inline void append(Buf& b, int lo, int hi) {
  long long n = b.size();
  if (n > 0 && static_cast<long long>(b[n - 1].max) + 1 >= lo) {
    if (hi > b[n - 1].max) b[n - 1].max = hi;
    return;
  }
  b.push(RangePair{lo, hi});
}

/// Replaces the content of b by a (which may not alias b).
inline void assign_ranges(Buf& b, Ranges a) {
  b.resize(0);
  for (int i = 0; i < a.n; ++i) b.push(a.r[i]);
}

/// o = a union b.
void unite(Ranges a, Ranges b, Buf& o);
/// o = a intersected with b.
void intersect(Ranges a, Ranges b, Buf& o);
/// o = a minus b.
void minus(Ranges a, Ranges b, Buf& o);
/// o = the limits' element range minus a.
void complement(Ranges a, Buf& o);
/// The limits' element range minus a, written to out (room for a.n + 1 ranges).
Ranges complement(Ranges a, RangePair* out) noexcept;
/// Whether a is a subset of b.
bool subset(Ranges a, Ranges b) noexcept;
/// Whether a and b have no element in common.
bool disjoint(Ranges a, Ranges b) noexcept;
/// Whether a and b hold the same elements.
bool equal(Ranges a, Ranges b) noexcept;
/// Number of elements in a and b.
unsigned int interSize(Ranges a, Ranges b) noexcept;
/// The k-th smallest element (k from 0); a must have more than k elements.
int nth(Ranges a, unsigned int k) noexcept;

/// Range iterator over a range list.
class ArrayRanges {
public:
  ArrayRanges() noexcept = default;
  explicit ArrayRanges(Ranges r) noexcept : r_(r) {}
  void init(Ranges r) noexcept {
    r_ = r;
    i_ = 0;
  }
  bool operator()() const noexcept { return i_ < r_.n; }
  void operator++() noexcept { ++i_; }
  int min() const noexcept { return r_.r[i_].min; }
  int max() const noexcept { return r_.r[i_].max; }
  unsigned int width() const noexcept {
    return static_cast<unsigned int>(static_cast<long long>(max()) - min() + 1);
  }

private:
  Ranges r_;
  int i_ = 0;
};

/// Copies a range iterator into b.
template <class I>
void fill(Buf& b, I& i) {
  for (; i(); ++i) append(b, i.min(), i.max());
}

}  // namespace Tarvane::Set
