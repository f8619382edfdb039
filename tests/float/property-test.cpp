// Property tests of the transcendental and trigonometric propagators against
// MPFR at 300 bits. On random intervals, the bounds a propagator gives the
// result must contain every true image (soundness) and lie within a few ulps
// of the correctly rounded image (tightness); likewise the bounds it gives
// the argument from a result interval, on a branch where the function is
// monotone, and for sin, cos and tan over arguments spanning several periods.
// Both under round-to-nearest and with the caller's mode upward.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "float/transcendental.h"
#include "kernel/float/functions.h"
#include "kernel/kernel.h"

namespace {

using namespace Tarvane;

constexpr int ulps = 4;

class S : public Space {
public:
  FloatVarArray x;
  S() : x(*this, 2, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()) {}
  S(S& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new S(*this); }
};

/// A 300-bit number.
struct Big {
  mpfr_t v;
  Big() { mpfr_init2(v, 300); }
  explicit Big(double d) : Big() { mpfr_set_d(v, d, MPFR_RNDN); }
  ~Big() { mpfr_clear(v); }
  Big(const Big&) = delete;
};

double step(double d, int n) {
  for (int i = 0; i < (n < 0 ? -n : n); ++i) d = std::nextafter(d, n < 0 ? -INFINITY : INFINITY);
  return d;
}

struct Function {
  const char* name;
  void (*post)(Space&, FloatVar, FloatVar);
  int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);  // the function (increasing or decreasing)
  int (*g)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);  // its inverse on the branch
  double lo, hi;  // a branch where f is monotone
  bool increasing;
};

int exp2_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_exp2(r, x, m); }
int log2_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_log2(r, x, m); }
int cbrt_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_cbrt(r, x, m); }
int cube_(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) { return mpfr_pow_ui(r, x, 3, m); }

const Function functions[] = {
    {"exp", [](Space& h, FloatVar x, FloatVar y) { exp(h, x, y); }, mpfr_exp, mpfr_log, -700, 700, true},
    {"log", [](Space& h, FloatVar x, FloatVar y) { log(h, x, y); }, mpfr_log, mpfr_exp, 1e-300, 1e300, true},
    {"pow2", [](Space& h, FloatVar x, FloatVar y) { pow(h, 2.0, x, y); }, exp2_, log2_, -1000, 1000, true},
    {"log2", [](Space& h, FloatVar x, FloatVar y) { log(h, 2.0, x, y); }, log2_, exp2_, 1e-300, 1e300, true},
    {"sin", [](Space& h, FloatVar x, FloatVar y) { sin(h, x, y); }, mpfr_sin, mpfr_asin, -1.5707963267948966, 1.5707963267948966, true},
    {"cos", [](Space& h, FloatVar x, FloatVar y) { cos(h, x, y); }, mpfr_cos, mpfr_acos, 1e-9, 3.14159265, false},
    {"tan", [](Space& h, FloatVar x, FloatVar y) { tan(h, x, y); }, mpfr_tan, mpfr_atan, -1.5707963, 1.5707963, true},
    {"asin", [](Space& h, FloatVar x, FloatVar y) { asin(h, x, y); }, mpfr_asin, mpfr_sin, -1, 1, true},
    {"acos", [](Space& h, FloatVar x, FloatVar y) { acos(h, x, y); }, mpfr_acos, mpfr_cos, -1, 1, false},
    {"atan", [](Space& h, FloatVar x, FloatVar y) { atan(h, x, y); }, mpfr_atan, mpfr_tan, -1e10, 1e10, true},
    {"cube", [](Space& h, FloatVar x, FloatVar y) { pow(h, x, 3, y); }, cube_, cbrt_, -1e100, 1e100, true},
};

/// A random double in [lo, hi], spread over magnitudes when the range is wide.
double draw(std::mt19937_64& r, double lo, double hi) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  if (lo > 0 && hi / lo > 1e6) return std::exp(std::log(lo) + u(r) * (std::log(hi) - std::log(lo)));
  return lo + u(r) * (hi - lo);
}

