// Knapsack: item i is taken x_i >= 0 times; the weights w and profits p are
// non-negative constants, W = sum w_i x_i and P = sum p_i x_i.
//
// The propagator reasons on both sums at once through their linear
// relaxation: the most profit that fits in W.max (fractional knapsack,
// items by profit per weight) bounds P from above and fails a P.min beyond
// it; the most weight that stays within P.max bounds W likewise. For each
// item it asks the same question with the item's count forced: a count
// whose best relaxed profit falls below P.min, or whose best relaxed
// weight falls below W.min, is cut from the item's bounds. For 0/1 items
// that removes items that cannot fit and takes items without which the
// profit cannot be reached.
#pragma once

#include "kernel/int/post.h"
#include "kernel/int/view.h"
#include "kernel/propagators.h"

namespace Tarvane {

/// x_i >= 0, W = sum w_i x_i, P = sum p_i x_i. Throws
/// Int::ArgumentSizeMismatch when w, p and x differ in length and
/// Int::OutOfLimits for a negative weight or profit.
/// The propagation level is not used (there is one strength).
void knapsack(Home home, const IntArgs& w, const IntArgs& p, const IntVarArgs& x, IntVar W, IntVar P,
              IntPropLevel ipl = IPL_DEF);

namespace Int::Knapsack {

/// The joint bounds propagator on both sums.
class Knapsack : public Propagator {
public:
  Knapsack(Home home, ViewArray<IntView>& x, const IntArgs& w, const IntArgs& p, IntView wv, IntView pv);
  Knapsack(Space& home, Knapsack& q);
  Actor* copy(Space& home) override { return new (home) Knapsack(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::quadratic(PropCost::LO, static_cast<unsigned int>(x_.size()));
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  ViewArray<IntView> x_;
  // Weights and profits in space memory, shared by nothing (copied with the
  // propagator, as they are small next to the views).
  int* w_;
  int* p_;
  IntView W_, P_;
};

}  // namespace Int::Knapsack
}  // namespace Tarvane
