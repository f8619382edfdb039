// Small helpers shared by the propagators of element, arithmetic, reified
// relations and domain-consistent distinct: iteration over a sorted list of
// values, a range intersection test between two views, and a recorder of
// modification events for propagators that loop to their own fixpoint.
#pragma once

#include <algorithm>
#include <vector>

#include "kernel/int/view.h"

namespace Tarvane::Int {

/// Iterates over v[0..n) (ascending, duplicates allowed) as a value iterator.
class ValueList {
public:
  ValueList(const int* v, int n) noexcept : v_(v), n_(n) {}
  bool operator()() const noexcept { return i_ < n_; }
  void operator++() noexcept {
    int c = v_[i_];
    while (i_ < n_ && v_[i_] == c) ++i_;
  }
  int val() const noexcept { return v_[i_]; }

private:
  const int* v_;
  int n_;
  int i_ = 0;
};

/// Keeps only the values of the ascending list v in x.
template <class View>
ModEvent keep_values(Space& home, View& x, const std::vector<int>& v) {
  ValueList vl(v.data(), static_cast<int>(v.size()));
  ValuesToRanges<ValueList> r(vl);
  return x.inter_r(home, r);
}

/// Removes the values of the ascending list v from x.
template <class View>
ModEvent drop_values(Space& home, View& x, const std::vector<int>& v) {
  if (v.empty()) return ME_INT_NONE;
  ValueList vl(v.data(), static_cast<int>(v.size()));
  return x.minus_v(home, vl);
}

/// Whether the domains of x and y share a value.
template <class View0, class View1>
bool intersect(const View0& x, const View1& y) {
  if (x.max() < y.min() || y.max() < x.min()) return false;
  ViewRanges<View0> a(x);
  ViewRanges<View1> b(y);
  while (a() && b()) {
    if (a.max() < b.min()) {
      ++a;
    } else if (b.max() < a.min()) {
      ++b;
    } else {
      return true;
    }
  }
  return false;
}

/// x != n; fails on a view assigned to n (whatever the variable's own
/// tell does in that case).
template <class View>
ModEvent tell_nq(Space& home, View& x, long long n) {
  if (x.assigned()) return x.val() == n ? ME_INT_FAILED : ME_INT_NONE;
  return x.nq(home, n);
}

/// Records whether any tell of a propagation round changed a domain, so
/// that propagators can repeat their rules until nothing moves.
class Changes {
public:
  /// False when me is a failure; remembers a modification.
  bool operator()(ModEvent me) noexcept {
    if (me_failed(me)) return false;
    if (me_modified(me)) any_ = true;
    return true;
  }
  bool any() const noexcept { return any_; }
  void reset() noexcept { any_ = false; }

private:
  bool any_ = false;
};

}  // namespace Tarvane::Int
