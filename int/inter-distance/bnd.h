// The inter-distance propagator over bounds, for a variable distance (View =
// IntView) or a constant one (View = ConstIntView).
//
// A bounding run (cheap) cuts the distance's upper bound to the largest
// distance for which the tasks still fit inside the bounds of x, found by
// bisection over the near-linear feasibility test. A filtering run (quadratic)
// makes the bounds of x consistent for distance y.min. Bounding runs ask for a
// filtering run by ending as a partial fixpoint with the domain event pending,
// when `advanced` is set. Distance 1 is rewritten into bounds-consistent
// distinct. Members are defined and instantiated in post.cpp.
#pragma once

#include "kernel/propagators.h"

namespace Tarvane::Int::InterDistance {

template <class View>
class Bnd : public MixNaryOnePropagator<IntView, PC_INT_BND, View, PC_INT_BND> {
  using Base = MixNaryOnePropagator<IntView, PC_INT_BND, View, PC_INT_BND>;

protected:
  using Base::x;
  using Base::y;
  /// Whether bounding runs ask for filtering runs.
  bool advanced;

  Bnd(Space& home, Bnd& p);

public:
  Bnd(Home home, ViewArray<IntView>& x, View y, bool advanced);
  Actor* copy(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  PropCost cost(const Space& home, const ModEventDelta& med) const override;
  /// Creates the propagator when x has at least two views.
  static ExecStatus post(Home home, ViewArray<IntView>& x, View y, bool advanced);

private:
  ExecStatus assignedCheck(Space& home, long long v);
  ExecStatus rewriteToDistinct(Space& home);
};

extern template class Bnd<IntView>;
extern template class Bnd<ConstIntView>;

}  // namespace Tarvane::Int::InterDistance
