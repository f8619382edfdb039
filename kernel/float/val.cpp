/*
 * Implements the FloatVal operations: width, midpoint, the pi constants, arithmetic, roots, and
 * the exponential, logarithmic and trigonometric images. Arithmetic is done by the Boost interval
 * with the strict checking and rounding policies. Transcendental bounds come from the Mp
 * functions, each asked for a value rounded down (false) or up (true), and make joins them into an
 * interval. An argument outside a function's domain gives a NaN interval instead of throwing, and
 * division through zero gives the entire line.
 */
#include "kernel/float/val.h"

#include <limits>
#include <ostream>

#include <boost/numeric/interval.hpp>

#include "kernel/float/mpfr.h"

namespace Tarvane {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

using Float::Interval;
namespace Mp = Float::Mp;

/// An interval from bounds known to be ordered (or NaN, which tells ignore).
FloatVal make(double lo, double hi) { return FloatVal(Interval(lo, hi, true)); }

}  // namespace

FloatNum FloatVal::size() const { return boost::numeric::width(i_); }

FloatNum FloatVal::med() const {
  double l = i_.lower(), u = i_.upper();
  // A point is its own midpoint, and the entire line takes 0.
  if (l == u) return l;
  if (l == -inf && u == inf) return 0.0;
  // A half-infinite interval has no midpoint, so a finite point inside it is picked. With u >= 0
  // that point is -1, otherwise 2u: [-inf, -3] gives -6. Below -2^1022 doubling would overflow to
  // -inf, so the most negative finite double is used instead.
  if (l == -inf) return u >= 0 ? -1.0 : (u < -0x1p1022 ? -std::numeric_limits<double>::max() : 2.0 * u);
  if (u == inf) return l <= 0 ? 1.0 : (l > 0x1p1022 ? std::numeric_limits<double>::max() : 2.0 * l);
  double m = boost::numeric::median(i_);
  // The negated comparisons clamp the midpoint into [l, u], and also send a NaN midpoint to l.
  if (!(m >= l)) m = l;
  if (!(m <= u)) m = u;
  return m;
}

FloatVal FloatVal::pi_half() { return make(Mp::pi_half(false), Mp::pi_half(true)); }
FloatVal FloatVal::pi() { return make(Mp::pi(false), Mp::pi(true)); }
FloatVal FloatVal::pi_twice() { return make(2.0 * Mp::pi(false), 2.0 * Mp::pi(true)); }  // exact doubling
FloatVal FloatVal::entire() noexcept { return FloatVal(Interval(-inf, inf, true)); }

bool operator==(const FloatVal& a, const FloatVal& b) noexcept { return a.min() == b.min() && a.max() == b.max(); }

// Negation swaps the bounds and is exact.
FloatVal operator-(const FloatVal& a) { return make(-a.max(), -a.min()); }
FloatVal operator+(const FloatVal& a, const FloatVal& b) { return FloatVal(a.interval() + b.interval()); }
FloatVal operator-(const FloatVal& a, const FloatVal& b) { return FloatVal(a.interval() - b.interval()); }
FloatVal operator*(const FloatVal& a, const FloatVal& b) { return FloatVal(a.interval() * b.interval()); }
FloatVal operator/(const FloatVal& a, const FloatVal& b) {
  // A divisor that is exactly 0, or that holds 0 strictly inside, gives the whole line, which
  // prunes nothing. A divisor with 0 only at an end, such as [0, 2], goes to Boost.
  if (b.min() == 0.0 && b.max() == 0.0) return FloatVal::entire();
  if (b.zero_in() && b.min() < 0.0 && b.max() > 0.0) return FloatVal::entire();
  return FloatVal(a.interval() / b.interval());
}
FloatVal hull(const FloatVal& a, const FloatVal& b) { return make(std::fmin(a.min(), b.min()), std::fmax(a.max(), b.max())); }
FloatVal abs(const FloatVal& a) { return FloatVal(boost::numeric::abs(a.interval())); }
FloatVal sqr(const FloatVal& a) { return FloatVal(boost::numeric::square(a.interval())); }
FloatVal sqrt(const FloatVal& a) {
  // A wholly negative argument has no real root, and the NaN interval returned leaves a variable
  // unchanged when told.
  if (a.max() < 0.0) return make(std::nan(""), std::nan(""));
  return FloatVal(boost::numeric::sqrt(a.interval()));
}
FloatVal pow(const FloatVal& a, int n) {
  // Exponent 0 gives the point 1 for any a, and exponent 1 returns a without rounding.
  if (n == 0) return FloatVal(1.0);
  if (n == 1) return a;
  return FloatVal(boost::numeric::pow(a.interval(), n));
}
FloatVal nroot(const FloatVal& a, int n) {
  if (n == 1) return a;
  double lo = a.min(), hi = a.max();
  // Even roots use only the non-negative part, so [-4, 16] with n = 2 gives [0, 4]. Odd roots pass
  // both ends unchanged.
  if (n % 2 == 0) {
    if (hi < 0.0) return make(std::nan(""), std::nan(""));
    if (lo < 0.0) lo = 0.0;
  }
  return make(Mp::root(lo, n, false), Mp::root(hi, n, true));
}

