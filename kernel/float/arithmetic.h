// Float arithmetic propagators that are not of the functional shape:
// multiplication, division, minimum and maximum (binary and n-ary),
// channelling with an integer variable, and if-then-else.
#pragma once

#include "kernel/bool-ternary-propagator.h"
#include "kernel/float/view.h"
#include "kernel/int/view.h"
#include "kernel/propagators.h"

namespace Tarvane::Float::Arithmetic {

/// x2 = x0 * x1.
class Mult : public TernaryPropagator<FloatView, PC_FLOAT_BND> {
  using Base = TernaryPropagator<FloatView, PC_FLOAT_BND>;
public:
  // Posting constructor, created by mult after the failure check and the square case.
  Mult(Home home, FloatView x, FloatView y, FloatView z) : Base(home, x, y, z) {}
  // Copying constructor, used by copy when the space is cloned.
  Mult(Space& home, Mult& p) : Base(home, p) {}
  // Allocates the copy in the target space's memory.
  Actor* copy(Space& home) override { return new (home) Mult(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// x2 = x0 / x1 (x1 != 0).
class Div : public TernaryPropagator<FloatView, PC_FLOAT_BND> {
  using Base = TernaryPropagator<FloatView, PC_FLOAT_BND>;
public:
  // Posting constructor. The zero-divisor check happens in propagate, not here.
  Div(Home home, FloatView x, FloatView y, FloatView z) : Base(home, x, y, z) {}
  Div(Space& home, Div& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Div(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// x2 = min(x0, x1); with MinusView, max.
template <class View>
class Min : public TernaryPropagator<View, PC_FLOAT_BND> {
  using Base = TernaryPropagator<View, PC_FLOAT_BND>;
public:
  // Posting constructor. With MinusView, the views arrive already negated by max.
  Min(Home home, View x, View y, View z) : Base(home, x, y, z) {}
  Min(Space& home, Min& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Min(home, *this); }
  // Defined in the source file, so only the instantiated views can be used.
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// y = min over x; with MinusView, max.
template <class View>
class NaryMin : public NaryOnePropagator<View, PC_FLOAT_BND> {
  using Base = NaryOnePropagator<View, PC_FLOAT_BND>;
public:
  // Posting constructor over the whole array and the result view. The posting functions reject an
  // empty array before construction.
  NaryMin(Home home, ViewArray<View>& x, View y) : Base(home, x, y) {}
  NaryMin(Space& home, NaryMin& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) NaryMin(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// x0 (float) = x1 (integer).
class Channel : public MixBinaryPropagator<FloatView, PC_FLOAT_BND, Int::IntView, PC_INT_BND> {
  using Base = MixBinaryPropagator<FloatView, PC_FLOAT_BND, Int::IntView, PC_INT_BND>;
public:
  // Couples a float view with an integer view, both under bounds propagation. Each propagate call
  // carries bounds in both directions.
  Channel(Home home, FloatView x, Int::IntView i) : Base(home, x, i) {}
  Channel(Space& home, Channel& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Channel(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// z = (b ? x : y).
class Ite : public BoolTernaryPropagator<FloatView, PC_FLOAT_BND, PropCost::LO> {
  using Base = BoolTernaryPropagator<FloatView, PC_FLOAT_BND, PropCost::LO>;
public:
  // b selects x or y. Once b is assigned, propagate replaces this propagator with an equality and
  // disposes of it.
  Ite(Home home, Int::BoolView b, FloatView x, FloatView y, FloatView z) : Base(home, b, x, y, z) {}
  Ite(Space& home, Ite& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Ite(home, *this); }
  // May post a new propagator and dispose of this one in the same call.
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

}  // namespace Tarvane::Float::Arithmetic