/// A random interval within [lo, hi]: a few ulps, narrow, or wide.
void interval(std::mt19937_64& r, double lo, double hi, double& a, double& b) {
  a = draw(r, lo, hi);
  switch (r() % 3) {
    case 0: b = step(a, 1 + static_cast<int>(r() % 6)); break;
    case 1: b = a + std::fabs(a) * 1e-6 + 1e-300; break;
    default: b = draw(r, lo, hi); break;
  }
  if (b < a) std::swap(a, b);
  if (b > hi) b = hi;
  if (a < lo) a = lo;
}

/// The exact range of fn over [a, b] for a monotone fn.
void exact(int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double a, double b, bool increasing, Big& lo, Big& hi) {
  Big xa(a), xb(b);
  fn(increasing ? lo.v : hi.v, xa.v, MPFR_RNDN);
  fn(increasing ? hi.v : lo.v, xb.v, MPFR_RNDN);
}

/// Sound and within `ulps` of the correctly rounded bounds.
void judge(double lo, double hi, const Big& tlo, const Big& thi, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_GE(mpfr_cmp_d(tlo.v, lo), 0) << "lower bound above a true value";
  EXPECT_LE(mpfr_cmp_d(thi.v, hi), 0) << "upper bound below a true value";
  double rlo = mpfr_get_d(tlo.v, MPFR_RNDD), rhi = mpfr_get_d(thi.v, MPFR_RNDU);
  EXPECT_GE(lo, step(rlo, -ulps)) << "lower bound too loose";
  EXPECT_LE(hi, step(rhi, ulps)) << "upper bound too loose";
}

