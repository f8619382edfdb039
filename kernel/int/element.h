// Element constraints: y = c[x] for an array of integer constants c, and
// y = x_i[x] for an array of integer variables, both with index origin 0.
//
// Int::Element::Int is domain consistent on index and result: an index
// survives only while its constant lies in y's domain, and y keeps exactly
// the constants of the surviving indices. Int::Element::Var is domain
// consistent on index and result as well: an index survives while its
// variable shares a value with y, and y is cut to the union of the domains
// of the variables at surviving indices; once the index is fixed the
// propagator keeps that variable and y equal on domains. An index that is
// also y or the variable it selects fixes that variable to itself: index i
// then survives only with i in the other one, and supports only i for y.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"
#include "kernel/support/shared-array.h"

namespace Tarvane {

/// y = c[x] (x is restricted to 0 .. |c|-1).
void element(Home home, const IntArgs& c, IntVar x, IntVar y, IntPropLevel ipl = IPL_DEF);
/// y = c[x] with c[x] = n for a constant n.
void element(Home home, const IntArgs& c, IntVar x, int n, IntPropLevel ipl = IPL_DEF);
/// y = a[x] for variables a.
void element(Home home, const IntVarArgs& a, IntVar x, IntVar y, IntPropLevel ipl = IPL_DEF);
void element(Home home, const IntVarArgs& a, IntVar x, int n, IntPropLevel ipl = IPL_DEF);

namespace Int::Element {

/// y = c[x] over a constant array, shared by all copies of the propagator
/// (the propagator asks to be disposed with its space to release it).
class Int : public MixBinaryPropagator<IntView, PC_INT_DOM, IntView, PC_INT_DOM> {
  using Base = MixBinaryPropagator<IntView, PC_INT_DOM, IntView, PC_INT_DOM>;

public:
  Int(Home home, const int* c, int n, IntView x, IntView y);
  Int(Space& home, Int& p);
  Actor* copy(Space& home) override { return new (home) Int(home, *this); }
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  /// Restricts x to the index range and creates the propagator.
  static ExecStatus post(Home home, const int* c, int n, IntView x, IntView y);

private:
  SharedArray<int> c_;
};

/// y = a[x] over variables.
class Var : public Propagator {
public:
  Var(Home home, ViewArray<IntView>& a, IntView x, IntView y);
  Var(Space& home, Var& p);
  Actor* copy(Space& home) override { return new (home) Var(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::HI, static_cast<unsigned int>(a_.size()) + 2);
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<IntView>& a, IntView x, IntView y);

private:
  ViewArray<IntView> a_;
  IntView x_;
  IntView y_;
};

}  // namespace Int::Element
}  // namespace Tarvane
