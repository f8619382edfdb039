// The helpers shared by the minimum-distance propagators, and the pairwise
// decomposition: Pair and Finalize.
#include <algorithm>

#include "int/minimum-distance/propagators.h"

namespace Tarvane::Int::MinDistance {

namespace {
/// Ascending values stored in an array, as a value iterator.
class ArrayValues {
public:
  // The values must be ascending; the callers fill them while walking a domain in order.
  ArrayValues(const int* v, int n) noexcept : v_(v), n_(n) {}
  bool operator()() const noexcept { return i_ < n_; }
  void operator++() noexcept { ++i_; }
  int val() const noexcept { return v_[i_]; }

private:
  const int* v_;
  int n_;
  int i_ = 0;
};

int lower_bound_of(const SharedArray<int>& L, int n, int i, int j) {
  // An empty L stands for no per-pair lower bounds, so every bound is 0.
  return L.size() == 0 ? 0 : L[i * n + j];
}

/// Removes from a every value v without a w in b with dist(v, w) = 0.
ExecStatus keep_zero_partners(Space& home, IntView a, IntView b, const IntDistance& d, bool& changed) {
  Region r;
  // At most a.size() values can be dropped, so the buffer never overflows.
  int* drop = r.alloc<int>(a.size());
  int k = 0;
  for (ViewValues<IntView> v(a); v(); ++v) {
    bool partner = false;
    for (ViewValues<IntView> w(b); w() && !partner; ++w) partner = d(v.val(), w.val()) == 0;
    if (!partner) drop[k++] = v.val();
  }
  if (k == 0) return ES_OK;
  ArrayValues it(drop, k);
  const ModEvent me = a.minus_v(home, it);
  TARVANE_ME_CHECK(me);
  // changed is set only when a value was actually removed. A removal that empties the domain fails
  // the call instead.
  changed = true;
  return ES_OK;
}
}  // namespace

ExecStatus assigned(Space& home, const ViewArray<IntView>& x, IntView y, const IntDistance& d,
                    const SharedArray<int>& L) {
  const int n = x.size();
  int m = 2147483646;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      // The least distance over all pairs is what y must equal. A pair below its own lower bound
      // fails at once.
      const int v = d(x[i].val(), x[j].val());
      if (v < lower_bound_of(L, n, i, j)) return ES_FAILED;
      m = std::min(m, v);
    }
  // When y cannot take m, the call fails; otherwise y is fixed to m.
  if (m < y.min() || m > y.max()) return ES_FAILED;
  if (!y.assigned()) TARVANE_ME_CHECK(y.eq(home, m));
  return ES_OK;
}

ExecStatus forward(Space& home, IntView a, IntView b, int req, const IntDistance& d, bool& changed) {
  const int v = a.val();
  Region r;
  int* drop = r.alloc<int>(b.size());
  int k = 0;
  for (ViewValues<IntView> w(b); w(); ++w)
    if (d(v, w.val()) < req) drop[k++] = w.val();
  if (k == 0) return ES_OK;
  ArrayValues it(drop, k);
  TARVANE_ME_CHECK(b.minus_v(home, it));
  changed = true;
  return ES_OK;
}

int pair_max(IntView a, IntView b, const IntDistance& d, PairCache& cache) {
  cache.best = -1;
  for (ViewValues<IntView> i(a); i(); ++i)
    for (ViewValues<IntView> j(b); j(); ++j) {
      const int v = d(i.val(), j.val());
      // The strict comparison keeps the first witness on ties. With an empty view, best stays -1.
      if (v > cache.best) cache = PairCache{i.val(), j.val(), v};
    }
  return cache.best;
}

ExecStatus zero(Space& home, ViewArray<IntView>& x, const IntDistance& d, const SharedArray<int>& L,
                bool& changed, bool& satisfied) {
  const int n = x.size();
  int candidates = 0, ci = -1, cj = -1;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      // A pair whose lower bound is nonzero can never be at distance 0.
      if (lower_bound_of(L, n, i, j) != 0) continue;
      if (x[i].assigned() && x[j].assigned() && d(x[i].val(), x[j].val()) == 0) {
        // Two assigned values at distance 0 already give y = 0, so nothing more is needed.
        satisfied = true;
        return ES_OK;
      }
      bool candidate = false;
      for (ViewValues<IntView> v(x[i]); v() && !candidate; ++v)
        for (ViewValues<IntView> w(x[j]); w() && !candidate; ++w) candidate = d(v.val(), w.val()) == 0;
      if (candidate) {
        ++candidates;
        ci = i;
        cj = j;
      }
    }
  // No pair can reach 0, so y = 0 is impossible.
  if (candidates == 0) return ES_FAILED;
  // With exactly one candidate pair, that pair must be the zero pair. Each side therefore keeps
  // only values that have a zero partner on the other side.
  if (candidates == 1) {
    TARVANE_ES_CHECK(keep_zero_partners(home, x[ci], x[cj], d, changed));
    TARVANE_ES_CHECK(keep_zero_partners(home, x[cj], x[ci], d, changed));
  }
  return ES_OK;
}

