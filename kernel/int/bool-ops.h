// N-ary Boolean operations beyond and/or: exclusive or, equivalence chains
// and implication chains over an array of Booleans, equal to a Boolean or a
// constant.
//
// xor over x equals y is a parity constraint x_0 + ... + x_{n-1} + y even;
// the equivalence chain ((x_0 <=> x_1) <=> x_2) ... equals y is the same
// parity with n-1 added. The parity propagator removes pairs of equal views,
// waits until one view is left open and then fixes it: this is domain
// consistent for parity. The implication chain is taken right-associated,
// x_0 -> (x_1 -> (... -> x_{n-1})), which is the clause
// (not x_0 or ... or not x_{n-2} or x_{n-1}) and is posted as one.
// Empty arrays: xor is 0, equivalence and implication are 1.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"

namespace Tarvane::Int::Bool {

/// op over x = y for op BOT_XOR, BOT_EQV or BOT_IMP (also accepts BOT_AND and
/// BOT_OR, which go to the kernel's clause).
void nary(Home home, BoolOpType op, const BoolVarArgs& x, BoolVar y);
void nary(Home home, BoolOpType op, const BoolVarArgs& x, int n);

/// The number of ones among x is odd (odd true) or even (odd false).
class Parity : public NaryPropagator<BoolView, PC_BOOL_VAL> {
  using Base = NaryPropagator<BoolView, PC_BOOL_VAL>;

public:
  Parity(Home home, ViewArray<BoolView>& x, bool odd);
  Parity(Space& home, Parity& p) : Base(home, p), odd_(p.odd_) {}
  Actor* copy(Space& home) override { return new (home) Parity(home, *this); }
  void reschedule(Space& home) override { home.schedule(*this, MedShift::Bool, ME_BOOL_VAL); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  /// Cancels pairs of equal views, then decides or creates the propagator.
  static ExecStatus post(Home home, ViewArray<BoolView>& x, bool odd);

private:
  bool odd_;
};

}  // namespace Tarvane::Int::Bool
