#include "kernel/float/functions.h"

#include <cmath>
#include <limits>

#include "kernel/float/mpfr.h"

namespace Tarvane::Float {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

FloatVal make(double lo, double hi) { return FloatVal(Interval(lo, hi, true)); }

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

namespace {

/// The preimage of a periodic function whose argument line splits into
/// pieces m = ..., -1, 0, 1, ... on each of which it is monotone; piece(m,
/// upper) gives the lower or upper end of an outward-rounded interval holding
/// every x of piece m with f(x) in the result range. offset places the
/// pieces: piece m is [(m - offset) pi, (m + 1 - offset) pi].
///
/// The new lower bound is the least point at or above x.min() that lies in
/// some piece's interval: pieces are taken in increasing order from two
/// below the estimated piece of x.min(), and the first whose interval ends at
/// or above x.min() gives it. This is sound whatever the error of the
/// estimate (below one piece for |x| < 2^50): a piece that truly ends below
/// x.min() but whose outward interval reaches it gives x.min() itself, and
/// the true least point lies in the first piece that truly ends at or above
/// x.min(), which is never before the piece taken. The upper bound is the
/// mirror image. When no piece reaches into x the result is empty. Bounds
/// beyond 2^50 in magnitude are left alone.
template <class Piece>
FloatVal periodic_preimage(const FloatVal& x, double offset, Piece piece) {
  constexpr double far = 0x1p50, pi = 3.141592653589793;
  double xl = x.min(), xh = x.max();
  double lo = xl, hi = xh;
  if (std::fabs(xl) < far) {
    long long m0 = static_cast<long long>(std::floor(xl / pi + offset));
    for (long long m = m0 - 2; m <= m0 + 3; ++m)
      if (piece(m, true) >= xl) {
        lo = std::fmax(xl, piece(m, false));
        if (lo > xh) return make(inf, -inf);
        break;
      }
  }
  if (std::fabs(xh) < far) {
    long long m1 = static_cast<long long>(std::floor(xh / pi + offset));
    for (long long m = m1 + 2; m >= m1 - 3; --m)
      if (piece(m, false) <= xh) {
        hi = std::fmin(xh, piece(m, true));
        if (hi < xl) return make(inf, -inf);
        break;
      }
  }
  if (lo > hi) return make(inf, -inf);
  return make(lo, hi);
}

/// The result range clipped to [-1, 1] (false when nothing is left).
bool unit(const FloatVal& y, double& yl, double& yh) {
  yl = std::fmax(y.min(), -1.0);
  yh = std::fmin(y.max(), 1.0);
  return yl <= yh;
}

}  // namespace

FloatVal SinFn::image(const FloatVal& x) const { return sin(x); }
FloatVal SinFn::preimage(const FloatVal& x, const FloatVal& y) const {
  double yl, yh;
  if (!unit(y, yl, yh)) return make(inf, -inf);
  // Piece m lies between the extrema (m - 1/2) pi and (m + 1/2) pi, where
  // sin(x) = (-1)^m sin(x - m pi): x = m pi + asin(y) for even m, x = m pi -
  // asin(y) for odd m.
  return periodic_preimage(x, 0.5, [&](long long m, bool up) {
    if (m % 2 == 0) return Mp::branch(Mp::ASIN, up ? yh : yl, m, 1, up);
    return Mp::branch(Mp::ASIN, up ? yl : yh, m, -1, up);
  });
}

FloatVal CosFn::image(const FloatVal& x) const { return cos(x); }
FloatVal CosFn::preimage(const FloatVal& x, const FloatVal& y) const {
  double yl, yh;
  if (!unit(y, yl, yh)) return make(inf, -inf);
  // Piece j lies between the extrema j pi and (j + 1) pi: x = j pi + acos(y)
  // (decreasing in y) for even j, x = (j + 1) pi - acos(y) for odd j.
  return periodic_preimage(x, 0.0, [&](long long j, bool up) {
    if (j % 2 == 0) return Mp::branch(Mp::ACOS, up ? yl : yh, j, 1, up);
    return Mp::branch(Mp::ACOS, up ? yh : yl, j + 1, -1, up);
  });
}

FloatVal TanFn::image(const FloatVal& x) const { return tan(x); }
FloatVal TanFn::preimage(const FloatVal& x, const FloatVal& y) const {
  // Piece m lies between the poles (m - 1/2) pi and (m + 1/2) pi: x = m pi +
  // atan(y); an unbounded y reaches the poles.
  return periodic_preimage(x, 0.5, [&](long long m, bool up) {
    return Mp::branch(Mp::ATAN, up ? y.max() : y.min(), m, 1, up);
  });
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
