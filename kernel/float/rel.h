// Float relation propagators: x = y, x <= y, x < y, x != y, and the reified
// forms of all six relations.
#pragma once

#include "kernel/float/view.h"
#include "kernel/int/view.h"
#include "kernel/propagators.h"

namespace Tarvane::Float::Rel {

/// x0 = x1 on bounds.
class Eq : public BinaryPropagator<FloatView, PC_FLOAT_BND> {
  using Base = BinaryPropagator<FloatView, PC_FLOAT_BND>;
public:
  Eq(Home home, FloatView a, FloatView b) : Base(home, a, b) {}
  Eq(Space& home, Eq& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Eq(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, FloatView a, FloatView b);
};

/// x0 <= x1 (strict: x0 < x1).
template <bool strict>
class Lq : public BinaryPropagator<FloatView, PC_FLOAT_BND> {
  using Base = BinaryPropagator<FloatView, PC_FLOAT_BND>;
public:
  Lq(Home home, FloatView a, FloatView b) : Base(home, a, b) {}
  Lq(Space& home, Lq& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Lq(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, FloatView a, FloatView b);
};

/// x0 != x1: fails only on two equal points, cuts a point from a bound.
class Nq : public BinaryPropagator<FloatView, PC_FLOAT_VAL> {
  using Base = BinaryPropagator<FloatView, PC_FLOAT_VAL>;
public:
  Nq(Home home, FloatView a, FloatView b) : Base(home, a, b) {}
  Nq(Space& home, Nq& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Nq(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, FloatView a, FloatView b);
};

/// x not within the constant interval c: cuts c off an end of x once it
/// covers one; subsumed once x and c are apart.
class NqConst : public UnaryPropagator<FloatView, PC_FLOAT_BND> {
  using Base = UnaryPropagator<FloatView, PC_FLOAT_BND>;
  FloatVal c_;
public:
  NqConst(Home home, FloatView x, FloatVal c) : Base(home, x), c_(c) {}
  NqConst(Space& home, NqConst& p) : Base(home, p), c_(p.c_) {}
  Actor* copy(Space& home) override { return new (home) NqConst(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, FloatView x, FloatVal c);
};

/// (x0 ~r x1) reified by b with a mode, for r in =, !=, <=, <.
class ReRel : public MixTernaryPropagator<FloatView, PC_FLOAT_BND, FloatView, PC_FLOAT_BND, Int::BoolView, PC_BOOL_VAL> {
  using Base = MixTernaryPropagator<FloatView, PC_FLOAT_BND, FloatView, PC_FLOAT_BND, Int::BoolView, PC_BOOL_VAL>;
  int r_;
  int rm_;
public:
  ReRel(Home home, FloatView a, FloatView b, Int::BoolView c, int r, int rm) : Base(home, a, b, c), r_(r), rm_(rm) {}
  ReRel(Space& home, ReRel& p) : Base(home, p), r_(p.r_), rm_(p.rm_) {}
  Actor* copy(Space& home) override { return new (home) ReRel(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, FloatView a, FloatView b, Int::BoolView c, int r, int rm);
};

/// The relation (FRT_EQ .. FRT_GR) that holds exactly when r does not.
int negation(int r) noexcept;
/// Posts x0 ~r x1 for r in FRT_EQ .. FRT_GR.
ExecStatus post_rel(Home home, FloatView x0, int r, FloatView x1);
/// 1 when x0 ~r x1 certainly holds, 0 when it certainly fails, -1 when the
/// bounds do not decide.
int decide(const FloatVal& x0, int r, const FloatVal& x1);

}  // namespace Tarvane::Float::Rel