void run_properties(int mode) {
  std::mt19937_64 r(12345);
  for (const Function& f : functions) {
    for (int k = 0; k < 200; ++k) {
      double a, b;
      interval(r, f.lo, f.hi, a, b);
      std::string what = std::string(f.name) + " on [" + std::to_string(a) + ", " + std::to_string(b) + "]";
      {
        // Forward: the image of [a, b].
        std::fesetround(mode);
        S s;
        f.post(s, s.x[0], s.x[1]);
        dom(s, s.x[0], a, b);
        bool ok = s.status() != SS_FAILED;
        std::fesetround(FE_TONEAREST);
        ASSERT_TRUE(ok) << what;
        Big tlo, thi;
        exact(f.f, a, b, f.increasing, tlo, thi);
        judge(s.x[1].min(), s.x[1].max(), tlo, thi, "image of " + what);
      }
      {
        // Backward: the argument for the result range f([a, b]) when the
        // argument starts as the whole branch.
        Big ylo, yhi;
        exact(f.f, a, b, f.increasing, ylo, yhi);
        double c = mpfr_get_d(ylo.v, MPFR_RNDD), d = mpfr_get_d(yhi.v, MPFR_RNDU);
        std::fesetround(mode);
        S s;
        dom(s, s.x[0], f.lo, f.hi);
        f.post(s, s.x[0], s.x[1]);
        dom(s, s.x[1], c, d);
        bool ok = s.status() != SS_FAILED;
        std::fesetround(FE_TONEAREST);
        ASSERT_TRUE(ok) << what;
        Big tlo, thi, yc(c), yd(d);
        f.g(f.increasing ? tlo.v : thi.v, yc.v, MPFR_RNDN);
        f.g(f.increasing ? thi.v : tlo.v, yd.v, MPFR_RNDN);
        // The true preimage, clipped to the branch.
        Big bl(f.lo), bh(f.hi);
        if (mpfr_cmp(tlo.v, bl.v) < 0) mpfr_set(tlo.v, bl.v, MPFR_RNDN);
        if (mpfr_cmp(thi.v, bh.v) > 0) mpfr_set(thi.v, bh.v, MPFR_RNDN);
        // Narrowing skips moves below a share of the width: only soundness
        // and, where the move was made, tightness are judged.
        EXPECT_GE(mpfr_cmp_d(tlo.v, s.x[0].min()), 0) << "argument lower bound above a true value: " << what;
        EXPECT_LE(mpfr_cmp_d(thi.v, s.x[0].max()), 0) << "argument upper bound below a true value: " << what;
        double rlo = mpfr_get_d(tlo.v, MPFR_RNDD), rhi = mpfr_get_d(thi.v, MPFR_RNDU);
        if (s.x[0].min() != f.lo) {
          EXPECT_GE(s.x[0].min(), step(rlo, -ulps)) << what;
        }
        if (s.x[0].max() != f.hi) {
          EXPECT_LE(s.x[0].max(), step(rhi, ulps)) << what;
        }
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(Properties, SoundAndTightUnderRoundToNearest) { run_properties(FE_TONEAREST); }
TEST(Properties, SoundAndTightWithTheCallerRoundingUpward) { run_properties(FE_UPWARD); }

/// sin and cos over intervals that hold extrema: the image reaches 1 or -1
/// exactly where the interval holds (k + 1/2) pi or k pi.
TEST(Properties, SinAndCosOverExtrema) {
  std::mt19937_64 r(99);
  for (int k = 0; k < 300; ++k) {
    double a = draw(r, -20, 20), b = a + draw(r, 0, 4);
    for (bool is_sin : {true, false}) {
      S s;
      if (is_sin)
        sin(s, s.x[0], s.x[1]);
      else
        cos(s, s.x[0], s.x[1]);
      dom(s, s.x[0], a, b);
      ASSERT_NE(s.status(), SS_FAILED);
      // The exact range: the ends and every extremum inside.
      Big lo, hi, pi, t;
      mpfr_const_pi(pi.v, MPFR_RNDN);
      auto f = is_sin ? mpfr_sin : mpfr_cos;
      Big xa(a), xb(b);
      f(lo.v, xa.v, MPFR_RNDN);
      f(t.v, xb.v, MPFR_RNDN);
      if (mpfr_cmp(t.v, lo.v) < 0) mpfr_swap(t.v, lo.v);
      mpfr_set(hi.v, t.v, MPFR_RNDN);
      double shift = is_sin ? 0.5 : 0.0;
      for (long m = static_cast<long>(std::floor(a / M_PI)) - 2; m <= static_cast<long>(std::ceil(b / M_PI)) + 2; ++m) {
        mpfr_set_d(t.v, m + shift, MPFR_RNDN);
        mpfr_mul(t.v, t.v, pi.v, MPFR_RNDN);
        if (mpfr_cmp_d(t.v, a) >= 0 && mpfr_cmp_d(t.v, b) <= 0) {
          if (m % 2 == 0)
            mpfr_set_d(hi.v, 1.0, MPFR_RNDN);
          else
            mpfr_set_d(lo.v, -1.0, MPFR_RNDN);
        }
      }
      judge(s.x[1].min(), s.x[1].max(), lo, hi, std::string(is_sin ? "sin" : "cos") + " on [" + std::to_string(a) + ", " + std::to_string(b) + "]");
    }
    if (::testing::Test::HasFailure()) return;
  }
}

/// The exact preimage of y under sin, cos or tan within x = [a, b]: the
/// least and greatest x' of [a, b] with f(x') in y, from the monotone pieces
/// between extrema (or poles) at 300 bits. False when there is none.
bool periodic_preimage(int fn, double a, double b, double c, double d, Big& lo, Big& hi) {
  Big pi, t, u, yc(c), yd(d);
  mpfr_const_pi(pi.v, MPFR_RNDN);
  bool any = false;
  for (long m = static_cast<long>(std::floor(a / M_PI)) - 2; m <= static_cast<long>(std::ceil(b / M_PI)) + 2; ++m) {
    // The piece's preimage [t, u]: m pi + g(y) or m pi - g(y) (for cos,
    // pieces run from m pi to (m + 1) pi).
    Big base;
    mpfr_mul_si(base.v, pi.v, fn == 1 && m % 2 != 0 ? m + 1 : m, MPFR_RNDN);
    auto g = fn == 0 ? mpfr_asin : fn == 1 ? mpfr_acos : mpfr_atan;
    Big gc, gd;
    g(gc.v, yc.v, MPFR_RNDN);
    g(gd.v, yd.v, MPFR_RNDN);
    bool plus = fn == 2 || m % 2 == 0;
    if (plus) {
      mpfr_add(t.v, base.v, gc.v, MPFR_RNDN);
      mpfr_add(u.v, base.v, gd.v, MPFR_RNDN);
    } else {
      mpfr_sub(t.v, base.v, gc.v, MPFR_RNDN);
      mpfr_sub(u.v, base.v, gd.v, MPFR_RNDN);
    }
    if (mpfr_cmp(t.v, u.v) > 0) mpfr_swap(t.v, u.v);
    if (mpfr_cmp_d(u.v, a) < 0 || mpfr_cmp_d(t.v, b) > 0) continue;
    if (mpfr_cmp_d(t.v, a) < 0) mpfr_set_d(t.v, a, MPFR_RNDN);
    if (mpfr_cmp_d(u.v, b) > 0) mpfr_set_d(u.v, b, MPFR_RNDN);
    if (!any || mpfr_cmp(t.v, lo.v) < 0) mpfr_set(lo.v, t.v, MPFR_RNDN);
    if (!any || mpfr_cmp(u.v, hi.v) > 0) mpfr_set(hi.v, u.v, MPFR_RNDN);
    any = true;
  }
  return any;
}

/// The argument bounds of sin, cos and tan from a result range, when the
/// argument spans extrema, poles and several periods: the bounds move to the
/// first and last piece that meets the result range, soundly and within a
/// few ulps of the exact preimage; an argument that no piece meets is empty.
TEST(Properties, PeriodicPreimagesOverSeveralPeriods) {
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD}) {
    std::mt19937_64 r(2024);
    for (int k = 0; k < 600; ++k) {
      int fn = k % 3;  // sin, cos, tan
      double a = draw(r, -40, 40), b = a + draw(r, 0, r() % 2 ? 2 : 12);
      double c, d;
      if (fn == 2) {
        c = draw(r, -30, 30), d = c + draw(r, 0, 10);
        if (r() % 4 == 0) d = INFINITY;
      } else {
        c = std::fmax(draw(r, -1.1, 1.0), -1.0), d = std::fmin(c + draw(r, 0, 0.8), 1.0);
      }
      std::string what = std::string(fn == 0 ? "sin" : fn == 1 ? "cos" : "tan") + " from [" + std::to_string(c) +
                         ", " + std::to_string(d) + "] on [" + std::to_string(a) + ", " + std::to_string(b) + "]";
      std::fesetround(mode);
      FloatVal x(a, b), y(c, d);
      double lo = 0, hi = 0;
      // An empty preimage (lo > hi) is not a valid FloatVal to copy: only
      // its bounds are taken.
      auto bounds = [&](const FloatVal& p) { lo = p.min(), hi = p.max(); };
      if (fn == 0) bounds(Float::SinFn{}.preimage(x, y));
      if (fn == 1) bounds(Float::CosFn{}.preimage(x, y));
      if (fn == 2) bounds(Float::TanFn{}.preimage(x, y));
      std::fesetround(FE_TONEAREST);
      Big tlo, thi;
      if (!periodic_preimage(fn, a, b, c, d, tlo, thi)) {
        EXPECT_FALSE(lo <= hi) << "no argument has its result in range, yet the preimage is not empty: " << what;
        continue;
      }
      ASSERT_LE(lo, hi) << "empty preimage of a range that has solutions: " << what;
      judge(lo, hi, tlo, thi, "preimage of " + what);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
