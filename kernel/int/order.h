// The two-task order propagator: task 0 starts at s0 and lasts p0, task 1
// starts at s1 and lasts p1, and b tells which comes first:
// (b = 0 and s0 + p0 <= s1) or (b = 1 and s1 + p1 <= s0).
//
// While b is open the propagator only checks which orders remain possible
// and assigns b when one of them is ruled out by the bounds. Once b is
// assigned it prunes the chosen precedence and, unless that is already
// entailed, rewrites itself into the precedence propagator
// Int::Rel::Lq<OffsetView, IntView> (u shifted by its duration, then v).
// It is subsumed when both orders are entailed (possible only with zero
// durations), whatever b is.
#pragma once

#include "kernel/int/rel.h"
#include "kernel/propagators.h"

namespace Tarvane::Int::Order {

class OrderProp : public Propagator {
public:
  IntView s0;
  IntView s1;
  BoolView b;
  int p0;
  int p1;

  OrderProp(Home home, IntView s0, IntView s1, BoolView b, int p0, int p1);
  OrderProp(Space& home, OrderProp& p);
  Actor* copy(Space& home) override { return new (home) OrderProp(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::ternary(PropCost::LO); }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  /// Creates the propagator unconditionally (the caller decided the
  /// cases that need none).
  static ExecStatus post(Home home, IntView s0, IntView s1, BoolView b, int p0, int p1);
};

/// Posts u + p <= v as the precedence propagator (or decides it at once).
inline ExecStatus post_precedence(Home home, IntView u, int p, IntView v);

// ---- inline definitions (header-only, so that every user of the kernel links) ----

inline OrderProp::OrderProp(Home home, IntView s0_, IntView s1_, BoolView b_, int p0_, int p1_)
    : Propagator(home), s0(s0_), s1(s1_), b(b_), p0(p0_), p1(p1_) {
  s0.subscribe(home, *this, PC_INT_BND, false);
  s1.subscribe(home, *this, PC_INT_BND, false);
  b.subscribe(home, *this, PC_BOOL_VAL, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_BND);
}

inline OrderProp::OrderProp(Space& home, OrderProp& p) : Propagator(home, p), p0(p.p0), p1(p.p1) {
  s0.update(home, p.s0);
  s1.update(home, p.s1);
  b.update(home, p.b);
}

inline void OrderProp::reschedule(Space& home) { home.schedule(*this, MedShift::Int, ME_INT_BND); }

inline std::size_t OrderProp::dispose(Space& home) {
  s0.cancel(home, *this, PC_INT_BND);
  s1.cancel(home, *this, PC_INT_BND);
  b.cancel(home, *this, PC_BOOL_VAL);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

inline ExecStatus OrderProp::post(Home home, IntView s0, IntView s1, BoolView b, int p0, int p1) {
  (void)new (home) OrderProp(home, s0, s1, b, p0, p1);
  return ES_OK;
}

inline ExecStatus post_precedence(Home home, IntView u, int p, IntView v) {
  return Rel::Lq<OffsetView, IntView>::post(home, OffsetView(u, p), v);
}

inline ExecStatus OrderProp::propagate(Space& home, const ModEventDelta&) {
  if (b.none()) {
    long long a0 = s0.min(), a1 = s1.min(), z0 = s0.max(), z1 = s1.max();
    bool first0 = a0 + p0 <= z1;  // task 0 can still come first
    bool first1 = a1 + p1 <= z0;
    if (!first0 && !first1) return ES_FAILED;
    if (!first0) {
      TARVANE_ME_CHECK(b.one(home));
    } else if (!first1) {
      TARVANE_ME_CHECK(b.zero(home));
    } else {
      if (z0 + p0 <= a1 && z1 + p1 <= a0) return home.ES_SUBSUMED(*this);
      return ES_FIX;
    }
  }
  IntView u = b.zero() ? s0 : s1;
  IntView v = b.zero() ? s1 : s0;
  long long p = b.zero() ? p0 : p1;
  TARVANE_ME_CHECK(u.lq(home, static_cast<long long>(v.max()) - p));
  TARVANE_ME_CHECK(v.gq(home, static_cast<long long>(u.min()) + p));
  if (static_cast<long long>(u.max()) + p > v.min())
    TARVANE_ES_CHECK(post_precedence(Home(home)(*this), u, static_cast<int>(p), v));
  return home.ES_SUBSUMED(*this);
}

}  // namespace Tarvane::Int::Order
