// Post functions of the set constraints: argument checks, immediate domain
// updates, and the propagators (or compositions of them) for each form.
#include "kernel/set/post.h"

#include "kernel/int/reify.h"
#include "kernel/set/int.h"
#include "kernel/set/misc.h"
#include "kernel/set/rel-op.h"
#include "kernel/set/sequence.h"

namespace Tarvane {

using Set::ConstSetView;
using Set::SetView;

namespace {

// Only the ends are checked: every element of an IntSet lies between its min and max, so checking
// the two ends covers the rest; an empty set has nothing to check.
void check_set(const IntSet& s, const char* where) {
  if (!s.empty()) {
    Set::Limits::check(s.min(), where);
    Set::Limits::check(s.max(), where);
  }
}

// Accepts only values in the contiguous enumeration range SRT_EQ through SRT_GR and throws
// UnknownRelation for anything outside it.
void check_rel(SetRelType r, const char* where) {
  if (r < SRT_EQ || r > SRT_GR) throw Set::UnknownRelation(where);
}

// Operations outside SOT_UNION through SOT_MINUS throw the same UnknownRelation exception as bad
// relations.
void check_op(SetOpType op, const char* where) {
  if (op < SOT_UNION || op > SOT_MINUS) throw Set::UnknownRelation(where);
}

/// The ranges of an IntSet in a region buffer.
Set::Ranges set_ranges(const IntSet& s, Set::Buf& b) {
  // The returned Ranges point into b, so they stay valid only while b's region lives.
  IntSetRanges i(s);
  Set::fill(b, i);
  return Set::ranges(b);
}

bool failed(ModEvent me) { return me == ME_SET_FAILED; }

/// A fresh variable over the whole element range.
SetVar fresh(Home home) { return SetVar(home, IntSet(), Set::Limits::min, Set::Limits::max); }

/// Relates x to a constant by one of the relations without a propagator.
void dom_const(Home home, SetVar x, SetRelType r, const IntSet& s) {
  // EQ, SUB, SUP, DISJ and CMPL become direct bound updates on x and post nothing. The remaining
  // relations post a propagator against a ConstSetView of s.
  SetView v(x);
  Region reg;
  Set::Buf b(reg);
  Set::Ranges sr = set_ranges(s, b);
  switch (r) {
    case SRT_EQ:
      // Including s raises the glb to s and intersecting with s caps the lub at s, so together
      // they fix x to s. The || stops at the first failing update.
      if (failed(v.include(home, sr)) || failed(v.intersect(home, sr))) home.fail();
      return;
    case SRT_SUB:
      if (failed(v.intersect(home, sr))) home.fail();
      return;
    case SRT_SUP:
      if (failed(v.include(home, sr))) home.fail();
      return;
    case SRT_DISJ:
      if (failed(v.exclude(home, sr))) home.fail();
      return;
    case SRT_CMPL: {
      Set::Buf c(reg);
      Set::complement(sr, c);
      // x is fixed to exactly the complement held in c, in the same way EQ fixes it to s.
      if (failed(v.include(home, Set::ranges(c))) || failed(v.intersect(home, Set::ranges(c)))) home.fail();
      return;
    }
    default:
      // The relations that cannot be expressed as one bound update, such as NQ and the order
      // relations, go here.
      TARVANE_POST_CHECK(home, Set::Rel::post_rel(home, v, r, ConstSetView(home, s)));
  }
}

/// x with the same glb, lub and cardinality as d has now.
void tie(Home home, SetVar x, SetVar d) {
  // Copies d's current glb, lub and cardinality bounds into x once. No propagator is posted, so
  // later narrowing of d is not passed on to x.
  SetView v(x), w(d);
  if (failed(v.include(home, w.glb())) || failed(v.intersect(home, w.lub())) ||
      failed(v.cardMin(home, w.cardMin())) || failed(v.cardMax(home, w.cardMax())))
    home.fail();
}

}  // namespace

namespace Set {
// Copies the ranges of s into an array allocated in the space and caches both the range count and
// the element count.
ConstSetView::ConstSetView(Home home, const IntSet& s) : n_(s.ranges()), size_(s.size()) {
  r_ = home.space().alloc<RangePair>(n_);
  for (int i = 0; i < n_; ++i) r_[i] = RangePair{s.min(i), s.max(i)};
}
void ConstSetView::update(Space& home, ConstSetView& y) {
  n_ = y.n_;
  size_ = y.size_;
  // A cloned view gets its own array in the new space instead of pointing at y's ranges.
  r_ = home.alloc<RangePair>(n_);
  for (int i = 0; i < n_; ++i) r_[i] = y.r_[i];
}
namespace Rel {
// Returns -1, 0 or 1 under the set order described in order.h. It steps one element at a time, so
// the cost grows with the element count, not the range count. Example: a = {1, 3}, b = {2}: u = 1,
// v = 2 on the first step, giving -1.
int compare(Ranges a, Ranges b) noexcept {
  // Walk both ascending element lists together.
  ArrayRanges i(a), j(b);
  // u and v are long long so stepping past a range that ends at the largest int does not overflow.
  // An empty list leaves its loop condition false at once.
  long long u = i() ? i.min() : 0, v = j() ? j.min() : 0;
  while (i() && j()) {
    if (u != v) return u < v ? -1 : 1;
    if (++u > i.max()) {
      ++i;
      if (i()) u = i.min();
    }
    if (++v > j.max()) {
      ++j;
      if (j()) v = j.min();
    }
  }
  // One list ran out while they still agreed, so the shorter one is a proper prefix and comes
  // first. For example, {1} against {1, 2} gives -1.
  if (i()) return 1;
  if (j()) return -1;
  return 0;
}
}  // namespace Rel
}  // namespace Set

// Arguments are checked before the failure test, so bad input throws even on a failed space.
void dom(Home home, SetVar x, SetRelType r, const IntSet& s) {
  check_rel(r, "Set::dom");
  check_set(s, "Set::dom");
  if (home.failed()) return;
  PostInfo pi(home);
  dom_const(home, x, r, s);
}
void dom(Home home, SetVar x, SetRelType r, int lo, int hi) {
  Set::Limits::check(lo, "Set::dom");
  Set::Limits::check(hi, "Set::dom");
  dom(home, x, r, IntSet(lo, hi));
}
void dom(Home home, SetVar x, SetRelType r, int v) { dom(home, x, r, v, v); }

// The reified form always posts a ReRel propagator. Unlike the plain form, it makes no direct
// domain updates.
void dom(Home home, SetVar x, SetRelType r, const IntSet& s, Reify rf) {
  check_rel(r, "Set::dom");
  check_set(s, "Set::dom");
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Set::Rel::ReRel<SetView, ConstSetView>(home, SetView(x), r, ConstSetView(home, s),
                                                           Int::BoolView(rf.var()), rf.mode());
}
void dom(Home home, SetVar x, SetRelType r, int lo, int hi, Reify rf) {
  Set::Limits::check(lo, "Set::dom");
  Set::Limits::check(hi, "Set::dom");
  dom(home, x, r, IntSet(lo, hi), rf);
}
void dom(Home home, SetVar x, SetRelType r, int v, Reify rf) { dom(home, x, r, v, v, rf); }

void dom(Home home, SetVar x, SetVar d) {
  if (home.failed()) return;
  PostInfo pi(home);
  tie(home, x, d);
}
void dom(Home home, const SetVarArgs& x, const SetVarArgs& d) {
  // A size mismatch throws before anything is posted.
  if (x.size() != d.size()) throw Set::ArgumentSizeMismatch("Set::dom");
  if (home.failed()) return;
  PostInfo pi(home);
  // The loop stops at the first failure, so later pairs are not touched.
  for (int i = 0; i < x.size() && !home.failed(); ++i) tie(home, x[i], d[i]);
}

void cardinality(Home home, SetVar x, unsigned int cardMin, unsigned int cardMax) {
  Set::Limits::checkCard(cardMin, "Set::cardinality");
  Set::Limits::checkCard(cardMax, "Set::cardinality");
  if (home.failed()) return;
  PostInfo pi(home);
  SetView v(x);
  if (failed(v.cardMin(home, cardMin)) || failed(v.cardMax(home, cardMax))) home.fail();
}
// Each variable goes through the single-variable form, which does its own checks and creates its
// own PostInfo.
void cardinality(Home home, const SetVarArgs& x, unsigned int cardMin, unsigned int cardMax) {
  for (const SetVar& v : x) cardinality(home, v, cardMin, cardMax);
}
void cardinality(Home home, SetVar x, IntVar c) {
  if (home.failed()) return;
  PostInfo pi(home);
  Int::IntView cv(c);
  // c is first limited to 0 through Limits::card, the only values a set cardinality can take,
  // before Card links it to x.
  if (me_failed(cv.gq(home, 0)) || me_failed(cv.lq(home, static_cast<long long>(Set::Limits::card)))) {
    home.fail();
    return;
  }
  (void)new (home) Set::Int::Card(home, SetView(x), cv);
}

void rel(Home home, SetVar x, SetRelType r, SetVar y) {
  check_rel(r, "Set::rel");
  if (home.failed()) return;
  PostInfo pi(home);
  // When x and y are the same variable the relation is decided at once. NQ, LE, GR and CMPL cannot
  // hold, DISJ forces x to be empty, and the remaining relations hold trivially, so no propagator
  // is posted.
  if (x.same(y)) {
    switch (r) {
      case SRT_NQ: case SRT_LE: case SRT_GR: case SRT_CMPL: home.fail(); return;
      case SRT_DISJ: cardinality(home, x, 0, 0); return;
      default: return;
    }
  }
  TARVANE_POST_CHECK(home, Set::Rel::post_rel(home, SetView(x), r, SetView(y)));
}
// This reified form has no shortcut for x and y being the same variable.
void rel(Home home, SetVar x, SetRelType r, SetVar y, Reify rf) {
  check_rel(r, "Set::rel");
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Set::Rel::ReRel<SetView, SetView>(home, SetView(x), r, SetView(y), Int::BoolView(rf.var()),
                                                     rf.mode());
}

namespace {
/// A set variable equal to {y}.
SetVar singleton(Home home, IntVar y) {
  // With cardinality exactly 1 and y required to be in s, s is exactly {y}.
  SetVar s(home, IntSet(), Set::Limits::min, Set::Limits::max, 1, 1);
  (void)new (home) Set::Int::In(home, SetView(s), Int::IntView(y), true);
  return s;
}
}  // namespace

void rel(Home home, SetVar x, SetRelType r, IntVar y) {
  check_rel(r, "Set::rel");
  if (home.failed()) return;
  PostInfo pi(home);
  // SUP means y is in x and DISJ means y is not in x. The last argument of In picks between them.
  // Every other relation goes through the singleton set {y}.
  if (r == SRT_SUP || r == SRT_DISJ) {
    (void)new (home) Set::Int::In(home, SetView(x), Int::IntView(y), r == SRT_SUP);
    return;
  }
  rel(home, x, r, singleton(home, y));
}
void rel(Home home, SetVar x, SetRelType r, IntVar y, Reify rf) {
  check_rel(r, "Set::rel");
  if (home.failed()) return;
  PostInfo pi(home);
  if (r == SRT_SUP) {
    (void)new (home) Set::Int::ReIn(home, SetView(x), Int::IntView(y), Int::BoolView(rf.var()), rf.mode());
    return;
  }
  if (r == SRT_DISJ) {
    (void)new (home) Set::Int::ReIn(home, SetView(x), Int::IntView(y), Int::BoolView(rf.var()), rf.mode(), false);
    return;
  }
  rel(home, x, r, singleton(home, y), rf);
}

void rel(Home home, SetOpType op, const SetVarArgs& x, SetVar y) {
  check_op(op, "Set::rel");
  // The n-ary form rejects MINUS after the general operation check.
  if (op == SOT_MINUS) throw Set::UnknownRelation("Set::rel");
  if (home.failed()) return;
  PostInfo pi(home);
  const int n = x.size();
  // With no operands, the intersection is the whole element range and the union or disjoint union
  // is empty.
  if (n == 0) {
    if (op == SOT_INTER) dom_const(home, y, SRT_EQ, IntSet(Set::Limits::min, Set::Limits::max));
    else dom_const(home, y, SRT_EQ, IntSet());
    return;
  }
  if (n == 1) {
    TARVANE_POST_CHECK(home, (Set::Rel::Eq<SetView, SetView>::post(home, x[0], y)));
    return;
  }
  // A chain of binary operations through fresh variables, the last one y.
  SetVar acc = x[0];
  for (int i = 1; i < n && !home.failed(); ++i) {
    SetVar t = i == n - 1 ? y : fresh(home);
    TARVANE_POST_CHECK(home, Set::RelOp::post_eq(home, SetView(acc), op, SetView(x[i]), SetView(t)));
    acc = t;
  }
}

void channel(Home home, const BoolVarArgs& b, SetVar x) {
  if (home.failed()) return;
  PostInfo pi(home);
  SetView v(x);
  // x may only hold indices of b, so every possible element has a Boolean linked to it.
  if (failed(v.intersect(home, 0, b.size() - 1))) {
    home.fail();
    return;
  }
  ViewArray<Int::BoolView> bv(home, b);
  (void)new (home) Set::Int::ChannelBool(home, bv, v);
}

// For each pair (i, j), one Boolean is shared between "x_i = j" and "i is in y_j", which makes n *
// m Booleans. Each x_i is first limited to 0 through m - 1 and each y_j to 0 through n - 1.
void channel(Home home, const IntVarArgs& x, const SetVarArgs& y) {
  if (home.failed()) return;
  PostInfo pi(home);
  const int n = x.size(), m = y.size();
  dom(home, x, 0, m - 1);
  for (int j = 0; j < m; ++j) dom_const(home, y[j], SRT_SUB, IntSet(0, n - 1));
  for (int i = 0; i < n && !home.failed(); ++i)
    for (int j = 0; j < m && !home.failed(); ++j) {
      BoolVar b(home, 0, 1);
      rel(home, x[i], IRT_EQ, j, Reify(b));
      dom(home, y[j], SRT_SUP, i, Reify(b));
    }
  // Every x_i is in exactly one y_j: the y_j partition 0 .. n-1.
  SetVar all(home, IntSet(0, n - 1), IntSet(0, n - 1));
  rel(home, SOT_DUNION, y, all);
}

// As in the integer form, one Boolean per pair ties "j in x_i" to "i in y_j". There is no
// partition here, because each x_i may hold any number of indices.
void channel(Home home, const SetVarArgs& x, const SetVarArgs& y) {
  if (home.failed()) return;
  PostInfo pi(home);
  const int n = x.size(), m = y.size();
  for (int i = 0; i < n; ++i) dom_const(home, x[i], SRT_SUB, IntSet(0, m - 1));
  for (int j = 0; j < m; ++j) dom_const(home, y[j], SRT_SUB, IntSet(0, n - 1));
  for (int i = 0; i < n && !home.failed(); ++i)
    for (int j = 0; j < m && !home.failed(); ++j) {
      BoolVar b(home, 0, 1);
      dom(home, x[i], SRT_SUP, j, Reify(b));
      dom(home, y[j], SRT_SUP, i, Reify(b));
    }
}

// The x values strictly increase, so they are distinct. s has exactly n elements and contains
// every x_i, so s is exactly {x_0, ..., x_{n-1}} listed in ascending order.
void channelSorted(Home home, const IntVarArgs& x, SetVar s) {
  if (home.failed()) return;
  PostInfo pi(home);
  rel(home, x, IRT_LE);
  cardinality(home, s, static_cast<unsigned int>(x.size()), static_cast<unsigned int>(x.size()));
  for (const IntVar& v : x) {
    if (home.failed()) return;
    (void)new (home) Set::Int::In(home, SetView(s), Int::IntView(v), true);
  }
}

// The last argument of MinMax is false for min and true for max, and the same holds for ReMinMax
// below.
void min(Home home, SetVar x, IntVar i) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Set::Int::MinMax(home, SetView(x), Int::IntView(i), false);
}
void max(Home home, SetVar x, IntVar i) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Set::Int::MinMax(home, SetView(x), Int::IntView(i), true);
}
void min(Home home, SetVar x, IntVar i, Reify rf) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Set::Int::ReMinMax(home, SetView(x), Int::IntView(i), Int::BoolView(rf.var()), false, rf.mode());
}
void max(Home home, SetVar x, IntVar i, Reify rf) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Set::Int::ReMinMax(home, SetView(x), Int::IntView(i), Int::BoolView(rf.var()), true, rf.mode());
}

