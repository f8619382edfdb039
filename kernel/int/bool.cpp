/*
 * Runs two Boolean propagators. Clause relates a disjunction of signed literals to a signed result
 * z, where a true sign in s_ or zs_ negates that view. Ternary enforces a binary Boolean operation
 * given as a truth table of four bits indexed by the two inputs. Clause removes false literals as
 * they are assigned, keeping the views and the sign array aligned. It decides z as soon as one
 * literal is true or none is left, and it propagates back into the literals once z is known.
 * Ternary keeps only the values that some table row still supports.
 */
#include "kernel/int/bool.h"

namespace Tarvane::Int::Bool {

Clause::Clause(Home home, ViewArray<BoolView>& x, bool* s, BoolView z, bool zs)
    : Propagator(home), x_(x), s_(s), z_(z), zs_(zs) {
  x_.subscribe(home, *this, PC_BOOL_VAL);
  z_.subscribe(home, *this, PC_BOOL_VAL);
  home.space().schedule(*this, MedShift::Bool, ME_BOOL_VAL);
}

Clause::Clause(Space& home, Clause& p) : Propagator(home, p), zs_(p.zs_) {
  x_.update(home, p.x_);
  z_.update(home, p.z_);
  // The copy gets its own sign array in the new space, because propagate rewrites the signs when
  // it drops literals.
  s_ = home.alloc<bool>(x_.size());
  for (int i = 0; i < x_.size(); ++i) s_[i] = p.s_[i];
}

void Clause::reschedule(Space& home) {
  home.schedule(*this, MedShift::Bool, ME_BOOL_VAL);
}

std::size_t Clause::dispose(Space& home) {
  x_.cancel(home, *this, PC_BOOL_VAL);
  z_.cancel(home, *this, PC_BOOL_VAL);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

ExecStatus Clause::post(Home home, ViewArray<BoolView>& x, bool* s, BoolView z, bool zs) {
  (void)new (home) Clause(home, x, s, z, zs);
  return ES_OK;
}

ExecStatus Clause::propagate(Space& home, const ModEventDelta&) {
  for (int i = x_.size(); i-- > 0;) {
    if (!x_[i].assigned()) continue;
    // The literal is true when the view's value differs from its sign bit, so a negated literal is
    // true at 0.
    if ((x_[i].val() != 0) != s_[i]) {
      // A true literal: z holds.
      if (me_failed(z_.eq(home, zs_ ? 0 : 1))) return ES_FAILED;
      return home.ES_SUBSUMED(*this);
    }
    // A false literal is removed by moving the last one into its slot; the sign moves along so
    // that views and signs stay paired.
    s_[i] = s_[x_.size() - 1];
    x_.move_lst(i);
  }
  // Every literal turned out false, so the clause, and z with its sign applied, is false.
  if (x_.size() == 0) {
    if (me_failed(z_.eq(home, zs_ ? 1 : 0))) return ES_FAILED;
    return home.ES_SUBSUMED(*this);
  }
  if (!z_.assigned()) return ES_FIX;
  bool z = (z_.val() != 0) != zs_;
  // A false clause needs every literal false, which sets each view equal to its sign bit.
  if (!z) {
    for (int i = 0; i < x_.size(); ++i)
      if (me_failed(x_[i].eq(home, s_[i] ? 1 : 0))) return ES_FAILED;
    return home.ES_SUBSUMED(*this);
  }
  // A true clause with one open literal forces that literal to be true.
  if (x_.size() == 1) {
    if (me_failed(x_[0].eq(home, s_[0] ? 0 : 1))) return ES_FAILED;
    return home.ES_SUBSUMED(*this);
  }
  return ES_FIX;
}

Ternary::Ternary(Home home, BoolView x0, BoolView x1, BoolView z, unsigned int table)
    : TernaryPropagator<BoolView, PC_BOOL_VAL>(home, x0, x1, z), table_(table) {
  home.space().schedule(*this, MedShift::Bool, ME_BOOL_VAL);
}

Ternary::Ternary(Space& home, Ternary& p) : TernaryPropagator<BoolView, PC_BOOL_VAL>(home, p), table_(p.table_) {}

ExecStatus Ternary::propagate(Space& home, const ModEventDelta&) {
  // Supported values per view, by enumerating the table. Views on one
  // variable (b0 op b1 = b0) take one value: other combinations are none.
  const bool same01 = x0.same(x1), same02 = x0.same(x2), same12 = x1.same(x2);
  unsigned int s0 = 0, s1 = 0, s2 = 0;
  for (int a = x0.min(); a <= x0.max(); ++a)
    for (int b = x1.min(); b <= x1.max(); ++b) {
      // Bit 2a + b of the table is the result for inputs a and b, so a = 1, b = 0 reads bit 2.
      int c = (table_ >> (2 * a + b)) & 1;
      if (!x2.in(c)) continue;
      if ((same01 && a != b) || (same02 && a != c) || (same12 && b != c)) continue;
      // Each mask holds bit 0 when value 0 is supported and bit 1 when value 1 is, so 3 means both
      // values remain.
      s0 |= 1u << a;
      s1 |= 1u << b;
      s2 |= 1u << c;
    }
  // No surviving row supports any value of x0, so the constraint fails.
  if (s0 == 0) return ES_FAILED;
  // A mask of 1 supports only 0 and a mask of 2 only 1, and the view is fixed to that value.
  if (s0 != 3 && me_failed(x0.eq(home, s0 == 1 ? 0 : 1))) return ES_FAILED;
  if (s1 != 3 && me_failed(x1.eq(home, s1 == 1 ? 0 : 1))) return ES_FAILED;
  if (s2 != 3 && me_failed(x2.eq(home, s2 == 1 ? 0 : 1))) return ES_FAILED;
  // Two assigned inputs have determined the output through the table.
  if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
  if (x2.assigned()) {
    // With z fixed the rest is decided once one input is: the table then
    // leaves at most one value for the other, which was just told.
    if (x0.assigned() || x1.assigned()) return home.ES_SUBSUMED(*this);
  }
  return ES_FIX;
}

}  // namespace Tarvane::Int::Bool
