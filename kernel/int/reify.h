// Reified relations: b <=> (x ~r y), b => (x ~r y) and b <= (x ~r y) for the
// six integer relations between two variables or a variable and a constant,
// and the same for linear relations sum a_i x_i ~r c.
//
// The propagators watch the relation on bounds (on domains for = and !=, so
// that disjoint domains are noticed) and tell b as soon as the relation is
// entailed or disentailed and the mode allows it. Once b is assigned they
// rewrite themselves into the relation (or its negation) when the mode asks
// for it, and otherwise are subsumed.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"

namespace Tarvane {

/// x ~r y reified.
void rel(Home home, IntVar x, IntRelType r, IntVar y, Reify rf, IntPropLevel ipl = IPL_DEF);
/// x ~r c reified.
void rel(Home home, IntVar x, IntRelType r, int c, Reify rf, IntPropLevel ipl = IPL_DEF);
/// sum x_i ~r c (or ~r y), reified; with coefficients a.
void linear(Home home, const IntVarArgs& x, IntRelType r, int c, Reify rf, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntVarArgs& x, IntRelType r, IntVar y, Reify rf, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, int c, Reify rf,
            IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, IntVar y, Reify rf,
            IntPropLevel ipl = IPL_DEF);
/// The same over Boolean variables.
void linear(Home home, const BoolVarArgs& x, IntRelType r, int c, Reify rf, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const BoolVarArgs& x, IntRelType r, IntVar y, Reify rf, IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntArgs& a, const BoolVarArgs& x, IntRelType r, int c, Reify rf,
            IntPropLevel ipl = IPL_DEF);
void linear(Home home, const IntArgs& a, const BoolVarArgs& x, IntRelType r, IntVar y, Reify rf,
            IntPropLevel ipl = IPL_DEF);

namespace Int::Reif {

/// The relation that holds exactly when r does not.
IntRelType negate(IntRelType r);

/// Reified x ~r y; View1 is IntView or ConstIntView.
template <class View1>
class ReRel : public Propagator {
public:
  ReRel(Home home, IntView x, View1 y, BoolView b, IntRelType r, ReifyMode m, IntPropLevel ipl);
  ReRel(Space& home, ReRel& p);
  Actor* copy(Space& home) override { return new (home) ReRel(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::ternary(PropCost::LO); }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, IntView x, View1 y, BoolView b, IntRelType r, ReifyMode m, IntPropLevel ipl);

private:
  PropCond pc() const noexcept { return r_ == IRT_EQ || r_ == IRT_NQ ? PC_INT_DOM : PC_INT_BND; }
  /// 1 when the relation is entailed, 0 when disentailed, -1 otherwise.
  int holds() const;
  IntView x_;
  View1 y_;
  BoolView b_;
  IntRelType r_;
  ReifyMode m_;
  IntPropLevel ipl_;
};

/// Reified sum a_i x_i ~r c with r one of =, != and <= .
class ReLin : public Propagator {
public:
  ReLin(Home home, ViewArray<IntView>& x, int* a, long long c, IntRelType r, BoolView b, ReifyMode m);
  ReLin(Space& home, ReLin& p);
  Actor* copy(Space& home) override { return new (home) ReLin(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(x_.size()) + 1);
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  /// Posts sum a_i x_i ~r c (r as normalised) for the current views.
  ExecStatus enforce(Space& home, IntRelType r, long long c);
  ViewArray<IntView> x_;
  int* a_;
  long long c_;
  IntRelType r_;
  BoolView b_;
  ReifyMode m_;
};

}  // namespace Int::Reif
}  // namespace Tarvane