void convex(Home home, SetVar x) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Set::Misc::Convex(home, SetView(x));
}
// x is a subset of y and y is convex, both posted before Hull, which then makes y's ends elements
// of x.
void convex(Home home, SetVar x, SetVar y) {
  if (home.failed()) return;
  PostInfo pi(home);
  rel(home, x, SRT_SUB, y);
  convex(home, y);
  if (home.failed()) return;
  (void)new (home) Set::Misc::Hull(home, SetView(x), SetView(y));
}

void sequence(Home home, const SetVarArgs& x) {
  // Passing the same variable twice is rejected before anything is posted.
  if (x.same()) throw Set::ArgumentSame("Set::sequence");
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<SetView> v(home, x);
  TARVANE_POST_CHECK(home, Set::Sequence::Seq::post(home, v));
}
void sequence(Home home, const SetVarArgs& x, SetVar y) {
  if (home.failed()) return;
  PostInfo pi(home);
  sequence(home, x);
  rel(home, x.size() > 1 ? SOT_DUNION : SOT_UNION, x, y);
}

void ite(Home home, BoolVar b, SetVar x, SetVar y, SetVar z) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Set::Misc::Ite(home, Int::BoolView(b), SetView(x), SetView(y), SetView(z));
}

void atmostOne(Home home, const SetVarArgs& x, unsigned int k) {
  Set::Limits::checkCard(k, "Set::atmostOne");
  if (home.failed()) return;
  PostInfo pi(home);
  // Every set gets exactly k elements, then one AtMostOneCommon is posted for each of the n(n-1)/2
  // pairs.
  cardinality(home, x, k, k);
  for (int i = 0; i < x.size(); ++i)
    for (int j = i + 1; j < x.size() && !home.failed(); ++j)
      (void)new (home) Set::Misc::AtMostOneCommon(home, SetView(x[i]), SetView(x[j]));
  // Counting over all sets that share an element (two sets are covered by
  // the pairwise rule).
  if (x.size() > 2 && k > 1 && !home.failed()) {
    ViewArray<SetView> v(home, x);
    (void)new (home) Set::Misc::AtMostOneCount(home, v, k);
  }
}

