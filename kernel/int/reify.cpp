/*
 * Implements the reified integer and linear relations, where a Boolean control b is tied to
 * whether x ~r y or sum a_i x_i ~r c holds under one of three modes. While b is unassigned, ReRel
 * and ReLin judge the relation from bounds or domains and assign b once the relation is decided
 * and the mode allows it. Once b is assigned, they post the plain relation or its negation through
 * post_relation or enforce, and are then subsumed. control_for and obligation turn a truth value,
 * or b's value, into an action under each mode. The public post functions check their arguments,
 * decide at once any case already settled at post time, and otherwise create a propagator.
 */
#include "kernel/int/reify.h"

#include <vector>

#include "kernel/int/linear.h"
#include "kernel/int/rel.h"
#include "kernel/int/value-list.h"

namespace Tarvane {
namespace Int::Reif {

// Each relation maps to its complement, so that b = 0 can post the negation; for example, not (x
// <= y) is x > y. Any value outside the six relations throws.
IntRelType negate(IntRelType r) {
  switch (r) {
    case IRT_EQ: return IRT_NQ;
    case IRT_NQ: return IRT_EQ;
    case IRT_LQ: return IRT_GR;
    case IRT_LE: return IRT_GQ;
    case IRT_GQ: return IRT_LE;
    case IRT_GR: return IRT_LQ;
  }
  throw UnknownRelation("Int::rel");
}

namespace {

/// Truth of a ~r b for constants.
bool compare(long long a, IntRelType r, long long b) {
  switch (r) {
    case IRT_EQ: return a == b;
    case IRT_NQ: return a != b;
    case IRT_LQ: return a <= b;
    case IRT_LE: return a < b;
    case IRT_GQ: return a >= b;
    case IRT_GR: return a > b;
  }
  return false;
}

/// Posts x ~r c as a domain update.
ExecStatus post_relation(Home home, IntView x, IntRelType r, ConstIntView y, IntPropLevel) {
  Space& s = home;
  // c is widened to long long, so c - 1 and c + 1 below are computed without int overflow.
  long long c = y.val();
  ModEvent me = ME_INT_NONE;
  switch (r) {
    case IRT_EQ: me = x.eq(s, c); break;
    case IRT_NQ: me = tell_nq(s, x, c); break;
    case IRT_LQ: me = x.lq(s, c); break;
    // Strict relations become non-strict on integers: x < 5 is posted as x <= 4, and x > 5 as x >=
    // 6.
    case IRT_LE: me = x.lq(s, c - 1); break;
    case IRT_GQ: me = x.gq(s, c); break;
    case IRT_GR: me = x.gq(s, c + 1); break;
  }
  return me_failed(me) ? ES_FAILED : ES_OK;
}

/// Posts x ~r y with the kernel's binary relation propagators.
ExecStatus post_relation(Home home, IntView x, IntRelType r, IntView y, IntPropLevel ipl) {
  using namespace Int::Rel;
  switch (r) {
    case IRT_EQ:
      // Only IPL_DOM, as vbd reports it, selects the domain-consistent equality; every other level
      // uses bounds.
      return vbd(ipl) == IPL_DOM ? EqDom<IntView, IntView>::post(home, x, y) : EqBnd<IntView, IntView>::post(home, x, y);
    case IRT_NQ:
      // Decided at once when a side is fixed; the propagator waits for that.
      if (x.assigned()) return me_failed(tell_nq(home.space(), y, x.val())) ? ES_FAILED : ES_OK;
      if (y.assigned()) return me_failed(tell_nq(home.space(), x, y.val())) ? ES_FAILED : ES_OK;
      return Nq<IntView, IntView>::post(home, x, y);
    case IRT_LQ: return Lq<IntView, IntView>::post(home, x, y);
    // x < y is posted as x + 1 <= y through an offset view; x >= y and x > y swap the sides into y
    // <= x and y + 1 <= x.
    case IRT_LE: return Lq<OffsetView, IntView>::post(home, OffsetView(x, 1), y);
    case IRT_GQ: return Lq<IntView, IntView>::post(home, y, x);
    case IRT_GR: return Lq<OffsetView, IntView>::post(home, OffsetView(y, 1), x);
  }
  return ES_FAILED;
}

/// What a known truth value of the relation tells b under mode m: 1 or 0 to
/// assign, -1 for nothing.
int control_for(bool truth, ReifyMode m) {
  // Only RM_IMP leaves b alone when the relation holds, and only RM_PMI leaves it alone when the
  // relation fails; for example, under RM_IMP a disentailed relation forces b = 0.
  if (truth) return m == RM_IMP ? -1 : 1;
  return m == RM_PMI ? -1 : 0;
}

/// Whether b's value obliges the relation (1), its negation (0) or nothing (-1).
int obligation(bool b, ReifyMode m) {
  // The mirror of control_for: b = 1 obliges the relation except under RM_PMI, and b = 0 obliges
  // its negation except under RM_IMP.
  if (b) return m == RM_PMI ? -1 : 1;
  return m == RM_IMP ? -1 : 0;
}

}  // namespace

template <class View1>
ReRel<View1>::ReRel(Home home, IntView x, View1 y, BoolView b, IntRelType r, ReifyMode m, IntPropLevel ipl)
    : Propagator(home), x_(x), y_(y), b_(b), r_(r), m_(m), ipl_(ipl) {
  // Domain subscription for = and != lets holds see that x in {1, 3} and y in {2} cannot be equal,
  // although their bounds overlap.
  x_.subscribe(home, *this, pc(), false);
  y_.subscribe(home, *this, pc(), false);
  b_.subscribe(home, *this, PC_BOOL_VAL, false);
  // The first run is scheduled here, so a relation or a b that is already decided at post time is
  // acted on without waiting for a change.
  home.space().schedule(*this, MedShift::Int, ME_INT_DOM);
}

template <class View1>
ReRel<View1>::ReRel(Space& home, ReRel& p)
    : Propagator(home, p), r_(p.r_), m_(p.m_), ipl_(p.ipl_) {
  x_.update(home, p.x_);
  y_.update(home, p.y_);
  b_.update(home, p.b_);
}

template <class View1>
void ReRel<View1>::reschedule(Space& home) {
  home.schedule(*this, MedShift::Int, ME_INT_DOM);
}

template <class View1>
std::size_t ReRel<View1>::dispose(Space& home) {
  // Cancels exactly the conditions that the constructor subscribed; pc() answers the same because
  // r_ never changes.
  x_.cancel(home, *this, pc());
  y_.cancel(home, *this, pc());
  b_.cancel(home, *this, PC_BOOL_VAL);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

template <class View1>
int ReRel<View1>::holds() const {
  long long xl = x_.min(), xh = x_.max(), yl = y_.min(), yh = y_.max();
  switch (r_) {
    case IRT_EQ:
    case IRT_NQ: {
      // Fixed values decide equality; otherwise disjoint domains make it false and any overlap
      // leaves it open. != flips a known answer: x in {1, 3} and y in {2, 4} give 0 for = and 1
      // for !=.
      int eq = (x_.assigned() && y_.assigned()) ? (xl == yl ? 1 : 0) : intersect(x_, y_) ? -1 : 0;
      return (eq < 0 || r_ == IRT_EQ) ? eq : 1 - eq;
    }
    // Order relations compare bounds only: with x in 1..3 and y in 3..5, x <= y is entailed (3 <=
    // 3), while x < y stays open.
    case IRT_LQ: return xh <= yl ? 1 : xl > yh ? 0 : -1;
    case IRT_LE: return xh < yl ? 1 : xl >= yh ? 0 : -1;
    case IRT_GQ: return xl >= yh ? 1 : xh < yl ? 0 : -1;
    case IRT_GR: return xl > yh ? 1 : xh <= yl ? 0 : -1;
  }
  return -1;
}

template <class View1>
ExecStatus ReRel<View1>::propagate(Space& home, const ModEventDelta&) {
  if (b_.assigned()) {
    int o = obligation(b_.one(), m_);
    if (o >= 0) {
      // With b = 0 under RM_EQV or RM_PMI, the negation is posted; for example, b = 0 for x <= y
      // posts x > y.
      IntRelType r = o == 1 ? r_ : negate(r_);
      // Rewrite: the plain relation (or a domain update) takes over.
      TARVANE_ES_CHECK(post_relation(Home(home)(*this), x_, r, y_, ipl_));
    }
    // Subsumed whether or not anything was posted, since any remaining obligation now lives in the
    // posted relation.
    return home.ES_SUBSUMED(*this);
  }
  int h = holds();
  if (h < 0) return ES_FIX;
  int c = control_for(h == 1, m_);
  if (c >= 0 && me_failed(b_.eq(home, c))) return ES_FAILED;
  return home.ES_SUBSUMED(*this);
}

template <class View1>
ExecStatus ReRel<View1>::post(Home home, IntView x, View1 y, BoolView b, IntRelType r, ReifyMode m,
                              IntPropLevel ipl) {
  (void)new (home) ReRel(home, x, y, b, r, m, ipl);
  return ES_OK;
}

// Explicit instantiations for the two view types the post functions pass as y.
template class ReRel<IntView>;
template class ReRel<ConstIntView>;

// ---- linear ----

ReLin::ReLin(Home home, ViewArray<IntView>& x, int* a, long long c, IntRelType r, BoolView b, ReifyMode m)
    : Propagator(home), x_(x), a_(a), c_(c), r_(r), b_(b), m_(m) {
  // Only bounds are watched, because entailment below is judged from the range of the sum.
  x_.subscribe(home, *this, PC_INT_BND, false);
  b_.subscribe(home, *this, PC_BOOL_VAL, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_BND);
}

ReLin::ReLin(Space& home, ReLin& p) : Propagator(home, p), c_(p.c_), r_(p.r_), m_(p.m_) {
  x_.update(home, p.x_);
  b_.update(home, p.b_);
  // propagate rewrites the coefficients in place, so each copy needs its own array of the current
  // length.
  a_ = home.alloc<int>(x_.size());
  for (int i = 0; i < x_.size(); ++i) a_[i] = p.a_[i];
}

void ReLin::reschedule(Space& home) { home.schedule(*this, MedShift::Int, ME_INT_BND); }

std::size_t ReLin::dispose(Space& home) {
  x_.cancel(home, *this, PC_INT_BND);
  b_.cancel(home, *this, PC_BOOL_VAL);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

ExecStatus ReLin::enforce(Space& home, IntRelType r, long long c) {
  // r is =, != or <= after negation of <= into >= c+1, turned into <= again.
  bool neg = false;
  // Negating <= gives >, which is turned back into <= by flipping signs: 2x > 5 becomes -2x <= -6.
  if (r == IRT_GR) {
    neg = true;
    r = IRT_LQ;
    c = -c - 1;
  }
  int n = x_.size();
  // With every view folded into the constant, the relation is just 0 ~r c and is decided here.
  if (n == 0) return compare(0, r, c) ? ES_OK : ES_FAILED;
  // The new propagator gets fresh arrays rather than sharing this propagator's views and
  // coefficients.
  ViewArray<IntView> v(home, n);
  int* k = home.alloc<int>(n);
  for (int i = 0; i < n; ++i) {
    v[i] = x_[i];
    k[i] = neg ? -a_[i] : a_[i];
  }
  Home h = Home(home)(*this);
  if (r == IRT_NQ) {
    Propagator* p = new (h) Linear::LinNq(h, v, k, c);
    home.schedule(*p, MedShift::Int, ME_INT_VAL);
  } else {
    (void)new (h) Linear::Lin(h, v, k, c, r == IRT_EQ);
  }
  return ES_OK;
}

ExecStatus ReLin::propagate(Space& home, const ModEventDelta&) {
  // Assigned views move into the constant.
  for (int i = x_.size(); i-- > 0;)
    if (x_[i].assigned()) {
      // An assigned term leaves the sum: 2x + 3y <= 10 with x = 2 becomes 3y <= 6. The last
      // coefficient is copied into slot i before move_lst, while x_.size() still names the old
      // last index.
      c_ -= static_cast<long long>(a_[i]) * x_[i].val();
      a_[i] = a_[x_.size() - 1];
      x_.move_lst(i);
    }
  if (b_.assigned()) {
    int o = obligation(b_.one(), m_);
    if (o >= 0) TARVANE_ES_CHECK(enforce(home, o == 1 ? r_ : negate(r_), c_));
    return home.ES_SUBSUMED(*this);
  }
  long long lo = 0, hi = 0;
  for (int i = 0; i < x_.size(); ++i) {
    long long a = a_[i];
    // A negative coefficient takes the max for lo and the min for hi: -2x with x in 1..4 adds -8
    // to lo and -2 to hi.
    lo += a > 0 ? a * x_[i].min() : a * x_[i].max();
    hi += a > 0 ? a * x_[i].max() : a * x_[i].min();
  }
  int h = -1;
  switch (r_) {
    // = is entailed only when the sum is fixed at c_, and disentailed when c_ lies outside lo..hi;
    // != is the reverse, and the default case is <=.
    case IRT_EQ: h = (lo == hi && lo == c_) ? 1 : (c_ < lo || c_ > hi) ? 0 : -1; break;
    case IRT_NQ: h = (lo == hi && lo == c_) ? 0 : (c_ < lo || c_ > hi) ? 1 : -1; break;
    default: h = hi <= c_ ? 1 : lo > c_ ? 0 : -1; break;
  }
  if (h < 0) return ES_FIX;
  int c = control_for(h == 1, m_);
  if (c >= 0 && me_failed(b_.eq(home, c))) return ES_FAILED;
  return home.ES_SUBSUMED(*this);
}

}  // namespace Int::Reif

// ---- post functions ----

namespace {

void check_reify(IntRelType r, Reify rf, const char* location) {
  // The unsigned cast makes negative values exceed the limits too, so any relation or mode outside
  // its range throws before anything is posted.
  if (static_cast<unsigned int>(r) > IRT_GR) throw Int::UnknownRelation(location);
  if (static_cast<unsigned int>(rf.mode()) > RM_PMI) throw Int::IllegalOperation(location);
}

/// Tells b what a constant truth value of the relation implies under rf.
void decide(Home home, bool truth, Reify rf) {
  int c = Int::Reif::control_for(truth, rf.mode());
  if (c >= 0 && me_failed(Int::BoolView(rf.var()).eq(home.space(), c))) home.fail();
}

void post_linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, long long c, const IntVar* y,
                 Reify rf) {
  Int::Linear::check(a, x, r, "Int::linear");
  check_reify(r, rf, "Int::linear");
  // Argument errors throw even on a failed home; only the posting is skipped.
  if (home.failed()) return;
  PostInfo pi(home);
  Int::Linear::Normalised l = Int::Linear::normalise(a, x, r, c, y, "Int::linear");
  // Normalisation left no variables, so the relation is a constant truth and only b is told, with
  // no propagator.
  if (l.x.empty()) {
    decide(home, l.holds(), rf);
    return;
  }
  ViewArray<Int::IntView> v = l.views(home);
  int* k = l.coefficients(home);
  (void)new (home) Int::Reif::ReLin(home, v, k, l.c, l.r, rf.var(), rf.mode());
}

}  // namespace

void rel(Home home, IntVar x, IntRelType r, IntVar y, Reify rf, IntPropLevel ipl) {
  check_reify(r, rf, "Int::rel");
  if (home.failed()) return;
  PostInfo pi(home);
  // x ~r x is true for =, <= and >= and false for !=, < and >, so b is decided without a
  // propagator.
  if (x.same(y)) {
    decide(home, r == IRT_EQ || r == IRT_LQ || r == IRT_GQ, rf);
    return;
  }
  TARVANE_POST_CHECK(home, Int::Reif::ReRel<Int::IntView>::post(home, x, y, rf.var(), r, rf.mode(), ipl));
}

void rel(Home home, IntVar x, IntRelType r, int c, Reify rf, IntPropLevel ipl) {
  check_reify(r, rf, "Int::rel");
  if (home.failed()) return;
  PostInfo pi(home);
  TARVANE_POST_CHECK(home, Int::Reif::ReRel<Int::ConstIntView>::post(home, x, Int::ConstIntView(c), rf.var(), r,
                                                                    rf.mode(), ipl));
}

// Unit coefficients are used. The propagation level is not used by any of the reified linear
// posts.
void linear(Home home, const IntVarArgs& x, IntRelType r, int c, Reify rf, IntPropLevel) {
  IntArgs a(x.size());
  for (int& k : a) k = 1;
  post_linear(home, a, x, r, c, nullptr, rf);
}

void linear(Home home, const IntVarArgs& x, IntRelType r, IntVar y, Reify rf, IntPropLevel) {
  IntArgs a(x.size());
  for (int& k : a) k = 1;
  // A variable right-hand side is passed by pointer with constant 0; nullptr in the other
  // overloads means there is none.
  post_linear(home, a, x, r, 0, &y, rf);
}

void linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, int c, Reify rf, IntPropLevel) {
  post_linear(home, a, x, r, c, nullptr, rf);
}

void linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, IntVar y, Reify rf, IntPropLevel) {
  post_linear(home, a, x, r, 0, &y, rf);
}

}  // namespace Tarvane
