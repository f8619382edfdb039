// Binary set relations and their negations as pruning propagators: equality,
// subset, the set order, disequality and "not a subset"; and the entailment
// test every relation shares, which drives the reified relation.
//
// Disjointness is subset of the complement, superset is subset swapped and
// complement is equality with the complement; "not disjoint" is "not a
// subset of the complement" and "not the complement" disequality with it.
// So five propagators, instantiated with complement views, cover the ten
// relations and their negations.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"
#include "kernel/set/order.h"
#include "kernel/set/view.h"

namespace Tarvane::Set::Rel {

/// Checks a tell inside a propagation loop: fails the run, or notes a change.
#define TARVANE_SET_TELL(me, changed)           \
  do {                                          \
    ::Tarvane::ModEvent me__ = (me);            \
    if (me__ == ::Tarvane::ME_SET_FAILED) return ::Tarvane::ES_FAILED; \
    if (me__ > 0) (changed) = true;             \
  } while (0)

/// What the binary propagators of this module share: the two views, the
/// clone and the post that creates the propagator. Prop is the propagator
/// itself, which takes these constructors with `using Base::Base`.
template <class Prop, class View0, PropCond pc0, class View1, PropCond pc1>
class BinaryBase : public MixBinaryPropagator<View0, pc0, View1, pc1> {
  using Mix = MixBinaryPropagator<View0, pc0, View1, pc1>;

public:
  BinaryBase(Home home, View0 a, View1 b) : Mix(home, a, b) {}
  BinaryBase(Space& home, BinaryBase& p) : Mix(home, p) {}
  Actor* copy(Space& home) override { return new (home) Prop(home, static_cast<Prop&>(*this)); }
  static ExecStatus post(Home home, View0 a, View1 b) {
    (void)new (home) Prop(home, a, b);
    return ES_OK;
  }
};

/// x = y.
template <class View0, class View1>
class Eq : public BinaryBase<Eq<View0, View1>, View0, PC_SET_ANY, View1, PC_SET_ANY> {
  using Base = BinaryBase<Eq<View0, View1>, View0, PC_SET_ANY, View1, PC_SET_ANY>;
  using Base::x0;
  using Base::x1;

public:
  using Base::Base;
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    bool changed;
    do {
      changed = false;
      Region r;
      TARVANE_SET_TELL(x0.include(home, x1.glb(r)), changed);
      TARVANE_SET_TELL(x1.include(home, x0.glb(r)), changed);
      TARVANE_SET_TELL(x0.intersect(home, x1.lub(r)), changed);
      TARVANE_SET_TELL(x1.intersect(home, x0.lub(r)), changed);
      TARVANE_SET_TELL(x0.cardMin(home, x1.cardMin()), changed);
      TARVANE_SET_TELL(x1.cardMin(home, x0.cardMin()), changed);
      TARVANE_SET_TELL(x0.cardMax(home, x1.cardMax()), changed);
      TARVANE_SET_TELL(x1.cardMax(home, x0.cardMax()), changed);
    } while (changed);
    return x0.assigned() && x1.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
};

/// x subset of y.
template <class View0, class View1>
class Subset : public BinaryBase<Subset<View0, View1>, View0, PC_SET_CGLB, View1, PC_SET_CLUB> {
  using Base = BinaryBase<Subset<View0, View1>, View0, PC_SET_CGLB, View1, PC_SET_CLUB>;
  using Base::x0;
  using Base::x1;

public:
  using Base::Base;
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    bool changed;
    do {
      changed = false;
      Region r;
      TARVANE_SET_TELL(x1.include(home, x0.glb(r)), changed);
      TARVANE_SET_TELL(x0.intersect(home, x1.lub(r)), changed);
      TARVANE_SET_TELL(x1.cardMin(home, x0.cardMin()), changed);
      TARVANE_SET_TELL(x0.cardMax(home, x1.cardMax()), changed);
    } while (changed);
    Region r;
    return subset(x0.lub(r), x1.glb(r)) ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
};

/// Compares two assigned sets in the set order: negative, zero or positive.
int compare(Ranges a, Ranges b) noexcept;

/// Whether x = y is entailed (1), disentailed (0) or undecided (-1).
template <class View0, class View1>
int entailedEq(const View0& x, const View1& y) {
  Region reg;
  if (x.cardMax() < y.cardMin() || y.cardMax() < x.cardMin() || !subset(x.glb(reg), y.lub(reg)) ||
      !subset(y.glb(reg), x.lub(reg)))
    return 0;
  return x.assigned() && y.assigned() ? 1 : -1;
}

/// The order scan reads every element of lub(x) u lub(y); above this many
/// elements the order propagator keeps to the smallest elements.
constexpr unsigned int orderScanLimit = 256;

/// Fills b with the bounds of x and y over the elements of the union of
/// their lubs (scratch from r, suffix: room for the scan); false when there
/// are more than orderScanLimit elements.
template <class View0, class View1>
bool order_bounds(Region& r, const View0& x, const View1& y, OrderBounds& b, long long*& suffix) {
  Buf u(r);
  unite(x.lub(r), y.lub(r), u);
  const Ranges all = ranges(u);
  if (all.size() > orderScanLimit) return false;
  const int n = static_cast<int>(all.size());
  int* elem = r.alloc<int>(n + 1);
  unsigned char* f = r.alloc<unsigned char>(4 * (n + 1));
  const Ranges gx = x.glb(r), lx = x.lub(r), gy = y.glb(r), ly = y.lub(r);
  int i = 0;
  for (int k = 0; k < all.n; ++k)
    for (long long v = all.r[k].min; v <= all.r[k].max; ++v, ++i) {
      elem[i] = static_cast<int>(v);
      f[i] = gx.in(elem[i]);
      f[(n + 1) + i] = lx.in(elem[i]);
      f[2 * (n + 1) + i] = gy.in(elem[i]);
      f[3 * (n + 1) + i] = ly.in(elem[i]);
    }
  b.n = n;
  b.elem = elem;
  b.gx = f;
  b.lx = f + (n + 1);
  b.gy = f + 2 * (n + 1);
  b.ly = f + 3 * (n + 1);
  b.cxMin = x.cardMin();
  b.cxMax = x.cardMax();
  b.cyMin = y.cardMin();
  b.cyMax = y.cardMax();
  suffix = r.alloc<long long>(4 * (n + 1));
  return true;
}

/// Whether x r y is entailed (1), disentailed (0) or undecided (-1) for the
/// set orders r (SRT_LQ .. SRT_GR), decided on the bounds when the scan
/// applies, otherwise once both are assigned.
template <class View0, class View1>
int entailedOrder(const View0& x, SetRelType r, const View1& y) {
  Region reg;
  if (r == SRT_GQ || r == SRT_GR) return entailedOrder(y, r == SRT_GQ ? SRT_LQ : SRT_LE, x);
  const bool strict = r == SRT_LE;
  OrderBounds b;
  long long* suffix = nullptr;
  if (order_bounds(reg, x, y, b, suffix)) {
    if (!order_feasible(b, strict, suffix)) return 0;
    // x <= y fails only with y < x, and x < y only with y <= x.
    return order_feasible_swapped(b, !strict, suffix) ? -1 : 1;
  }
  if (!x.assigned() || !y.assigned()) return -1;
  const int c = compare(x.glb(reg), y.glb(reg));
  return (strict ? c < 0 : c <= 0) ? 1 : 0;
}

/// Whether x r y is entailed (1), disentailed (0) or undecided (-1).
template <class View0, class View1>
int entailed(const View0& x, SetRelType r, const View1& y) {
  Region reg;
  switch (r) {
    case SRT_EQ:
      return entailedEq(x, y);
    case SRT_NQ: {
      const int e = entailedEq(x, y);
      return e < 0 ? e : 1 - e;
    }
    case SRT_SUB:
      if (subset(x.lub(reg), y.glb(reg))) return 1;
      if (x.cardMin() > y.cardMax() || !subset(x.glb(reg), y.lub(reg))) return 0;
      return -1;
    case SRT_SUP:
      if (subset(y.lub(reg), x.glb(reg))) return 1;
      if (y.cardMin() > x.cardMax() || !subset(y.glb(reg), x.lub(reg))) return 0;
      return -1;
    case SRT_DISJ:
      if (disjoint(x.lub(reg), y.lub(reg))) return 1;
      if (!disjoint(x.glb(reg), y.glb(reg))) return 0;
      return -1;
    case SRT_CMPL:
      return entailedEq(x, ComplementView<View1>(y));
    default:
      return entailedOrder(x, r, y);
  }
}

/// The relation that holds exactly when r does not, or -1 when it has no
/// name of its own.
inline int negate(SetRelType r) noexcept {
  switch (r) {
    case SRT_EQ: return SRT_NQ;
    case SRT_NQ: return SRT_EQ;
    case SRT_LQ: return SRT_GR;
    case SRT_LE: return SRT_GQ;
    case SRT_GQ: return SRT_LE;
    case SRT_GR: return SRT_LQ;
    default: return -1;
  }
}

/// x <= y (strict: x < y) in the set order: the sets' ascending element
/// lists compared lexicographically. When lub(x) u lub(y) holds at most
/// orderScanLimit elements, every unknown element of either set is
/// included or excluded when no solution of the order (within the bounds
/// and cardinalities) has it the other way, the cardinality bounds move to
/// the sizes solutions have, and the propagator is subsumed once no bounds
/// allow the opposite order. Above that size it prunes on the smallest
/// elements only: a non-empty x needs a non-empty y with no element below
/// x's smallest possible one, an empty y forces x empty.
template <class View0, class View1>
class Lex : public MixBinaryPropagator<View0, PC_SET_ANY, View1, PC_SET_ANY> {
  using Base = MixBinaryPropagator<View0, PC_SET_ANY, View1, PC_SET_ANY>;
  using Base::x0;
  using Base::x1;

public:
  Lex(Home home, View0 a, View1 b, bool strict) : Base(home, a, b), strict_(strict) {}
  Lex(Space& home, Lex& p) : Base(home, p), strict_(p.strict_) {}
  Actor* copy(Space& home) override { return new (home) Lex(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    bool changed;
    do {
      changed = false;
      Region r;
      OrderBounds b;
      long long* suffix = nullptr;
      if (!order_bounds(r, x0, x1, b, suffix)) return smallest(home);
      if (!order_feasible(b, strict_, suffix)) return ES_FAILED;
      if (!order_feasible_swapped(b, !strict_, suffix)) return home.ES_SUBSUMED(*this);
      OrderPruning p;
      p.x = r.alloc<unsigned char>(b.n + 1);
      p.y = r.alloc<unsigned char>(b.n + 1);
      order_prune(b, strict_, suffix, p);
      for (int i = 0; i < b.n; ++i) {
        const int v = b.elem[i];
        if (p.x[i] == 1) TARVANE_SET_TELL(x0.include(home, v), changed);
        if (p.x[i] == 2) TARVANE_SET_TELL(x0.exclude(home, v), changed);
        if (p.y[i] == 1) TARVANE_SET_TELL(x1.include(home, v), changed);
        if (p.y[i] == 2) TARVANE_SET_TELL(x1.exclude(home, v), changed);
      }
      TARVANE_SET_TELL(x0.cardMin(home, p.cxMin), changed);
      TARVANE_SET_TELL(x0.cardMax(home, p.cxMax), changed);
      TARVANE_SET_TELL(x1.cardMin(home, p.cyMin), changed);
      TARVANE_SET_TELL(x1.cardMax(home, p.cyMax), changed);
    } while (changed);
    return ES_FIX;
  }
  static ExecStatus post(Home home, View0 a, View1 b, bool strict) {
    (void)new (home) Lex(home, a, b, strict);
    return ES_OK;
  }

private:
  /// The reasoning on the smallest elements, for large lubs.
  ExecStatus smallest(Space& home) {
    bool changed;
    do {
      changed = false;
      Region r;
      if (x0.assigned() && x1.assigned()) {
        const int c = compare(x0.glb(r), x1.glb(r));
        return (strict_ ? c < 0 : c <= 0) ? home.ES_SUBSUMED(*this) : ES_FAILED;
      }
      if (x0.cardMax() == 0) {
        // The empty set comes first.
        if (strict_) TARVANE_SET_TELL(x1.cardMin(home, 1), changed);
        return home.ES_SUBSUMED(*this);
      }
      if (x1.cardMax() == 0) {
        if (strict_) return ES_FAILED;
        TARVANE_SET_TELL(x0.cardMax(home, 0), changed);
        return home.ES_SUBSUMED(*this);
      }
      if (x0.cardMin() > 0) {
        TARVANE_SET_TELL(x1.cardMin(home, 1), changed);
        const Ranges l = x0.lub(r);
        if (l.min() > Limits::min) TARVANE_SET_TELL(x1.exclude(home, Limits::min, l.min() - 1), changed);
        // x's smallest element is below y's: decided.
        const Ranges g = x0.glb(r), ly = x1.lub(r);
        if (!g.empty() && !ly.empty() && x1.cardMin() > 0 && g.min() < ly.min()) return home.ES_SUBSUMED(*this);
      }
    } while (changed);
    return ES_FIX;
  }

  bool strict_;
};

/// x != y. Decided on the bounds (x = y is disentailed as soon as the
/// bounds or cardinalities disagree). While undecided, once one side is an
/// assigned set S, the other lies between glb and lub with glb <= S <= lub:
/// a glb equal to S needs one more element (|x| > |S|), a lub equal to S one
/// element less (|x| < |S|), so a single unknown element left is decided.
template <class View0, class View1>
class Distinct : public BinaryBase<Distinct<View0, View1>, View0, PC_SET_ANY, View1, PC_SET_ANY> {
  using Base = BinaryBase<Distinct<View0, View1>, View0, PC_SET_ANY, View1, PC_SET_ANY>;
  using Base::x0;
  using Base::x1;

public:
  using Base::Base;
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    bool changed;
    do {
      changed = false;
      const int e = entailedEq(x0, x1);
      if (e == 0) return home.ES_SUBSUMED(*this);
      if (e == 1) return ES_FAILED;
      if (x1.assigned()) TARVANE_SET_TELL(differ(home, x0, x1), changed);
      else if (x0.assigned()) TARVANE_SET_TELL(differ(home, x1, x0), changed);
    } while (changed);
    return ES_FIX;
  }

private:
  /// x differs from the assigned s, with glb(x) <= s <= lub(x).
  template <class V, class S>
  static ModEvent differ(Space& home, V& x, const S& s) {
    const long long n = s.cardMin();
    if (x.glbSize() == n) return x.cardMin(home, n + 1);
    if (x.lubSize() == n) return x.cardMax(home, n - 1);
    return ME_SET_NONE;
  }
};

/// x is not a subset of y: some element of x is not in y. Decided on the
/// bounds; while undecided, the candidates are lub(x) minus glb(y), and a
/// single candidate left is included in x and excluded from y. With the
/// complement of y this is "x and y intersect".
template <class View0, class View1>
class NotSubset : public BinaryBase<NotSubset<View0, View1>, View0, PC_SET_ANY, View1, PC_SET_ANY> {
  using Base = BinaryBase<NotSubset<View0, View1>, View0, PC_SET_ANY, View1, PC_SET_ANY>;
  using Base::x0;
  using Base::x1;

public:
  using Base::Base;
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    Region r;
    const Ranges lx = x0.lub(r), gy = x1.glb(r);
    if (subset(lx, gy)) return ES_FAILED;
    if (x0.cardMin() > x1.cardMax() || !subset(x0.glb(r), x1.lub(r))) return home.ES_SUBSUMED(*this);
    Buf c(r);
    minus(lx, gy, c);
    const Ranges cand = ranges(c);
    if (cand.n == 1 && cand.r[0].min == cand.r[0].max) {
      const int v = cand.r[0].min;
      TARVANE_ME_CHECK(x0.include(home, v));
      TARVANE_ME_CHECK(x1.exclude(home, v));
      return home.ES_SUBSUMED(*this);
    }
    return ES_FIX;
  }
};

