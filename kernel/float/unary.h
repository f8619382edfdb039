// The shape shared by the functional float propagators y = f(x): sqr, abs,
// powers and roots, exp and powers of a base, the trigonometric functions
// and their inverses. A function object F supplies
//   static FloatVal image(FloatVal x)            an outward-rounded f(x),
//   static FloatVal preimage(FloatVal x, FloatVal y)   an outward-rounded
//                                                set holding every x' of x
//                                                with f(x') in y,
// and the propagator narrows y to the image and x to the preimage, repeating
// while either changes, so that every run ends at a fixpoint. Bounds that an
// interval computation could not determine come back as NaN or infinite and
// prune nothing.
#pragma once

#include <cmath>

#include "kernel/float/view.h"
#include "kernel/propagators.h"

namespace Tarvane::Float {

/// Bound moves smaller than this share of a finite width are not made.
/// Interval propagation around a tangency (the constraint y <= c near the
/// minimum of y, for example) converges slower and slower, each round of the
/// cycle of propagators taking a little less off; skipping moves below the
/// share bounds the number of rounds. Skipping a narrowing is always sound,
/// an empty result still fails, and a fresh copy of a propagator skips the
/// same moves, so fixpoints stay fixpoints.
constexpr double significant = 1.0 / 64;

/// Narrows x to v, ignoring insignificant moves of its bounds; returns the
/// event (failed, none, value, bounds). A move is judged against the width
/// the interval has after the significant moves, so that narrowing again
/// with the same v changes nothing.
template <class View>
ModEvent narrow(Space& home, View& x, const FloatVal& v) {
  double lo = v.min(), hi = v.max(), xl = x.min(), xh = x.max();
  if (lo > xh || hi < xl) return ME_FLOAT_FAILED;
  bool l = lo > xl, h = hi < xh;  // false for NaN
  double nl = xl, nh = xh;
  for (;;) {
    double w = nh - nl;
    double eps = std::isfinite(w) ? w * significant : 0.0;
    bool ml = l && nl == xl && lo > xl + eps;
    bool mh = h && nh == xh && hi < xh - eps;
    if (!ml && !mh) break;
    if (ml) nl = lo;
    if (mh) nh = hi;
  }
  if (nl == xl && nh == xh) return ME_FLOAT_NONE;
  return x.eq(home, FloatVal(Interval(nl, nh, true)));
}

template <class F>
class Unary : public MixBinaryPropagator<FloatView, PC_FLOAT_BND, FloatView, PC_FLOAT_BND> {
  using Base = MixBinaryPropagator<FloatView, PC_FLOAT_BND, FloatView, PC_FLOAT_BND>;

protected:
  F f_;

public:
  Unary(Home home, FloatView x, FloatView y, const F& f) : Base(home, x, y), f_(f) {}
  Unary(Space& home, Unary& p) : Base(home, p), f_(p.f_) {}
  Actor* copy(Space& home) override { return new (home) Unary(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    // A bounded number of rounds keeps a slowly converging pair from running
    // long inside one call; ES_NOFIX then asks the engine to run it again.
    for (int round = 0; round < 64; ++round) {
      ModEvent a = narrow(home, x1, f_.image(x0.val()));
      if (me_failed(a)) return ES_FAILED;
      ModEvent b = narrow(home, x0, f_.preimage(x0.val(), x1.val()));
      if (me_failed(b)) return ES_FAILED;
      if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
      // With x and y the same variable, narrowing y narrowed x as well.
      if (!me_modified(b) && !(me_modified(a) && x0.same(x1))) return ES_FIX;
    }
    return ES_NOFIX;
  }
  /// Posts y = f(x) (x and y may be the same variable: the projections are
  /// sound for every view pair).
  static ExecStatus post(Home home, FloatView x, FloatView y, const F& f = F()) {
    (void)new (home) Unary(home, x, y, f);
    return ES_OK;
  }
};

}  // namespace Tarvane::Float
