// Extensional constraint: the variables take the values of one of the rows
// of a table of tuples.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"
#include "kernel/support/shared-array.h"

namespace Tarvane {

/// x equals one of the rows of t, read row by row with x.size() values per
/// row (t.size() must be a multiple of x.size()). Domain consistent.
void table(Home home, const IntVarArgs& x, const IntArgs& t, IntPropLevel ipl = IPL_DEF);
/// The same over Booleans (t holds 0 and 1).
void table(Home home, const BoolVarArgs& x, const IntArgs& t, IntPropLevel ipl = IPL_DEF);

namespace Int::Extensional {

/// Keeps the rows that are still possible (a list in space memory that only
/// shrinks) and restricts every variable to the values of those rows. The
/// tuples are shared by all copies.
class Table : public NaryPropagator<IntView, PC_INT_DOM> {
  using Base = NaryPropagator<IntView, PC_INT_DOM>;

public:
  Table(Home home, ViewArray<IntView>& x, SharedArray<int> t, int rows);
  Table(Space& home, Table& p);
  Actor* copy(Space& home) override { return new (home) Table(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::quadratic(PropCost::HI, static_cast<unsigned int>(live_));
  }
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<IntView>& x, SharedArray<int> t, int rows);

private:
  SharedArray<int> t_;
  int* rows_;  ///< indices of the rows still possible
  int live_;
};

}  // namespace Int::Extensional
}  // namespace Tarvane
