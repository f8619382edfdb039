// Float linear propagators: sum a_i x_i ~ c for =, <=, < and != (>= and >
// negate the coefficients), and the reified form.
#pragma once

#include "kernel/float/view.h"
#include "kernel/int/view.h"
#include "kernel/propagators.h"

namespace Tarvane::Float::Linear {

/// One term a * x.
struct Term {
  FloatVal a;
  FloatView x;
  void update(Space& home, Term& t) {
    a = t.a;
    x.update(home, t.x);
  }
};

/// sum a_i x_i ~r c with r in FRT_EQ, FRT_NQ, FRT_LQ, FRT_LE.
class Lin : public Propagator {
  Term* t_;
  int n_;
  FloatVal c_;
  int r_;
public:
  Lin(Home home, Term* t, int n, FloatVal c, int r);
  Lin(Space& home, Lin& p);
  Actor* copy(Space& home) override { return new (home) Lin(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override;
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  /// Posts; t must live in home's memory.
  static ExecStatus post(Home home, Term* t, int n, FloatVal c, int r);
};

/// (sum a_i x_i ~r c) reified by b with a mode, r in FRT_EQ .. FRT_GR.
class ReLin : public Propagator {
  Term* t_;
  int n_;
  FloatVal c_;
  int r_;
  Int::BoolView b_;
  int rm_;
public:
  ReLin(Home home, Term* t, int n, FloatVal c, int r, Int::BoolView b, int rm);
  ReLin(Space& home, ReLin& p);
  Actor* copy(Space& home) override { return new (home) ReLin(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override;
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, Term* t, int n, FloatVal c, int r, Int::BoolView b, int rm);
};

/// The interval of sum a_i x_i.
FloatVal sum(const Term* t, int n);
/// Posts sum a_i x_i ~r c for every r (the terms are copied).
ExecStatus post_lin(Home home, const Term* t, int n, int r, FloatVal c);

}  // namespace Tarvane::Float::Linear
