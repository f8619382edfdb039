// Boolean propagators: a clause z = OR(literals) with signed literals (which
// also gives AND through negation), and a ternary propagator for any
// operation of two Booleans, defined by its truth table and kept domain
// consistent by enumeration (views on one variable, as in b0 op b1 = b0, are
// enumerated as one).
#pragma once

#include "kernel/propagators.h"

namespace Tarvane::Int::Bool {

/// z = x_0' or ... or x_{n-1}' where x_i' is x_i, negated when s[i]; z is
/// negated when zs. A constant z is a view on a fixed Boolean.
class Clause : public Propagator {
public:
  Clause(Home home, ViewArray<BoolView>& x, bool* s, BoolView z, bool zs);
  Clause(Space& home, Clause& p);
  Actor* copy(Space& home) override { return new (home) Clause(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(x_.size()) + 1);
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<BoolView>& x, bool* s, BoolView z, bool zs);

private:
  ViewArray<BoolView> x_;
  bool* s_;
  BoolView z_;
  bool zs_;
};

/// table(x0, x1) = z where bit 2*a+b of the table is the result for x0 = a,
/// x1 = b.
class Ternary : public TernaryPropagator<BoolView, PC_BOOL_VAL> {
public:
  Ternary(Home home, BoolView x0, BoolView x1, BoolView z, unsigned int table);
  Ternary(Space& home, Ternary& p);
  Actor* copy(Space& home) override { return new (home) Ternary(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  unsigned int table_;
};

}  // namespace Tarvane::Int::Bool
