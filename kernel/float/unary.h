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

#include "kernel/float/view.h"
#include "kernel/propagators.h"

namespace Tarvane::Float {

/// Narrows x to v; returns the event (failed, none, value, bounds).
template <class View>
ModEvent narrow(Space& home, View& x, const FloatVal& v) {
  return x.eq(home, v);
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
