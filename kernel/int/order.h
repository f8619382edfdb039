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

protected:
  IntView s0;
  IntView s1;
  BoolView b;
  int p0;
  int p1;
};

/// Posts u + p <= v as the precedence propagator (or decides it at once).
ExecStatus post_precedence(Home home, IntView u, int p, IntView v);

}  // namespace Tarvane::Int::Order
