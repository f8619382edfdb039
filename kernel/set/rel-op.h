// Set operations: z = x union y, z = x intersected with y, z = x disjoint
// union y, as ternary propagators over any views (difference is
// intersection with the complement of y), and the relation-operation
// posting (x op y) r z on top of them.
//
// Each propagator applies its bound rules (glb and lub in both directions)
// and cardinality rules until none changes anything, so it is idempotent.
#pragma once

#include "kernel/set/rel.h"

namespace Tarvane::Set::RelOp {

inline long long clampCard(long long n) noexcept { return n < 0 ? 0 : n; }

/// What the three operation propagators share: the three views, the clone
/// and the post that creates the propagator (Prop, the propagator itself,
/// takes these constructors with `using Base::Base`).
template <class Prop, class View0, class View1, class View2>
class TernaryBase : public MixTernaryPropagator<View0, PC_SET_ANY, View1, PC_SET_ANY, View2, PC_SET_ANY> {
  using Mix = MixTernaryPropagator<View0, PC_SET_ANY, View1, PC_SET_ANY, View2, PC_SET_ANY>;

public:
  TernaryBase(Home home, View0 x, View1 y, View2 z) : Mix(home, x, y, z) {}
  TernaryBase(Space& home, TernaryBase& p) : Mix(home, p) {}
  Actor* copy(Space& home) override { return new (home) Prop(home, static_cast<Prop&>(*this)); }
  static ExecStatus post(Home home, View0 x, View1 y, View2 z) {
    (void)new (home) Prop(home, x, y, z);
    return ES_OK;
  }
};

/// The rules z = x union y and z = x disjoint union y share: z holds what
/// x or y holds and nothing neither can hold, x and y hold nothing outside
/// z and each holds what z needs and the other cannot give; |z| is at most
/// |x| + |y| and each of x, y has at least |z| less the other's size.
template <class View0, class View1, class View2>
ExecStatus union_rules(Space& home, View0& x0, View1& x1, View2& x2, bool& changed) {
  Region r;
  Buf a(r), b(r), c(r), d(r);
  unite(x0.glb(r), x1.glb(r), a);
  TARVANE_SET_TELL(x2.include(home, ranges(a)), changed);
  unite(x0.lub(r), x1.lub(r), b);
  TARVANE_SET_TELL(x2.intersect(home, ranges(b)), changed);
  TARVANE_SET_TELL(x0.intersect(home, x2.lub(r)), changed);
  TARVANE_SET_TELL(x1.intersect(home, x2.lub(r)), changed);
  minus(x2.glb(r), x1.lub(r), c);
  TARVANE_SET_TELL(x0.include(home, ranges(c)), changed);
  minus(x2.glb(r), x0.lub(r), d);
  TARVANE_SET_TELL(x1.include(home, ranges(d)), changed);
  TARVANE_SET_TELL(x2.cardMax(home, static_cast<long long>(x0.cardMax()) + x1.cardMax()), changed);
  TARVANE_SET_TELL(x0.cardMin(home, clampCard(static_cast<long long>(x2.cardMin()) - x1.cardMax())), changed);
  TARVANE_SET_TELL(x1.cardMin(home, clampCard(static_cast<long long>(x2.cardMin()) - x0.cardMax())), changed);
  return ES_OK;
}

/// z = x union y.
template <class View0, class View1, class View2>
class Union : public TernaryBase<Union<View0, View1, View2>, View0, View1, View2> {
  using Base = TernaryBase<Union<View0, View1, View2>, View0, View1, View2>;
  using Base::x0;
  using Base::x1;
  using Base::x2;

public:
  using Base::Base;
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    bool changed;
    do {
      changed = false;
      if (union_rules(home, x0, x1, x2, changed) == ES_FAILED) return ES_FAILED;
      long long m0 = x0.cardMin(), m1 = x1.cardMin();
      TARVANE_SET_TELL(x2.cardMin(home, m0 > m1 ? m0 : m1), changed);
      TARVANE_SET_TELL(x0.cardMax(home, x2.cardMax()), changed);
      TARVANE_SET_TELL(x1.cardMax(home, x2.cardMax()), changed);
    } while (changed);
    return x0.assigned() && x1.assigned() && x2.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
};

/// z = x intersected with y.
template <class View0, class View1, class View2>
class Inter : public TernaryBase<Inter<View0, View1, View2>, View0, View1, View2> {
  using Base = TernaryBase<Inter<View0, View1, View2>, View0, View1, View2>;
  using Base::x0;
  using Base::x1;
  using Base::x2;

public:
  using Base::Base;
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    bool changed;
    do {
      changed = false;
      Region r;
      Buf a(r), b(r), c(r), d(r), u(r);
      intersect(x0.glb(r), x1.glb(r), a);
      TARVANE_SET_TELL(x2.include(home, ranges(a)), changed);
      intersect(x0.lub(r), x1.lub(r), b);
      TARVANE_SET_TELL(x2.intersect(home, ranges(b)), changed);
      TARVANE_SET_TELL(x0.include(home, x2.glb(r)), changed);
      TARVANE_SET_TELL(x1.include(home, x2.glb(r)), changed);
      minus(x1.glb(r), x2.lub(r), c);
      TARVANE_SET_TELL(x0.exclude(home, ranges(c)), changed);
      minus(x0.glb(r), x2.lub(r), d);
      TARVANE_SET_TELL(x1.exclude(home, ranges(d)), changed);
      long long M0 = x0.cardMax(), M1 = x1.cardMax();
      TARVANE_SET_TELL(x2.cardMax(home, M0 < M1 ? M0 : M1), changed);
      TARVANE_SET_TELL(x0.cardMin(home, x2.cardMin()), changed);
      TARVANE_SET_TELL(x1.cardMin(home, x2.cardMin()), changed);
      // |x| + |y| = |x n y| + |x u y| and |x u y| <= |lub x u lub y|.
      unite(x0.lub(r), x1.lub(r), u);
      const long long lu = ranges(u).size();
      TARVANE_SET_TELL(x2.cardMin(home, clampCard(static_cast<long long>(x0.cardMin()) + x1.cardMin() - lu)), changed);
      TARVANE_SET_TELL(x0.cardMax(home, static_cast<long long>(x2.cardMax()) + lu - x1.cardMin()), changed);
      TARVANE_SET_TELL(x1.cardMax(home, static_cast<long long>(x2.cardMax()) + lu - x0.cardMin()), changed);
    } while (changed);
    return x0.assigned() && x1.assigned() && x2.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
};

/// z = x disjoint union y: z = x union y and x, y disjoint.
template <class View0, class View1, class View2>
class Partition : public TernaryBase<Partition<View0, View1, View2>, View0, View1, View2> {
  using Base = TernaryBase<Partition<View0, View1, View2>, View0, View1, View2>;
  using Base::x0;
  using Base::x1;
  using Base::x2;

public:
  using Base::Base;
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    bool changed;
    do {
      changed = false;
      if (union_rules(home, x0, x1, x2, changed) == ES_FAILED) return ES_FAILED;
      // Disjoint: neither holds what the other must.
      Region r;
      TARVANE_SET_TELL(x0.exclude(home, x1.glb(r)), changed);
      TARVANE_SET_TELL(x1.exclude(home, x0.glb(r)), changed);
      TARVANE_SET_TELL(x2.cardMin(home, static_cast<long long>(x0.cardMin()) + x1.cardMin()), changed);
      TARVANE_SET_TELL(x0.cardMax(home, static_cast<long long>(x2.cardMax()) - x1.cardMin()), changed);
      TARVANE_SET_TELL(x1.cardMax(home, static_cast<long long>(x2.cardMax()) - x0.cardMin()), changed);
    } while (changed);
    return x0.assigned() && x1.assigned() && x2.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
};

/// Posts x op y = z.
template <class View0, class View1, class View2>
ExecStatus post_eq(Home home, View0 x, SetOpType op, View1 y, View2 z) {
  switch (op) {
    case SOT_UNION: return Union<View0, View1, View2>::post(home, x, y, z);
    case SOT_DUNION: return Partition<View0, View1, View2>::post(home, x, y, z);
    case SOT_INTER: return Inter<View0, View1, View2>::post(home, x, y, z);
    case SOT_MINUS:
      return Inter<View0, ComplementView<View1>, View2>::post(home, x, ComplementView<View1>(y), z);
  }
  throw UnknownRelation("Set::RelOp");
}

/// (x op y) r z for every relation but the complement.
template <class View0, class View1, class View2>
void post_nocompl(Home home, View0 x, SetOpType op, View1 y, SetRelType r, View2 z) {
  if (home.failed()) return;
  if (r == SRT_EQ) {
    TARVANE_POST_CHECK(home, post_eq(home, x, op, y, z));
    return;
  }
  if (r == SRT_CMPL || r < SRT_EQ || r > SRT_GR) throw UnknownRelation("Set::RelOp::post_nocompl");
  // The result of the operation as a variable of its own, related to z.
  SetVar t(home, IntSet(), Limits::min, Limits::max);
  TARVANE_POST_CHECK(home, post_eq(home, x, op, y, SetView(t)));
  TARVANE_POST_CHECK(home, Rel::post_rel(home, SetView(t), r, z));
}

/// (x op y) is the complement of z.
template <class View0, class View1, class View2>
void post_compl(Home home, View0 x, SetOpType op, View1 y, View2 z) {
  if (home.failed()) return;
  TARVANE_POST_CHECK(home, post_eq(home, x, op, y, ComplementView<View2>(z)));
}

}  // namespace Tarvane::Set::RelOp
