// Correctly rounded scalar bounds of transcendental functions, computed with
// MPFR. Each function returns the exact image of a double rounded down or up
// (as asked) to a double; compositions that need more than one MPFR step are
// computed at high precision and then widened by one ulp outward, which is
// sound and at most one ulp wider than the correctly rounded bound.
//
// MPFR rounds by itself and does not read the processor's rounding mode, but
// its conversions from and to double may use the processor's arithmetic: each
// function sets round-to-nearest while it works and restores the caller's
// mode, so results do not depend on the mode the calling thread has set.
#pragma once

namespace Tarvane::Float::Mp {

enum Fn { EXP, LOG, SIN, COS, TAN, ASIN, ACOS, ATAN };

/// f(x) rounded down (up = false) or up.
double eval(Fn f, double x, bool up);
/// b^x rounded down or up (b > 0).
double pow(double b, double x, bool up);
/// log_b(y) bounded below (up = false) or above (b > 0, b != 1, y > 0).
double log_base(double b, double y, bool up);
/// The n-th root of x (x >= 0, or any x for odd n) rounded down or up.
double root(double x, int n, bool up);
/// Multiples of pi: with u = x / pi - shift, the integers k with
/// lo/pi - shift <= k <= hi/pi - shift, as [kmin, kmax]. False when the
/// range is too large to enumerate (|x| beyond 2^52 or more than 4 values).
/// Points within 2^-60 of an integer count as hits, which only widens.
bool pi_multiples(double lo, double hi, double shift, long long& kmin, long long& kmax);
/// k*pi + s*g(y) for the branch inverse g in {ASIN, ACOS, ATAN}, s = +1 or -1,
/// bounded below (up = false) or above.
double branch(Fn g, double y, long long k, int s, bool up);
/// pi/2, pi and 2pi rounded down or up.
double pi_half(bool up);
double pi(bool up);

}  // namespace Tarvane::Float::Mp
