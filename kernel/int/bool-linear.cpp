// Linear relations over Boolean variables, plain and reified.
//
// Every Boolean is channelled into a 0/1 integer variable (channel keeps the
// two equal in both directions, so nothing is lost) and the integer linear
// propagators do the reasoning. Arguments are checked before anything is
// created, so that a bad call leaves the space as it was.
#include "kernel/int/post.h"
#include "kernel/int/reify.h"

namespace Tarvane {

namespace {

void check(const IntArgs* a, const BoolVarArgs& x, IntRelType r) {
  if (a != nullptr) {
    if (a->size() != x.size()) throw Int::ArgumentSizeMismatch("Int::linear");
    for (int ai : *a) Int::Limits::check(ai, "Int::linear");
  }
  if (static_cast<unsigned int>(r) > IRT_GR) throw Int::UnknownRelation("Int::linear");
}

void check(const IntArgs* a, const BoolVarArgs& x, IntRelType r, Reify rf) {
  check(a, x, r);
  if (static_cast<unsigned int>(rf.mode()) > RM_PMI) throw Int::IllegalOperation("Int::linear");
}

/// 0/1 integer variables equal to the Booleans of x.
IntVarArgs channelled(Home home, const BoolVarArgs& x) {
  IntVarArgs y(x.size());
  for (int i = 0; i < x.size(); ++i) {
    y[i] = IntVar(home, x[i].min(), x[i].max());
    channel(home, x[i], y[i]);
  }
  return y;
}

}  // namespace

void linear(Home home, const BoolVarArgs& x, IntRelType r, int c, IntPropLevel ipl) {
  check(nullptr, x, r);
  if (home.failed()) return;
  linear(home, channelled(home, x), r, c, ipl);
}

void linear(Home home, const BoolVarArgs& x, IntRelType r, IntVar y, IntPropLevel ipl) {
  check(nullptr, x, r);
  if (home.failed()) return;
  linear(home, channelled(home, x), r, y, ipl);
}

void linear(Home home, const IntArgs& a, const BoolVarArgs& x, IntRelType r, int c, IntPropLevel ipl) {
  check(&a, x, r);
  if (home.failed()) return;
  linear(home, a, channelled(home, x), r, c, ipl);
}

void linear(Home home, const IntArgs& a, const BoolVarArgs& x, IntRelType r, IntVar y, IntPropLevel ipl) {
  check(&a, x, r);
  if (home.failed()) return;
  linear(home, a, channelled(home, x), r, y, ipl);
}

void linear(Home home, const BoolVarArgs& x, IntRelType r, int c, Reify rf, IntPropLevel ipl) {
  check(nullptr, x, r, rf);
  if (home.failed()) return;
  linear(home, channelled(home, x), r, c, rf, ipl);
}

void linear(Home home, const BoolVarArgs& x, IntRelType r, IntVar y, Reify rf, IntPropLevel ipl) {
  check(nullptr, x, r, rf);
  if (home.failed()) return;
  linear(home, channelled(home, x), r, y, rf, ipl);
}

void linear(Home home, const IntArgs& a, const BoolVarArgs& x, IntRelType r, int c, Reify rf, IntPropLevel ipl) {
  check(&a, x, r, rf);
  if (home.failed()) return;
  linear(home, a, channelled(home, x), r, c, rf, ipl);
}

void linear(Home home, const IntArgs& a, const BoolVarArgs& x, IntRelType r, IntVar y, Reify rf,
            IntPropLevel ipl) {
  check(&a, x, r, rf);
  if (home.failed()) return;
  linear(home, a, channelled(home, x), r, y, rf, ipl);
}

}  // namespace Tarvane
