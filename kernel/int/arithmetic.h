// Arithmetic constraints over integer variables: absolute value, minimum and
// maximum (binary and n-ary), product, square, integer division truncating
// toward zero and the remainder with the sign of the dividend.
//
// Every propagator reasons on bounds in 64-bit arithmetic (products of two
// 32-bit bounds cannot overflow), repeats its rules until no bound moves and
// is subsumed once its views are assigned. A few rules also punch holes
// where bounds reasoning proves a whole inner interval impossible (|x| >= k
// removes -k+1 .. k-1 from x; a non-zero product removes 0 from both
// factors). Since those rules read holes (the smallest magnitude in a
// domain), the propagators subscribe to domain changes. A divisor of zero is
// never a solution.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"

namespace Tarvane {

/// |x0| = x1.
void abs(Home home, IntVar x0, IntVar x1, IntPropLevel ipl = IPL_DEF);
/// min(x0, x1) = x2 and max(x0, x1) = x2.
void min(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel ipl = IPL_DEF);
void max(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel ipl = IPL_DEF);
/// min / max over x = y (x must not be empty).
void min(Home home, const IntVarArgs& x, IntVar y, IntPropLevel ipl = IPL_DEF);
void max(Home home, const IntVarArgs& x, IntVar y, IntPropLevel ipl = IPL_DEF);
/// x0 * x1 = x2.
void mult(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel ipl = IPL_DEF);
/// x0 * x0 = x1.
void sqr(Home home, IntVar x0, IntVar x1, IntPropLevel ipl = IPL_DEF);
/// x0 / x1 = x2, truncating toward zero.
void div(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel ipl = IPL_DEF);
/// x0 % x1 = x2, the remainder having the sign of x0.
void mod(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel ipl = IPL_DEF);
/// x0 / x1 = x2 and x0 % x1 = x3.
void divmod(Home home, IntVar x0, IntVar x1, IntVar x2, IntVar x3, IntPropLevel ipl = IPL_DEF);

namespace Int::Arithmetic {

/// |x0| = x1 on bounds.
class Abs : public BinaryPropagator<IntView, PC_INT_DOM> {
  using Base = BinaryPropagator<IntView, PC_INT_DOM>;

public:
  Abs(Home home, IntView x0, IntView x1) : Base(home, x0, x1) {}
  Abs(Space& home, Abs& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Abs(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, IntView x0, IntView x1);
};

/// y = min of x (isMax false) or max of x (isMax true) on bounds.
template <bool isMax>
class NaryMinMax : public NaryOnePropagator<IntView, PC_INT_BND> {
  using Base = NaryOnePropagator<IntView, PC_INT_BND>;

public:
  NaryMinMax(Home home, ViewArray<IntView>& x, IntView y) : Base(home, x, y) {}
  NaryMinMax(Space& home, NaryMinMax& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) NaryMinMax(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<IntView>& x, IntView y);
};
using Min = NaryMinMax<false>;
using Max = NaryMinMax<true>;

/// x0 * x1 = x2 on bounds.
class Mult : public TernaryPropagator<IntView, PC_INT_DOM> {
  using Base = TernaryPropagator<IntView, PC_INT_DOM>;

public:
  Mult(Home home, IntView x0, IntView x1, IntView x2) : Base(home, x0, x1, x2) {}
  Mult(Space& home, Mult& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Mult(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, IntView x0, IntView x1, IntView x2);
};

/// x0 * x0 = x1 on bounds.
class Sqr : public BinaryPropagator<IntView, PC_INT_DOM> {
  using Base = BinaryPropagator<IntView, PC_INT_DOM>;

public:
  Sqr(Home home, IntView x0, IntView x1) : Base(home, x0, x1) {}
  Sqr(Space& home, Sqr& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Sqr(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, IntView x0, IntView x1);
};

/// x0 / x1 = x2 (truncating) on bounds.
class Div : public TernaryPropagator<IntView, PC_INT_DOM> {
  using Base = TernaryPropagator<IntView, PC_INT_DOM>;

public:
  Div(Home home, IntView x0, IntView x1, IntView x2) : Base(home, x0, x1, x2) {}
  Div(Space& home, Div& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Div(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, IntView x0, IntView x1, IntView x2);
};

/// x0 % x1 = x2 (sign of x0) on bounds.
class Mod : public TernaryPropagator<IntView, PC_INT_DOM> {
  using Base = TernaryPropagator<IntView, PC_INT_DOM>;

public:
  Mod(Home home, IntView x0, IntView x1, IntView x2) : Base(home, x0, x1, x2) {}
  Mod(Space& home, Mod& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Mod(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, IntView x0, IntView x1, IntView x2);
};

/// Truncating division and its remainder, as C++ defines them.
inline long long div_trunc(long long a, long long b) noexcept { return a / b; }
long long floor_div(long long a, long long b) noexcept;
long long ceil_div(long long a, long long b) noexcept;

}  // namespace Int::Arithmetic
}  // namespace Tarvane
