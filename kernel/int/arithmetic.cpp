/*
 * Implements the bounds propagators for absolute value, n-ary minimum and maximum, product,
 * square, truncating division and remainder, plus the post functions that create them. Each
 * propagate method repeats a loop that turns the current bounds of some views into closed 64-bit
 * intervals (Iv) for others and narrows the views to them with tell_in. The loop runs until the
 * Changes object records no modification, and any failed event ends propagation at once. The post
 * functions return early on a failed space and treat aliased variables specially before creating a
 * propagator.
 */
#include "kernel/int/arithmetic.h"

#include <algorithm>
#include <cmath>

#include "kernel/int/value-list.h"

namespace Tarvane {
namespace Int::Arithmetic {

// C++ division truncates toward zero, so when there is a remainder and the signs differ the
// truncated quotient sits one above the floor: -7 / 2 gives -3, and the result is -4.
long long floor_div(long long a, long long b) noexcept {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
// When there is a remainder and the signs agree, truncation rounded down, so one is added: 7 / 2
// gives 3 and the result is 4, and -7 / -2 likewise gives 4.
long long ceil_div(long long a, long long b) noexcept {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

namespace {

/// A closed interval of 64-bit integers; empty when lo > hi.
struct Iv {
  long long lo;
  long long hi;
  bool empty() const noexcept { return lo > hi; }
};

/// The smallest interval holding both (either may be empty).
Iv hull(Iv a, Iv b) noexcept {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Iv{std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
}

// The canonical empty interval, returned when a divisor range has no values of the wanted sign.
constexpr Iv none{1, 0};

/// The parts of [lo, hi] below and above zero.
Iv negative_part(long long lo, long long hi) noexcept { return Iv{lo, std::min(hi, -1LL)}; }
// A range lying wholly on the other side of zero yields an empty interval: positive_part(-5, -2)
// is {1, -2}, and negative_part(2, 5) is {2, -1}.
Iv positive_part(long long lo, long long hi) noexcept { return Iv{std::max(lo, 1LL), hi}; }

/// Integers q with q * z = y for some y in [a, b] and z in p (p excludes 0).
Iv quotient(long long a, long long b, Iv p) noexcept {
  // Callers pass one sign part of a divisor range, which may be empty when the range has no values
  // of that sign.
  if (p.empty()) return none;
  // Because p has a single sign, the extreme ratios over [a, b] x p lie at the four corners, and
  // only integers between the smallest ceiling and the largest floor can qualify. For a=3, b=7,
  // p=[2,3] the ceilings are 2, 1, 4, 3 and the floors 1, 1, 3, 2, giving [1, 3]. This is a hull,
  // so it may still hold values with no exact divisor.
  long long lo = std::min({ceil_div(a, p.lo), ceil_div(a, p.hi), ceil_div(b, p.lo), ceil_div(b, p.hi)});
  long long hi = std::max({floor_div(a, p.lo), floor_div(a, p.hi), floor_div(b, p.lo), floor_div(b, p.hi)});
  return Iv{lo, hi};
}

/// Smallest |v| over the domain of x.
long long min_abs(const IntView& x) {
  // m = -1 marks that no range has been seen yet; the walk over ranges sees holes, which the
  // bounds alone would hide.
  long long m = -1;
  for (ViewRanges<IntView> r(x); r(); ++r) {
    long long a = r.min(), b = r.max();
    // A range that straddles zero contributes 0; otherwise the endpoint nearer zero counts, so
    // [-5, -2] gives 2.
    long long k = (a <= 0 && 0 <= b) ? 0 : std::min(a < 0 ? -a : a, b < 0 ? -b : b);
    if (m < 0 || k < m) m = k;
  }
  return m;
}
// The largest magnitude is at one of the two bounds; each bound is widened to 64 bits before
// negation, so negating the smallest int does not overflow.
long long max_abs(const IntView& x) {
  return std::max(x.min() < 0 ? -static_cast<long long>(x.min()) : static_cast<long long>(x.min()),
                  x.max() < 0 ? -static_cast<long long>(x.max()) : static_cast<long long>(x.max()));
}

/// Removes -k .. k from x (nothing when k < 0).
ModEvent drop_symmetric(Space& home, IntView& x, long long k) {
  // k = 0 removes just the value 0, and a negative k means there is nothing to remove.
  if (k < 0) return ME_INT_NONE;
  // A one-range iterator over [-k, k] for minus_r. Its ends are clamped to one past the integer
  // limits so that they fit in an int.
  struct One {
    int lo, hi;
    bool done = false;
    bool operator()() const { return !done; }
    void operator++() { done = true; }
    int min() const { return lo; }
    int max() const { return hi; }
  } r{static_cast<int>(std::max(-k, static_cast<long long>(Limits::min) - 1)),
      static_cast<int>(std::min(k, static_cast<long long>(Limits::max) + 1))};
  return x.minus_r(home, r);
}

// An empty target interval fails at once, so callers can pass the result of a helper that found no
// support.
ModEvent tell_in(Space& home, IntView& x, Iv v) {
  if (v.empty()) return ME_INT_FAILED;
  ModEvent a = x.gq(home, v.lo);
  if (me_failed(a)) return a;
  ModEvent b = x.lq(home, v.hi);
  if (me_failed(b)) return b;
  // Both bounds succeeded, so the greater of the two event codes is reported.
  return std::max(a, b);
}

// The floating-point root can be off by one for large v, so the two loops adjust r until r*r <= v
// < (r+1)*(r+1). For v = 10 the result is 3, and v <= 0 gives 0.
long long isqrt_floor(long long v) {
  if (v <= 0) return 0;
  auto r = static_cast<long long>(std::sqrt(static_cast<long double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}
// Rounds the root up unless v is a perfect square: 10 gives 4, 9 gives 3.
long long isqrt_ceil(long long v) {
  long long r = isqrt_floor(v);
  return r * r < v ? r + 1 : r;
}

}  // namespace

// ---- abs ----

ExecStatus Abs::post(Home home, IntView x0, IntView x1) {
  (void)new (home) Abs(home, x0, x1);
  return ES_OK;
}

ExecStatus Abs::propagate(Space& home, const ModEventDelta&) {
  Changes ch;
  do {
    ch.reset();
    // x1 is a magnitude, so it is made non-negative before the case split.
    if (!ch(x1.gq(home, 0LL))) return ES_FAILED;
    long long lo = x0.min(), hi = x0.max();
    if (lo >= 0) {
      // With x0 non-negative, x1 equals x0, so the bounds are copied in both directions.
      if (!ch(tell_in(home, x1, Iv{lo, hi})) || !ch(tell_in(home, x0, Iv{x1.min(), x1.max()}))) return ES_FAILED;
    } else if (hi <= 0) {
      // With x0 non-positive, x1 equals -x0, so each bound is mirrored: x0 lies in [-max x1, -min
      // x1].
      if (!ch(tell_in(home, x1, Iv{-hi, -lo})) || !ch(tell_in(home, x0, Iv{-static_cast<long long>(x1.max()), -static_cast<long long>(x1.min())})))
        return ES_FAILED;
    } else {
      // With x0 on both sides of zero, x1 lies between the smallest magnitude in x0 and max(-lo,
      // hi). For x0 = {-4..-2, 3..6} that is [2, 6].
      if (!ch(tell_in(home, x1, Iv{min_abs(x0), std::max(-lo, hi)}))) return ES_FAILED;
      long long m = x1.max();
      if (!ch(tell_in(home, x0, Iv{-m, m}))) return ES_FAILED;
      // Values whose magnitude is below min x1 are removed, so min x1 = 3 takes -2..2 out of x0.
      if (!ch(drop_symmetric(home, x0, static_cast<long long>(x1.min()) - 1))) return ES_FAILED;
    }
  } while (ch.any());
  // In every case an assigned x0 has just fixed x1 to its magnitude, so nothing is left to do.
  if (x0.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

// ---- min and max ----

template <bool isMax>
ExecStatus NaryMinMax<isMax>::post(Home home, ViewArray<IntView>& x, IntView y) {
  (void)new (home) NaryMinMax(home, x, y);
  return ES_OK;
}

template <bool isMax>
ExecStatus NaryMinMax<isMax>::propagate(Space& home, const ModEventDelta&) {
  // Maximum is handled as the minimum of the negated views.
  auto lo = [](const IntView& v) -> long long { return isMax ? -static_cast<long long>(v.max()) : v.min(); };
  auto hi = [](const IntView& v) -> long long { return isMax ? -static_cast<long long>(v.min()) : v.max(); };
  // For maximum, tgq and tlq state bounds in the negated space: requiring -v >= n is v <= -n.
  auto tgq = [&home](IntView& v, long long n) { return isMax ? v.lq(home, -n) : v.gq(home, n); };
  auto tlq = [&home](IntView& v, long long n) { return isMax ? v.gq(home, -n) : v.lq(home, n); };
  Changes ch;
  do {
    ch.reset();
    // y's lower bound is the least lower bound of the x, and its upper bound the least upper
    // bound. For min over x0 = [2, 9] and x1 = [4, 6], y lies in [2, 6].
    long long minLo = lo(x[0]), minHi = hi(x[0]);
    for (int i = 1; i < x.size(); ++i) {
      minLo = std::min(minLo, lo(x[i]));
      minHi = std::min(minHi, hi(x[i]));
    }
    if (!ch(tgq(y, minLo)) || !ch(tlq(y, minHi))) return ES_FAILED;
    long long ylo = lo(y), yhi = hi(y);
    int candidate = -1, candidates = 0;
    for (int i = 0; i < x.size(); ++i) {
      // Every x_i is at least the minimum, so each is raised to y's lower bound.
      if (!ch(tgq(x[i], ylo))) return ES_FAILED;
      // Only a view whose lower bound reaches y's upper bound can be the one equal to y.
      if (lo(x[i]) <= yhi) {
        candidate = i;
        ++candidates;
      }
    }
    // No view can attain y, so the constraint cannot hold.
    if (candidates == 0) return ES_FAILED;
    // A single view able to reach y's range must be the one taking it.
    if (candidates == 1 && !ch(tlq(x[candidate], yhi))) return ES_FAILED;
  } while (ch.any());
  // With every x assigned, y has been fixed to their minimum (or maximum), so nothing remains.
  if (x.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

// The template is defined in this file, so both forms are instantiated here for the Min and Max
// aliases.
template class NaryMinMax<false>;
template class NaryMinMax<true>;

// ---- product ----

ExecStatus Mult::post(Home home, IntView x0, IntView x1, IntView x2) {
  (void)new (home) Mult(home, x0, x1, x2);
  return ES_OK;
}

namespace {
/// Values x may take with x * z in [a, b] for some z of zv.
Iv factor(long long a, long long b, const IntView& zv) {
  // factor reads only the bounds of zv, not its holes.
  long long c = zv.min(), d = zv.max();
  // If zv can be 0 and the product range contains 0, then z = 0 supports every x, so no bound
  // follows.
  if (c <= 0 && 0 <= d && a <= 0 && 0 <= b) return Iv{Limits::min, Limits::max};
  // Zero is left out of both divisor parts, and the two results are joined. For [a, b] = [6, 12]
  // and z in [2, 3] this gives x in [2, 6].
  return hull(quotient(a, b, negative_part(c, d)), quotient(a, b, positive_part(c, d)));
}
}  // namespace

ExecStatus Mult::propagate(Space& home, const ModEventDelta&) {
  Changes ch;
  do {
    ch.reset();
    long long a = x0.min(), b = x0.max(), c = x1.min(), d = x1.max();
    // The product of two intervals takes its extremes at the corners. [-2, 3] x [4, 5] gives
    // corners -8, -10, 12, 15, so x2 lies in [-10, 15].
    long long p[4] = {a * c, a * d, b * c, b * d};
    if (!ch(tell_in(home, x2, Iv{*std::min_element(p, p + 4), *std::max_element(p, p + 4)}))) return ES_FAILED;
    // A product that excludes zero forces both factors to be non-zero.
    if (x2.min() > 0 || x2.max() < 0) {
      if (!ch(tell_nq(home, x0, 0LL)) || !ch(tell_nq(home, x1, 0LL))) return ES_FAILED;
    }
    if (!ch(tell_in(home, x0, factor(x2.min(), x2.max(), x1)))) return ES_FAILED;
    if (!ch(tell_in(home, x1, factor(x2.min(), x2.max(), x0)))) return ES_FAILED;
  } while (ch.any());
  // Two assigned factors have fixed x2 exactly.
  if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
  // A zero factor decides the product whatever the other factor is.
  if (x2.assigned() && x2.val() == 0 && ((x0.assigned() && x0.val() == 0) || (x1.assigned() && x1.val() == 0)))
    return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

ExecStatus Sqr::post(Home home, IntView x0, IntView x1) {
  (void)new (home) Sqr(home, x0, x1);
  return ES_OK;
}

ExecStatus Sqr::propagate(Space& home, const ModEventDelta&) {
  Changes ch;
  do {
    ch.reset();
    long long a = x0.min(), b = x0.max();
    // The square range depends on where x0 sits relative to zero. Both bounds non-negative give
    // [a*a, b*b], both non-positive the mirror, and a mixed range runs from 0 up to the larger
    // square.
    Iv sq = a >= 0 ? Iv{a * a, b * b} : b <= 0 ? Iv{b * b, a * a} : Iv{0, std::max(a * a, b * b)};
    // For a mixed range the lower bound uses the smallest magnitude, holes included: x0 = {-5, -3,
    // 2, 4} gives 4 instead of 0.
    if (a < 0 && b > 0) sq.lo = min_abs(x0) * min_abs(x0);
    if (!ch(tell_in(home, x1, sq))) return ES_FAILED;
    // x0 cannot exceed the integer root of max x1 in magnitude, so max x1 = 10 bounds x0 to [-3,
    // 3].
    long long s = isqrt_floor(x1.max());
    if (!ch(tell_in(home, x0, Iv{-s, s}))) return ES_FAILED;
    // Magnitudes below the rounded-up root of min x1 are removed: min x1 = 5 gives 3, so -2..2
    // leave x0.
    if (!ch(drop_symmetric(home, x0, isqrt_ceil(x1.min()) - 1))) return ES_FAILED;
  } while (ch.any());
  // An assigned x0 has fixed x1 to its square.
  if (x0.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

// ---- division ----

namespace {
/// Smallest x with trunc(x / z) >= e, z > 0.
long long div_low(long long e, long long z) noexcept { return e > 0 ? e * z : e * z - z + 1; }
/// Largest x with trunc(x / z) <= f, z > 0.
long long div_high(long long f, long long z) noexcept { return f < 0 ? f * z : f * z + z - 1; }

/// Values of trunc(x / z) for x in [a, b] and z in p (p excludes 0).
Iv trunc_quotient(long long a, long long b, Iv p) noexcept {
  // Callers pass one sign part of the divisor range, and that part may be empty.
  if (p.empty()) return none;
  // Over a single-signed divisor, truncated division is monotone in each argument, so the corners
  // bound the result. a = -7, b = 7, p = [2, 3] gives -3, -2, 3, 2, hence [-3, 3].
  long long q[4] = {a / p.lo, a / p.hi, b / p.lo, b / p.hi};
  return Iv{*std::min_element(q, q + 4), *std::max_element(q, q + 4)};
}

/// Dividends x with trunc(x / z) in [e, f] for some z of p (p excludes 0).
Iv dividend(long long e, long long f, Iv p) noexcept {
  if (p.empty()) return none;
  // A negative divisor is mapped to its magnitude: trunc(x / z) in [e, f] is the same as trunc(x /
  // |z|) in [-f, -e].
  if (p.lo < 0) {
    // trunc(x / z) = -trunc(x / |z|).
    long long z0 = -p.hi, z1 = -p.lo;
    return Iv{std::min(div_low(-f, z0), div_low(-f, z1)), std::max(div_high(-e, z0), div_high(-e, z1))};
  }
  // div_low accounts for truncation below zero: e = 0, z = 3 gives -2, since trunc(-2 / 3) is 0.
  // For e = 2, f = 3 and p = [2, 4] this gives x0 in [4, 15], and indeed 4 / 2 = 2 and 15 / 4 = 3.
  return Iv{std::min(div_low(e, p.lo), div_low(e, p.hi)), std::max(div_high(f, p.lo), div_high(f, p.hi))};
}
}  // namespace

ExecStatus Div::post(Home home, IntView x0, IntView x1, IntView x2) {
  // The zero divisor is excluded before the propagator exists, so a space that fails here gets no
  // propagator.
  if (me_failed(tell_nq(home, x1, 0LL))) return ES_FAILED;
  (void)new (home) Div(home, x0, x1, x2);
  return ES_OK;
}

ExecStatus Div::propagate(Space& home, const ModEventDelta&) {
  Changes ch;
  do {
    ch.reset();
    // The divisor's domain may have changed since posting, so zero is removed again in every
    // round.
    if (!ch(tell_nq(home, x1, 0LL))) return ES_FAILED;
    long long a = x0.min(), b = x0.max(), c = x1.min(), d = x1.max();
    Iv neg = negative_part(c, d), pos = positive_part(c, d);
    if (!ch(tell_in(home, x2, hull(trunc_quotient(a, b, neg), trunc_quotient(a, b, pos))))) return ES_FAILED;
    long long e = x2.min(), f = x2.max();
    if (!ch(tell_in(home, x0, hull(dividend(e, f, neg), dividend(e, f, pos))))) return ES_FAILED;
    if (e > 0 || f < 0) {
      // |x0| >= |x1| * |x2| bounds the divisor; the signs of x0 and x2 give
      // the sign of x1.
      long long k = max_abs(x0) / (e > 0 ? e : -f);
      if (!ch(tell_in(home, x1, Iv{-k, k}))) return ES_FAILED;
      bool same = e > 0;
      // A positive dividend with a positive quotient needs a positive divisor, and with a negative
      // quotient a negative one.
      if (x0.min() > 0 && !ch(same ? x1.gq(home, 1LL) : x1.lq(home, -1LL))) return ES_FAILED;
      if (x0.max() < 0 && !ch(same ? x1.lq(home, -1LL) : x1.gq(home, 1LL))) return ES_FAILED;
    } else if (x2.assigned()) {
      // A zero quotient needs |x1| > |x0|.
      if (!ch(drop_symmetric(home, x1, min_abs(x0)))) return ES_FAILED;
    }
  } while (ch.any());
  // An assigned dividend and divisor have fixed the quotient.
  if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

// ---- remainder ----

ExecStatus Mod::post(Home home, IntView x0, IntView x1, IntView x2) {
  // As for division, the zero divisor is excluded before the propagator is created.
  if (me_failed(tell_nq(home, x1, 0LL))) return ES_FAILED;
  (void)new (home) Mod(home, x0, x1, x2);
  return ES_OK;
}

ExecStatus Mod::propagate(Space& home, const ModEventDelta&) {
  Changes ch;
  do {
    ch.reset();
    if (!ch(tell_nq(home, x1, 0LL))) return ES_FAILED;
    // With both operands known, C++ % gives the remainder with the dividend's sign directly, and
    // that ends the propagator.
    if (x0.assigned() && x1.assigned()) {
      if (me_failed(x2.eq(home, static_cast<long long>(x0.val()) % x1.val()))) return ES_FAILED;
      return home.ES_SUBSUMED(*this);
    }
    // The remainder is smaller in magnitude than the largest divisor magnitude: x1 in [-4, 3]
    // gives x2 in [-3, 3].
    long long m = max_abs(x1) - 1;
    if (!ch(tell_in(home, x2, Iv{-m, m}))) return ES_FAILED;
    // The remainder has the sign of x0 and no larger magnitude: x0 in [2, 9] gives x2 in [0, 9].
    if (!ch(tell_in(home, x2, Iv{std::min(0LL, static_cast<long long>(x0.min())),
                                  std::max(0LL, static_cast<long long>(x0.max()))})))
      return ES_FAILED;
    if (x2.min() > 0) {
      // A positive remainder needs x0 >= x2 and |x1| > x2.
      if (!ch(x0.gq(home, static_cast<long long>(x2.min())))) return ES_FAILED;
      if (!ch(drop_symmetric(home, x1, x2.min()))) return ES_FAILED;
    } else if (x2.max() < 0) {
      // Mirror case for a negative remainder: x0 <= max x2 and |x1| > -max x2.
      if (!ch(x0.lq(home, static_cast<long long>(x2.max())))) return ES_FAILED;
      if (!ch(drop_symmetric(home, x1, -static_cast<long long>(x2.max())))) return ES_FAILED;
    }
    // A dividend smaller in magnitude than every divisor is its own remainder.
    if (max_abs(x0) < min_abs(x1)) {
      // When x1 always outweighs x0, x0 % x1 is x0 itself, so x0 and x2 share their bounds.
      if (!ch(tell_in(home, x2, Iv{x0.min(), x0.max()})) || !ch(tell_in(home, x0, Iv{x2.min(), x2.max()})))
        return ES_FAILED;
    }
  } while (ch.any());
  // Subsumption happens only once both operands are assigned, in the branch at the top of the
  // loop.
  return ES_FIX;
}

}  // namespace Int::Arithmetic

// ---- post functions ----

void abs(Home home, IntVar x0, IntVar x1, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  if (x0.same(x1)) {
    // abs(x) = x holds exactly for x >= 0, so a bound replaces the propagator.
    if (me_failed(Int::IntView(x0).gq(home.space(), 0LL))) home.fail();
    return;
  }
  TARVANE_POST_CHECK(home, Int::Arithmetic::Abs::post(home, x0, x1));
}

namespace {
template <bool isMax>
void post_minmax(Home home, const IntVarArgs& x, IntVar y) {
  // An empty array is rejected with an exception, before the space is looked at.
  if (x.size() == 0) throw Int::TooFewArguments(isMax ? "Int::max" : "Int::min");
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<Int::IntView> v(home, x);
  TARVANE_POST_CHECK(home, Int::Arithmetic::NaryMinMax<isMax>::post(home, v, y));
}
}  // namespace

// The binary forms go through the n-ary propagator with a two-view array.
void min(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel) { post_minmax<false>(home, IntVarArgs{x0, x1}, x2); }
void max(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel) { post_minmax<true>(home, IntVarArgs{x0, x1}, x2); }
void min(Home home, const IntVarArgs& x, IntVar y, IntPropLevel) { post_minmax<false>(home, x, y); }
void max(Home home, const IntVarArgs& x, IntVar y, IntPropLevel) { post_minmax<true>(home, x, y); }

void mult(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel ipl) {
  // x * x = y is posted as a square, which keeps the rule that removes values near zero.
  if (x0.same(x1)) {
    sqr(home, x0, x2, ipl);
    return;
  }
  if (home.failed()) return;
  PostInfo pi(home);
  TARVANE_POST_CHECK(home, Int::Arithmetic::Mult::post(home, x0, x1, x2));
}

void sqr(Home home, IntVar x0, IntVar x1, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  if (x0.same(x1)) {
    // x = x * x holds for 0 and 1 only.
    Int::IntView v(x0);
    if (me_failed(v.gq(home.space(), 0LL)) || me_failed(v.lq(home.space(), 1LL))) home.fail();
    return;
  }
  TARVANE_POST_CHECK(home, Int::Arithmetic::Sqr::post(home, x0, x1));
}

void div(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  TARVANE_POST_CHECK(home, Int::Arithmetic::Div::post(home, x0, x1, x2));
}

void mod(Home home, IntVar x0, IntVar x1, IntVar x2, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  TARVANE_POST_CHECK(home, Int::Arithmetic::Mod::post(home, x0, x1, x2));
}

// Division and remainder are posted as two independent propagators on the same operands.
void divmod(Home home, IntVar x0, IntVar x1, IntVar x2, IntVar x3, IntPropLevel ipl) {
  div(home, x0, x1, x2, ipl);
  mod(home, x0, x1, x3, ipl);
}

}  // namespace Tarvane
