#include "kernel/float/functions.h"

#include <cmath>
#include <limits>

#include "kernel/float/mpfr.h"

namespace Tarvane::Float {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

FloatVal make(double lo, double hi) { return FloatVal(Interval(lo, hi, true)); }
/// No information (prunes nothing).
FloatVal none() { return make(nan, nan); }

/// The x of `x` with |x| (or x^n for even n) in r = [rl, rh], rl >= 0: the
/// two mirrored pieces [-rh, -rl] and [rl, rh], hulled where x meets both.
FloatVal mirrored(const FloatVal& x, double rl, double rh) {
  bool neg = x.min() <= -rl;  // x can reach the negative piece
  bool pos = x.max() >= rl;
  if (neg && pos) return make(-rh, rh);
  if (pos) return make(rl, rh);
  if (neg) return make(-rh, -rl);
  // Neither piece: an empty result (lo > hi) makes the tell fail.
  return make(inf, -inf);
}

}  // namespace

FloatVal PowFn::image(const FloatVal& x) const { return pow(x, n); }
FloatVal PowFn::preimage(const FloatVal& x, const FloatVal& y) const {
  if (n % 2 == 1) return nroot(y, n);
  if (y.max() < 0.0) return make(inf, -inf);
  FloatVal r = nroot(make(std::fmax(y.min(), 0.0), y.max()), n);
  return mirrored(x, r.min(), r.max());
}

FloatVal AbsFn::image(const FloatVal& x) const { return abs(x); }
FloatVal AbsFn::preimage(const FloatVal& x, const FloatVal& y) const {
  if (y.max() < 0.0) return make(inf, -inf);
  return mirrored(x, std::fmax(y.min(), 0.0), y.max());
}

FloatVal ExpFn::image(const FloatVal& x) const { return exp(x); }
FloatVal ExpFn::preimage(const FloatVal&, const FloatVal& y) const {
  if (y.max() <= 0.0) return make(inf, -inf);
  return log(y);
}

FloatVal BaseFn::image(const FloatVal& x) const {
  if (base > 1.0) return make(Mp::pow(base, x.min(), false), Mp::pow(base, x.max(), true));
  return make(Mp::pow(base, x.max(), false), Mp::pow(base, x.min(), true));
}
FloatVal BaseFn::preimage(const FloatVal&, const FloatVal& y) const {
  if (y.max() <= 0.0) return make(inf, -inf);
  double lo = y.min() <= 0.0 ? 0.0 : y.min();
  // log_base(0) is -inf for base > 1 and +inf for base < 1.
  double a = lo == 0.0 ? (base > 1.0 ? -inf : inf) : Mp::log_base(base, lo, base < 1.0);
  if (base > 1.0) return make(a, Mp::log_base(base, y.max(), true));
  return make(Mp::log_base(base, y.max(), false), a);
}

FloatVal SinFn::image(const FloatVal& x) const { return sin(x); }
FloatVal SinFn::preimage(const FloatVal& x, const FloatVal& y) const {
  long long kmin, kmax;
  if (!Mp::pi_multiples(x.min(), x.max(), 0.5, kmin, kmax) || kmin <= kmax) return none();
  // x lies strictly between the extrema (m - 1/2)pi and (m + 1/2)pi, m = kmin,
  // where sin(x) = (-1)^m sin(x - m pi).
  double yl = std::fmax(y.min(), -1.0), yh = std::fmin(y.max(), 1.0);
  if (yl > yh) return make(inf, -inf);
  long long m = kmin;
  if (m % 2 == 0) return make(Mp::branch(Mp::ASIN, yl, m, 1, false), Mp::branch(Mp::ASIN, yh, m, 1, true));
  return make(Mp::branch(Mp::ASIN, yh, m, -1, false), Mp::branch(Mp::ASIN, yl, m, -1, true));
}

FloatVal CosFn::image(const FloatVal& x) const { return cos(x); }
FloatVal CosFn::preimage(const FloatVal& x, const FloatVal& y) const {
  long long kmin, kmax;
  if (!Mp::pi_multiples(x.min(), x.max(), 0.0, kmin, kmax) || kmin <= kmax) return none();
  // x lies strictly between the extrema (m - 1) pi and m pi, m = kmin.
  double yl = std::fmax(y.min(), -1.0), yh = std::fmin(y.max(), 1.0);
  if (yl > yh) return make(inf, -inf);
  long long j = kmin - 1;
  if (j % 2 == 0)  // x = j pi + acos(y), decreasing in y
    return make(Mp::branch(Mp::ACOS, yh, j, 1, false), Mp::branch(Mp::ACOS, yl, j, 1, true));
  // x = (j + 1) pi - acos(y), increasing in y
  return make(Mp::branch(Mp::ACOS, yl, j + 1, -1, false), Mp::branch(Mp::ACOS, yh, j + 1, -1, true));
}

FloatVal TanFn::image(const FloatVal& x) const { return tan(x); }
FloatVal TanFn::preimage(const FloatVal& x, const FloatVal& y) const {
  long long kmin, kmax;
  if (!Mp::pi_multiples(x.min(), x.max(), 0.5, kmin, kmax) || kmin <= kmax) return none();
  // No pole in x: x = m pi + atan(y) with m = kmin.
  return make(Mp::branch(Mp::ATAN, y.min(), kmin, 1, false), Mp::branch(Mp::ATAN, y.max(), kmin, 1, true));
}

FloatVal AsinFn::image(const FloatVal& x) const {
  if (x.max() < -1.0 || x.min() > 1.0) return make(inf, -inf);
  return asin(x);
}
FloatVal AsinFn::preimage(const FloatVal& x, const FloatVal& y) const {
  if (x.max() < -1.0 || x.min() > 1.0) return make(inf, -inf);
  FloatVal s = sin(y);
  return make(std::fmax(s.min(), -1.0), std::fmin(s.max(), 1.0));
}

FloatVal AcosFn::image(const FloatVal& x) const {
  if (x.max() < -1.0 || x.min() > 1.0) return make(inf, -inf);
  return acos(x);
}
FloatVal AcosFn::preimage(const FloatVal& x, const FloatVal& y) const {
  if (x.max() < -1.0 || x.min() > 1.0) return make(inf, -inf);
  FloatVal c = cos(y);
  return make(std::fmax(c.min(), -1.0), std::fmin(c.max(), 1.0));
}

FloatVal AtanFn::image(const FloatVal& x) const { return atan(x); }
FloatVal AtanFn::preimage(const FloatVal&, const FloatVal& y) const { return tan(y); }

}  // namespace Tarvane::Float
