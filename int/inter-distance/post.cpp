// The inter-distance propagator and its two post functions.
#include <algorithm>
#include <cstdint>

#include "int/inter-distance.h"
#include "int/inter-distance/bnd.h"
#include "int/inter-distance/filter.h"
#include "kernel/int/distinct.h"

namespace Tarvane::Int::InterDistance {
namespace {

/// Filtering run: both passes of the bound filter over the bounds of x.
/// Fixpoint unless a new bound fell into a hole of its domain.
ExecStatus filter_bounds(Space& home, Region& r, ViewArray<IntView>& x, int d) {
  // Each view becomes one task: its release is the view's minimum and its second field is the
  // maximum plus d. That sum is computed in long long so it cannot overflow int. Both passes reuse
  // the same Filter and task array.
  const int n = x.size();
  Filter f(r, n, d);
  Task* t = f.tasks();
  bool hole = false;
  for (int i = 0; i < n; ++i) t[i] = Task{x[i].min(), static_cast<long long>(x[i].max()) + d, 0, 0};
  // A false result from the pass means no placement keeps every pair of values at least d apart.
  if (!f.pass()) return ES_FAILED;
  for (int i = 0; i < n; ++i) {
    const long long bound = t[i].release;
    if (bound > x[i].max()) return ES_FAILED;
    // Example: a domain {2,5,6} with a pushed release of 3 ends up with minimum 5, not 3, so hole
    // becomes true and the run reports no fixpoint.
    if (x[i].min() < bound) {
      TARVANE_ME_CHECK(x[i].gq(home, bound));
      hole |= x[i].min() != bound;
    }
  }
  // Second pass over mirrored time: a start s becomes -s - d.
  for (int i = 0; i < n; ++i)
    t[i] = Task{-(static_cast<long long>(x[i].max()) + d), -static_cast<long long>(x[i].min()), 0, 0};
  if (!f.pass()) return ES_FAILED;
  for (int i = 0; i < n; ++i) {
    // The new latest start is read back through the mirroring. Example with d = 3: if the pass
    // raises a mirrored release to -9, the bound is -(-9 + 3) = 6.
    const long long bound = -(t[i].release + d);
    if (bound < x[i].min()) return ES_FAILED;
    if (x[i].max() > bound) {
      TARVANE_ME_CHECK(x[i].lq(home, bound));
      hole |= x[i].max() != bound;
    }
  }
  // After a hole jump the new bounds were not seen by the pass, so the propagator must run again.
  return hole ? ES_NOFIX : ES_FIX;
}

}  // namespace

template <class View>
Bnd<View>::Bnd(Home home, ViewArray<IntView>& x0, View y0, bool a) : Base(home, x0, y0), advanced(a) {}

template <class View>
Bnd<View>::Bnd(Space& home, Bnd& p) : Base(home, p), advanced(p.advanced) {}

template <class View>
Actor* Bnd<View>::copy(Space& home) {
  return new (home) Bnd(home, *this);
}

template <class View>
std::size_t Bnd<View>::dispose(Space& home) {
  (void)Base::dispose(home);
  return sizeof(*this);
}

// The cost is quadratic for a run scheduled with a domain event and linear otherwise.
template <class View>
PropCost Bnd<View>::cost(const Space&, const ModEventDelta& med) const {
  const unsigned int n = static_cast<unsigned int>(x.size());
  return IntView::me(med) == ME_INT_DOM ? PropCost::quadratic(PropCost::HI, n) : PropCost::linear(PropCost::HI, n);
}

template <class View>
ExecStatus Bnd<View>::post(Home home, ViewArray<IntView>& x0, View y0, bool a) {
  // Fewer than two views impose nothing, so no propagator is created. This also keeps n - 1
  // nonzero in propagate.
  if (x0.size() >= 2) {
    Bnd* p = new (home) Bnd(home, x0, y0, a);
    // Run once after posting whatever the views' state: a bounding run.
    home.space().schedule(*p, MedShift::Int, ME_INT_BND);
  }
  return ES_OK;
}

// v is the actual least gap between the assigned values. y must not exceed it, so y is capped at
// v, and the call fails when y.min is already larger.
template <class View>
ExecStatus Bnd<View>::assignedCheck(Space& home, long long v) {
  if (v < y.min()) return ES_FAILED;
  if (v < y.max()) TARVANE_ME_CHECK(y.lq(home, v));
  return home.ES_SUBSUMED(*this);
}

// The views are copied first because this propagator is disposed before Distinct is posted. The
// size returned by dispose is then handed to ES_SUBSUMED_DISPOSED.
template <class View>
ExecStatus Bnd<View>::rewriteToDistinct(Space& home) {
  ViewArray<IntView> xs(home, x.size());
  for (int i = 0; i < x.size(); ++i) xs[i] = x[i];
  Home h = Home(home)(*this);
  const std::size_t s = dispose(home);
  if (Distinct::Bnd<IntView>::post(h, xs) == ES_FAILED) return ES_FAILED;
  return home.ES_SUBSUMED_DISPOSED(*this, s);
}

template <class View>
ExecStatus Bnd<View>::propagate(Space& home, const ModEventDelta& med) {
  const int n = x.size();
  long long lo = INT64_MAX, hi = INT64_MIN;
  bool all = true;
  for (int i = 0; i < n; ++i) {
    lo = std::min<long long>(lo, x[i].min());
    hi = std::max<long long>(hi, x[i].max());
    all = all && x[i].assigned();
  }
  Region r;
  if (all) return assignedCheck(home, assigned_distance(r, x));
  // If y.max is 0, the required gap is 0 and holds for any values.
  if (y.max() == 0) return home.ES_SUBSUMED(*this);
  // A gap of exactly 1 means pairwise distinct, so the work passes to the Distinct propagator.
  if (y.assigned() && y.val() == 1) return rewriteToDistinct(home);

  // A domain-event run is the one requested by ES_FIX_PARTIAL below. It filters the bounds with
  // y.min as the gap.
  if (IntView::me(med) == ME_INT_DOM) {
    if (y.min() == 0) return ES_FIX;
    const ExecStatus es = filter_bounds(home, r, x, y.min());
    if (es == ES_FAILED) return ES_FAILED;
    if (x.assigned()) return assignedCheck(home, assigned_distance(r, x));
    return es;
  }

  // Bounding run: at most (hi - lo) / (n - 1) fits between n values.
  const long long q = (hi - lo) / (n - 1);
  const long long ub = std::min<long long>(q, y.max());
  if (y.min() > ub) return ES_FAILED;
  // A negative m means no gap in y.min .. ub is feasible.
  const int m = maximum_feasible_distance(r, x, y.min(), static_cast<int>(ub));
  if (m < 0) return ES_FAILED;
  if (m < y.max()) TARVANE_ME_CHECK(y.lq(home, m));
  if (y.max() == 0) return home.ES_SUBSUMED(*this);
  if (y.assigned() && y.val() == 1) return rewriteToDistinct(home);
  // With a nonzero y.min and advanced propagation, a further domain-event run is requested for the
  // bound filtering.
  if (y.min() != 0 && advanced) return home.ES_FIX_PARTIAL(*this, IntView::med(ME_INT_DOM));
  return ES_FIX;
}

template class Bnd<IntView>;
template class Bnd<ConstIntView>;

}  // namespace Tarvane::Int::InterDistance

