/*
 * Posts and runs linear float constraints: the public linear overloads build a term array in
 * home's memory, post_lin rewrites >= and > into <= and < by negating coefficients and the
 * constant, and Lin narrows each variable's bounds by interval arithmetic. ReLin watches the term
 * bounds and the Boolean; once the Boolean is assigned it disposes itself and posts a plain Lin
 * for the relation or its negation. Lin::post expects terms that already live in the space, which
 * terms() and copy_terms() provide.
 */
#include "kernel/float/linear.h"

#include <limits>

#include "kernel/float/post.h"
#include "kernel/float/rel.h"
#include "kernel/float/unary.h"

namespace Tarvane::Float::Linear {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Allocates the copy in home's memory so the propagator never points at caller storage; negate
// flips each coefficient, which post_lin uses to turn sum a x >= c into sum -a x <= -c.
Term* copy_terms(Space& home, const Term* t, int n, bool negate) {
  Term* c = home.alloc<Term>(n);
  for (int i = 0; i < n; ++i) new (&c[i]) Term{negate ? -t[i].a : t[i].a, t[i].x};
  return c;
}

void subscribe(Space& home, Propagator& p, Term* t, int n, PropCond pc) {
  for (int i = 0; i < n; ++i) t[i].x.subscribe(home, p, pc);
}

}  // namespace

// Interval of the whole sum built from the current domains; with n = 0 it stays the point 0.
FloatVal sum(const Term* t, int n) {
  FloatVal s(0.0);
  for (int i = 0; i < n; ++i) s = s + t[i].a * t[i].x.val();
  return s;
}

// != waits for assignment, so it subscribes on value; every other relation reacts to bound
// changes.
Lin::Lin(Home home, Term* t, int n, FloatVal c, int r) : Propagator(home), t_(t), n_(n), c_(c), r_(r) {
  subscribe(home, *this, t_, n_, r_ == FRT_NQ ? PC_FLOAT_VAL : PC_FLOAT_BND);
}

// The clone gets its own term array in the new space: coefficients are copied and each view is
// attached through update, so the original's array is never shared.
Lin::Lin(Space& home, Lin& p) : Propagator(home, p), n_(p.n_), c_(p.c_), r_(p.r_) {
  t_ = home.alloc<Term>(n_);
  for (int i = 0; i < n_; ++i) {
    new (&t_[i]) Term{p.t_[i].a, FloatView()};
    t_[i].x.update(home, p.t_[i].x);
  }
}

PropCost Lin::cost(const Space&, const ModEventDelta&) const {
  return PropCost::linear(PropCost::LO, static_cast<unsigned int>(n_));
}

// Must use the same propagation condition as the constructor, or the rescheduled subscription
// would not match.
void Lin::reschedule(Space& home) {
  for (int i = 0; i < n_; ++i) t_[i].x.reschedule(home, *this, r_ == FRT_NQ ? PC_FLOAT_VAL : PC_FLOAT_BND);
}