/// Posts x r y with a pruning propagator (every relation has one).
template <class View0, class View1>
bool post_pruning(Home home, View0 x, SetRelType r, View1 y, ExecStatus& es) {
  switch (r) {
    case SRT_EQ: es = Eq<View0, View1>::post(home, x, y); return true;
    case SRT_NQ: es = Distinct<View0, View1>::post(home, x, y); return true;
    case SRT_SUB: es = Subset<View0, View1>::post(home, x, y); return true;
    case SRT_SUP: es = Subset<View1, View0>::post(home, y, x); return true;
    case SRT_DISJ: es = Subset<View0, ComplementView<View1>>::post(home, x, ComplementView<View1>(y)); return true;
    case SRT_CMPL: es = Eq<View0, ComplementView<View1>>::post(home, x, ComplementView<View1>(y)); return true;
    case SRT_LQ: es = Lex<View0, View1>::post(home, x, y, false); return true;
    case SRT_LE: es = Lex<View0, View1>::post(home, x, y, true); return true;
    case SRT_GQ: es = Lex<View1, View0>::post(home, y, x, false); return true;
    case SRT_GR: es = Lex<View1, View0>::post(home, y, x, true); return true;
    default: return false;
  }
}

/// Posts "not (x r y)" with a pruning propagator.
template <class View0, class View1>
ExecStatus post_negated(Home home, View0 x, SetRelType r, View1 y) {
  ExecStatus es = ES_OK;
  switch (r) {
    case SRT_SUB: return NotSubset<View0, View1>::post(home, x, y);
    case SRT_SUP: return NotSubset<View1, View0>::post(home, y, x);
    case SRT_DISJ: return NotSubset<View0, ComplementView<View1>>::post(home, x, ComplementView<View1>(y));
    case SRT_CMPL: return Distinct<View0, ComplementView<View1>>::post(home, x, ComplementView<View1>(y));
    default: (void)post_pruning(home, x, static_cast<SetRelType>(negate(r)), y, es); return es;
  }
}

