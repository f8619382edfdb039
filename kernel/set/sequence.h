// The sequence propagator over set views: every element of x_i is smaller
// than every element of x_{i+1}. The kernel's sequence post functions create
// it; its propagation (propagate, copy) and the shared filtering routine
// propagateSeq are defined by the set library (set/sequence.cpp), which is
// linked into the kernel.
#pragma once

#include "kernel/set/view.h"
#include "kernel/propagators.h"

namespace Tarvane::Set::Sequence {

class Seq : public NaryPropagator<SetView, PC_SET_ANY> {
  using Base = NaryPropagator<SetView, PC_SET_ANY>;

public:
  Seq(Home home, ViewArray<SetView>& x) : Base(home, x) {}
  Seq(Space& home, Seq& p) : Base(home, p) {}
  Actor* copy(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<SetView>& x) {
    (void)new (home) Seq(home, x);
    return ES_OK;
  }
};

/// One forward and one backward pass of sequence filtering over x; sets
/// modified when a bound changed and assigned when a change assigned a
/// variable. ES_FAILED on failure, ES_OK otherwise.
ExecStatus propagateSeq(Space& home, bool& modified, bool& assigned, ViewArray<SetView>& x);

}  // namespace Tarvane::Set::Sequence
