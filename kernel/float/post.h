// Post functions of the kernel's float constraints.
//
// Every post function returns at once on a failed home, opens a PostInfo,
// and fails home (never throws) when the constraint is found unsatisfiable.
// Relations with constants (except !=) and dom are immediate domain updates
// that leave no propagator behind; x != c waits in a propagator until c
// covers an end of x, since an interval cannot hold a hole. All propagation is on bounds with outward rounding:
// no solution is ever lost, and a propagator whose variables are all
// assigned (at most two adjacent doubles each) is subsumed unless interval
// evaluation proves the constraint violated.
#pragma once

#include "kernel/float/view.h"
#include "kernel/int/post.h"

namespace Tarvane {

/// x within [min, max] / within n.
void dom(Home home, FloatVar x, FloatNum min, FloatNum max);
void dom(Home home, FloatVar x, FloatVal n);
void dom(Home home, const FloatVarArgs& x, FloatVal n);
/// x restricted to the current domain of d (taken when posting).
void dom(Home home, FloatVar x, FloatVar d);
void dom(Home home, const FloatVarArgs& x, const FloatVarArgs& d);

/// x ~r c (for an interval c, "=" means "lies within c").
void rel(Home home, FloatVar x, FloatRelType r, FloatVal c);
void rel(Home home, const FloatVarArgs& x, FloatRelType r, FloatVal c);
/// x0 ~r x1, plain and reified.
void rel(Home home, FloatVar x0, FloatRelType r, FloatVar x1);
void rel(Home home, FloatVar x0, FloatRelType r, FloatVar x1, Reify re);

/// sum a_i x_i ~r c (or ~r y), plain and reified; without a: coefficients 1.
void linear(Home home, const FloatVarArgs& x, FloatRelType r, FloatVal c);
void linear(Home home, const FloatVarArgs& x, FloatRelType r, FloatVar y);
void linear(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVal c);
void linear(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVar y);
void linear(Home home, const FloatVarArgs& x, FloatRelType r, FloatVal c, Reify re);
void linear(Home home, const FloatVarArgs& x, FloatRelType r, FloatVar y, Reify re);
void linear(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVal c, Reify re);
void linear(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVar y, Reify re);

/// z = x * y, z = x / y (y != 0).
void mult(Home home, FloatVar x, FloatVar y, FloatVar z);
void div(Home home, FloatVar x, FloatVar y, FloatVar z);
/// y = x^2, y = sqrt(x), y = |x|.
void sqr(Home home, FloatVar x, FloatVar y);
void sqrt(Home home, FloatVar x, FloatVar y);
void abs(Home home, FloatVar x, FloatVar y);
/// y = x^n (n >= 0) and y = the n-th root of x (n >= 1; y >= 0 for even n).
/// A negative exponent or root degree throws Int::OutOfLimits.
void pow(Home home, FloatVar x, int n, FloatVar y);
void nroot(Home home, FloatVar x, int n, FloatVar y);
/// z = min(x, y), z = max(x, y); y = min/max over x (x must not be empty:
/// Int::TooFewArguments).
void min(Home home, FloatVar x, FloatVar y, FloatVar z);
void max(Home home, FloatVar x, FloatVar y, FloatVar z);
void min(Home home, const FloatVarArgs& x, FloatVar y);
void max(Home home, const FloatVarArgs& x, FloatVar y);
/// x = i.
void channel(Home home, FloatVar x, IntVar i);
void channel(Home home, IntVar i, FloatVar x);
/// z = (b ? x : y).
void ite(Home home, BoolVar b, FloatVar x, FloatVar y, FloatVar z);
/// y = sin x, cos x, tan x, asin x, acos x, atan x.
void sin(Home home, FloatVar x, FloatVar y);
void cos(Home home, FloatVar x, FloatVar y);
void tan(Home home, FloatVar x, FloatVar y);
void asin(Home home, FloatVar x, FloatVar y);
void acos(Home home, FloatVar x, FloatVar y);
void atan(Home home, FloatVar x, FloatVar y);

}  // namespace Tarvane
