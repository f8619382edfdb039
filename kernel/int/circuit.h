// Hamiltonian circuit: x[i] is the successor of node i, and following the
// successors from any node visits every node once before returning.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"

namespace Tarvane {

/// x_i in offset .. offset + n - 1 names the successor of node offset + i;
/// the successors form one cycle through all n nodes. Posts all-different
/// at level ipl (value propagation by default) and the no-subtour propagator.
void circuit(Home home, int offset, const IntVarArgs& x, IntPropLevel ipl = IPL_DEF);
void circuit(Home home, const IntVarArgs& x, IntPropLevel ipl = IPL_DEF);

namespace Int::Circuit {

/// Forbids closing a cycle shorter than n: for every chain of assigned
/// successors from s to e that does not cover all nodes, e's successor is
/// not s; a closed cycle of fewer than n nodes fails. Linear in n per run.
class NoSubtour : public NaryPropagator<IntView, PC_INT_VAL> {
  using Base = NaryPropagator<IntView, PC_INT_VAL>;

public:
  NoSubtour(Home home, ViewArray<IntView>& x, int offset);
  NoSubtour(Space& home, NoSubtour& p) : Base(home, p), offset_(p.offset_) {}
  Actor* copy(Space& home) override { return new (home) NoSubtour(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::HI, static_cast<unsigned int>(x.size()));
  }
  void reschedule(Space& home) override { home.schedule(*this, MedShift::Int, ME_INT_VAL); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  int offset_;
};

}  // namespace Int::Circuit
}  // namespace Tarvane
