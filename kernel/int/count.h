// Counting: how many of the variables x take a value y, related to a
// constant or a variable. One propagator reasons on the bounds of that number
// (matches that are certain, matches that are still possible) and prunes the
// undecided variables once the count is tight.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"

namespace Tarvane {

/// #{i | x_i = n} ~r m.
void count(Home home, const IntVarArgs& x, int n, IntRelType r, int m, IntPropLevel ipl = IPL_DEF);
/// #{i | x_i = y} ~r m.
void count(Home home, const IntVarArgs& x, IntVar y, IntRelType r, int m, IntPropLevel ipl = IPL_DEF);
/// #{i | x_i = n} ~r z.
void count(Home home, const IntVarArgs& x, int n, IntRelType r, IntVar z, IntPropLevel ipl = IPL_DEF);
/// #{i | x_i = y} ~r z.
void count(Home home, const IntVarArgs& x, IntVar y, IntRelType r, IntVar z, IntPropLevel ipl = IPL_DEF);

namespace Int::Count {

/// #{i | x_i = y} ~r z for r one of =, !=, <=, >= (< and > are posted as
/// <= and >= against z shifted by one). Variables of x that can no longer
/// match y are dropped; matches that are certain (x_i and y assigned to one
/// value) are dropped and counted in c. With lo = c and hi = c + |x|, z is
/// narrowed to the counts r allows; when the count must stay at lo the value
/// of y is removed from every remaining x_i, when it must reach hi every x_i
/// is assigned y. While y is open, each of its values v is kept only when
/// some count between #{x_i = v certainly} and #{x_i may be v} satisfies r.
template <class VY, class VZ>
class Count : public Propagator {
public:
  Count(Home home, ViewArray<IntView>& x, VY y, IntRelType r, VZ z);
  Count(Space& home, Count& p);
  Actor* copy(Space& home) override { return new (home) Count(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(x_.size()) + 2);
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<IntView>& x, VY y, IntRelType r, VZ z);

private:
  /// Narrows the values of an open y; false on failure, changed set when y moved.
  bool pruneValues(Space& home, bool& changed);

  ViewArray<IntView> x_;
  VY y_;
  VZ z_;
  IntRelType r_;
  int c_ = 0;  ///< certain matches already dropped from x_
};

}  // namespace Int::Count
}  // namespace Tarvane
