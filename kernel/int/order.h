// The two-task order propagator: (b = 0 and s0 + p0 <= s1) or
// (b = 1 and s1 + p1 <= s0). While b is open it decides b from the bounds
// (a surely first task fixes b, as does an order that cannot hold); once b
// is known it enforces that precedence on bounds until it is entailed.
#pragma once

#include "kernel/propagators.h"

namespace Tarvane::Int::Order {

class OrderProp : public Propagator {
public:
  IntView s0;
  IntView s1;
  BoolView b;
  int p0;
  int p1;

  OrderProp(Home home, IntView x0, IntView x1, BoolView c, int q0, int q1)
      : Propagator(home), s0(x0), s1(x1), b(c), p0(q0), p1(q1) {
    s0.subscribe(home, *this, PC_INT_BND);
    s1.subscribe(home, *this, PC_INT_BND);
    b.subscribe(home, *this, PC_BOOL_VAL);
  }
  OrderProp(Space& home, OrderProp& p) : Propagator(home, p), p0(p.p0), p1(p.p1) {
    s0.update(home, p.s0);
    s1.update(home, p.s1);
    b.update(home, p.b);
  }
  Actor* copy(Space& home) override { return new (home) OrderProp(home, *this); }
  /// Creates the propagator unconditionally.
  static ExecStatus post(Home home, IntView s0, IntView s1, BoolView b, int p0, int p1) {
    (void)new (home) OrderProp(home, s0, s1, b, p0, p1);
    return ES_OK;
  }
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::ternary(PropCost::LO); }
  void reschedule(Space& home) override {
    s0.reschedule(home, *this, PC_INT_BND);
    s1.reschedule(home, *this, PC_INT_BND);
    b.reschedule(home, *this, PC_BOOL_VAL);
  }
  std::size_t dispose(Space& home) override {
    s0.cancel(home, *this, PC_INT_BND);
    s1.cancel(home, *this, PC_INT_BND);
    b.cancel(home, *this, PC_BOOL_VAL);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    if (!b.assigned()) {
      long long a0 = s0.min(), b0 = s0.max(), a1 = s1.min(), b1 = s1.max();
      if (b0 + p0 <= a1 || a1 + p1 > b0) {
        TARVANE_ME_CHECK(b.eq(home, 0));
      } else if (b1 + p1 <= a0 || a0 + p0 > b1) {
        TARVANE_ME_CHECK(b.eq(home, 1));
      } else {
        return ES_FIX;
      }
    }
    // u + p <= v on bounds, for the order b selects.
    IntView u = b.val() == 0 ? s0 : s1;
    IntView v = b.val() == 0 ? s1 : s0;
    long long p = b.val() == 0 ? p0 : p1;
    TARVANE_ME_CHECK(u.lq(home, static_cast<long long>(v.max()) - p));
    TARVANE_ME_CHECK(v.gq(home, static_cast<long long>(u.min()) + p));
    if (static_cast<long long>(u.max()) + p <= v.min()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

}  // namespace Tarvane::Int::Order
