// Float values: FloatNum (a double) and FloatVal, a closed interval of two
// doubles lo <= hi, with outward-rounded interval arithmetic.
//
// FloatVal wraps an interval of the Boost interval library with two policies
// of our own. Checking is strict: building an interval with a NaN bound or
// with lo > hi throws std::runtime_error("tarvane_boost::interval: empty
// interval created"). Rounding saves the calling thread's rounding mode, sets
// the mode it needs for each bound and restores the caller's mode afterwards,
// so every operation rounds outward (the lower bound down, the upper bound
// up) whatever mode the caller had set, upward included. The operations are
// compiled out of line with -frounding-math, so that the compiler neither
// folds nor reorders arithmetic across the mode changes.
#pragma once

#include <cmath>
#include <iosfwd>
#include <stdexcept>

#include <boost/numeric/interval/checking.hpp>
#include <boost/numeric/interval/hw_rounding.hpp>
#include <boost/numeric/interval/interval.hpp>
#include <boost/numeric/interval/policies.hpp>
#include <boost/numeric/interval/rounded_arith.hpp>

namespace Tarvane {

using FloatNum = double;

namespace Float {

/// Thrown (as std::runtime_error) when an empty interval would be built.
struct EmptyIntervalError {
  [[noreturn]] void operator()() const { throw std::runtime_error("tarvane_boost::interval: empty interval created"); }
};

/// Strict checking: no NaN bounds, no empty intervals.
using Checking = boost::numeric::interval_lib::checking_no_nan<
    double, boost::numeric::interval_lib::checking_no_empty<
                double, boost::numeric::interval_lib::checking_base<double>, EmptyIntervalError>>;
/// Outward rounding that is correct under any current rounding mode.
using Rounding = boost::numeric::interval_lib::save_state<boost::numeric::interval_lib::rounded_arith_opp<double>>;
using Interval = boost::numeric::interval<double, boost::numeric::interval_lib::policies<Rounding, Checking>>;

}  // namespace Float

/// A closed interval [lo, hi] of doubles.
class FloatVal {
public:
  /// The point 0.
  FloatVal() : i_(0.0, 0.0) {}
  /// The point n (a NaN throws).
  FloatVal(FloatNum n) : i_(n, n) {}  // NOLINT: implicit by design
  /// [lo, hi]; a NaN bound or lo > hi throws std::runtime_error.
  FloatVal(FloatNum lo, FloatNum hi) : i_(lo, hi) {}
  explicit FloatVal(const Float::Interval& i) noexcept : i_(i) {}

  FloatNum min() const noexcept { return i_.lower(); }
  FloatNum max() const noexcept { return i_.upper(); }
  /// hi - lo rounded upward.
  FloatNum size() const;
  /// The midpoint, rounded to nearest and clamped into the interval.
  FloatNum med() const;
  /// lo = hi.
  bool singleton() const noexcept { return i_.lower() == i_.upper(); }
  /// At most two adjacent doubles: lo = hi or nextafter(lo, hi) = hi.
  bool tight() const noexcept { return singleton() || std::nextafter(i_.lower(), i_.upper()) == i_.upper(); }
  bool in(FloatNum n) const noexcept { return i_.lower() <= n && n <= i_.upper(); }
  bool zero_in() const noexcept { return i_.lower() <= 0.0 && 0.0 <= i_.upper(); }
  const Float::Interval& interval() const noexcept { return i_; }

  static FloatVal pi_half();
  static FloatVal pi();
  static FloatVal pi_twice();
  /// The whole extended real line.
  static FloatVal entire() noexcept;

private:
  Float::Interval i_;
};

bool operator==(const FloatVal& a, const FloatVal& b) noexcept;
inline bool operator!=(const FloatVal& a, const FloatVal& b) noexcept { return !(a == b); }

FloatVal operator-(const FloatVal& a);
FloatVal operator+(const FloatVal& a, const FloatVal& b);
FloatVal operator-(const FloatVal& a, const FloatVal& b);
FloatVal operator*(const FloatVal& a, const FloatVal& b);
/// a / b; b must not contain 0.
FloatVal operator/(const FloatVal& a, const FloatVal& b);
/// The smallest interval holding a and b.
FloatVal hull(const FloatVal& a, const FloatVal& b);
FloatVal abs(const FloatVal& a);
FloatVal sqr(const FloatVal& a);
/// The square root of the non-negative part of a (a must meet [0, inf)).
FloatVal sqrt(const FloatVal& a);
/// a^n for n >= 0.
FloatVal pow(const FloatVal& a, int n);
/// The n-th root (n >= 1) of the non-negative part of a; for odd n of all of a.
FloatVal nroot(const FloatVal& a, int n);
/// Transcendental images, bounds computed with MPFR and rounded outward.
FloatVal exp(const FloatVal& a);
/// ln of the positive part of a (a must meet (0, inf)); 0 maps to -inf.
FloatVal log(const FloatVal& a);
FloatVal sin(const FloatVal& a);
FloatVal cos(const FloatVal& a);
/// tan of a; the entire line when a holds a pole.
FloatVal tan(const FloatVal& a);
/// asin of a's part within [-1, 1] (which must not be empty); likewise acos.
FloatVal asin(const FloatVal& a);
FloatVal acos(const FloatVal& a);
FloatVal atan(const FloatVal& a);

/// Writes a point as the number, an interval as [lo..hi].
std::ostream& operator<<(std::ostream& os, const FloatVal& v);

}  // namespace Tarvane
