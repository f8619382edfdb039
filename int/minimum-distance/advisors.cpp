// AdvisorForward: every pair of minimum_distance in one propagator. Advisors
// mark the views that changed; a run revisits only the pairs with a marked
// view (all pairs when y.min moved), and keeps per pair the best distance
// with its two witnessing values, recomputed only when a witness is gone.
#include <algorithm>

#include "int/minimum-distance/propagators.h"

namespace Tarvane::Int::MinDistance {

AdvisorForward::AdvisorForward(Home home, ViewArray<IntView>& x0, IntView y0, const IntDistance& d,
                               const SharedArray<int>& l)
    : Propagator(home), x(x0), y(y0), dist(d), L(l), bits(x0.size()) {
  Space& s = home;
  y.subscribe(s, *this, PC_INT_BND);
  for (int i = 0; i < x.size(); ++i) {
    // Each view gets its own advisor, which carries the view's position so that advise can mark
    // it.
    Index* a = new (s) Index(s, *this, advisors, i);
    x[i].subscribe(s, *a);
  }
  // One cache per pair i < j, in the same order as the k counter in propagate.
  caches = s.alloc<PairCache>(pairs());
  for (long long k = 0; k < pairs(); ++k) caches[k] = PairCache{};
  modified = s.alloc<unsigned long long>(words());
  clearMarks();
  mark(bits);
  yInX = false;
  // yInX records whether y is also one of the x views. In that case a change to y can affect the
  // pairs.
  for (int i = 0; i < x.size(); ++i) yInX = yInX || x[i].same(y);
  home.notice(*this, AP_DISPOSE);
}

AdvisorForward::AdvisorForward(Space& home, AdvisorForward& p)
    : Propagator(home, p), dist(p.dist), L(p.L), bits(p.bits), lastMin(p.lastMin), yInX(p.yInX) {
  x.update(home, p.x);
  y.update(home, p.y);
  advisors.update(home, p.advisors);
  caches = home.alloc<PairCache>(p.pairs());
  // Caches and marks are copied, so the clone keeps the same witnesses and pending marks.
  std::copy(p.caches, p.caches + p.pairs(), caches);
  modified = home.alloc<unsigned long long>(p.words());
  std::copy(p.modified, p.modified + p.words(), modified);
}

Actor* AdvisorForward::copy(Space& home) { return new (home) AdvisorForward(home, *this); }

std::size_t AdvisorForward::dispose(Space& home) {
  home.ignore(*this, AP_DISPOSE);
  y.cancel(home, *this, PC_INT_BND);
  for (Council<Index>::Iter a(advisors); a(); ++a) x[a.advisor().i].cancel(home, a.advisor());
  advisors.dispose(home);
  home.free(caches, pairs());
  home.free(modified, words());
  dist.release();
  L.release();
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

void AdvisorForward::reschedule(Space& home) {
  y.reschedule(home, *this, PC_INT_BND);
  // lastMin = -1 makes same false in the next run for any nonnegative y.min, which forces every
  // pair to be revisited.
  lastMin = -1;
}

PropCost AdvisorForward::cost(const Space&, const ModEventDelta&) const {
  return PropCost::quadratic(PropCost::HI, static_cast<unsigned int>(dist.size() + x.size()));
}

ExecStatus AdvisorForward::advise(Space&, Advisor& a, const Delta&) {
  // Advise only records which view changed; the pair work happens in propagate.
  mark(static_cast<Index&>(a).i);
  return ES_NOFIX;
}

ExecStatus AdvisorForward::post(Home home, ViewArray<IntView>& x0, IntView y0, const IntDistance& d,
                                const SharedArray<int>& l) {
  AdvisorForward* p = new (home) AdvisorForward(home, x0, y0, d, l);
  home.space().schedule(*p, MedShift::Int, ME_INT_DOM);
  return ES_OK;
}

ExecStatus AdvisorForward::propagate(Space& home, const ModEventDelta&) {
  const int n = x.size();
  const bool withL = L.size() != 0;
  for (;;) {
    if (x.assigned()) {
      TARVANE_ES_CHECK(assigned(home, x, y, dist, L));
      return home.ES_SUBSUMED(*this);
    }
    // same means y.min has not moved since the last fixpoint. Then only pairs with a marked view
    // need pruning or recomputation.
    const int a = y.min();
    const bool same = a == lastMin;
    bool changed = false;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        if (same && !marked(i) && !marked(j)) continue;
        const int req = std::max(a, withL ? L[i * n + j] : 0);
        // Pruning needs exactly one assigned side: the other view loses every value closer than
        // req to the assigned value.
        if (x[i].assigned() && !x[j].assigned())
          TARVANE_ES_CHECK(forward(home, x[i], x[j], req, dist, changed));
        else if (x[j].assigned() && !x[i].assigned())
          TARVANE_ES_CHECK(forward(home, x[j], x[i], req, dist, changed));
      }
    // With y.max at 0, some pair must be at distance 0.
    if (y.max() == 0) {
      bool satisfied = false;
      TARVANE_ES_CHECK(zero(home, x, dist, L, changed, satisfied));
    }
    int bound = 2147483646;
    long long k = 0;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j, ++k) {
        PairCache& c = caches[k];
        if (!same || changed || marked(i) || marked(j)) {
          // A cached witness stays valid while both of its values are still in the domains. The
          // largest distance cannot have grown, so the scan can be skipped.
          const bool valid = c.best >= 0 && x[i].in(c.first) && x[j].in(c.second);
          if (!valid) pair_max(x[i], x[j], dist, c);
          if (c.best < (withL ? L[i * n + j] : 0)) return ES_FAILED;
        }
        // Unvisited pairs still take part through their cached best, so the bound covers every
        // pair.
        bound = std::min(bound, c.best);
      }
    bool yChanged = false;
    if (bound < y.max()) {
      const ModEvent me = y.lq(home, bound);
      TARVANE_ME_CHECK(me);
      yChanged = me_modified(me);
    }
    if (x.assigned()) continue;
    // Stop only when nothing was pruned and y.min is unchanged. A change to y.max alone is enough
    // when y is not among the x views and is still nonzero.
    if (!changed && y.min() == a && (!yChanged || (!yInX && y.max() != 0))) {
      clearMarks();
      lastMin = y.min();
      return ES_FIX;
    }
    // Otherwise, loop again with a full pass over all pairs.
    lastMin = -1;
  }
}

}  // namespace Tarvane::Int::MinDistance
