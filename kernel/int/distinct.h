// All-different propagators: Val removes the value of every assigned view
// from the others; Bnd achieves bounds consistency with the Hall-interval
// algorithm over union-find style paths (sorting by bounds, O(n log n)).
#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>

#include "kernel/propagators.h"
#include "kernel/support/region.h"

namespace Tarvane::Int::Distinct {

/// Views that offer a branch-free "may hold" filter.
template <class View>
concept FilterableView = requires(const View& v, long long n) {
  { v.mayHold(n) } -> std::same_as<bool>;
};

/// Whether two views of x see the same variable (under any offsets): such
/// views change together, which the scans below must allow for.
template <class View>
bool shares_variables(const ViewArray<View>& x) {
  Region r;
  const void** v = r.alloc<const void*>(x.size());
  int n = 0;
  for (const View& y : x)
    if (y.varimp() != nullptr) v[n++] = y.varimp();
  std::sort(v, v + n, std::less<const void*>());
  return std::adjacent_find(v, v + n) != v + n;
}

/// Removes v from the views a[0..n); returns false on failure. `back` is
/// lowered to the smallest index of a view that the removal assigned.
///
/// Value propagation asks mostly for values that the views do not hold, and
/// which ones do is hard to predict. For views with a branch-free filter the
/// removal runs in two passes per block of 64 views: the filter's answers are
/// collected into a bit mask without branches, then only the views whose bit
/// is set are told; a mispredicted branch per view would cost more than the
/// filter.
template <class View>
bool remove_value(Space& home, View* a, int n, long long v, int& back) {
  if constexpr (FilterableView<View>) {
    for (int b = 0; b < n; b += 64) {
      int e = n - b < 64 ? n : b + 64;
      std::uint64_t hits = 0;
      for (int j = b; j < e; ++j) hits |= std::uint64_t(a[j].mayHold(v)) << (j - b);
      while (hits != 0) {
        int j = b + std::countr_zero(hits);
        hits &= hits - 1;
        ModEvent me = a[j].nq(home, v);
        if (me_failed(me)) return false;
        if (me == ME_INT_VAL && j < back) back = j;
      }
    }
  } else {
    for (int j = 0; j < n; ++j) {
      ModEvent me = a[j].nq(home, v);
      if (me_failed(me)) return false;
      if (me == ME_INT_VAL && j < back) back = j;
    }
  }
  return true;
}

/// Value propagation: removes the value of every assigned view from the
/// others and drops the assigned views from x; false on failure. `shared`
/// says that views of x may see one variable (shares_variables).
template <class View>
bool prop_val(Space& home, ViewArray<View>& x, bool shared) {
  // Views before i were unassigned when the scan passed them. Taking an
  // assigned view out moves the last view into its place, which the scan
  // looks at next; a view before i assigned by a removal sends the scan
  // back to it, so every view is looked at once unless removals cascade.
  // When views share a variable, the removal that assigns one of them
  // assigns the others too, although only the first one told reports it:
  // any assignment then sends the scan back to the start (the removal
  // itself already cost a pass over the views).
  // The array is walked through locals: the tells are calls the compiler
  // cannot see through, and it would reload the array after each of them.
  View* a = x.begin();
  int n = x.size();
  int i = 0;
  bool ok = true;
  while (i < n) {
    if (!a[i].assigned()) {
      ++i;
      continue;
    }
    long long v = a[i].val();
    a[i] = a[--n];
    int back = n;
    if (!remove_value(home, a, n, v, back)) {
      ok = false;
      break;
    }
    if (back < n) i = shared ? 0 : std::min(i, back);
  }
  x.size(n);
  return ok;
}

template <class View>
class Val : public NaryPropagator<View, PC_INT_VAL> {
  using Base = NaryPropagator<View, PC_INT_VAL>;
  using Base::x;

public:
  Val(Home home, ViewArray<View>& y) : Base(home, y), shared_(shares_variables(y)) {}
  Val(Space& home, Val& p) : Base(home, p), shared_(p.shared_) {}
  Actor* copy(Space& home) override { return new (home) Val(home, *this); }
  static ExecStatus post(Home home, ViewArray<View>& x) {
    if (x.size() < 2) return ES_OK;
    (void)new (home) Val(home, x);
    return ES_OK;
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    if (!prop_val(home, x, shared_)) return ES_FAILED;
    if (x.size() < 2) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }

private:
  bool shared_;  // views of x may see one variable
};

/// Bounds consistency over the current bounds of x; false on failure,
/// `changed` set when a bound moved.
///
/// A Hall interval is an interval of values that holds exactly as many view
/// intervals [min, max] as it has values: those views use every value of it,
/// so every other view must avoid it, and an interval holding more views than
/// values means failure. The bounds are consistent exactly when no view's
/// min or max lies in a Hall interval that does not hold the view. The lower
/// pass finds the Hall intervals that views must skip upwards and raises
/// their minima; the upper pass is its mirror image and lowers the maxima.
/// Each moves a bound past a whole Hall interval in one step; both work on
/// copies of the bounds, which are told at the end.
template <class View>
bool prop_bnd(Space& home, ViewArray<View>& x, bool& changed) {
  struct Rank {
    long long min, max;
    int minrank, maxrank;
  };
  const int n = x.size();
  Region r;
  Rank* iv = r.alloc<Rank>(n);
  Rank** minsorted = r.alloc<Rank*>(n);
  Rank** maxsorted = r.alloc<Rank*>(n);
  for (int i = 0; i < n; ++i) {
    iv[i].min = x[i].min();
    iv[i].max = x[i].max();
    minsorted[i] = maxsorted[i] = &iv[i];
  }
  std::sort(minsorted, minsorted + n, [](const Rank* a, const Rank* b) { return a->min < b->min; });
  std::sort(maxsorted, maxsorted + n, [](const Rank* a, const Rank* b) { return a->max < b->max; });

  // Only the values min and max + 1 of the views can end a Hall interval, so
  // the value axis is cut there: bounds[] lists them ascending without
  // repeats, between the sentinels bounds[0] = (least min) - 2 and
  // bounds[nb + 1] = bounds[nb] + 2. Bucket k holds the values
  // bounds[k - 1] .. bounds[k] - 1; a view with minrank a and maxrank b
  // (the ranks of its min and of its max + 1) covers the buckets a + 1 .. b.
  // The sentinel buckets lie outside every view and never fill up, so the
  // path walks below always stop inside the array.
  long long* bounds = r.alloc<long long>(2 * n + 2);
  int nb = 0;
  {
    long long min = minsorted[0]->min, max = maxsorted[0]->max + 1, last = min - 2;
    bounds[0] = last;
    int i = 0, j = 0;
    for (;;) {
      if (i < n && min < max) {
        if (min != last) bounds[++nb] = last = min;
        minsorted[i]->minrank = nb;
        if (++i < n) min = minsorted[i]->min;
      } else {
        if (max != last) bounds[++nb] = last = max;
        maxsorted[j]->maxrank = nb;
        if (++j == n) break;
        max = maxsorted[j]->max + 1;
      }
    }
    bounds[nb + 1] = bounds[nb] + 2;
  }
  int* t = r.alloc<int>(2 * n + 2);
  int* h = r.alloc<int>(2 * n + 2);
  long long* d = r.alloc<long long>(2 * n + 2);
  auto pathset = [](int* p, int start, int end, int to) {
    int k, l = start;
    while ((k = l) != end) {
      l = p[k];
      p[k] = to;
    }
  };
  auto pathmin = [](const int* p, int i) {
    while (p[i] < i) i = p[i];
    return i;
  };
  auto pathmax = [](const int* p, int i) {
    while (p[i] > i) i = p[i];
    return i;
  };

  // Lower bounds. The views are matched to values greedily in the order of
  // their maxima, each to the smallest free value at or above its min; this
  // finds a matching whenever one exists. d[k] counts the free values of
  // bucket k (its size at first). t links buckets into runs: following t
  // rightwards (pathmax) from a bucket leads to the first bucket at or after
  // it with a free value, and that bucket's own t points left, to the bucket
  // before the run of full buckets that ends at it. h marks the Hall
  // intervals found so far: following h rightwards from a bucket inside one
  // leads to the rank where the interval ends. pathset compresses the paths
  // just walked, which keeps the walks short.
  for (int i = 1; i <= nb + 1; ++i) {
    t[i] = h[i] = i - 1;
    d[i] = bounds[i] - bounds[i - 1];
  }
  for (int i = 0; i < n; ++i) {
    int a = maxsorted[i]->minrank, b = maxsorted[i]->maxrank;
    // The view takes the first free value at or after its min, in bucket z;
    // a bucket that became full joins the run on its right, whose end keeps
    // the left end j of the merged run.
    int z = pathmax(t, a + 1), j = t[z];
    if (--d[z] == 0) {
      t[z] = z + 1;
      z = pathmax(t, t[z]);
      t[z] = j;
    }
    pathset(t, a + 1, z, z);
    // The values from the left end of the run up to the first free value
    // bounds[z] - d[z] are all taken, by views processed so far: their
    // minima lie in the run (else they would have taken a value before it)
    // and their maxima at or below this view's. A first free value beyond
    // this view's max + 1 means more of those views than values up to the
    // max: no matching.
    if (d[z] < bounds[z] - bounds[b]) return false;
    // The min lies in a Hall interval found before: all of its values are
    // taken by views with smaller maxima, so this view starts after it.
    if (h[a] > a) {
      int w = pathmax(h, h[a]);
      maxsorted[i]->min = bounds[w];
      pathset(h, a, w, w);
    }
    // The taken run ends exactly at this view's max: from the run's left end
    // to the max, values and views that fit inside are as many, a Hall
    // interval that every view processed later (larger max) has to skip.
    if (d[z] == bounds[z] - bounds[b]) {
      pathset(h, h[b], j - 1, b);
      h[b] = j - 1;
    }
  }
  // Upper bounds: the same pass mirrored. Views in decreasing order of their
  // minima take the largest free value at or below their max; t and h now
  // lead leftwards, and a max inside a Hall interval found before drops
  // below the interval's start.
  for (int i = 0; i <= nb; ++i) {
    t[i] = h[i] = i + 1;
    d[i] = bounds[i + 1] - bounds[i];
  }
  for (int i = n; i-- > 0;) {
    int a = minsorted[i]->maxrank, b = minsorted[i]->minrank;
    int z = pathmin(t, a - 1), j = t[z];
    if (--d[z] == 0) {
      t[z] = z - 1;
      z = pathmin(t, t[z]);
      t[z] = j;
    }
    pathset(t, a - 1, z, z);
    if (d[z] < bounds[b] - bounds[z]) return false;
    if (h[a] < a) {
      int w = pathmin(h, h[a]);
      minsorted[i]->max = bounds[w] - 1;
      pathset(h, a, w, w);
    }
    if (d[z] == bounds[b] - bounds[z]) {
      pathset(h, h[b], j + 1, b);
      h[b] = j + 1;
    }
  }
  // The passes only read and wrote the copies in iv: tell the new bounds.
  for (int i = 0; i < n; ++i) {
    ModEvent me = x[i].gq(home, iv[i].min);
    if (me_failed(me)) return false;
    changed |= me_modified(me);
    me = x[i].lq(home, iv[i].max);
    if (me_failed(me)) return false;
    changed |= me_modified(me);
  }
  return true;
}

template <class View>
class Bnd : public NaryPropagator<View, PC_INT_BND> {
  using Base = NaryPropagator<View, PC_INT_BND>;
  using Base::x;

public:
  Bnd(Home home, ViewArray<View>& y) : Base(home, y) {}
  Bnd(Space& home, Bnd& p) : Base(home, p), fixed_(p.fixed_) {}
  Actor* copy(Space& home) override { return new (home) Bnd(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::HI, static_cast<unsigned int>(x.size()));
  }
  static ExecStatus post(Home home, ViewArray<View>& x) {
    if (x.size() < 2) return ES_OK;
    (void)new (home) Bnd(home, x);
    return ES_OK;
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    for (;;) {
      if (!removeFixedValues(home)) return ES_FAILED;
      if (fixed_ >= x.size() - 1) return home.ES_SUBSUMED(*this);
      bool changed = false;
      if (!prop_bnd(home, x, changed)) return ES_FAILED;
      if (!changed) return ES_FIX;
    }
  }

private:
  /// Removes the value of every newly assigned view from the views not yet
  /// assigned. Assigned views stay in x (moved to its front, x[0..fixed_)):
  /// the interval reasoning needs them, since the values they take are only
  /// holes in the other domains, which intervals do not see. Without them a
  /// set of views whose bounds leave no room for the taken values would go
  /// unnoticed.
  bool removeFixedValues(Space& home) {
    View* a = x.begin();
    const int n = x.size();
    int i = fixed_;
    while (i < n) {
      if (!a[i].assigned()) {
        ++i;
        continue;
      }
      std::swap(a[i], a[fixed_]);
      long long v = a[fixed_].val();
      ++fixed_;
      // Views from fixed_ on are unprocessed. When the removal assigned one
      // of them the scan starts over at fixed_; otherwise the views before
      // i are still unassigned (the one swapped into i was looked at).
      int m = n - fixed_;
      int back = m;
      if (!remove_value(home, a + fixed_, m, v, back)) return false;
      i = back < m ? fixed_ : i + 1;
    }
    return true;
  }

  int fixed_ = 0;  // x[0 .. fixed_) are assigned and their values removed from the rest
};

}  // namespace Tarvane::Int::Distinct