std::size_t Lin::dispose(Space& home) {
  // Cancels with the same condition it subscribed with, before the base class releases the
  // propagator.
  for (int i = 0; i < n_; ++i) t_[i].x.cancel(home, *this, r_ == FRT_NQ ? PC_FLOAT_VAL : PC_FLOAT_BND);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

ExecStatus Lin::propagate(Space& home, const ModEventDelta&) {
  // For != nothing can be pruned from an interval, so it only checks once every variable is
  // assigned. It fails only when both the sum and c are the same single point; an undecidable sum
  // is subsumed as well.
  if (r_ == FRT_NQ) {
    for (int i = 0; i < n_; ++i)
      if (!t_[i].x.assigned()) return ES_FIX;
    FloatVal s = sum(t_, n_);
    if (s.singleton() && c_.singleton() && s.min() == c_.min()) return ES_FAILED;
    return home.ES_SUBSUMED(*this);
  }
  // For each term, a_i x_i lies within c minus the other terms (for <= and <
  // only its upper bound counts). The rest is recomputed for every term:
  // taking one term off the whole sum would be sound too, but wider.
  for (int round = 0; round < 32; ++round) {
    bool changed = false;
    for (int i = 0; i < n_; ++i) {
      // A coefficient interval that holds zero cannot be divided by to bound its variable, so that
      // term is skipped.
      if (t_[i].a.zero_in()) continue;
      FloatVal rest = c_;
      for (int j = 0; j < n_; ++j)
        if (j != i) rest = rest - t_[j].a * t_[j].x.val();
      // For <= and < only the upper bound of rest is kept, and strictness is left to decide below.
      // Example: x + y <= 10 with y in [3,5] gives rest = [5,7], then (-inf,7], so x is narrowed
      // to at most 7.
      if (r_ != FRT_EQ) rest = FloatVal(Interval(-inf, rest.max(), true));
      ModEvent me = narrow(home, t_[i].x, rest / t_[i].a);
      if (me_failed(me)) return ES_FAILED;
      changed = changed || me_modified(me);
    }
    FloatVal s = sum(t_, n_);
    // decide returns 0 when the relation is false for all points, 1 when true for all, and -1 when
    // still open.
    int d = Rel::decide(s, r_, c_);
    if (d == 0) return ES_FAILED;
    if (d == 1) return home.ES_SUBSUMED(*this);
    bool all = true;
    for (int i = 0; i < n_ && all; ++i) all = t_[i].x.assigned();
    if (all) return home.ES_SUBSUMED(*this);
    // A round without any narrowing means a fixpoint has been reached.
    if (!changed) return ES_FIX;
  }
  // After 32 rounds that all changed something, it reports that no fixpoint is known yet.
  return ES_NOFIX;
}

ExecStatus Lin::post(Home home, Term* t, int n, FloatVal c, int r) {
  // An empty sum is the point 0 and is decided at once without a propagator; an undecided result
  // (for example = with an interval c holding 0) is accepted.
  if (n == 0) {
    int d = Rel::decide(FloatVal(0.0), r, c);
    return d == 0 ? ES_FAILED : ES_OK;
  }
  (void)new (home) Lin(home, t, n, c, r);
  return ES_OK;
}

ExecStatus post_lin(Home home, const Term* t, int n, int r, FloatVal c) {
  switch (r) {
    case FRT_EQ:
    case FRT_NQ:
    case FRT_LQ:
    case FRT_LE: return Lin::post(home, copy_terms(home.space(), t, n, false), n, c, r);
    // sum a x >= c holds exactly when sum -a x <= -c, so >= and > become <= and < on negated
    // copies.
    case FRT_GQ: return Lin::post(home, copy_terms(home.space(), t, n, true), n, -c, FRT_LQ);
    case FRT_GR: return Lin::post(home, copy_terms(home.space(), t, n, true), n, -c, FRT_LE);
  }
  throw Int::UnknownRelation("Float::linear");
}

ReLin::ReLin(Home home, Term* t, int n, FloatVal c, int r, Int::BoolView b, int rm)
    : Propagator(home), t_(t), n_(n), c_(c), r_(r), b_(b), rm_(rm) {
  // Subscribes on bounds for every relation, != included, because decide can settle the relation
  // from bounds alone.
  subscribe(home, *this, t_, n_, PC_FLOAT_BND);
  b_.subscribe(home, *this, PC_BOOL_VAL);
}

ReLin::ReLin(Space& home, ReLin& p) : Propagator(home, p), n_(p.n_), c_(p.c_), r_(p.r_), rm_(p.rm_) {
  t_ = home.alloc<Term>(n_);
  for (int i = 0; i < n_; ++i) {
    new (&t_[i]) Term{p.t_[i].a, FloatView()};
    t_[i].x.update(home, p.t_[i].x);
  }
  b_.update(home, p.b_);
}

PropCost ReLin::cost(const Space&, const ModEventDelta&) const {
  return PropCost::linear(PropCost::LO, static_cast<unsigned int>(n_ + 1));
}

void ReLin::reschedule(Space& home) {
  for (int i = 0; i < n_; ++i) t_[i].x.reschedule(home, *this, PC_FLOAT_BND);
  b_.reschedule(home, *this, PC_BOOL_VAL);
}

std::size_t ReLin::dispose(Space& home) {
  for (int i = 0; i < n_; ++i) t_[i].x.cancel(home, *this, PC_FLOAT_BND);
  b_.cancel(home, *this, PC_BOOL_VAL);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

ExecStatus ReLin::propagate(Space& home, const ModEventDelta&) {
  if (b_.assigned()) {
    bool one = b_.val() == 1;
    // With b = 1 the relation is enforced unless the mode is RM_PMI; with b = 0 its negation is
    // enforced unless the mode is RM_IMP.
    bool enforce = one ? rm_ != RM_PMI : rm_ != RM_IMP;
    if (!enforce) return home.ES_SUBSUMED(*this);
    // Fields are copied to locals before dispose; post_lin then copies the terms into fresh memory
    // for the new propagator.
    Term* t = t_;
    int n = n_, r = one ? r_ : Rel::negation(r_);
    FloatVal c = c_;
    std::size_t s = dispose(home);
    // The terms stay readable until the engine takes the result.
    if (post_lin(Home(home)(*this), t, n, r, c) == ES_FAILED) return ES_FAILED;
    return home.ES_SUBSUMED_DISPOSED(*this, s);
  }
  int d = Rel::decide(sum(t_, n_), r_, c_);
  if (d == 1) {
    // A relation that surely holds sets b to 1, except under RM_IMP, where the relation being true
    // says nothing about b.
    if (rm_ != RM_IMP) TARVANE_ME_CHECK(b_.one(home));
    return home.ES_SUBSUMED(*this);
  }
  if (d == 0) {
    // A relation that surely fails sets b to 0, except under RM_PMI.
    if (rm_ != RM_PMI) TARVANE_ME_CHECK(b_.zero(home));
    return home.ES_SUBSUMED(*this);
  }
  // All variables assigned while still undecided under rounding: both values of b stay possible
  // and the propagator leaves.
  for (int i = 0; i < n_; ++i)
    if (!t_[i].x.assigned()) return ES_FIX;
  return home.ES_SUBSUMED(*this);
}

ExecStatus ReLin::post(Home home, Term* t, int n, FloatVal c, int r, Int::BoolView b, int rm) {
  (void)new (home) ReLin(home, t, n, c, r, b, rm);
  return ES_OK;
}

}  // namespace Tarvane::Float::Linear

namespace Tarvane {

using namespace Float;
using Float::Linear::Term;

namespace {

/// Terms a_i x_i (and -1 y when y is given) in home's memory.
Term* terms(Space& home, const FloatValArgs& a, const FloatVarArgs& x, const FloatVar* y, int& n) {
  // Mismatched sizes throw before anything is allocated.
  if (a.size() != x.size()) throw Int::ArgumentSizeMismatch("Float::linear");
  n = x.size() + (y != nullptr ? 1 : 0);
  Term* t = home.alloc<Term>(n);
  for (int i = 0; i < x.size(); ++i) new (&t[i]) Term{a[i], FloatView(x[i])};
  // y is appended with coefficient -1, so sum a x ~ y becomes sum a x - y ~ 0; the y overloads
  // pass c = 0 for this.
  if (y != nullptr) new (&t[x.size()]) Term{FloatVal(-1.0), FloatView(*y)};
  return t;
}

FloatValArgs ones(int n) {
  FloatValArgs a(n);
  for (int i = 0; i < n; ++i) a[i] = FloatVal(1.0);
  return a;
}

void post_plain(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVal c, const FloatVar* y) {
  if (home.failed()) return;
  // An unknown relation throws before any memory is taken from home.
  if (r < FRT_EQ || r > FRT_GR) throw Int::UnknownRelation("Float::linear");
  PostInfo pi(home);
  int n;
  Term* t = terms(home.space(), a, x, y, n);
  TARVANE_POST_CHECK(home, Linear::post_lin(home, t, n, r, c));
}

void post_reified(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVal c, const FloatVar* y,
                  Reify re) {
  if (home.failed()) return;
  if (r < FRT_EQ || r > FRT_GR) throw Int::UnknownRelation("Float::linear");
  PostInfo pi(home);
  int n;
  Term* t = terms(home.space(), a, x, y, n);
  TARVANE_POST_CHECK(home, Linear::ReLin::post(home, t, n, c, r, re.var(), re.mode()));
}

}  // namespace

void linear(Home home, const FloatVarArgs& x, FloatRelType r, FloatVal c) { post_plain(home, ones(x.size()), x, r, c, nullptr); }
// Compares the sum with y by moving y into the terms with coefficient -1 against a constant of 0.
void linear(Home home, const FloatVarArgs& x, FloatRelType r, FloatVar y) { post_plain(home, ones(x.size()), x, r, FloatVal(0.0), &y); }
void linear(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVal c) { post_plain(home, a, x, r, c, nullptr); }
void linear(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVar y) { post_plain(home, a, x, r, FloatVal(0.0), &y); }
void linear(Home home, const FloatVarArgs& x, FloatRelType r, FloatVal c, Reify re) {
  post_reified(home, ones(x.size()), x, r, c, nullptr, re);
}
void linear(Home home, const FloatVarArgs& x, FloatRelType r, FloatVar y, Reify re) {
  post_reified(home, ones(x.size()), x, r, FloatVal(0.0), &y, re);
}
void linear(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVal c, Reify re) {
  post_reified(home, a, x, r, c, nullptr, re);
}
void linear(Home home, const FloatValArgs& a, const FloatVarArgs& x, FloatRelType r, FloatVar y, Reify re) {
  post_reified(home, a, x, r, FloatVal(0.0), &y, re);
}

}  // namespace Tarvane
