// minimum_distance: argument checks and the choice of decomposition.
#include "int/minimum-distance/propagators.h"

namespace Tarvane::Int::MinDistance {

int check(const IntVarArgs& x, MinDistancePropKind kind) {
  const int n = x.size();
  if (n < 2) throw TooFewArguments("Int::minimum_distance");
  // Casting to unsigned makes negative kinds wrap to large values, so anything other than 0 or 1
  // is rejected.
  if (static_cast<unsigned int>(kind) > 1u) throw IllegalOperation("Int::minimum_distance");
  // n * (n - 1) is the count of ordered pairs and is computed in 64 bits so it cannot overflow;
  // for example n = 3 gives 6.
  const unsigned long long pairs = static_cast<unsigned long long>(n) * static_cast<unsigned long long>(n - 1);
  if (pairs >= 4294967294ull) throw OutOfLimits("Int::minimum_distance");
  return n;
}

ExecStatus post(Home home, const IntVarArgs& xs, IntView y, const IntDistance& d, const SharedArray<int>& L,
                MinDistancePropKind kind, IntPropLevel ipl) {
  ViewArray<IntView> x(home, xs);
  const int n = x.size();
  for (int i = 0; i < n; ++i) {
    TARVANE_ME_CHECK(x[i].gq(home, 0));
    // Every view is kept within 0 .. d.size() - 1.
    TARVANE_ME_CHECK(x[i].lq(home, d.size() - 1));
  }
  TARVANE_ME_CHECK(y.gq(home, 0));
  // With every view already fixed, y is settled directly and no propagator is posted.
  if (x.assigned()) return assigned(home, x, y, d, L);
  if (kind == MIN_DISTANCE_ADVISORS) {
    TARVANE_ES_CHECK(AdvisorForward::post(home, x, y, d, L));
  } else {
    for (int i = 0; i < n - 1; ++i)
      for (int j = i + 1; j < n; ++j)
        TARVANE_ES_CHECK(Pair::post(home, x[i], x[j], y, d, L.size() == 0 ? 0 : L[i * n + j]));
    TARVANE_ES_CHECK(Finalize::post(home, x, y, d, L));
  }
  // Matching is added only at an advanced level and only while y is still open.
  if (Int::advanced(ipl) && !y.assigned()) TARVANE_ES_CHECK(Matching::post(home, x, y, d));
  return ES_OK;
}

}  // namespace Tarvane::Int::MinDistance

namespace Tarvane {

void minimum_distance(Home home, const IntVarArgs& x, IntVar y, const IntDistance& d, IntPropLevel ipl,
                      MinDistancePropKind kind) {
  (void)Int::MinDistance::check(x, kind);
  // Argument errors throw before this point, even in a failed space.
  if (home.failed()) return;
  PostInfo pi(home);
  TARVANE_POST_CHECK(home, Int::MinDistance::post(home, x, y, d, SharedArray<int>(), kind, ipl));
}

void minimum_distance(Home home, const IntVarArgs& x, IntVar y, const IntDistance& d, const IntArgs& lower,
                      IntPropLevel ipl, MinDistancePropKind kind) {
  const int n = Int::MinDistance::check(x, kind);
  // Both sides are widened so n * n cannot overflow.
  if (static_cast<long long>(lower.size()) != static_cast<long long>(n) * n)
    throw Int::ArgumentSizeMismatch("Int::minimum_distance");
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int v = lower[i * n + j];
      if (v < 0 || v > 2147483646) throw Int::OutOfLimits("Int::minimum_distance");
      // The matrix must have a zero diagonal and be symmetric, for example lower[1] == lower[n].
      if ((i == j && v != 0) || v != lower[j * n + i]) throw Int::IllegalOperation("Int::minimum_distance");
    }
  if (home.failed()) return;
  PostInfo pi(home);
  const SharedArray<int> L(lower);
  TARVANE_POST_CHECK(home, Int::MinDistance::post(home, x, y, d, L, kind, ipl));
}

}  // namespace Tarvane
