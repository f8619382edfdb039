// Reference images for the float constraint tests, computed with MPFR at a
// precision (2200 bits) at which sums and products of doubles are exact, so
// that the tests judge the propagators by values they do not share with them.
//
// A constraint y = f(x1, ..., xk) is judged on an assignment box by the exact
// image [lo, hi] of f over the box and the interval Y of y: a solution when
// they meet, no solution when they are apart by more than a margin (the
// slack outward rounding is allowed), maybe in between.
#pragma once

#include <mpfr.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "harness/float.h"

namespace Exact {

using ::Test::Float::MaybeType;
using Tarvane::FloatVal;

/// The assignment with every position intersected with the domain d: the
/// last enumerated value of position 0 is d.hi, whose interval
/// [d.hi, nextafter(d.hi)] reaches beyond the domain the variables have.
class Clipped : public ::Test::Float::Assignment {
public:
  Clipped(const ::Test::Float::Assignment& a, const FloatVal& d) : Assignment(a.size(), d), v_(a.size()) {
    for (int i = 0; i < n; ++i) {
      double lo = std::max(a[i].min(), d.min()), hi = std::min(a[i].max(), d.max());
      v_[i] = lo <= hi ? FloatVal(lo, hi) : a[i];
    }
  }
  bool has_more() const override { return true; }
  void next(Tarvane::Support::Rnd&) override {}
  FloatVal operator[](int i) const override { return v_[i]; }
  void set(int i, const FloatVal& v) override { v_[i] = v; }

private:
  std::vector<FloatVal> v_;
};

/// A real number at 2200 bits.
class Real {
public:
  Real() { mpfr_init2(v_, 2200); mpfr_set_zero(v_, 1); }
  Real(double d) : Real() { mpfr_set_d(v_, d, MPFR_RNDN); }  // NOLINT: doubles convert exactly
  Real(const Real& o) : Real() { mpfr_set(v_, o.v_, MPFR_RNDN); }
  Real& operator=(const Real& o) {
    mpfr_set(v_, o.v_, MPFR_RNDN);
    return *this;
  }
  ~Real() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }
  /// The value rounded down or up to a double.
  double down() const { return mpfr_get_d(v_, MPFR_RNDD); }
  double up() const { return mpfr_get_d(v_, MPFR_RNDU); }

private:
  mpfr_t v_;
};

inline Real operator+(const Real& a, const Real& b) { Real r; mpfr_add(r.get(), a.get(), b.get(), MPFR_RNDN); return r; }
inline Real operator-(const Real& a, const Real& b) { Real r; mpfr_sub(r.get(), a.get(), b.get(), MPFR_RNDN); return r; }
inline Real operator*(const Real& a, const Real& b) { Real r; mpfr_mul(r.get(), a.get(), b.get(), MPFR_RNDN); return r; }
inline Real operator/(const Real& a, const Real& b) { Real r; mpfr_div(r.get(), a.get(), b.get(), MPFR_RNDN); return r; }
inline bool operator<(const Real& a, const Real& b) { return mpfr_less_p(a.get(), b.get()) != 0; }
inline bool operator<=(const Real& a, const Real& b) { return mpfr_lessequal_p(a.get(), b.get()) != 0; }
inline Real abs(const Real& a) { Real r; mpfr_abs(r.get(), a.get(), MPFR_RNDN); return r; }
inline Real min(const Real& a, const Real& b) { return a < b ? a : b; }
inline Real max(const Real& a, const Real& b) { return a < b ? b : a; }
/// An MPFR function of one argument.
using Fn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
inline Real apply(Fn f, const Real& a) { Real r; f(r.get(), a.get(), MPFR_RNDN); return r; }
inline Real root(const Real& a, int n) { Real r; mpfr_rootn_ui(r.get(), a.get(), static_cast<unsigned long>(n), MPFR_RNDN); return r; }
inline Real pow(const Real& a, const Real& b) { Real r; mpfr_pow(r.get(), a.get(), b.get(), MPFR_RNDN); return r; }
inline Real pi() { Real r; mpfr_const_pi(r.get(), MPFR_RNDN); return r; }

/// A closed range of reals.
struct Range {
  Real lo, hi;
};

/// The hull of the values.
inline Range hull(const std::vector<Real>& v) {
  Range r{v[0], v[0]};
  for (const Real& x : v) {
    r.lo = min(r.lo, x);
    r.hi = max(r.hi, x);
  }
  return r;
}

/// Judges an exact image against the interval y of the result variable.
/// Touching within 2^-2000 relative is left as maybe (the computation may be
/// off by that much); apart by more than 2^-40 relative to the magnitudes is
/// no solution, which leaves the propagators several hundred ulps of slack.
inline MaybeType judge(const Range& img, const FloatVal& y) {
  if (img.hi < img.lo) return ::Test::Float::MT_MAYBE;  // an image the test does not judge
  Real ylo(y.min()), yhi(y.max());
  Real scale = max(max(abs(img.lo), abs(img.hi)), max(abs(ylo), abs(yhi))) + Real(1.0);
  Real tiny = scale * Real(0x1p-1000) * Real(0x1p-1000);
  Real margin = scale * Real(0x1p-40);
  if (img.hi + tiny < ylo || yhi + tiny < img.lo) {
    if (img.hi + margin < ylo || yhi + margin < img.lo) return ::Test::Float::MT_FALSE;
    return ::Test::Float::MT_MAYBE;
  }
  if (img.hi < ylo + tiny || yhi < img.lo + tiny) return ::Test::Float::MT_MAYBE;  // touching
  return ::Test::Float::MT_TRUE;
}

/// A range the tests do not judge (answered maybe, never extended).
inline Range unjudged() { return Range{Real(1.0), Real(0.0)}; }

/// Whether some value of img is <= c (< c when strict), judged like judge().
inline MaybeType judge_below(const Range& img, double c, bool strict) {
  Real rc(c);
  if (img.lo < rc || (!strict && img.lo <= rc)) return ::Test::Float::MT_TRUE;
  Real margin = (max(abs(img.lo), abs(rc)) + Real(1.0)) * Real(0x1p-40);
  return rc + margin < img.lo ? ::Test::Float::MT_FALSE : ::Test::Float::MT_MAYBE;
}

/// The image of a monotone (on the box) function of one argument.
inline Range monotone(const std::function<Real(const Real&)>& f, const FloatVal& x) {
  return hull({f(Real(x.min())), f(Real(x.max()))});
}

/// The outward-rounded doubles of an image, or false when they leave d.
inline bool extension(const Range& img, const FloatVal& d, FloatVal& out) {
  if (img.hi < img.lo) return false;
  double lo = img.lo.down(), hi = img.hi.up();
  if (!(lo >= d.min() && hi <= d.max())) return false;
  out = FloatVal(lo, hi);
  return true;
}

}  // namespace Exact
