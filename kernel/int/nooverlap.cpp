// Non-overlapping rectangles: pairwise separations and an energy check on
// boxes (see nooverlap.h).
#include "kernel/int/nooverlap.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "kernel/exception.h"

namespace Tarvane {
namespace Int::NoOverlap {

namespace {

bool tell(ModEvent me, bool& changed) {
  if (me_failed(me)) return false;
  if (me_modified(me)) changed = true;
  return true;
}

/// Whether a + wa <= b is still possible.
bool can_precede(const IntView& a, const IntView& wa, const IntView& b) {
  return static_cast<long long>(a.min()) + wa.min() <= b.max();
}

/// Enforces a + wa <= b on the bounds.
bool precede(Space& home, IntView a, IntView wa, IntView b, bool& changed) {
  return tell(b.gq(home, static_cast<long long>(a.min()) + wa.min()), changed) &&
         tell(a.lq(home, static_cast<long long>(b.max()) - wa.min()), changed) &&
         tell(wa.lq(home, static_cast<long long>(b.max()) - a.min()), changed);
}

/// The region a rectangle of positive smallest size can reach, and its
/// smallest area.
struct Region {
  long long x0, x1, y0, y1;
  __int128 area;
};

}  // namespace

NoOverlap::NoOverlap(Home home, ViewArray<IntView>& x, ViewArray<IntView>& w, ViewArray<IntView>& y,
                     ViewArray<IntView>& h, bool strict)
    : Propagator(home), x_(x), w_(w), y_(y), h_(h), strict_(strict) {
  // Not strictly, a size loses its way out when 0 leaves its domain, which
  // need not move a bound.
  x_.subscribe(home, *this, PC_INT_BND, false);
  y_.subscribe(home, *this, PC_INT_BND, false);
  w_.subscribe(home, *this, sizeCond(), false);
  h_.subscribe(home, *this, sizeCond(), false);
  home.space().schedule(*this, MedShift::Int, ME_INT_BND);
}

NoOverlap::NoOverlap(Space& home, NoOverlap& q) : Propagator(home, q), strict_(q.strict_) {
  x_.update(home, q.x_);
  w_.update(home, q.w_);
  y_.update(home, q.y_);
  h_.update(home, q.h_);
}

void NoOverlap::reschedule(Space& home) {
  x_.reschedule(home, *this, PC_INT_BND);
  y_.reschedule(home, *this, PC_INT_BND);
  w_.reschedule(home, *this, sizeCond());
  h_.reschedule(home, *this, sizeCond());
}

std::size_t NoOverlap::dispose(Space& home) {
  x_.cancel(home, *this, PC_INT_BND);
  y_.cancel(home, *this, PC_INT_BND);
  w_.cancel(home, *this, sizeCond());
  h_.cancel(home, *this, sizeCond());
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

bool NoOverlap::pairs(Space& home, bool& changed) {
  const int n = x_.size();
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      // The four separations, then (not strictly) the four sizes that may
      // be 0; the index of the last possible one is kept.
      int possible = 0, which = -1;
      const bool sep[4] = {can_precede(x_[i], w_[i], x_[j]), can_precede(x_[j], w_[j], x_[i]),
                           can_precede(y_[i], h_[i], y_[j]), can_precede(y_[j], h_[j], y_[i])};
      for (int k = 0; k < 4; ++k)
        if (sep[k]) {
          ++possible;
          which = k;
        }
      IntView sizes[4] = {w_[i], w_[j], h_[i], h_[j]};
      if (!strict_)
        for (int k = 0; k < 4; ++k)
          if (sizes[k].in(0)) {
            ++possible;
            which = 4 + k;
          }
      if (possible == 0) return false;
      if (possible > 1) continue;
      bool ok = true;
      switch (which) {
        case 0: ok = precede(home, x_[i], w_[i], x_[j], changed); break;
        case 1: ok = precede(home, x_[j], w_[j], x_[i], changed); break;
        case 2: ok = precede(home, y_[i], h_[i], y_[j], changed); break;
        case 3: ok = precede(home, y_[j], h_[j], y_[i], changed); break;
        default: ok = tell(sizes[which - 4].eq(home, 0), changed); break;
      }
      if (!ok) return false;
    }
  return true;
}

namespace {

/// Bounds of one rectangle in both dimensions: origin lo .. hi, smallest
/// size s.
struct Box {
  long long lo[2], hi[2], s[2];
  /// Whether it surely covers a part of the plane (its compulsory part
  /// [hi, lo + s) in both dimensions), given positive smallest sizes.
  bool compulsory() const { return s[0] > 0 && s[1] > 0 && hi[0] < lo[0] + s[0] && hi[1] < lo[1] + s[1]; }
};

/// Origins of rectangle a (at its smallest size) that overlap the
/// compulsory part of b: from[d] .. to[d] in each dimension.
struct Forbidden {
  long long from[2], to[2];
};

/// Whether the forbidden regions in f that contain position p in dimension
/// d cover every origin lo .. hi in the other dimension; if so, step is the
/// nearest position past all of them in the direction of the sweep (up:
/// beyond the smallest end, down: before the largest start).
bool covered(const std::vector<Forbidden>& f, int d, long long p, long long lo, long long hi, bool up,
             long long& step) {
  const int e = 1 - d;
  std::vector<std::pair<long long, long long>> spans;
  step = up ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  for (const Forbidden& r : f)
    if (r.from[d] <= p && p <= r.to[d]) {
      spans.push_back({r.from[e], r.to[e]});
      step = up ? std::min(step, r.to[d] + 1) : std::max(step, r.from[d] - 1);
    }
  std::sort(spans.begin(), spans.end());
  long long next = lo;  // the first origin not yet covered
  for (const auto& [a, b] : spans) {
    if (a > next) return false;
    next = std::max(next, b + 1);
    if (next > hi) return true;
  }
  return next > hi;
}

}  // namespace

bool NoOverlap::sweep(Space& home, bool& changed) {
  const int n = x_.size();
  std::vector<Box> b(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    b[static_cast<std::size_t>(i)] = {{x_[i].min(), y_[i].min()}, {x_[i].max(), y_[i].max()}, {w_[i].min(), h_[i].min()}};
  std::vector<Forbidden> f;
  for (int i = 0; i < n; ++i) {
    const Box& a = b[static_cast<std::size_t>(i)];
    if (a.s[0] <= 0 || a.s[1] <= 0) continue;
    f.clear();
    for (int j = 0; j < n; ++j) {
      const Box& c = b[static_cast<std::size_t>(j)];
      if (j == i || !c.compulsory()) continue;
      f.push_back({{c.hi[0] - a.s[0] + 1, c.hi[1] - a.s[1] + 1}, {c.lo[0] + c.s[0] - 1, c.lo[1] + c.s[1] - 1}});
    }
    if (f.empty()) continue;
    for (int d = 0; d < 2; ++d) {
      IntView v = d == 0 ? x_[i] : y_[i];
      const long long lo = a.lo[1 - d], hi = a.hi[1 - d];
      long long p = v.min(), step;
      while (p <= v.max() && covered(f, d, p, lo, hi, true, step)) p = step;
      if (!tell(v.gq(home, p), changed)) return false;
      p = v.max();
      while (p >= v.min() && covered(f, d, p, lo, hi, false, step)) p = step;
      if (!tell(v.lq(home, p), changed)) return false;
    }
  }
  return true;
}

bool NoOverlap::energy() const {
  std::vector<Region> r;
  for (int i = 0; i < x_.size(); ++i)
    if (w_[i].min() > 0 && h_[i].min() > 0)
      r.push_back({x_[i].min(), static_cast<long long>(x_[i].max()) + w_[i].max(), y_[i].min(),
                   static_cast<long long>(y_[i].max()) + h_[i].max(),
                   static_cast<__int128>(w_[i].min()) * h_[i].min()});
  if (r.size() < 2) return true;
  // Whether the rectangles that can only lie inside box b fit into it.
  auto fits = [&](const Region& b) {
    __int128 used = 0;
    for (const Region& q : r)
      if (q.x0 >= b.x0 && q.x1 <= b.x1 && q.y0 >= b.y0 && q.y1 <= b.y1) used += q.area;
    return used <= static_cast<__int128>(b.x1 - b.x0) * (b.y1 - b.y0);
  };
  auto join = [](const Region& a, const Region& b) {
    return Region{std::min(a.x0, b.x0), std::max(a.x1, b.x1), std::min(a.y0, b.y0), std::max(a.y1, b.y1), 0};
  };
  Region all = r[0];
  for (const Region& q : r) {
    if (!fits(q)) return false;
    all = join(all, q);
  }
  if (!fits(all)) return false;
  if (r.size() <= 40)
    for (std::size_t a = 0; a < r.size(); ++a)
      for (std::size_t b = a + 1; b < r.size(); ++b)
        if (!fits(join(r[a], r[b]))) return false;
  return true;
}

ExecStatus NoOverlap::propagate(Space& home, const ModEventDelta&) {
  for (bool changed = true; changed;) {
    changed = false;
    if (!pairs(home, changed)) return ES_FAILED;
    if (!changed && !sweep(home, changed)) return ES_FAILED;
  }
  if (!energy()) return ES_FAILED;
  if (x_.assigned() && w_.assigned() && y_.assigned() && h_.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

}  // namespace Int::NoOverlap

void nooverlap(Home home, const IntVarArgs& x, const IntVarArgs& w, const IntVarArgs& y, const IntVarArgs& h,
               bool strict, IntPropLevel) {
  const int n = x.size();
  if (w.size() != n || y.size() != n || h.size() != n) throw Int::ArgumentSizeMismatch("Int::nooverlap");
  if (home.failed() || n < 2) return;
  PostInfo pi(home);
  ViewArray<Int::IntView> vx(home, x), vw(home, w), vy(home, y), vh(home, h);
  (void)new (home) Int::NoOverlap::NoOverlap(home, vx, vw, vy, vh, strict);
}

}  // namespace Tarvane
