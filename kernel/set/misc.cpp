// Convexity, convex hull and if-then-else propagators.
#include "kernel/set/misc.h"

#include <algorithm>

namespace Tarvane::Set::Misc {

ExecStatus Convex::propagate(Space& home, const ModEventDelta&) {
  bool changed;
  do {
    changed = false;
    const Ranges g = x0.glb();
    if (!g.empty()) {
      const int lo = g.min(), hi = g.max();
      TARVANE_SET_TELL(x0.include(home, lo, hi), changed);
      // Only the lub range around the glb can hold elements, and at most
      // cardMax of them on either side of the glb's ends.
      const Ranges l = x0.lub();
      int a = lo, b = hi;
      for (int i = 0; i < l.n; ++i)
        if (l.r[i].min <= lo && lo <= l.r[i].max) {
          a = l.r[i].min;
          b = l.r[i].max;
        }
      const long long span = static_cast<long long>(x0.cardMax()) - 1;
      if (static_cast<long long>(hi) - span > a) a = static_cast<int>(hi - span);
      if (static_cast<long long>(lo) + span < b) b = static_cast<int>(lo + span);
      TARVANE_SET_TELL(x0.intersect(home, a, b), changed);
    } else if (x0.cardMin() > 0) {
      // Ranges of the lub that are too short cannot hold the set.
      Region r;
      Buf keep(r);
      const Ranges l = x0.lub();
      for (int i = 0; i < l.n; ++i)
        if (static_cast<long long>(l.r[i].max) - l.r[i].min + 1 >= x0.cardMin()) append(keep, l.r[i].min, l.r[i].max);
      TARVANE_SET_TELL(x0.intersect(home, ranges(keep)), changed);
    }
  } while (changed);
  return x0.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
}

ExecStatus Hull::propagate(Space& home, const ModEventDelta&) {
  bool changed;
  do {
    changed = false;
    // x empty exactly when y is.
    if (x0.cardMin() > 0) TARVANE_SET_TELL(x1.cardMin(home, 1), changed);
    if (x1.cardMin() > 0) TARVANE_SET_TELL(x0.cardMin(home, 1), changed);
    if (x0.cardMax() == 0) TARVANE_SET_TELL(x1.cardMax(home, 0), changed);
    if (x1.cardMax() == 0) TARVANE_SET_TELL(x0.cardMax(home, 0), changed);
    const Ranges xl = x0.lub();
    if (!xl.empty()) TARVANE_SET_TELL(x1.intersect(home, xl.min(), xl.max()), changed);
    const Ranges xg = x0.glb();
    if (!xg.empty()) TARVANE_SET_TELL(x1.include(home, xg.min(), xg.max()), changed);
    // The ends of y are elements of x: once y's glb reaches an end of y's
    // lub, that element is in x.
    const Ranges yg = x1.glb(), yl = x1.lub();
    if (!yg.empty()) {
      if (yg.min() == yl.min()) TARVANE_SET_TELL(x0.include(home, yg.min()), changed);
      if (yg.max() == yl.max()) TARVANE_SET_TELL(x0.include(home, yg.max()), changed);
      // No element of x lies outside y; the smallest element of x is at most
      // the smallest of y's glb.
      const Ranges xl2 = x0.lub();
      if (!xl2.empty()) {
        TARVANE_SET_TELL(x1.exclude(home, Limits::min, xl2.min() - 1), changed);
        TARVANE_SET_TELL(x1.exclude(home, xl2.max() + 1, Limits::max), changed);
      }
    }
  } while (changed);
  return x0.assigned() && x1.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
}

ExecStatus AtMostOneCommon::propagate(Space& home, const ModEventDelta&) {
  const unsigned int common = interSize(x0.glb(), x1.glb());
  if (common > 1) return ES_FAILED;
  if (common == 1) {
    Region r;
    Buf c(r), a(r), b(r);
    intersect(x0.glb(), x1.glb(), c);
    minus(x1.glb(), ranges(c), a);
    minus(x0.glb(), ranges(c), b);
    TARVANE_ME_CHECK(x0.exclude(home, ranges(a)));
    TARVANE_ME_CHECK(x1.exclude(home, ranges(b)));
  }
  return interSize(x0.lub(), x1.lub()) <= 1 ? home.ES_SUBSUMED(*this) : ES_FIX;
}

ExecStatus AtMostOneCount::propagate(Space& home, const ModEventDelta&) {
  const long long rest = static_cast<long long>(k_) - 1;
  Region r;
  // Every (element, set) with the element in the set's glb, by element.
  struct Hold {
    int e, i;
  };
  Region::Array<Hold> holds(r);
  for (int i = 0; i < x.size(); ++i) {
    const Ranges g = x[i].glb();
    for (int j = 0; j < g.n; ++j)
      for (long long e = g.r[j].min; e <= g.r[j].max; ++e) holds.push(Hold{static_cast<int>(e), i});
  }
  std::sort(holds.data(), holds.data() + holds.size(),
            [](const Hold& a, const Hold& b) { return a.e != b.e ? a.e < b.e : a.i < b.i; });
  bool changed = false;
  for (long long s = 0; s < holds.size();) {
    long long t = s;
    while (t < holds.size() && holds[t].e == holds[s].e) ++t;
    const int e = holds[s].e;
    const long long sets = t - s;
    // The union of the holders' lubs, without e.
    Buf u(r), v(r);
    for (long long h = s; h < t; ++h) {
      unite(ranges(u), x[holds[h].i].lub(), v);
      assign_ranges(u, ranges(v));
      v.resize(0);
    }
    RangePair only{e, e};
    minus(ranges(u), Ranges{&only, 1}, v);
    assign_ranges(u, ranges(v));
    v.resize(0);
    if (static_cast<long long>(ranges(u).size()) < sets * rest) return ES_FAILED;
    // One more set with e needs rest more elements beside the holders'.
    long long h = s;
    for (int i = 0; i < x.size(); ++i) {
      while (h < t && holds[h].i < i) ++h;
      if (h < t && holds[h].i == i) continue;
      if (!x[i].lub().in(e)) continue;
      unite(ranges(u), x[i].lub(), v);
      const long long room = static_cast<long long>(ranges(v).size()) - 1;
      v.resize(0);
      if (room < (sets + 1) * rest) {
        TARVANE_ME_CHECK(x[i].exclude(home, e));
        changed = true;
      }
    }
    s = t;
  }
  for (int i = 0; i < x.size(); ++i)
    if (!x[i].assigned()) return changed ? ES_NOFIX : ES_FIX;
  return home.ES_SUBSUMED(*this);
}

ExecStatus Ite::propagate(Space& home, const ModEventDelta&) {
  if (!b_.assigned()) {
    if (Rel::entailed(z_, SRT_EQ, x_) == 0) TARVANE_ME_CHECK(b_.eq(home, 0));
    else if (Rel::entailed(z_, SRT_EQ, y_) == 0) TARVANE_ME_CHECK(b_.eq(home, 1));
  }
  if (b_.assigned()) {
    SetView w = b_.val() == 1 ? x_ : y_;
    std::size_t s = dispose(home);
    ExecStatus es = Rel::Eq<SetView, SetView>::post(Home(home)(*this), z_, w);
    return es == ES_FAILED ? ES_FAILED : home.ES_SUBSUMED_DISPOSED(*this, s);
  }
  Region r;
  Buf g(r), l(r);
  intersect(x_.glb(), y_.glb(), g);
  unite(x_.lub(), y_.lub(), l);
  TARVANE_ME_CHECK(z_.include(home, ranges(g)));
  TARVANE_ME_CHECK(z_.intersect(home, ranges(l)));
  TARVANE_ME_CHECK(z_.cardMin(home, x_.cardMin() < y_.cardMin() ? x_.cardMin() : y_.cardMin()));
  TARVANE_ME_CHECK(z_.cardMax(home, x_.cardMax() > y_.cardMax() ? x_.cardMax() : y_.cardMax()));
  return ES_NOFIX;
}

}  // namespace Tarvane::Set::Misc
