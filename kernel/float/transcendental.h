// The exponential and power-of-a-base propagators, y = e^x and y = base^x,
// whose bounds are computed with MPFR. Logarithms are posted as the inverse
// relation with the arguments swapped.
#pragma once

#include "kernel/float/functions.h"
#include "kernel/float/unary.h"

namespace Tarvane::Float::Transcendental {

/// x1 = e^x0. Refuses the same variable in both places (e^x = x has no real
/// solution): post returns ES_FAILED.
class Exp : public Unary<ExpFn> {
public:
  Exp(Home home, FloatView x0, FloatView x1) : Unary(home, x0, x1, ExpFn()) {}
  Exp(Space& home, Exp& p) : Unary(home, p) {}
  Actor* copy(Space& home) override { return new (home) Exp(home, *this); }
  static ExecStatus post(Home home, FloatView x0, FloatView x1);
};

/// x1 = base^x0. A base <= 0 (or NaN) refuses the post (ES_FAILED); base 1
/// creates no propagator and fixes x1 to 1 (failing when 1 is not in its
/// domain).
class Pow : public Unary<BaseFn> {
public:
  Pow(Home home, double base, FloatView x0, FloatView x1) : Unary(home, x0, x1, BaseFn{base}) {}
  Pow(Space& home, Pow& p) : Unary(home, p) {}
  Actor* copy(Space& home) override { return new (home) Pow(home, *this); }
  static ExecStatus post(Home home, double base, FloatView x0, FloatView x1);
};

}  // namespace Tarvane::Float::Transcendental