FloatVal exp(const FloatVal& a) { return make(Mp::eval(Mp::EXP, a.min(), false), Mp::eval(Mp::EXP, a.max(), true)); }
FloatVal log(const FloatVal& a) {
  if (a.max() < 0.0) return make(std::nan(""), std::nan(""));
  // A lower end at or below 0 maps to -inf, the limit of ln at 0 from above.
  double lo = a.min() <= 0.0 ? -inf : Mp::eval(Mp::LOG, a.min(), false);
  return make(lo, Mp::eval(Mp::LOG, a.max(), true));
}

namespace {

/// sin or cos of [lo, hi]: the images of the ends, widened to 1 or -1 where
/// the interval holds a maximum or minimum (multiples of pi shifted by
/// `shift`; even multiples are maxima).
FloatVal periodic(Mp::Fn f, double shift, const FloatVal& a) {
  double lo = a.min(), hi = a.max();
  // An infinite end spans whole periods.
  if (!std::isfinite(lo) || !std::isfinite(hi)) return make(-1.0, 1.0);
  long long kmin, kmax;
  if (!Mp::pi_multiples(lo, hi, shift, kmin, kmax)) return make(-1.0, 1.0);
  double l = std::fmin(Mp::eval(f, lo, false), Mp::eval(f, hi, false));
  double u = std::fmax(Mp::eval(f, lo, true), Mp::eval(f, hi, true));
  // An even k marks a maximum and an odd k a minimum. For cos on [-1, 4], the k = 0 maximum at 0
  // and the k = 1 minimum at pi both lie inside, so the result is [-1, 1].
  for (long long k = kmin; k <= kmax; ++k) {
    if (k % 2 == 0)
      u = 1.0;
    else
      l = -1.0;
  }
  return make(std::fmax(l, -1.0), std::fmin(u, 1.0));
}

}  // namespace

FloatVal sin(const FloatVal& a) { return periodic(Mp::SIN, 0.5, a); }
FloatVal cos(const FloatVal& a) { return periodic(Mp::COS, 0.0, a); }
FloatVal tan(const FloatVal& a) {
  double lo = a.min(), hi = a.max();
  if (!std::isfinite(lo) || !std::isfinite(hi)) return FloatVal::entire();
  long long kmin, kmax;
  // Poles lie at shifted multiples of pi. Any pole inside [lo, hi] (kmin <= kmax) gives the whole
  // line. Between poles tan increases, so the ends map to the ends.
  if (!Mp::pi_multiples(lo, hi, 0.5, kmin, kmax) || kmin <= kmax) return FloatVal::entire();
  return make(Mp::eval(Mp::TAN, lo, false), Mp::eval(Mp::TAN, hi, true));
}
FloatVal asin(const FloatVal& a) {
  // The argument is clipped to [-1, 1] first: [0.5, 3] is treated as [0.5, 1]. Wholly outside, as
  // [2, 3], lo ends above hi and the result is NaN.
  double lo = std::fmax(a.min(), -1.0), hi = std::fmin(a.max(), 1.0);
  if (lo > hi) return make(std::nan(""), std::nan(""));
  return make(Mp::eval(Mp::ASIN, lo, false), Mp::eval(Mp::ASIN, hi, true));
}
FloatVal acos(const FloatVal& a) {
  double lo = std::fmax(a.min(), -1.0), hi = std::fmin(a.max(), 1.0);
  if (lo > hi) return make(std::nan(""), std::nan(""));
  // acos decreases, so the lower bound comes from hi.
  return make(Mp::eval(Mp::ACOS, hi, false), Mp::eval(Mp::ACOS, lo, true));
}
FloatVal atan(const FloatVal& a) { return make(Mp::eval(Mp::ATAN, a.min(), false), Mp::eval(Mp::ATAN, a.max(), true)); }

std::ostream& operator<<(std::ostream& os, const FloatVal& v) {
  if (v.singleton()) return os << v.min();
  return os << '[' << v.min() << ".." << v.max() << ']';
}

}  // namespace Tarvane