bool refuted(const int* points, int count, unsigned char* used, int D, int n, const IntDistance& d) {
  // D = 0 is never refuted, since every distance is at least 0.
  if (D == 0) return false;
  std::fill(used, used + count, 0);
  int conflicts = 0;
  // The greedy matching pairs each free point with the first later free point closer than D.
  // Example with |a - b|, points {0, 1, 2, 10} and D = 3: 0 pairs with 1, giving one conflict. 4 -
  // 1 = 3 points remain, so D is refuted for n = 4 but not for n = 3.
  for (int j = 0; j + 1 < count; ++j) {
    if (used[j]) continue;
    for (int k = j + 1; k < count; ++k)
      if (!used[k] && d(points[j], points[k]) < D) {
        used[j] = used[k] = 1;
        ++conflicts;
        break;
      }
  }
  return count - conflicts < n;
}

// ---- Pair ----

Pair::Pair(Home home, IntView x0, IntView x1, IntView y, const IntDistance& d, int l)
    : Base(home, x0, x1, y), dist(d), lower(l) {
  // Noticing AP_DISPOSE makes dispose run, so the shared distance is released.
  home.notice(*this, AP_DISPOSE);
}

Pair::Pair(Space& home, Pair& p) : Base(home, p), dist(p.dist), lower(p.lower) {}

Actor* Pair::copy(Space& home) { return new (home) Pair(home, *this); }

std::size_t Pair::dispose(Space& home) {
  home.ignore(*this, AP_DISPOSE);
  dist.release();
  (void)Base::dispose(home);
  return sizeof(*this);
}

PropCost Pair::cost(const Space&, const ModEventDelta&) const {
  return PropCost::quadratic(PropCost::HI, static_cast<unsigned int>(dist.size()));
}

ExecStatus Pair::post(Home home, IntView x0, IntView x1, IntView y, const IntDistance& d, int l) {
  // Two assigned views need no propagator: check the lower bound and cap y at their distance.
  if (x0.assigned() && x1.assigned()) {
    const int v = d(x0.val(), x1.val());
    if (v < l) return ES_FAILED;
    if (v < y.max()) TARVANE_ME_CHECK(y.lq(home, v));
    return ES_OK;
  }
  Pair* p = new (home) Pair(home, x0, x1, y, d, l);
  home.space().schedule(*p, MedShift::Int, ME_INT_DOM);
  return ES_OK;
}

ExecStatus Pair::propagate(Space& home, const ModEventDelta&) {
  // A pair needs both the smallest value y may still take and its own lower bound.
  const int req = std::max(x2.min(), lower);
  if (x0.assigned() && x1.assigned()) {
    const int v = dist(x0.val(), x1.val());
    if (v < req) return ES_FAILED;
    if (v < x2.max()) TARVANE_ME_CHECK(x2.lq(home, v));
    return home.ES_SUBSUMED(*this);
  }
  bool changed = false;
  if (x0.assigned())
    TARVANE_ES_CHECK(forward(home, x0, x1, req, dist, changed));
  else if (x1.assigned())
    TARVANE_ES_CHECK(forward(home, x1, x0, req, dist, changed));
  PairCache cache;
  const int m = pair_max(x0, x1, dist, cache);
  // m is the largest distance the pair can still reach. y cannot exceed it, and it must reach req.
  if (m < req) return ES_FAILED;
  // The run is a fixpoint only when nothing was pruned and y.min did not raise the requirement.
  if (m >= x2.max()) return !changed && x2.min() <= req ? ES_FIX : ES_NOFIX;
  TARVANE_ME_CHECK(x2.lq(home, m));
  return ES_NOFIX;
}

// ---- Finalize ----

Finalize::Finalize(Home home, ViewArray<IntView>& x0, IntView y0, const IntDistance& d, const SharedArray<int>& l)
    : Base(home, x0, y0), dist(d), L(l) {
  home.notice(*this, AP_DISPOSE);
}

Finalize::Finalize(Space& home, Finalize& p) : Base(home, p), dist(p.dist), L(p.L) {}

Actor* Finalize::copy(Space& home) { return new (home) Finalize(home, *this); }

std::size_t Finalize::dispose(Space& home) {
  home.ignore(*this, AP_DISPOSE);
  dist.release();
  L.release();
  (void)Base::dispose(home);
  return sizeof(*this);
}

PropCost Finalize::cost(const Space&, const ModEventDelta&) const {
  return PropCost::quadratic(PropCost::HI, static_cast<unsigned int>(x.size()));
}

ExecStatus Finalize::post(Home home, ViewArray<IntView>& x0, IntView y0, const IntDistance& d,
                          const SharedArray<int>& l) {
  Finalize* p = new (home) Finalize(home, x0, y0, d, l);
  home.space().schedule(*p, MedShift::Int, ME_INT_DOM);
  return ES_OK;
}

ExecStatus Finalize::propagate(Space& home, const ModEventDelta&) {
  if (x.assigned()) {
    TARVANE_ES_CHECK(assigned(home, x, y, dist, L));
    return home.ES_SUBSUMED(*this);
  }
  // Pair and Finalize together leave this propagator with only two jobs: the all-assigned check
  // and the case y = 0.
  if (y.max() != 0) return ES_FIX;
  bool changed = false, satisfied = false;
  TARVANE_ES_CHECK(zero(home, x, dist, L, changed, satisfied));
  // Once a zero pair is assigned, the y = 0 requirement is met for good.
  if (satisfied) return home.ES_SUBSUMED(*this);
  return changed ? ES_NOFIX : ES_FIX;
}

}  // namespace Tarvane::Int::MinDistance