/// b <=> x r y (and the implications by mode). b is decided as soon as the
/// bounds entail or disentail the relation; once b is known and the mode
/// lets it act, the propagator rewrites into the pruning propagator of the
/// relation or of its negation.
template <class View0, class View1>
class ReRel : public Propagator {
public:
  ReRel(Home home, View0 x, SetRelType r, View1 y, Int::BoolView b, ReifyMode m)
      : Propagator(home), x_(x), y_(y), b_(b), r_(r), m_(m) {
    x_.subscribe(home, *this, PC_SET_ANY);
    y_.subscribe(home, *this, PC_SET_ANY);
    b_.subscribe(home, *this, PC_BOOL_VAL);
    home.space().schedule(*this, MedShift::Set, ME_SET_CBB);
  }
  ReRel(Space& home, ReRel& p) : Propagator(home, p), r_(p.r_), m_(p.m_) {
    x_.update(home, p.x_);
    y_.update(home, p.y_);
    b_.update(home, p.b_);
  }
  Actor* copy(Space& home) override { return new (home) ReRel(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::ternary(PropCost::LO); }
  void reschedule(Space& home) override {
    x_.reschedule(home, *this, PC_SET_ANY);
    y_.reschedule(home, *this, PC_SET_ANY);
    b_.reschedule(home, *this, PC_BOOL_VAL);
  }
  std::size_t dispose(Space& home) override {
    x_.cancel(home, *this, PC_SET_ANY);
    y_.cancel(home, *this, PC_SET_ANY);
    b_.cancel(home, *this, PC_BOOL_VAL);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    if (b_.assigned()) {
      const bool one = b_.val() == 1;
      // The mode decides whether the known b constrains the relation.
      if ((one && m_ == RM_PMI) || (!one && m_ == RM_IMP)) return home.ES_SUBSUMED(*this);
      std::size_t s = dispose(home);
      ExecStatus es = ES_OK;
      if (one) (void)post_pruning(Home(home)(*this), x_, r_, y_, es);
      else es = post_negated(Home(home)(*this), x_, r_, y_);
      return es == ES_FAILED ? ES_FAILED : home.ES_SUBSUMED_DISPOSED(*this, s);
    }
    int e = entailed(x_, r_, y_);
    if (e < 0) return ES_FIX;
    if (e == 1 && m_ != RM_IMP) {
      TARVANE_ME_CHECK(b_.eq(home, 1));
    } else if (e == 0 && m_ != RM_PMI) {
      TARVANE_ME_CHECK(b_.eq(home, 0));
    }
    return home.ES_SUBSUMED(*this);
  }

private:
  View0 x_;
  View1 y_;
  Int::BoolView b_;
  SetRelType r_;
  ReifyMode m_;
};

/// Posts x r y for any relation.
template <class View0, class View1>
ExecStatus post_rel(Home home, View0 x, SetRelType r, View1 y) {
  ExecStatus es = ES_OK;
  (void)post_pruning(home, x, r, y, es);
  return es;
}

}  // namespace Tarvane::Set::Rel
