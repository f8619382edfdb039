// Non-overlapping rectangles: rectangle i has its origin at (x_i, y_i),
// width w_i and height h_i, and covers [x_i, x_i + w_i) x [y_i, y_i + h_i).
// For every pair one of the four separations holds: i left of j
// (x_i + w_i <= x_j), j left of i, i below j (y_i + h_i <= y_j) or j below
// i. Without strictness a rectangle of width or height 0 is apart from
// everything (it may lie anywhere); strictly it is a segment or a point and
// may not lie inside another rectangle.
//
// Propagation (NoOverlap), to a fixpoint of:
// - pairwise: a separation is possible while the bounds allow it (and, not
//   strictly, a size of 0 while 0 is in its domain); a pair with none fails,
//   a pair with one left enforces it on the bounds;
// - sweep: an origin moves past the positions where the compulsory parts
//   of the other rectangles (the area each covers wherever it lies) leave
//   it no room in the other dimension, several parts together included;
// - energy: the rectangles of positive smallest width and height that can
//   only lie inside a box must fit their smallest areas into it; the boxes
//   tried are the region each rectangle can reach, the region of all of
//   them and (up to 40 rectangles) the region of every two of them.
#pragma once

#include "kernel/int/post.h"
#include "kernel/int/view.h"
#include "kernel/propagators.h"

namespace Tarvane {

/// Rectangles (x_i, y_i, w_i, h_i) do not overlap (see above). Throws
/// Int::ArgumentSizeMismatch when the arrays differ in length.
/// The propagation level is not used (there is one strength).
void nooverlap(Home home, const IntVarArgs& x, const IntVarArgs& w, const IntVarArgs& y, const IntVarArgs& h,
               bool strict = true, IntPropLevel ipl = IPL_DEF);

namespace Int::NoOverlap {

class NoOverlap : public Propagator {
public:
  NoOverlap(Home home, ViewArray<IntView>& x, ViewArray<IntView>& w, ViewArray<IntView>& y, ViewArray<IntView>& h,
            bool strict);
  NoOverlap(Space& home, NoOverlap& q);
  Actor* copy(Space& home) override { return new (home) NoOverlap(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::quadratic(PropCost::HI, static_cast<unsigned int>(x_.size()));
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  /// One pass over all pairs; false on failure.
  bool pairs(Space& home, bool& changed);
  /// Sweeps every rectangle's origin, in each dimension from both ends,
  /// past the positions where the compulsory parts of the others leave no
  /// room in the other dimension; false on failure.
  bool sweep(Space& home, bool& changed);
  /// The energy check; false when some box is overloaded.
  bool energy() const;
  PropCond sizeCond() const noexcept { return strict_ ? PC_INT_BND : PC_INT_DOM; }
  ViewArray<IntView> x_, w_, y_, h_;
  bool strict_;
};

}  // namespace Int::NoOverlap
}  // namespace Tarvane