void weights(Home home, const SharedArray<int>& e, const SharedArray<int>& w, SetVar x, IntVar y) {
  if (e.size() != w.size()) throw Set::ArgumentSizeMismatch("Set::weights");
  for (int k = 0; k < e.size(); ++k) {
    Set::Limits::check(e[k], "Set::weights");
    // The elements of e must be strictly ascending, which also rules out duplicates. Any violation
    // throws before posting.
    if (k > 0 && e[k] <= e[k - 1]) throw Int::IllegalOperation("Set::weights");
  }
  if (home.failed()) return;
  PostInfo pi(home);
  IntArgs ev(e.size(), e.begin());
  // x may only contain elements of e, because the weights exist only for them.
  dom_const(home, x, SRT_SUB, IntSet(ev));
  if (home.failed()) return;
  (void)new (home) Set::Int::Weights(home, e, w, SetView(x), Int::IntView(y));
}

void element(Home home, const SetVarArgs& x, IntVar y, SetVar z) {
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<SetView> v(home, x);
  TARVANE_POST_CHECK(home, Set::Misc::Element<SetView>::post(home, v, Int::IntView(y), SetView(z)));
}
void element(Home home, const IntSetArgs& x, IntVar y, SetVar z) {
  for (const IntSet& s : x) check_set(s, "Set::element");
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<ConstSetView> v(home, x.size());
  // Each array slot is built in place as a ConstSetView that owns a copy of x[i] in the space.
  for (int i = 0; i < x.size(); ++i) new (&v[i]) ConstSetView(home, x[i]);
  TARVANE_POST_CHECK(home, Set::Misc::Element<ConstSetView>::post(home, v, Int::IntView(y), SetView(z)));
}

