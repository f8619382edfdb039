/*
 * Bounds transcendental functions, powers, roots and multiples of pi as doubles, using MPFR. Each
 * public function opens a NearestScope first and then creates Num temporaries that clear
 * themselves on return. Single MPFR operations run at 53 bits with directed rounding, so
 * converting to double is exact. Compositions run at 128 bits in nearest mode and are then pushed
 * one ulp outward by widen.
 */
#include "kernel/float/mpfr.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include <mpfr.h>

namespace Tarvane::Float::Mp {

namespace {

/// Round-to-nearest for the scope of one computation; restores the caller's mode.
class NearestScope {
public:
  // Reads the current mode once and switches only when it differs, so the destructor restores it
  // exactly when it was changed.
  NearestScope() noexcept : mode_(std::fegetround()) {
    if (mode_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  }
  ~NearestScope() {
    if (mode_ != FE_TONEAREST) std::fesetround(mode_);
  }
  // Not copyable, so the caller's mode is restored exactly once.
  NearestScope(const NearestScope&) = delete;
  NearestScope& operator=(const NearestScope&) = delete;

private:
  int mode_;
};

/// An MPFR number of a given precision, cleared at the end of its scope.
class Num {
public:
  // Non-copyable so that each mpfr_t is cleared exactly once.
  explicit Num(mpfr_prec_t p) { mpfr_init2(v_, p); }
  ~Num() { mpfr_clear(v_); }
  Num(const Num&) = delete;
  Num& operator=(const Num&) = delete;
  mpfr_ptr operator*() noexcept { return v_; }

private:
  mpfr_t v_;
};

// Enough for x / pi of |x| < 2^52 to keep 70 fractional bits, and for the
// compositions to be far below the one-ulp widening.
constexpr mpfr_prec_t high = 128;

mpfr_rnd_t dir(bool up) { return up ? MPFR_RNDU : MPFR_RNDD; }

/// A high-precision value rounded to a double and moved one ulp outward.
double widen(mpfr_ptr v, bool up) {
  double d = mpfr_get_d(v, dir(up));
  return std::nextafter(d, up ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
}

// Returns MPFR's ternary value, which the callers here ignore.
int apply(Fn f, mpfr_ptr r, mpfr_ptr x, mpfr_rnd_t rnd) {
  switch (f) {
    case EXP: return mpfr_exp(r, x, rnd);
    case LOG: return mpfr_log(r, x, rnd);
    case SIN: return mpfr_sin(r, x, rnd);
    case COS: return mpfr_cos(r, x, rnd);
    case TAN: return mpfr_tan(r, x, rnd);
    case ASIN: return mpfr_asin(r, x, rnd);
    case ACOS: return mpfr_acos(r, x, rnd);
    case ATAN: return mpfr_atan(r, x, rnd);
  }
  return 0;
}

}  // namespace

double eval(Fn f, double x, bool up) {
  NearestScope s;
  // At 53 bits a double converts exactly, and the result rounded in direction up converts back to
  // double without further rounding.
  Num a(53), r(53);
  mpfr_set_d(*a, x, MPFR_RNDN);  // exact
  apply(f, *r, *a, dir(up));
  return mpfr_get_d(*r, dir(up));
}

double pow(double b, double x, bool up) {
  NearestScope s;
  Num mb(53), mx(53), r(53);
  mpfr_set_d(*mb, b, MPFR_RNDN);
  mpfr_set_d(*mx, x, MPFR_RNDN);
  mpfr_pow(*r, *mb, *mx, dir(up));
  return mpfr_get_d(*r, dir(up));
}

double log_base(double b, double y, bool up) {
  NearestScope s;
  Num mb(high), my(high), lb(high), ly(high);
  mpfr_set_d(*mb, b, MPFR_RNDN);
  mpfr_set_d(*my, y, MPFR_RNDN);
  mpfr_log(*lb, *mb, MPFR_RNDN);
  mpfr_log(*ly, *my, MPFR_RNDN);
  // An infinite log y (for y = 0 or y = inf) is returned as is, before the division and widening.
  if (mpfr_inf_p(*ly)) return mpfr_get_d(*ly, MPFR_RNDN);
  mpfr_div(*ly, *ly, *lb, MPFR_RNDN);
  return widen(*ly, up);
}

double root(double x, int n, bool up) {
  NearestScope s;
  Num a(53), r(53);
  mpfr_set_d(*a, x, MPFR_RNDN);
  mpfr_rootn_ui(*r, *a, static_cast<unsigned long>(n), dir(up));
  return mpfr_get_d(*r, dir(up));
}

bool pi_multiples(double lo, double hi, double shift, long long& kmin, long long& kmax) {
  // The negated comparisons also catch NaN and infinite bounds.
  if (!(std::fabs(lo) < 0x1p52) || !(std::fabs(hi) < 0x1p52)) return false;
  NearestScope s;
  Num p(high), u(high), v(high);
  mpfr_const_pi(*p, MPFR_RNDN);
  mpfr_set_d(*u, lo, MPFR_RNDN);
  mpfr_div(*u, *u, *p, MPFR_RNDN);
  mpfr_sub_d(*u, *u, shift, MPFR_RNDN);
  mpfr_set_d(*v, hi, MPFR_RNDN);
  mpfr_div(*v, *v, *p, MPFR_RNDN);
  mpfr_sub_d(*v, *v, shift, MPFR_RNDN);
  // Widen by 2^-60 so that rounding at 128 bits never misses a hit.
  mpfr_sub_d(*u, *u, 0x1p-60, MPFR_RNDD);
  mpfr_add_d(*v, *v, 0x1p-60, MPFR_RNDU);
  mpfr_ceil(*u, *u);
  mpfr_floor(*v, *v);
  kmin = static_cast<long long>(mpfr_get_d(*u, MPFR_RNDN));
  kmax = static_cast<long long>(mpfr_get_d(*v, MPFR_RNDN));
  return kmax - kmin < 4;
}

double branch(Fn g, double y, long long k, int sign, bool up) {
  NearestScope s;
  Num p(high), a(high), r(high);
  mpfr_const_pi(*p, MPFR_RNDN);
  // Multiplying by k is done on the 128-bit value of pi, so k*pi carries no double rounding.
  mpfr_mul_si(*p, *p, static_cast<long>(k), MPFR_RNDN);
  mpfr_set_d(*a, y, MPFR_RNDN);
  apply(g, *r, *a, MPFR_RNDN);
  if (sign < 0) mpfr_neg(*r, *r, MPFR_RNDN);
  mpfr_add(*r, *r, *p, MPFR_RNDN);
  return widen(*r, up);
}

double pi_half(bool up) {
  NearestScope s;
  Num p(53);
  mpfr_const_pi(*p, dir(up));
  // Halving is exact in binary, so it keeps the direction of the rounding of pi.
  mpfr_div_2ui(*p, *p, 1, dir(up));
  return mpfr_get_d(*p, dir(up));
}

double pi(bool up) {
  NearestScope s;
  Num p(53);
  mpfr_const_pi(*p, dir(up));
  return mpfr_get_d(*p, dir(up));
}

}  // namespace Tarvane::Float::Mp
