/*
 * Implements bounds propagation for float multiplication, division, binary and n-ary minimum and
 * maximum, float-to-integer channelling and if-then-else, together with the functions that post
 * them. Each propagate works in rounds capped by `rounds`. It returns ES_FIX when a round leaves
 * nothing to redo, ES_NOFIX when the cap is reached, and subsumes itself once every view is
 * assigned. Maximum reuses the minimum propagators over MinusView, since max(x, y) = -min(-x, -y).
 * Functional constraints (square, root, abs, power, trigonometry) are posted through Unary with a
 * function object instead of a dedicated propagator.
 */
#include "kernel/float/arithmetic.h"

#include <cmath>
#include <limits>

#include "kernel/float/functions.h"
#include "kernel/float/post.h"
#include "kernel/float/rel.h"
#include "kernel/float/transcendental.h"
#include "kernel/float/unary.h"
#include "kernel/int/limits.h"

namespace Tarvane::Float {

namespace Arithmetic {

namespace {
// Bounds the work of one propagate call. When the cap is hit, ES_NOFIX asks the kernel to schedule
// the propagator again instead of looping here until a fixpoint.
constexpr int rounds = 64;

bool all_assigned(const FloatView& a, const FloatView& b, const FloatView& c) {
  return a.assigned() && b.assigned() && c.assigned();
}
}  // namespace

// Narrows x2 by x0*x1, then x0 by x2/x1, then x1 by x2/x0, using interval arithmetic. For example,
// x0 = [1,2] and x1 = [3,4] give x0*x1 = [3,8], which narrows x2 to within [3,8].
ExecStatus Mult::propagate(Space& home, const ModEventDelta&) {
  for (int round = 0; round < rounds; ++round) {
    ModEvent a = narrow(home, x2, x0.val() * x1.val());
    if (me_failed(a)) return ES_FAILED;
    ModEvent b = narrow(home, x0, x2.val() / x1.val());
    if (me_failed(b)) return ES_FAILED;
    ModEvent c = narrow(home, x1, x2.val() / x0.val());
    if (me_failed(c)) return ES_FAILED;
    if (all_assigned(x0, x1, x2)) return home.ES_SUBSUMED(*this);
    // A change to x2 alone cannot narrow it further in the next round unless x2 aliases x0 or x1,
    // because then that change is also a change of an operand.
    if (!me_modified(b) && !me_modified(c) && !(me_modified(a) && (x2.same(x0) || x2.same(x1)))) return ES_FIX;
  }
  return ES_NOFIX;
}

ExecStatus Div::propagate(Space& home, const ModEventDelta&) {
  // A divisor fixed at exactly zero admits no quotient, so the propagator fails before dividing by
  // [0,0].
  if (x1.min() == 0.0 && x1.max() == 0.0) return ES_FAILED;
  for (int round = 0; round < rounds; ++round) {
    ModEvent a = narrow(home, x2, x0.val() / x1.val());
    if (me_failed(a)) return ES_FAILED;
    ModEvent b = narrow(home, x0, x2.val() * x1.val());
    if (me_failed(b)) return ES_FAILED;
    // From x2 = x0/x1, the divisor is x0/x2.
    ModEvent c = narrow(home, x1, x0.val() / x2.val());
    if (me_failed(c)) return ES_FAILED;
    // Checked again because the narrowing of x1 just above may have shrunk it to exactly zero.
    if (x1.min() == 0.0 && x1.max() == 0.0) return ES_FAILED;
    if (all_assigned(x0, x1, x2)) return home.ES_SUBSUMED(*this);
    if (!me_modified(b) && !me_modified(c) && !(me_modified(a) && (x2.same(x0) || x2.same(x1)))) return ES_FIX;
  }
  return ES_NOFIX;
}

// z lies between the least lower bound and the least upper bound of x and y, and both x and y are
// at least z.min. For example, x = [5,9], y = [0,10], z = [2,4]: x.min 5 exceeds z.max 4, so only
// y can be the minimum and y drops to at most 4.
template <class View>
ExecStatus Min<View>::propagate(Space& home, const ModEventDelta&) {
  View& x = this->x0;
  View& y = this->x1;
  View& z = this->x2;
  for (int round = 0; round < rounds; ++round) {
    bool changed = false;
    // Records whether any tell moved a bound and returns whether it failed, so each step stays a
    // single condition.
    auto tell = [&](ModEvent me) {
      changed = changed || me_modified(me);
      return me_failed(me);
    };
    if (tell(z.lq(home, std::fmin(x.max(), y.max())))) return ES_FAILED;
    if (tell(z.gq(home, std::fmin(x.min(), y.min())))) return ES_FAILED;
    if (tell(x.gq(home, z.min()))) return ES_FAILED;
    if (tell(y.gq(home, z.min()))) return ES_FAILED;
    // The one that can still be the minimum is at most z.
    if (x.min() > z.max() && tell(y.lq(home, z.max()))) return ES_FAILED;
    if (y.min() > z.max() && tell(x.lq(home, z.max()))) return ES_FAILED;
    if (x.assigned() && y.assigned() && z.assigned()) return home.ES_SUBSUMED(*this);
    // Without any moved bound the round changed nothing, so the propagator is at a fixpoint.
    if (!changed) return ES_FIX;
  }
  return ES_NOFIX;
}

// y lies in [least lower bound, least upper bound] of the x_i, and every x_i is at least y.min.
// For example, x = {[3,5], [6,8]} gives y in [3,5]. Only x_0 can then be at most 5, so x_0 drops
// to at most 5.
template <class View>
ExecStatus NaryMin<View>::propagate(Space& home, const ModEventDelta&) {
  ViewArray<View>& x = this->x;
  View& y = this->y;
  for (int round = 0; round < rounds; ++round) {
    bool changed = false;
    // The posting functions reject an empty array, so x[0] exists.
    double lo = x[0].min(), hi = x[0].max();
    for (int i = 1; i < x.size(); ++i) {
      lo = std::fmin(lo, x[i].min());
      hi = std::fmin(hi, x[i].max());
    }
    ModEvent me = y.lq(home, hi);
    if (me_failed(me)) return ES_FAILED;
    changed = changed || me_modified(me);
    me = y.gq(home, lo);
    if (me_failed(me)) return ES_FAILED;
    changed = changed || me_modified(me);
    // A candidate is an x_i whose lower bound still lets it equal y; candidate holds the last one
    // found.
    int candidate = -1, candidates = 0;
    for (int i = 0; i < x.size(); ++i) {
      me = x[i].gq(home, y.min());
      if (me_failed(me)) return ES_FAILED;
      changed = changed || me_modified(me);
      if (x[i].min() <= y.max()) {
        candidate = i;
        ++candidates;
      }
    }
    // No x_i can be as small as y, so no value can be the minimum.
    if (candidates == 0) return ES_FAILED;
    // A single candidate must itself be the minimum, so it is capped by y.max.
    if (candidates == 1) {
      me = x[candidate].lq(home, y.max());
      if (me_failed(me)) return ES_FAILED;
      changed = changed || me_modified(me);
    }
    if (y.assigned() && x.assigned()) return home.ES_SUBSUMED(*this);
    if (!changed) return ES_FIX;
  }
  return ES_NOFIX;
}

// The templates are defined in this file, so only these instantiations exist: FloatView for
// minimum and MinusView for maximum.
template class Min<FloatView>;
template class Min<MinusView>;
template class NaryMin<FloatView>;
template class NaryMin<MinusView>;

// Alternates between the two views until neither integer bound moves. x0 is limited to x1's range,
// then x1 to [ceil(x0.min), floor(x0.max)]. For example, x1 = [1,10] and x0 = [2.5,7.2] give x1 =
// [3,7], which in turn restricts x0 to [3,7].
ExecStatus Channel::propagate(Space& home, const ModEventDelta&) {
  for (;;) {
    TARVANE_ME_CHECK(x0.eq(home, FloatVal(static_cast<double>(x1.min()), static_cast<double>(x1.max()))));
    double lo = std::ceil(x0.min()), hi = std::floor(x0.max());
    // No integer lies in x0's range, or the range falls entirely outside the integer limits.
    if (lo > Int::Limits::max || hi < Int::Limits::min || lo > hi) return ES_FAILED;
    // Clamped to the integer limits so the conversion to long long stays in range.
    ModEvent a = x1.gq(home, static_cast<long long>(std::fmax(lo, Int::Limits::min)));
    if (me_failed(a)) return ES_FAILED;
    ModEvent b = x1.lq(home, static_cast<long long>(std::fmin(hi, Int::Limits::max)));
    if (me_failed(b)) return ES_FAILED;
    if (!me_modified(a) && !me_modified(b)) break;
  }
  // Once the integer is fixed, x0 is set to exactly that value and nothing is left to propagate.
  if (x1.assigned()) {
    TARVANE_ME_CHECK(x0.eq(home, FloatVal(static_cast<double>(x1.val()))));
    return home.ES_SUBSUMED(*this);
  }
  return ES_FIX;
}

// While b is open, z is confined to the hull of x and y. When z's range cannot meet x, b must be
// 0; when it cannot meet y, b must be 1. For example, x = [0,1], y = [5,6], z = [4,7]: z becomes
// [4,6], x is impossible, so b = 0.
ExecStatus Ite::propagate(Space& home, const ModEventDelta&) {
  if (!b_.assigned()) {
    TARVANE_ME_CHECK(z_.eq(home, hull(x_.val(), y_.val())));
    bool xPossible = !(z_.max() < x_.min() || x_.max() < z_.min());
    bool yPossible = !(z_.max() < y_.min() || y_.max() < z_.min());
    if (!xPossible) TARVANE_ME_CHECK(b_.zero(home));
    else if (!yPossible) TARVANE_ME_CHECK(b_.one(home));
  }
  if (b_.assigned()) {
    // The views are copied out before dispose, which releases this propagator's storage.
    FloatView a = b_.val() == 1 ? x_ : y_, z = z_;
    std::size_t s = dispose(home);
    // The decided branch becomes a plain equality between the chosen view and z.
    if (Rel::Eq::post(Home(home)(*this), a, z) == ES_FAILED) return ES_FAILED;
    return home.ES_SUBSUMED_DISPOSED(*this, s);
  }
  if (x_.assigned() && y_.assigned() && z_.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

}  // namespace Arithmetic

namespace Transcendental {

ExecStatus Exp::post(Home home, FloatView x0, FloatView x1) {
  // Posting with the same view on both sides fails immediately.
  if (x0.same(x1)) return ES_FAILED;
  (void)new (home) Exp(home, x0, x1);
  return ES_OK;
}

ExecStatus Pow::post(Home home, double base, FloatView x0, FloatView x1) {
  // Also rejects NaN, since every comparison with NaN is false.
  if (!(base > 0.0)) return ES_FAILED;
  // With base 1, x1 is 1 whatever x0 is, so no propagator is created.
  if (base == 1.0) return me_failed(x1.eq(home, FloatVal(1.0))) ? ES_FAILED : ES_OK;
  (void)new (home) Pow(home, base, x0, x1);
  return ES_OK;
}

}  // namespace Transcendental

}  // namespace Tarvane::Float

namespace Tarvane {

using namespace Float;

namespace {

template <class F>
void post_unary(Home home, FloatVar x, FloatVar y, const F& f = F()) {
  if (home.failed()) return;
  PostInfo pi(home);
  TARVANE_POST_CHECK(home, Unary<F>::post(home, x, y, f));
}

}  // namespace

void mult(Home home, FloatVar x, FloatVar y, FloatVar z) {
  if (home.failed()) return;
  PostInfo pi(home);
  // x*x is posted as a square so both factors stay the same value. Plain interval multiplication
  // of x = [-1,2] with itself would give [-2,4] instead of [0,4].
  if (x.same(y)) {
    TARVANE_POST_CHECK(home, Unary<PowFn>::post(home, x, z, PowFn{2}));
    return;
  }
  (void)new (home) Arithmetic::Mult(home, x, y, z);
}

// A divisor that is exactly zero is caught later by Div::propagate.
void div(Home home, FloatVar x, FloatVar y, FloatVar z) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Arithmetic::Div(home, x, y, z);
}

void sqr(Home home, FloatVar x, FloatVar y) { post_unary(home, x, y, PowFn{2}); }

void sqrt(Home home, FloatVar x, FloatVar y) {
  // y = sqrt(x) is x = y^2 with y >= 0.
  if (home.failed()) return;
  PostInfo pi(home);
  FloatView yv(y);
  // A y that must be negative has no square root, so the space fails.
  if (me_failed(yv.gq(home, 0.0))) {
    home.fail();
    return;
  }
  // The arguments are swapped: y is the base and x the square.
  TARVANE_POST_CHECK(home, Unary<PowFn>::post(home, y, x, PowFn{2}));
}

void abs(Home home, FloatVar x, FloatVar y) { post_unary(home, x, y, AbsFn()); }

void pow(Home home, FloatVar x, int n, FloatVar y) {
  // Checked before the failure test, so a negative exponent throws even on a failed space.
  if (n < 0) throw Int::OutOfLimits("Float::pow");
  if (home.failed()) return;
  PostInfo pi(home);
  // Any x to the power 0 is 1.
  if (n == 0) {
    FloatView yv(y);
    if (me_failed(yv.eq(home, FloatVal(1.0)))) home.fail();
    return;
  }
  if (n == 1) {
    TARVANE_POST_CHECK(home, Rel::Eq::post(home, x, y));
    return;
  }
  TARVANE_POST_CHECK(home, Unary<PowFn>::post(home, x, y, PowFn{n}));
}

void nroot(Home home, FloatVar x, int n, FloatVar y) {
  if (n < 1) throw Int::OutOfLimits("Float::nroot");
  if (home.failed()) return;
  PostInfo pi(home);
  if (n == 1) {
    TARVANE_POST_CHECK(home, Rel::Eq::post(home, x, y));
    return;
  }
  // An even root is non-negative. Odd roots take any sign, so they get no bound.
  if (n % 2 == 0) {
    FloatView yv(y);
    if (me_failed(yv.gq(home, 0.0))) {
      home.fail();
      return;
    }
  }
  // Posted as x = y^n, with y as the base.
  TARVANE_POST_CHECK(home, Unary<PowFn>::post(home, y, x, PowFn{n}));
}

void min(Home home, FloatVar x, FloatVar y, FloatVar z) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Arithmetic::Min<FloatView>(home, x, y, z);
}

void max(Home home, FloatVar x, FloatVar y, FloatVar z) {
  if (home.failed()) return;
  // Negating all three views turns the minimum propagator into a maximum.
  PostInfo pi(home);
  (void)new (home) Arithmetic::Min<MinusView>(home, MinusView(x), MinusView(y), MinusView(z));
}

void min(Home home, const FloatVarArgs& x, FloatVar y) {
  // Thrown before the failure check, so an empty array is rejected in every state.
  if (x.size() == 0) throw Int::TooFewArguments("Float::min");
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<FloatView> v(home.space(), x);
  (void)new (home) Arithmetic::NaryMin<FloatView>(home, v, y);
}

void max(Home home, const FloatVarArgs& x, FloatVar y) {
  if (x.size() == 0) throw Int::TooFewArguments("Float::max");
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<MinusView> v(home.space(), x.size());
  // Each slot is constructed in place as the negation of the corresponding variable.
  for (int i = 0; i < x.size(); ++i) new (&v[i]) MinusView(FloatView(x[i]));
  (void)new (home) Arithmetic::NaryMin<MinusView>(home, v, MinusView(y));
}

void channel(Home home, FloatVar x, IntVar i) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Arithmetic::Channel(home, x, i);
}

// Same constraint with the arguments in the other order.
void channel(Home home, IntVar i, FloatVar x) { channel(home, x, i); }

void ite(Home home, BoolVar b, FloatVar x, FloatVar y, FloatVar z) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Arithmetic::Ite(home, b, x, y, z);
}

void sin(Home home, FloatVar x, FloatVar y) { post_unary<SinFn>(home, x, y); }
void cos(Home home, FloatVar x, FloatVar y) { post_unary<CosFn>(home, x, y); }
void tan(Home home, FloatVar x, FloatVar y) { post_unary<TanFn>(home, x, y); }
void asin(Home home, FloatVar x, FloatVar y) { post_unary<AsinFn>(home, x, y); }
void acos(Home home, FloatVar x, FloatVar y) { post_unary<AcosFn>(home, x, y); }
void atan(Home home, FloatVar x, FloatVar y) { post_unary<AtanFn>(home, x, y); }

}  // namespace Tarvane
