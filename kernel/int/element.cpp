#include "kernel/int/element.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kernel/int/value-list.h"

namespace Tarvane {
namespace Int::Element {

Int::Int(Home home, const int* c, int n, IntView x, IntView y) : Base(home, x, y), c_(n, c) {
  home.notice(*this, AP_DISPOSE);
  home.space().schedule(*this, MedShift::Int, ME_INT_DOM);
}

Int::Int(Space& home, Int& p) : Base(home, p), c_(p.c_) {}

std::size_t Int::dispose(Space& home) {
  home.ignore(*this, AP_DISPOSE);
  c_.release();
  (void)Base::dispose(home);
  return sizeof(*this);
}

ExecStatus Int::post(Home home, const int* c, int n, IntView x, IntView y) {
  if (me_failed(x.gq(home, 0)) || me_failed(x.lq(home, n - 1))) return ES_FAILED;
  (void)new (home) Int(home, c, n, x, y);
  return ES_OK;
}

ExecStatus Int::propagate(Space& home, const ModEventDelta&) {
  // One pass reaches the fixpoint: every kept index has its constant in y,
  // and y keeps only constants of kept indices.
  std::vector<int> drop, vals;
  for (ViewValues<IntView> i(x0); i(); ++i) {
    if (x1.in(c_[i.val()]))
      vals.push_back(c_[i.val()]);
    else
      drop.push_back(i.val());
  }
  if (vals.empty()) return ES_FAILED;
  TARVANE_ME_CHECK(drop_values(home, x0, drop));
  std::sort(vals.begin(), vals.end());
  TARVANE_ME_CHECK(keep_values(home, x1, vals));
  if (x0.assigned() || x1.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

Var::Var(Home home, ViewArray<IntView>& a, IntView x, IntView y) : Propagator(home), a_(a), x_(x), y_(y) {
  a_.subscribe(home, *this, PC_INT_DOM, false);
  x_.subscribe(home, *this, PC_INT_DOM, false);
  y_.subscribe(home, *this, PC_INT_DOM, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_DOM);
}

Var::Var(Space& home, Var& p) : Propagator(home, p) {
  a_.update(home, p.a_);
  x_.update(home, p.x_);
  y_.update(home, p.y_);
}

void Var::reschedule(Space& home) { home.schedule(*this, MedShift::Int, ME_INT_DOM); }

std::size_t Var::dispose(Space& home) {
  a_.cancel(home, *this, PC_INT_DOM);
  x_.cancel(home, *this, PC_INT_DOM);
  y_.cancel(home, *this, PC_INT_DOM);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

ExecStatus Var::post(Home home, ViewArray<IntView>& a, IntView x, IntView y) {
  if (me_failed(x.gq(home, 0)) || me_failed(x.lq(home, a.size() - 1))) return ES_FAILED;
  (void)new (home) Var(home, a, x, y);
  return ES_OK;
}

ExecStatus Var::propagate(Space& home, const ModEventDelta&) {
  for (;;) {
    if (x_.assigned()) {
      // Equality on domains between the chosen variable and y. Equal sizes
      // and bounds do not make equal domains, so both intersections always
      // run; after them the domains are equal.
      IntView& z = a_[x_.val()];
      ViewRanges<IntView> ry(y_);
      TARVANE_ME_CHECK(z.inter_r(home, ry));
      ViewRanges<IntView> rz(z);
      TARVANE_ME_CHECK(y_.inter_r(home, rz));
      if (y_.assigned()) return home.ES_SUBSUMED(*this);
      return ES_FIX;
    }
    // Indices whose variable cannot take a value of y go; y keeps the union
    // of the domains of the remaining variables. When the index is also y or
    // the chosen variable, x = i makes that value i itself: the index needs i
    // in the other of the two and supports only i for y.
    std::vector<int> drop;
    std::vector<std::pair<int, int>> rs;
    for (ViewValues<IntView> i(x_); i(); ++i) {
      const int k = i.val();
      const IntView& z = a_[k];
      const bool zx = z.same(x_), yx = y_.same(x_);
      if (zx || yx) {
        if ((zx || z.in(k)) && (yx || y_.in(k)))
          rs.emplace_back(k, k);
        else
          drop.push_back(k);
        continue;
      }
      if (!intersect(z, y_)) {
        drop.push_back(k);
        continue;
      }
      for (ViewRanges<IntView> r(z); r(); ++r) rs.emplace_back(r.min(), r.max());
    }
    if (rs.empty()) return ES_FAILED;
    Changes ch;
    if (!ch(drop_values(home, x_, drop))) return ES_FAILED;
    std::sort(rs.begin(), rs.end());
    std::vector<RangePair> u;
    for (const auto& [lo, hi] : rs) {
      if (!u.empty() && static_cast<long long>(lo) <= static_cast<long long>(u.back().max) + 1)
        u.back().max = std::max(u.back().max, hi);
      else
        u.push_back(RangePair{lo, hi});
    }
    struct Iter {
      const std::vector<RangePair>& v;
      std::size_t i = 0;
      bool operator()() const { return i < v.size(); }
      void operator++() { ++i; }
      int min() const { return v[i].min; }
      int max() const { return v[i].max; }
    } it{u};
    if (!ch(y_.inter_r(home, it))) return ES_FAILED;
    // Any change may take support away (views may be shared): repeat.
    if (ch.any()) continue;
    if (y_.assigned()) {
      // Subsumed once every remaining variable is fixed (to y's value).
      bool all = true;
      for (ViewValues<IntView> i(x_); i() && all; ++i) all = a_[i.val()].assigned();
      if (all) return home.ES_SUBSUMED(*this);
    }
    return ES_FIX;
  }
}

}  // namespace Int::Element

namespace {
void check_index_range(int n, const char* location) {
  if (n == 0) throw Int::TooFewArguments(location);
}
}  // namespace

void element(Home home, const IntArgs& c, IntVar x, IntVar y, IntPropLevel) {
  check_index_range(c.size(), "Int::element");
  for (int v : c) Int::Limits::check(v, "Int::element");
  if (home.failed()) return;
  PostInfo pi(home);
  if (x.same(y)) {
    // y = c[y]: only fixpoints of the array remain.
    std::vector<int> keep;
    for (int i = 0; i < c.size(); ++i)
      if (c[i] == i) keep.push_back(i);
    Int::IntView v(x);
    if (me_failed(Int::keep_values(home.space(), v, keep))) home.fail();
    return;
  }
  if (Int::Element::Int::post(home, c.data(), c.size(), x, y) == ES_FAILED) home.fail();
}

void element(Home home, const IntArgs& c, IntVar x, int n, IntPropLevel ipl) {
  check_index_range(c.size(), "Int::element");
  for (int v : c) Int::Limits::check(v, "Int::element");
  if (home.failed()) return;
  PostInfo pi(home);
  (void)ipl;
  std::vector<int> keep;
  for (int i = 0; i < c.size(); ++i)
    if (c[i] == n) keep.push_back(i);
  Int::IntView v(x);
  if (me_failed(Int::keep_values(home.space(), v, keep))) home.fail();
}

void element(Home home, const IntVarArgs& a, IntVar x, IntVar y, IntPropLevel) {
  check_index_range(a.size(), "Int::element");
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<Int::IntView> va(home, a);
  if (Int::Element::Var::post(home, va, x, y) == ES_FAILED) home.fail();
}

void element(Home home, const IntVarArgs& a, IntVar x, int n, IntPropLevel ipl) {
  check_index_range(a.size(), "Int::element");
  if (home.failed()) return;
  PostInfo pi(home);
  IntVar y(home.space(), n, n);
  element(home, a, x, y, ipl);
}

}  // namespace Tarvane