void element(Home home, SetOpType op, const SetVarArgs& x, SetVar y, SetVar z, const IntSet& u) {
  check_op(op, "Set::element");
  if (op == SOT_MINUS) throw Set::UnknownRelation("Set::element");
  check_set(u, "Set::element");
  if (home.failed()) return;
  PostInfo pi(home);
  const int n = x.size();
  // y holds indices of x. For each k, b says whether k is in y, and t_k equals x_k when b is 1 and
  // the neutral set otherwise. Example: with op UNION and y = {0, 2}, t = (x0, {}, x2), so z is x0
  // united with x2.
  dom_const(home, y, SRT_SUB, IntSet(0, n - 1));
  // t_k is x_k when k is selected, and the neutral set of op otherwise.
  const IntSet neutral = op == SOT_INTER ? u : IntSet();
  SetVarArgs t;
  for (int k = 0; k < n && !home.failed(); ++k) {
    BoolVar b(home, 0, 1);
    dom(home, y, SRT_SUP, k, Reify(b));
    SetVar nv(home, neutral, neutral);
    SetVar tk = fresh(home);
    ite(home, b, x[k], nv, tk);
    t << tk;
  }
  // With no operands, an intersection gives u, not the whole element range that rel would use.
  if (n == 0 && op == SOT_INTER) {
    dom_const(home, z, SRT_EQ, u);
    return;
  }
  rel(home, op, t, z);
}
// Each constant becomes a fixed variable whose glb and lub are both s.
void element(Home home, SetOpType op, const IntSetArgs& x, SetVar y, SetVar z, const IntSet& u) {
  for (const IntSet& s : x) check_set(s, "Set::element");
  SetVarArgs v;
  for (const IntSet& s : x) v << SetVar(home, s, s);
  element(home, op, v, y, z, u);
}
// Each integer becomes the singleton set holding its value.
void element(Home home, SetOpType op, const IntVarArgs& x, SetVar y, SetVar z, const IntSet& u) {
  SetVarArgs v;
  for (const IntVar& e : x) v << singleton(home, e);
  element(home, op, v, y, z, u);
}

