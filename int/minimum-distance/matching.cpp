// Matching: an upper bound for y. Among the points still in some domain, a
// greedy matching pairs points closer than D; each matched pair can host at
// most one view, so fewer than n free-or-unmatched points refute D.
#include <algorithm>

#include "int/minimum-distance/propagators.h"

namespace Tarvane::Int::MinDistance {

Matching::Matching(Home home, ViewArray<IntView>& x0, IntView y0, const IntDistance& d)
    : Base(home, x0, y0), dist(d) {
  home.notice(*this, AP_DISPOSE);
}

Matching::Matching(Space& home, Matching& p) : Base(home, p), dist(p.dist) {}

Actor* Matching::copy(Space& home) { return new (home) Matching(home, *this); }

std::size_t Matching::dispose(Space& home) {
  home.ignore(*this, AP_DISPOSE);
  dist.release();
  (void)Base::dispose(home);
  return sizeof(*this);
}

PropCost Matching::cost(const Space&, const ModEventDelta&) const {
  return PropCost::cubic(PropCost::HI, static_cast<unsigned int>(dist.size()));
}

ExecStatus Matching::post(Home home, ViewArray<IntView>& x0, IntView y0, const IntDistance& d) {
  Matching* p = new (home) Matching(home, x0, y0, d);
  home.space().schedule(*p, MedShift::Int, ME_INT_DOM);
  return ES_OK;
}

ExecStatus Matching::propagate(Space& home, const ModEventDelta&) {
  if (y.assigned()) return home.ES_SUBSUMED(*this);
  // The points still in some domain, ascending (collected from the domains
  // rather than marked in an N-sized table: N may be huge in the function
  // form while the domains are small).
  Region r;
  long long total = 0;
  for (int i = 0; i < x.size(); ++i) total += x[i].size();
  int* points = r.alloc<int>(total);
  int count = 0;
  for (int i = 0; i < x.size(); ++i)
    for (ViewValues<IntView> v(x[i]); v(); ++v) points[count++] = v.val();
  std::sort(points, points + count);
  count = static_cast<int>(std::unique(points, points + count) - points);
  unsigned char* used = r.alloc<unsigned char>(count);
  const int n = x.size();
  if (refuted(points, count, used, y.min(), n, dist)) return ES_FAILED;
  int lo = y.min(), hi = y.max();
  while (lo < hi) {
    const int mid = lo + static_cast<int>((static_cast<long long>(hi) - lo + 1) / 2);
    if (refuted(points, count, used, mid, n, dist))
      hi = mid - 1;
    else
      lo = mid;
  }
  if (hi < y.max()) {
    TARVANE_ME_CHECK(y.lq(home, hi));
    return y.assigned() ? home.ES_SUBSUMED(*this) : ES_NOFIX;
  }
  return y.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
}

}  // namespace Tarvane::Int::MinDistance