namespace Tarvane {

void inter_distance(Home home, const IntVarArgs& x, int d, IntPropLevel ipl) {
  // The unsigned cast rejects a negative d and any d of 2147483647 or more in one test. For
  // example, -1 becomes 4294967295.
  if (static_cast<unsigned int>(d) >= 2147483647u) throw Int::OutOfLimits("Int::inter_distance");
  // Repeated variables are only an error when d is nonzero; a gap of 0 allows equal values.
  if (d != 0 && x.same()) throw Int::ArgumentSame("Int::inter_distance");
  if (home.failed()) return;
  PostInfo pi(home);
  if (d == 0 || x.size() < 2) return;
  ViewArray<Int::IntView> v(home, x);
  // d = 1 is pairwise distinctness, so the Distinct propagator is posted directly.
  if (d == 1) {
    if (Int::Distinct::Bnd<Int::IntView>::post(home, v) == ES_FAILED) home.fail();
    return;
  }
  TARVANE_POST_CHECK(home, (Int::InterDistance::Bnd<Int::ConstIntView>::post(home, v, Int::ConstIntView(d),
                                                                            Int::advanced(ipl))));
}

void inter_distance(Home home, const IntVarArgs& x, IntVar d, IntPropLevel ipl) {
  if (x.size() >= 2) {
    // An unassigned d must not be one of the x variables.
    if (!d.assigned() && x.contains(d)) throw Int::ArgumentSame("Int::inter_distance");
    if (d.max() > 0 && x.same()) throw Int::ArgumentSame("Int::inter_distance");
  }
  if (home.failed()) return;
  PostInfo pi(home);
  Int::IntView dv(d);
  // A negative gap is impossible, so d is first restricted to d >= 0.
  if (me_failed(dv.gq(home, 0))) {
    home.fail();
    return;
  }
  // If d.max is 0 after that, d is 0 and nothing needs posting.
  if (d.max() == 0 || x.size() < 2) return;
  if (d.assigned()) {
    // An assigned d takes the constant-gap path, including its limit checks.
    inter_distance(home, x, d.val(), ipl);
    return;
  }
  ViewArray<Int::IntView> v(home, x);
  TARVANE_POST_CHECK(home, (Int::InterDistance::Bnd<Int::IntView>::post(home, v, dv, Int::advanced(ipl))));
}

}  // namespace Tarvane
