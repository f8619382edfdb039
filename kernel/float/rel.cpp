/*
 * Binary float relations: Eq, Lq for <= and <, Nq and NqConst narrow interval bounds, and ReRel
 * reifies a relation. decide classifies a relation on two intervals as true, false or open, and
 * negation maps a relation to its complement; both are used by ReRel and by the linear
 * propagators. The Tarvane dom and rel functions check arguments and then either narrow the
 * variable domain directly or post through post_rel and ReRel::post.
 */
#include "kernel/float/rel.h"

#include <cmath>

#include "kernel/float/post.h"

namespace Tarvane::Float::Rel {

int negation(int r) noexcept {
  switch (r) {
    case FRT_EQ: return FRT_NQ;
    case FRT_NQ: return FRT_EQ;
    case FRT_LQ: return FRT_GR;
    case FRT_LE: return FRT_GQ;
    case FRT_GQ: return FRT_LE;
    // Covers FRT_GR, whose negation is <=, and any other value as well.
    default: return FRT_LQ;
  }
}

ExecStatus Eq::propagate(Space& home, const ModEventDelta&) {
  // After x1 is narrowed to x0 the two can differ again, so the loop repeats until narrowing x1
  // changes nothing, at which point both domains are equal.
  for (;;) {
    ModEvent a = x0.eq(home, x1.val());
    if (me_failed(a)) return ES_FAILED;
    ModEvent b = x1.eq(home, x0.val());
    if (me_failed(b)) return ES_FAILED;
    if (!me_modified(b)) break;
  }
  if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

ExecStatus Eq::post(Home home, FloatView a, FloatView b) {
  // x = x holds trivially, so no propagator is created.
  if (a.same(b)) return ES_OK;
  (void)new (home) Eq(home, a, b);
  return ES_OK;
}

template <bool strict>
ExecStatus Lq<strict>::propagate(Space& home, const ModEventDelta&) {
  // Strict mode cuts with le and gr. Example: x0 in [0,5], x1 in [2,3] with <= narrows x0 to [0,3]
  // and leaves x1, so the propagator stays.
  if (strict) {
    TARVANE_ME_CHECK(x0.le(home, x1.max()));
    TARVANE_ME_CHECK(x1.gr(home, x0.min()));
    if (x0.max() < x1.min()) return home.ES_SUBSUMED(*this);
  } else {
    TARVANE_ME_CHECK(x0.lq(home, x1.max()));
    TARVANE_ME_CHECK(x1.gq(home, x0.min()));
    if (x0.max() <= x1.min()) return home.ES_SUBSUMED(*this);
  }
  if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

template <bool strict>
ExecStatus Lq<strict>::post(Home home, FloatView a, FloatView b) {
  // x < x always fails and x <= x always holds.
  if (a.same(b)) return strict ? ES_FAILED : ES_OK;
  (void)new (home) Lq(home, a, b);
  return ES_OK;
}

// The template body is in this file, so both variants are instantiated here.
template class Lq<false>;
template class Lq<true>;

namespace {
/// Removes the point p from x when it is a bound of x.
ModEvent cut(Space& home, FloatView& x, double p) {
  // Only a bound can be removed, because an interval cannot hold a hole; gr and le move the bound
  // strictly past p.
  if (x.min() == p) return x.gr(home, p);
  if (x.max() == p) return x.le(home, p);
  return ME_FLOAT_NONE;
}
}  // namespace

ExecStatus Nq::propagate(Space& home, const ModEventDelta&) {
  // Only a single point can be cut, and only from an end of the other variable.
  if (x0.val().singleton()) TARVANE_ME_CHECK(cut(home, x1, x0.min()));
  if (x1.val().singleton()) TARVANE_ME_CHECK(cut(home, x0, x1.min()));
  if (x0.max() < x1.min() || x1.max() < x0.min()) return home.ES_SUBSUMED(*this);
  if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

ExecStatus Nq::post(Home home, FloatView a, FloatView b) {
  if (a.same(b)) return ES_FAILED;
  (void)new (home) Nq(home, a, b);
  return ES_OK;
}

ExecStatus NqConst::propagate(Space& home, const ModEventDelta&) {
  // Fails when all of x0 lies inside c; otherwise an end that falls inside c is moved strictly
  // past c. Example: x0 = [0,10], c = [0,2] gives x0 > 2.
  if (c_.min() <= x0.min() && x0.max() <= c_.max()) return ES_FAILED;
  if (c_.min() <= x0.min() && x0.min() <= c_.max()) TARVANE_ME_CHECK(x0.gr(home, c_.max()));
  if (c_.min() <= x0.max() && x0.max() <= c_.max()) TARVANE_ME_CHECK(x0.le(home, c_.min()));
  if (x0.max() < c_.min() || c_.max() < x0.min()) return home.ES_SUBSUMED(*this);
  // An assigned variable holding a point of c but also one outside it.
  if (x0.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

ExecStatus NqConst::post(Home home, FloatView x, FloatVal c) {
  (void)new (home) NqConst(home, x, c);
  return ES_OK;
}

// Returns 1 when a ~r b holds for every pair of points, 0 when it holds for none, and -1
// otherwise; = is true only for two equal single points.
int decide(const FloatVal& a, int r, const FloatVal& b) {
  switch (r) {
    case FRT_EQ:
      if (a.max() < b.min() || b.max() < a.min()) return 0;
      return a.singleton() && b.singleton() && a.min() == b.min() ? 1 : -1;
    case FRT_NQ: {
      int e = decide(a, FRT_EQ, b);
      // != swaps the decided answers 0 and 1 of = and keeps -1.
      return e < 0 ? e : 1 - e;
    }
    case FRT_LQ:
      if (a.max() <= b.min()) return 1;
      return a.min() > b.max() ? 0 : -1;
    case FRT_LE:
      if (a.max() < b.min()) return 1;
      return a.min() >= b.max() ? 0 : -1;
    // >= and > are <= and < with the operands swapped.
    case FRT_GQ: return decide(b, FRT_LQ, a);
    case FRT_GR: return decide(b, FRT_LE, a);
  }
  return -1;
}

ExecStatus post_rel(Home home, FloatView x0, int r, FloatView x1) {
  switch (r) {
    case FRT_EQ: return Eq::post(home, x0, x1);
    case FRT_NQ: return Nq::post(home, x0, x1);
    case FRT_LQ: return Lq<false>::post(home, x0, x1);
    case FRT_LE: return Lq<true>::post(home, x0, x1);
    // >= and > post the Lq variants with the views swapped.
    case FRT_GQ: return Lq<false>::post(home, x1, x0);
    case FRT_GR: return Lq<true>::post(home, x1, x0);
  }
  throw Int::UnknownRelation("Float::rel");
}

ExecStatus ReRel::propagate(Space& home, const ModEventDelta&) {
  if (x2.assigned()) {
    // b decided: the relation or its negation holds, as far as the mode asks.
    bool one = x2.val() == 1;
    // Same rule as the linear reified propagator: b = 1 enforces r unless the mode is RM_PMI, b =
    // 0 enforces its negation unless the mode is RM_IMP.
    bool enforce = one ? rm_ != RM_PMI : rm_ != RM_IMP;
    if (!enforce) return home.ES_SUBSUMED(*this);
    FloatView a = x0, b = x1;
    int r = one ? r_ : negation(r_);
    // The views are copied to locals first, since post_rel builds the replacement after this
    // propagator is disposed.
    std::size_t s = dispose(home);
    if (post_rel(Home(home)(*this), a, r, b) == ES_FAILED) return ES_FAILED;
    return home.ES_SUBSUMED_DISPOSED(*this, s);
  }
  int d = decide(x0.val(), r_, x1.val());
  if (d == 1) {
    if (rm_ != RM_IMP) TARVANE_ME_CHECK(x2.one(home));
    return home.ES_SUBSUMED(*this);
  }
  if (d == 0) {
    if (rm_ != RM_PMI) TARVANE_ME_CHECK(x2.zero(home));
    return home.ES_SUBSUMED(*this);
  }
  // Assigned but undecidable under rounding: both values of b stay possible.
  if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

ExecStatus ReRel::post(Home home, FloatView a, FloatView b, Int::BoolView c, int r, int rm) {
  // With the same view on both sides, b is decided at posting and no propagator is created.
  if (a.same(b)) {
    // x ~r x holds for =, <=, >= and fails for !=, <, >.
    bool holds = r == FRT_EQ || r == FRT_LQ || r == FRT_GQ;
    if (holds && rm != RM_IMP) return me_failed(c.one(home)) ? ES_FAILED : ES_OK;
    if (!holds && rm != RM_PMI) return me_failed(c.zero(home)) ? ES_FAILED : ES_OK;
    return ES_OK;
  }
  (void)new (home) ReRel(home, a, b, c, r, rm);
  return ES_OK;
}

}  // namespace Tarvane::Float::Rel

namespace Tarvane {

using namespace Float;

void dom(Home home, FloatVar x, FloatNum min, FloatNum max) { dom(home, x, FloatVal(min, max)); }

void dom(Home home, FloatVar x, FloatVal n) {
  if (home.failed()) return;
  PostInfo pi(home);
  FloatView v(x);
  // eq with an interval intersects the domain with n; an empty result fails home instead of
  // throwing.
  if (me_failed(v.eq(home, n))) home.fail();
}

void dom(Home home, const FloatVarArgs& x, FloatVal n) {
  for (const FloatVar& v : x) dom(home, v, n);
}

// Only d's current domain is used; later changes to d do not affect x.
void dom(Home home, FloatVar x, FloatVar d) { dom(home, x, d.val()); }

void dom(Home home, const FloatVarArgs& x, const FloatVarArgs& d) {
  // Sizes are checked before any variable is restricted.
  if (x.size() != d.size()) throw Int::ArgumentSizeMismatch("Float::dom");
  for (int i = 0; i < x.size(); ++i) dom(home, x[i], d[i].val());
}

void rel(Home home, FloatVar x, FloatRelType r, FloatVal c) {
  if (home.failed()) return;
  PostInfo pi(home);
  FloatView v(x);
  ModEvent me = ME_FLOAT_NONE;
  switch (r) {
    case FRT_EQ: me = v.eq(home, c); break;
    case FRT_NQ:
      // An interval cannot hold a hole: a propagator cuts c off once it
      // covers an end of x.
      if (Rel::NqConst::post(home, v, c) == ES_FAILED) me = ME_FLOAT_FAILED;
      break;
    // With an interval c, <= and < use its upper end and >= and > its lower end.
    case FRT_LQ: me = v.lq(home, c.max()); break;
    case FRT_LE: me = v.le(home, c.max()); break;
    case FRT_GQ: me = v.gq(home, c.min()); break;
    case FRT_GR: me = v.gr(home, c.min()); break;
    // The unknown relation is detected only after PostInfo has been opened.
    default: throw Int::UnknownRelation("Float::rel");
  }
  if (me_failed(me)) home.fail();
}

void rel(Home home, const FloatVarArgs& x, FloatRelType r, FloatVal c) {
  // After a failure the remaining calls return at once, because each one checks home.failed.
  for (const FloatVar& v : x) rel(home, v, r, c);
}

void rel(Home home, FloatVar x0, FloatRelType r, FloatVar x1) {
  if (home.failed()) return;
  // Invalid relations throw before PostInfo is opened or anything is posted.
  if (r < FRT_EQ || r > FRT_GR) throw Int::UnknownRelation("Float::rel");
  PostInfo pi(home);
  TARVANE_POST_CHECK(home, Rel::post_rel(home, x0, r, x1));
}

void rel(Home home, FloatVar x0, FloatRelType r, FloatVar x1, Reify re) {
  if (home.failed()) return;
  if (r < FRT_EQ || r > FRT_GR) throw Int::UnknownRelation("Float::rel");
  PostInfo pi(home);
  TARVANE_POST_CHECK(home, Rel::ReRel::post(home, x0, x1, re.var(), r, re.mode()));
}

}  // namespace Tarvane
