// Counting propagator and its post functions.
#include "kernel/int/count.h"

#include <vector>

namespace Tarvane {
namespace Int::Count {

namespace {

/// Whether the domains of a and b share a value.
template <class A, class B>
bool meet(const A& a, const B& b) {
  // An assigned side reduces the question to one membership test.
  if (b.assigned()) return a.in(b.val());
  if (a.assigned()) return b.in(a.val());
  if (a.max() < b.min() || b.max() < a.min()) return false;
  ViewRanges<A> ra(a);
  ViewRanges<B> rb(b);
  // Walks both range lists in order, always advancing the one whose current range ends first. Any
  // overlap proves a shared value.
  while (ra() && rb()) {
    if (ra.max() < rb.min()) ++ra;
    else if (rb.max() < ra.min()) ++rb;
    else return true;
  }
  return false;
}

/// An ascending list of values as the value iterator minus_v takes.
struct ValueList {
  // Same adapter as in channel: it refers to the caller's vector of ascending values.
  const std::vector<int>& v;
  std::size_t i = 0;
  bool operator()() const { return i < v.size(); }
  void operator++() { ++i; }
  int val() const { return v[i]; }
};

/// Whether some count k in lo .. hi satisfies k ~r z.
template <class VZ>
bool possible(long long lo, long long hi, IntRelType r, const VZ& z) {
  switch (r) {
    case IRT_EQ: return lo <= z.max() && hi >= z.min();
    case IRT_LQ: return lo <= z.max();
    case IRT_GQ: return hi >= z.min();
    // Under IRT_NQ, a count fails only when it is fixed and z is fixed to that same number. For
    // example, lo = hi = 2 with z = 2 returns false.
    default: return !(lo == hi && z.assigned() && z.val() == lo);  // IRT_NQ
  }
}

}  // namespace

template <class VY, class VZ>
Count<VY, VZ>::Count(Home home, ViewArray<IntView>& x, VY y, IntRelType r, VZ z)
    : Propagator(home), x_(x), y_(y), z_(z), r_(r) {
  x_.subscribe(home, *this, PC_INT_DOM, false);
  y_.subscribe(home, *this, PC_INT_DOM, false);
  // z is subscribed on bounds only, because propagation reads only its min, max and assigned
  // value.
  z_.subscribe(home, *this, PC_INT_BND, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_DOM);
}

template <class VY, class VZ>
Count<VY, VZ>::Count(Space& home, Count& p) : Propagator(home, p), r_(p.r_), c_(p.c_) {
  x_.update(home, p.x_);
  y_.update(home, p.y_);
  z_.update(home, p.z_);
}

template <class VY, class VZ>
void Count<VY, VZ>::reschedule(Space& home) {
  x_.reschedule(home, *this, PC_INT_DOM);
  y_.reschedule(home, *this, PC_INT_DOM);
  z_.reschedule(home, *this, PC_INT_BND);
}

template <class VY, class VZ>
std::size_t Count<VY, VZ>::dispose(Space& home) {
  x_.cancel(home, *this, PC_INT_DOM);
  y_.cancel(home, *this, PC_INT_DOM);
  z_.cancel(home, *this, PC_INT_BND);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

template <class VY, class VZ>
bool Count<VY, VZ>::pruneValues(Space& home, bool& changed) {
  // Each value costs a pass over x: only affordable on small domains, and
  // the reasoning on the count itself does not need it.
  constexpr unsigned int maxValues = 1024;
  // More than 1024 values in y skip the pruning entirely. This returns success without pruning.
  if (y_.size() > maxValues) return true;
  std::vector<int> drop;
  for (ViewValues<VY> v(y_); v(); ++v) {
    long long lo = c_, hi = c_;
    // For value v, hi counts the x_i that may take v and lo counts those already assigned to it.
    for (const IntView& xi : x_)
      if (xi.in(v.val())) {
        ++hi;
        if (xi.assigned()) ++lo;
      }
    // For example, with IRT_LQ, a z max of 1 and two x_i already assigned to v, lo = 2 and v is
    // removed from y.
    if (!possible(lo, hi, r_, z_)) drop.push_back(v.val());
  }
  if (drop.empty()) return true;
  ValueList it{drop};
  ModEvent me = y_.minus_v(home, it);
  if (me_failed(me)) return false;
  changed = true;
  return true;
}

template <class VY, class VZ>
ExecStatus Count<VY, VZ>::propagate(Space& home, const ModEventDelta&) {
  for (;;) {
    // Drop what is decided: variables that cannot match, and certain matches.
    for (int i = 0; i < x_.size();) {
      if (!meet(x_[i], y_)) {
        // After move_lst, position i holds another view that still needs checking, so i is not
        // advanced.
        x_.move_lst(i, home, *this, PC_INT_DOM);
      } else if (x_[i].assigned() && y_.assigned()) {
        ++c_;
        x_.move_lst(i, home, *this, PC_INT_DOM);
      } else {
        ++i;
      }
    }
    // For example, with c_ = 2 and three open views, lo = 2 and hi = 5. Under IRT_EQ, z is
    // narrowed to 2..5.
    const long long lo = c_, hi = c_ + x_.size();
    bool changed = false;
    auto tell = [&changed](ModEvent me) {
      changed |= me_modified(me);
      return !me_failed(me);
    };
    if (r_ == IRT_EQ || r_ == IRT_LQ)
      if (!tell(z_.gq(home, lo))) return ES_FAILED;
    if (r_ == IRT_EQ || r_ == IRT_GQ)
      if (!tell(z_.lq(home, hi))) return ES_FAILED;
    if (r_ == IRT_NQ && lo == hi)
      if (!tell(z_.nq(home, lo))) return ES_FAILED;

    if (y_.assigned() && lo < hi) {
      // The count cannot rise above lo: no open variable takes y. It must
      // reach hi: every open variable takes y.
      bool stay = false, fill = false;
      if (r_ == IRT_EQ || r_ == IRT_LQ) stay = z_.max() == lo;
      if (r_ == IRT_EQ || r_ == IRT_GQ) fill = z_.min() == hi;
      // With one open view the count is lo or hi, and an assigned z under != rules out exactly one
      // of them.
      if (r_ == IRT_NQ && z_.assigned() && hi - lo == 1) {
        stay = z_.val() == hi;
        fill = z_.val() == lo;
      }
      if (stay || fill) {
        const int v = y_.val();
        for (int i = 0; i < x_.size(); ++i)
          if (!tell(stay ? x_[i].nq(home, v) : x_[i].eq(home, v))) return ES_FAILED;
        // The loop restarts so that the views just assigned or pruned are dropped and the bounds
        // recomputed.
        continue;
      }
    } else if (!y_.assigned()) {
      if (!pruneValues(home, changed)) return ES_FAILED;
    }
    if (changed) continue;

    bool entailed = false;
    switch (r_) {
      // When lo equals hi, the gq and lq calls above have already fixed z to that count.
      case IRT_EQ: entailed = lo == hi; break;  // z was set to lo above
      case IRT_LQ: entailed = hi <= z_.min(); break;
      case IRT_GQ: entailed = lo >= z_.max(); break;
      default: entailed = lo == hi || z_.max() < lo || z_.min() > hi; break;
    }
    if (entailed) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
}

template <class VY, class VZ>
ExecStatus Count<VY, VZ>::post(Home home, ViewArray<IntView>& x, VY y, IntRelType r, VZ z) {
  (void)new (home) Count(home, x, y, r, z);
  return ES_OK;
}

// The four view combinations used by post_const and post_var are instantiated here.
template class Count<ConstIntView, ConstIntView>;
template class Count<ConstIntView, OffsetView>;
template class Count<IntView, ConstIntView>;
template class Count<IntView, OffsetView>;

}  // namespace Int::Count

namespace {

/// Checks r and turns < and > into <= and >= against the shifted bound.
IntRelType normalise(IntRelType r, int& shift) {
  shift = 0;
  switch (r) {
    case IRT_EQ:
    case IRT_NQ:
    case IRT_LQ:
    case IRT_GQ: return r;
    // A strict relation becomes its non-strict form with a shifted bound. For example, count < 3
    // becomes count <= 2.
    case IRT_LE: shift = -1; return IRT_LQ;
    case IRT_GR: shift = 1; return IRT_GQ;
  }
  throw Int::UnknownRelation("Int::count");
}

template <class VY>
void post_const(Home home, const IntVarArgs& x, VY y, IntRelType r, int m) {
  int shift;
  IntRelType rr = normalise(r, shift);
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<Int::IntView> v(home, x);
  // A bound beyond any count decides the relation at once.
  long long bound = static_cast<long long>(m) + shift;
  // Counts range over 0..|x|. For example, with four variables, >= 5 fails at once, while <= 5 and
  // any != hold and post nothing.
  if (bound < 0 || bound > x.size()) {
    bool holds = rr == IRT_NQ || (rr == IRT_LQ && bound > x.size()) || (rr == IRT_GQ && bound < 0);
    if (!holds) home.fail();
    return;
  }
  TARVANE_POST_CHECK(home, (Int::Count::Count<VY, Int::ConstIntView>::post(home, v, y, rr,
                                                                           Int::ConstIntView(static_cast<int>(bound)))));
}

template <class VY>
void post_var(Home home, const IntVarArgs& x, VY y, IntRelType r, IntVar z) {
  int shift;
  IntRelType rr = normalise(r, shift);
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<Int::IntView> v(home, x);
  // The offset view stands for z + shift. For example, count < z is posted as count <= z - 1.
  TARVANE_POST_CHECK(home, (Int::Count::Count<VY, Int::OffsetView>::post(home, v, y, rr,
                                                                          Int::OffsetView(z, shift))));
}

}  // namespace

// The propagation level is ignored by every count overload.
void count(Home home, const IntVarArgs& x, int n, IntRelType r, int m, IntPropLevel) {
  post_const(home, x, Int::ConstIntView(n), r, m);
}
void count(Home home, const IntVarArgs& x, IntVar y, IntRelType r, int m, IntPropLevel) {
  post_const(home, x, Int::IntView(y), r, m);
}
void count(Home home, const IntVarArgs& x, int n, IntRelType r, IntVar z, IntPropLevel) {
  post_var(home, x, Int::ConstIntView(n), r, z);
}
void count(Home home, const IntVarArgs& x, IntVar y, IntRelType r, IntVar z, IntPropLevel) {
  post_var(home, x, Int::IntView(y), r, z);
}

}  // namespace Tarvane
