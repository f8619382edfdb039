// Set-integer propagators: cardinality, membership, smallest and largest
// element, Boolean channelling and weights.
#include "kernel/set/int.h"

namespace Tarvane::Set::Int {

namespace {
/// Whether every value of e is in r.
bool within(const IntView& e, Ranges r) {
  // Copies e's current domain as ranges into a region buffer so it can be compared with r range by
  // range.
  Region reg;
  Buf b(reg);
  IntVarRanges i(e.varimp());
  fill(b, i);
  return subset(ranges(b), r);
}
/// Whether no value of e is in r.
bool outside(const IntView& e, Ranges r) {
  Region reg;
  Buf b(reg);
  IntVarRanges i(e.varimp());
  fill(b, i);
  return disjoint(ranges(b), r);
}
}  // namespace

// Alternates between bounding c by x's cardinality bounds and tightening those bounds from c,
// repeating while a set tell changes x; e.g. glb {1,2}, lub {1..5}, c in 0..3 give c in 2..3, then
// |x| at most 3.
ExecStatus Card::propagate(Space& home, const ModEventDelta&) {
  bool changed;
  do {
    changed = false;
    ModEvent me = x1.gq(home, static_cast<long long>(x0.cardMin()));
    if (me_failed(me)) return ES_FAILED;
    me = x1.lq(home, static_cast<long long>(x0.cardMax()));
    if (me_failed(me)) return ES_FAILED;
    TARVANE_SET_TELL(x0.cardMin(home, x1.min()), changed);
    TARVANE_SET_TELL(x0.cardMax(home, x1.max()), changed);
  } while (changed);
  return x0.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
}

ExecStatus In::propagate(Space& home, const ModEventDelta&) {
  // Membership: e loses every value outside the lub, and the propagator is done once e is fixed
  // (and that value included) or all of e already lies in the glb.
  if (in_) {
    Iter l(x0.lub());
    TARVANE_ME_CHECK(x1.inter_r(home, l));
    if (x1.assigned()) {
      TARVANE_ME_CHECK(x0.include(home, x1.val()));
      return home.ES_SUBSUMED(*this);
    }
    return within(x1, x0.glb()) ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
  // Non-membership mirrors it: e loses the glb's values and is done once fixed and excluded or
  // disjoint from the lub.
  Iter g(x0.glb());
  TARVANE_ME_CHECK(x1.minus_r(home, g));
  if (x1.assigned()) {
    TARVANE_ME_CHECK(x0.exclude(home, x1.val()));
    return home.ES_SUBSUMED(*this);
  }
  return outside(x1, x0.lub()) ? home.ES_SUBSUMED(*this) : ES_FIX;
}

ReIn::ReIn(Home home, SetView s, IntView e, BoolView b, ReifyMode m, bool contains)
    : Propagator(home), s_(s), e_(e), b_(b), m_(m), in_(contains) {
  s_.subscribe(home, *this, PC_SET_ANY);
  e_.subscribe(home, *this, PC_INT_DOM);
  b_.subscribe(home, *this, PC_BOOL_VAL);
}
ReIn::ReIn(Space& home, ReIn& p) : Propagator(home, p), m_(p.m_), in_(p.in_) {
  s_.update(home, p.s_);
  e_.update(home, p.e_);
  b_.update(home, p.b_);
}
void ReIn::reschedule(Space& home) {
  s_.reschedule(home, *this, PC_SET_ANY);
  e_.reschedule(home, *this, PC_INT_DOM);
  b_.reschedule(home, *this, PC_BOOL_VAL);
}
std::size_t ReIn::dispose(Space& home) {
  s_.cancel(home, *this, PC_SET_ANY);
  e_.cancel(home, *this, PC_INT_DOM);
  b_.cancel(home, *this, PC_BOOL_VAL);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}
ExecStatus ReIn::propagate(Space& home, const ModEventDelta&) {
  if (b_.assigned()) {
    const bool one = b_.val() == 1;
    // In these two mode and value pairs nothing is enforced on s and e, so the propagator simply
    // leaves.
    if ((one && m_ == RM_PMI) || (!one && m_ == RM_IMP)) return home.ES_SUBSUMED(*this);
    // Otherwise it is replaced by a plain In: dispose cancels the subscriptions and gives the size
    // to report, and contains is one == in_, e.g. b = 0 with in_ true posts e not in s.
    std::size_t s = dispose(home);
    (void)new (Home(home)(*this)) In(Home(home)(*this), s_, e_, one == in_);
    return home.ES_SUBSUMED_DISPOSED(*this, s);
  }
  // 1 when all of e is in the glb, 0 when none of it can be in the lub, -1 otherwise; for the
  // not-in form a decided value is flipped.
  int e = within(e_, s_.glb()) ? 1 : outside(e_, s_.lub()) ? 0 : -1;
  if (!in_ && e >= 0) e = 1 - e;
  if (e < 0) return ES_FIX;
  // Entailment sets b to 1 except under RM_IMP, disentailment sets it to 0 except under RM_PMI;
  // either way nothing remains.
  if (e == 1 && m_ != RM_IMP) TARVANE_ME_CHECK(b_.eq(home, 1));
  if (e == 0 && m_ != RM_PMI) TARVANE_ME_CHECK(b_.eq(home, 0));
  return home.ES_SUBSUMED(*this);
}

int MinMax::entailed(const SetView& x, const IntView& i, bool max) {
  // The empty set has no extreme, and i must meet the lub, so either case rules the constraint
  // out.
  if (x.cardMax() == 0 || outside(i, x.lub())) return 0;
  const Ranges g = x.glb(), l = x.lub();
  if (!max) {
    // For the minimum, e.g. lub {3..9} and glb {3,5}: i = 3 entails, since 3 is in x and nothing
    // smaller can be; i in 4..6 disentails, since min(x) is at most 3.
    if (i.max() < l.min()) return 0;
    if (!g.empty() && i.min() > g.min()) return 0;
    if (i.assigned() && !g.empty() && g.min() == i.val() && l.min() == i.val()) return 1;
  } else {
    if (i.min() > l.max()) return 0;
    if (!g.empty() && i.max() < g.max()) return 0;
    if (i.assigned() && !g.empty() && g.max() == i.val() && l.max() == i.val()) return 1;
  }
  return -1;
}

ExecStatus MinMax::propagate(Space& home, const ModEventDelta&) {
  bool changed;
  do {
    changed = false;
    // Forces x non-empty, limits i to the lub, caps i at the glb's smallest element and drops
    // elements below i's minimum (mirrored for max); e.g. lub {2..8} with i in 4..6 excludes 2 and
    // 3.
    TARVANE_SET_TELL(x0.cardMin(home, 1), changed);
    Iter l(x0.lub());
    ModEvent me = x1.inter_r(home, l);
    if (me_failed(me)) return ES_FAILED;
    const Ranges g = x0.glb();
    if (!max_) {
      if (!g.empty() && me_failed(x1.lq(home, g.min()))) return ES_FAILED;
      TARVANE_SET_TELL(x0.exclude(home, Limits::min, x1.min() - 1), changed);
    } else {
      if (!g.empty() && me_failed(x1.gq(home, g.max()))) return ES_FAILED;
      TARVANE_SET_TELL(x0.exclude(home, x1.max() + 1, Limits::max), changed);
    }
    // A fixed i must itself be in x; the loop repeats while a set tell changed x, since that can
    // tighten i again.
    if (x1.assigned()) TARVANE_SET_TELL(x0.include(home, x1.val()), changed);
    // When the least upper bound has a single candidate below the glb (or
    // no glb), the extreme is that candidate's lower end: handled by the
    // membership of i in the lub together with the bound on the glb.
  } while (changed);
  return x0.assigned() && x1.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
}

ReMinMax::ReMinMax(Home home, SetView x, IntView i, BoolView b, bool max, ReifyMode m)
    : Propagator(home), x_(x), i_(i), b_(b), max_(max), m_(m) {
  x_.subscribe(home, *this, PC_SET_ANY);
  i_.subscribe(home, *this, PC_INT_DOM);
  b_.subscribe(home, *this, PC_BOOL_VAL);
}
ReMinMax::ReMinMax(Space& home, ReMinMax& p) : Propagator(home, p), max_(p.max_), m_(p.m_) {
  x_.update(home, p.x_);
  i_.update(home, p.i_);
  b_.update(home, p.b_);
}
void ReMinMax::reschedule(Space& home) {
  x_.reschedule(home, *this, PC_SET_ANY);
  i_.reschedule(home, *this, PC_INT_DOM);
  b_.reschedule(home, *this, PC_BOOL_VAL);
}
std::size_t ReMinMax::dispose(Space& home) {
  x_.cancel(home, *this, PC_SET_ANY);
  i_.cancel(home, *this, PC_INT_DOM);
  b_.cancel(home, *this, PC_BOOL_VAL);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}
ExecStatus ReMinMax::propagate(Space& home, const ModEventDelta&) {
  const int e = MinMax::entailed(x_, i_, max_);
  if (b_.assigned()) {
    const bool one = b_.val() == 1;
    if ((one && m_ == RM_PMI) || (!one && m_ == RM_IMP)) return home.ES_SUBSUMED(*this);
    // b = 1 hands over to a plain MinMax the same way ReIn hands over to In.
    if (one) {
      std::size_t s = dispose(home);
      (void)new (Home(home)(*this)) MinMax(Home(home)(*this), x_, i_, max_);
      return home.ES_SUBSUMED_DISPOSED(*this, s);
    }
    // The negation prunes nothing until decided.
    if (e < 0) return ES_FIX;
    // Under b = 0 an entailed constraint is a contradiction and a disentailed one needs no more
    // work.
    return e == 1 ? ES_FAILED : home.ES_SUBSUMED(*this);
  }
  if (e < 0) return ES_FIX;
  if (e == 1 && m_ != RM_IMP) TARVANE_ME_CHECK(b_.eq(home, 1));
  if (e == 0 && m_ != RM_PMI) TARVANE_ME_CHECK(b_.eq(home, 0));
  return home.ES_SUBSUMED(*this);
}

ExecStatus ChannelBool::propagate(Space& home, const ModEventDelta&) {
  bool changed = false;
  for (int i = 0; i < x.size(); ++i)
    if (x[i].assigned()) {
      // Index i stands for set element i; fixed Booleans are pushed into y first, so the second
      // pass already sees those changes.
      if (x[i].val() == 1) TARVANE_SET_TELL(y.include(home, i), changed);
      else TARVANE_SET_TELL(y.exclude(home, i), changed);
    }
  for (int i = 0; i < x.size(); ++i)
    if (!x[i].assigned()) {
      if (y.contains(i)) TARVANE_ME_CHECK(x[i].eq(home, 1));
      else if (y.notContains(i)) TARVANE_ME_CHECK(x[i].eq(home, 0));
    }
  (void)changed;
  return y.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
}

Weights::Weights(Home home, const SharedArray<int>& e, const SharedArray<int>& w, SetView x, IntView y)
    : Base(home, x, y), e_(e), w_(w) {
  // Registered with AP_DISPOSE so the space calls dispose, which undoes the registration and drops
  // both array references.
  home.notice(*this, AP_DISPOSE);
}
Weights::Weights(Space& home, Weights& p) : Base(home, p) {
  e_.update(home, p.e_);
  w_.update(home, p.w_);
}
std::size_t Weights::dispose(Space& home) {
  home.ignore(*this, AP_DISPOSE);
  e_ = SharedArray<int>();
  w_ = SharedArray<int>();
  (void)Base::dispose(home);
  return sizeof(*this);
}
ExecStatus Weights::propagate(Space& home, const ModEventDelta&) {
  bool changed;
  do {
    changed = false;
    // in sums the weights of elements known in x; pos and neg sum the positive and negative
    // weights of unknown elements, so y lies in in + neg .. in + pos.
    long long in = 0, pos = 0, neg = 0;
    const int n = e_.size();
    for (int k = 0; k < n; ++k) {
      if (x0.contains(e_[k])) in += w_[k];
      else if (!x0.notContains(e_[k])) (w_[k] > 0 ? pos : neg) += w_[k];
    }
    TARVANE_ME_CHECK(x1.gq(home, in + neg));
    TARVANE_ME_CHECK(x1.lq(home, in + pos));
    const long long lo = x1.min(), hi = x1.max();
    for (int k = 0; k < n; ++k) {
      const int v = e_[k];
      if (x0.contains(v) || x0.notContains(v)) continue;
      const long long w = w_[k];
      // Including v, and excluding v, must both leave y reachable.
      const long long inMin = in + neg + (w < 0 ? 0 : w), inMax = in + pos + (w > 0 ? 0 : w);
      const long long exMin = in + neg - (w < 0 ? w : 0), exMax = in + pos - (w > 0 ? w : 0);
      // E.g. e {1,2,3}, w {4,-2,5}, all unknown, y in 8..9: excluding 1 caps the sum at 5, so 1 is
      // included; then including 2 caps it at 7, so 2 is excluded; then 3 is included and y
      // becomes 9.
      if (inMin > hi || inMax < lo) TARVANE_SET_TELL(x0.exclude(home, v), changed);
      else if (exMin > hi || exMax < lo) TARVANE_SET_TELL(x0.include(home, v), changed);
      // After one tell the sums are stale, so the scan restarts from fresh totals.
      if (changed) break;
    }
  } while (changed);
  return x0.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
}

}  // namespace Tarvane::Set::Int
