// Post functions of the kernel's integer and Boolean constraints.
//
// Every post function returns at once on a failed home, opens a PostInfo,
// and fails home (never throws) when the constraint is found unsatisfiable.
// Relations with constants, and dom, are immediate domain updates that
// leave no propagator behind.
#pragma once

#include "kernel/int/var.h"
#include "kernel/int/view.h"

namespace Tarvane {

/// A control variable with its reification mode.
class Reify {
public:
  Reify() noexcept = default;
  Reify(BoolVar x, ReifyMode rm = RM_EQV) noexcept : x_(x), rm_(rm) {}  // NOLINT: implicit by design
  BoolVar var() const noexcept { return x_; }
  ReifyMode mode() const noexcept { return rm_; }
  void var(BoolVar x) noexcept { x_ = x; }
  void mode(ReifyMode rm) noexcept { rm_ = rm; }
  /// Updates the control variable into a copy.
  void update(Space& home, Reify& r) {
    x_.update(home, r.x_);
    rm_ = r.rm_;
  }

private:
  BoolVar x_;
  ReifyMode rm_ = RM_EQV;
};

/// x ~r c.
void rel(Home home, IntVar x, IntRelType r, int c, IntPropLevel ipl = IPL_DEF);
/// x_i ~r c for every i.
void rel(Home home, const IntVarArgs& x, IntRelType r, int c, IntPropLevel ipl = IPL_DEF);
/// x0 ~r x1 (ipl IPL_DOM makes equality domain consistent).
void rel(Home home, IntVar x0, IntRelType r, IntVar x1, IntPropLevel ipl = IPL_DEF);
/// x_i ~r y for every i.
void rel(Home home, const IntVarArgs& x, IntRelType r, IntVar y, IntPropLevel ipl = IPL_DEF);
/// x_0 ~r x_1 ~r ... ~r x_{n-1} (for != : every neighbouring pair).
void rel(Home home, const IntVarArgs& x, IntRelType r, IntPropLevel ipl = IPL_DEF);
/// b ~r c.
void rel(Home home, BoolVar b, IntRelType r, int c, IntPropLevel ipl = IPL_DEF);
/// b0 ~r b1.
void rel(Home home, BoolVar b0, IntRelType r, BoolVar b1, IntPropLevel ipl = IPL_DEF);
/// (b0 op b1) = b2.
void rel(Home home, BoolVar b0, BoolOpType op, BoolVar b1, BoolVar b2, IntPropLevel ipl = IPL_DEF);
/// (b0 op b1) = n.
void rel(Home home, BoolVar b0, BoolOpType op, BoolVar b1, int n, IntPropLevel ipl = IPL_DEF);
/// op over all of x (and, or only) = y.
void rel(Home home, BoolOpType op, const BoolVarArgs& x, BoolVar y, IntPropLevel ipl = IPL_DEF);
void rel(Home home, BoolOpType op, const BoolVarArgs& x, int n, IntPropLevel ipl = IPL_DEF);
/// op (and, or) over the literals x_i and not y_j = z.
void clause(Home home, BoolOpType op, const BoolVarArgs& x, const BoolVarArgs& y, BoolVar z,
            IntPropLevel ipl = IPL_DEF);
void clause(Home home, BoolOpType op, const BoolVarArgs& x, const BoolVarArgs& y, int n,
            IntPropLevel ipl = IPL_DEF);
/// b = x (x is restricted to 0 .. 1).
void channel(Home home, BoolVar b, IntVar x, IntPropLevel ipl = IPL_DEF);
void channel(Home home, IntVar x, BoolVar b, IntPropLevel ipl = IPL_DEF);

/// x in min .. max.
void dom(Home home, IntVar x, int min, int max, IntPropLevel ipl = IPL_DEF);
void dom(Home home, const IntVarArgs& x, int min, int max, IntPropLevel ipl = IPL_DEF);
/// x in s.
void dom(Home home, IntVar x, const IntSet& s, IntPropLevel ipl = IPL_DEF);
void dom(Home home, const IntVarArgs& x, const IntSet& s, IntPropLevel ipl = IPL_DEF);
/// x restricted to the current domain of d (taken when posting).
void dom(Home home, IntVar x, IntVar d, IntPropLevel ipl = IPL_DEF);
void dom(Home home, const IntVarArgs& x, const IntVarArgs& d, IntPropLevel ipl = IPL_DEF);
/// b restricted to the current domain of d.
void dom(Home home, BoolVar x, BoolVar d, IntPropLevel ipl = IPL_DEF);
void dom(Home home, const BoolVarArgs& x, const BoolVarArgs& d, IntPropLevel ipl = IPL_DEF);

/// Pairwise different values: IPL_VAL value propagation, IPL_BND (and the
/// default) bounds consistency, IPL_DOM domain consistency (by matching).
void distinct(Home home, const IntVarArgs& x, IntPropLevel ipl = IPL_DEF);
/// x_i + c_i pairwise different. A variable occurring twice gives two views
/// that the propagators treat as independent: sound, but the levels above
/// then need not be reached.
void distinct(Home home, const IntArgs& c, const IntVarArgs& x, IntPropLevel ipl = IPL_DEF);

/// sum x_i ~r c and the other combinations with coefficients a and a
/// variable right-hand side y.
void linear(Home home, const IntVarArgs& x, IntRelType r, int c, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntVarArgs& x, IntRelType r, IntVar y, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, int c, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, IntVar y,
            IntPropLevel ipl = IPL_DEF);
/// The same over Boolean variables (each counts 0 or 1).
void linear(Home home, const BoolVarArgs& x, IntRelType r, int c, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const BoolVarArgs& x, IntRelType r, IntVar y, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntArgs& a, const BoolVarArgs& x, IntRelType r, int c, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntArgs& a, const BoolVarArgs& x, IntRelType r, IntVar y,
            IntPropLevel ipl = IPL_DEF);

}  // namespace Tarvane