void element(Home home, const SetVarArgs& a, IntVar x, int w, IntVar y, int h, SetVar z) {
  // The product is computed in long long so a large w times h cannot overflow before it is
  // compared with a.size().
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h != a.size()) throw Set::ArgumentSizeMismatch("Set::element");
  if (home.failed()) return;
  PostInfo pi(home);
  dom(home, x, 0, w - 1);
  dom(home, y, 0, h - 1);
  // The index is row-major, idx = x + w * y. For example, with w = 3, x = 2 and y = 1 the index is
  // 5.
  IntVar idx(home, 0, a.size() - 1);
  linear(home, IntArgs{1, w, -1}, IntVarArgs{x, y, idx}, IRT_EQ, 0);
  element(home, a, idx, z);
}
void element(Home home, const IntSetArgs& a, IntVar x, int w, IntVar y, int h, SetVar z) {
  SetVarArgs v;
  for (const IntSet& s : a) {
    check_set(s, "Set::element");
    v << SetVar(home, s, s);
  }
  element(home, v, x, w, y, h, z);
}

void precede(Home home, const SetVarArgs& x, int s, int t) {
  Set::Limits::check(s, "Set::precede");
  Set::Limits::check(t, "Set::precede");
  if (home.failed()) return;
  PostInfo pi(home);
  // When s and t are the same element, the constraint always holds.
  if (s == t) return;
  // p_j: s in x_j, q_j: t in x_j. Whenever x_j holds t without s, some
  // earlier x_i holds s without t; g tracks whether one did.
  BoolVar g(home, 0, 0);
  for (int j = 0; j < x.size() && !home.failed(); ++j) {
    BoolVar p(home, 0, 1), q(home, 0, 1), e(home, 0, 1), f(home, 0, 1), g2(home, 0, 1);
    dom(home, x[j], SRT_SUP, s, Reify(p));
    dom(home, x[j], SRT_SUP, t, Reify(q));
    // e = q and not p; f = p and not q.
    clause(home, BOT_AND, BoolVarArgs{q}, BoolVarArgs{p}, e);
    clause(home, BOT_AND, BoolVarArgs{p}, BoolVarArgs{q}, f);
    // e implies g (an earlier set had s without t).
    rel(home, e, BOT_IMP, g, 1);
    // g2 carries the flag forward. It becomes true once any set up to and including j has held s
    // without t.
    rel(home, g, BOT_OR, f, g2);
    g = g2;
  }
}

}  // namespace Tarvane
