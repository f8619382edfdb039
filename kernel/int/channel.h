// Inverse permutations: x_i = j exactly when y_j = i, with index offsets.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"

namespace Tarvane {

/// x and y of equal length n, x indexed from xoff and y from yoff:
/// x_i = yoff + j exactly when y_j = xoff + i. So x takes values in
/// yoff .. yoff + n - 1, y in xoff .. xoff + n - 1, and both are
/// permutations. Posts the channelling propagator and all-different on both
/// arrays at level ipl (domain consistency for IPL_DEF and IPL_DOM, bounds
/// for IPL_BND; IPL_VAL adds nothing, the channelling implies it).
void channel(Home home, const IntVarArgs& x, int xoff, const IntVarArgs& y, int yoff, IntPropLevel ipl = IPL_DEF);
/// The same with both offsets 0.
void channel(Home home, const IntVarArgs& x, const IntVarArgs& y, IntPropLevel ipl = IPL_DEF);

namespace Int::Channel {

/// Arc consistency on every binary constraint x_i = yoff + j <-> y_j = xoff + i:
/// a value of x_i survives only when it names a position j of y whose
/// domain holds xoff + i; an assigned x_i assigns y_j (and the same from y
/// to x). Every run passes over all domains until nothing changes, so it
/// costs the sum of the domain sizes per pass.
class Inverse : public Propagator {
public:
  Inverse(Home home, ViewArray<IntView>& x, int xoff, ViewArray<IntView>& y, int yoff);
  Inverse(Space& home, Inverse& p);
  Actor* copy(Space& home) override { return new (home) Inverse(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::quadratic(PropCost::LO, static_cast<unsigned int>(x_.size()));
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  ViewArray<IntView> x_, y_;
  int xoff_, yoff_;
};

}  // namespace Int::Channel
}  // namespace Tarvane
