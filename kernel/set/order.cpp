// The feasibility scan of the set order and the per-element pruning built on
// it (see order.h for the reasoning).
#include "kernel/set/order.h"

#include <algorithm>

namespace Tarvane::Set::Rel {

namespace {

/// One side of the question "first < second": the flags of the first and
/// the second set and their cardinality bounds.
struct Sides {
  const unsigned char *g1, *l1, *g2, *l2;
  long long c1Min, c1Max, c2Min, c2Max;
};

bool feasible(int n, const Sides& s, bool strict, long long* suffix) {
  // suffix counts from position i on: glb and lub elements of both sets.
  long long* sg1 = suffix;
  long long* sl1 = sg1 + (n + 1);
  long long* sg2 = sl1 + (n + 1);
  long long* sl2 = sg2 + (n + 1);
  sg1[n] = sl1[n] = sg2[n] = sl2[n] = 0;
  for (int i = n - 1; i >= 0; --i) {
    sg1[i] = sg1[i + 1] + s.g1[i];
    sl1[i] = sl1[i + 1] + s.l1[i];
    sg2[i] = sg2[i + 1] + s.g2[i];
    sl2[i] = sl2[i + 1] + s.l2[i];
  }
  // Sizes the common part below the current element can take.
  long long kMin = 0, kMax = 0;
  for (int i = 0; i < n; ++i) {
    // The element is the first difference, in the first set only: the
    // second needs an element above it.
    if (s.l1[i] && !s.g2[i]) {
      const long long aLo = sg1[i + 1], aHi = sl1[i + 1];
      const long long bLo = std::max(1LL, sg2[i + 1]), bHi = sl2[i + 1];
      if (bLo <= bHi) {
        const long long lo = std::max({kMin, s.c1Min - 1 - aHi, s.c2Min - bHi});
        const long long hi = std::min({kMax, s.c1Max - 1 - aLo, s.c2Max - bLo});
        if (lo <= hi) return true;
      }
    }
    // The first difference, in the second set only: the first set ends
    // below it.
    if (s.l2[i] && !s.g1[i] && sg1[i + 1] == 0) {
      const long long bLo = sg2[i + 1], bHi = sl2[i + 1];
      const long long lo = std::max({kMin, s.c1Min, s.c2Min - 1 - bHi});
      const long long hi = std::min({kMax, s.c1Max, s.c2Max - 1 - bLo});
      if (lo <= hi) return true;
    }
    // Otherwise both sets agree on the element.
    const bool canIn = s.l1[i] && s.l2[i], canOut = !s.g1[i] && !s.g2[i];
    if (!canIn && !canOut) return false;
    if (!canOut) {
      ++kMin;
      ++kMax;
    } else if (canIn) {
      ++kMax;
    }
  }
  if (strict) return false;
  // Equal sets.
  return std::max({kMin, s.c1Min, s.c2Min}) <= std::min({kMax, s.c1Max, s.c2Max});
}

Sides sides(const OrderBounds& b) {
  return Sides{b.gx, b.lx, b.gy, b.ly, b.cxMin, b.cxMax, b.cyMin, b.cyMax};
}

/// Tightens [lo, hi] of one set's cardinality to the sizes some solution
/// has: probes single sizes from both ends.
void tighten(OrderBounds& b, bool strict, long long* suffix, long long& lo, long long& hi, bool ofX) {
  long long& cMin = ofX ? b.cxMin : b.cyMin;
  long long& cMax = ofX ? b.cxMax : b.cyMax;
  const long long keepMin = cMin, keepMax = cMax;
  lo = keepMin;
  hi = keepMax;
  // Sizes beyond the glb and lub counts are impossible anyway.
  long long g = 0, l = 0;
  for (int i = 0; i < b.n; ++i) {
    g += ofX ? b.gx[i] : b.gy[i];
    l += ofX ? b.lx[i] : b.ly[i];
  }
  lo = std::max(lo, g);
  hi = std::min(hi, l);
  while (lo <= hi) {
    cMin = cMax = lo;
    if (feasible(b.n, sides(b), strict, suffix)) break;
    ++lo;
  }
  while (hi > lo) {
    cMin = cMax = hi;
    if (feasible(b.n, sides(b), strict, suffix)) break;
    --hi;
  }
  cMin = keepMin;
  cMax = keepMax;
}

}  // namespace

bool order_feasible(const OrderBounds& b, bool strict, long long* suffix) {
  return feasible(b.n, sides(b), strict, suffix);
}

bool order_feasible_swapped(const OrderBounds& b, bool strict, long long* suffix) {
  return feasible(b.n, Sides{b.gy, b.ly, b.gx, b.lx, b.cyMin, b.cyMax, b.cxMin, b.cxMax}, strict, suffix);
}

void order_prune(OrderBounds& b, bool strict, long long* suffix, OrderPruning& out) {
  for (int i = 0; i < b.n; ++i) {
    out.x[i] = out.y[i] = 0;
    for (int side = 0; side < 2; ++side) {
      unsigned char* g = side == 0 ? b.gx : b.gy;
      unsigned char* l = side == 0 ? b.lx : b.ly;
      unsigned char* o = side == 0 ? out.x : out.y;
      if (!l[i] || g[i]) continue;
      // In: then no solution has it, so it is excluded.
      g[i] = 1;
      const bool canIn = feasible(b.n, sides(b), strict, suffix);
      g[i] = 0;
      l[i] = 0;
      const bool canOut = feasible(b.n, sides(b), strict, suffix);
      l[i] = 1;
      if (!canIn) o[i] = 2;
      else if (!canOut) o[i] = 1;
    }
  }
  tighten(b, strict, suffix, out.cxMin, out.cxMax, true);
  tighten(b, strict, suffix, out.cyMin, out.cyMax, false);
}

}  // namespace Tarvane::Set::Rel
