// Binary relation propagators: equality (bounds and domain), disequality
// and the ordering x0 <= x1 over any two view types (so x + c <= y is
// Lq<OffsetView, IntView>).
#pragma once

#include "kernel/propagators.h"

namespace Tarvane::Int::Rel {

/// x0 = x1 on bounds.
template <class View0, class View1>
class EqBnd : public MixBinaryPropagator<View0, PC_INT_BND, View1, PC_INT_BND> {
  using Base = MixBinaryPropagator<View0, PC_INT_BND, View1, PC_INT_BND>;
  using Base::x0;
  using Base::x1;

public:
  EqBnd(Home home, View0 a, View1 b) : Base(home, a, b) {}
  EqBnd(Space& home, EqBnd& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) EqBnd(home, *this); }
  static ExecStatus post(Home home, View0 a, View1 b) {
    if (a.varimp() != nullptr && static_cast<void*>(a.varimp()) == static_cast<void*>(b.varimp())) return ES_OK;
    (void)new (home) EqBnd(home, a, b);
    return ES_OK;
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    bool mod;
    do {
      mod = false;
      ModEvent me;
      me = x0.gq(home, static_cast<long long>(x1.min()));
      TARVANE_ME_CHECK(me);
      mod |= me_modified(me);
      me = x1.gq(home, static_cast<long long>(x0.min()));
      TARVANE_ME_CHECK(me);
      mod |= me_modified(me);
      me = x0.lq(home, static_cast<long long>(x1.max()));
      TARVANE_ME_CHECK(me);
      mod |= me_modified(me);
      me = x1.lq(home, static_cast<long long>(x0.max()));
      TARVANE_ME_CHECK(me);
      mod |= me_modified(me);
    } while (mod && !(x0.min() == x1.min() && x0.max() == x1.max()));
    if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

/// x0 = x1 on domains (integer views).
template <class View0, class View1>
class EqDom : public MixBinaryPropagator<View0, PC_INT_DOM, View1, PC_INT_DOM> {
  using Base = MixBinaryPropagator<View0, PC_INT_DOM, View1, PC_INT_DOM>;
  using Base::x0;
  using Base::x1;

public:
  EqDom(Home home, View0 a, View1 b) : Base(home, a, b) {}
  EqDom(Space& home, EqDom& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) EqDom(home, *this); }
  static ExecStatus post(Home home, View0 a, View1 b) {
    if (a.varimp() != nullptr && static_cast<void*>(a.varimp()) == static_cast<void*>(b.varimp())) return ES_OK;
    (void)new (home) EqDom(home, a, b);
    return ES_OK;
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    // Equal sizes and bounds do not make equal domains ({1, 3, 5} and
    // {1, 4, 5}), so both intersections always run. One round suffices:
    // x0 becomes x0 & x1, and then x1 & x0 is that same set.
    ViewRanges<View1> r1(x1);
    TARVANE_ME_CHECK(x0.inter_r(home, r1));
    ViewRanges<View0> r0(x0);
    TARVANE_ME_CHECK(x1.inter_r(home, r0));
    if (x0.assigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

/// x0 != x1, acting once either side is assigned.
template <class View0, class View1>
class Nq : public MixBinaryPropagator<View0, PC_INT_VAL, View1, PC_INT_VAL> {
  using Base = MixBinaryPropagator<View0, PC_INT_VAL, View1, PC_INT_VAL>;
  using Base::x0;
  using Base::x1;

public:
  Nq(Home home, View0 a, View1 b) : Base(home, a, b) {}
  Nq(Space& home, Nq& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Nq(home, *this); }
  static ExecStatus post(Home home, View0 a, View1 b) {
    if (a.varimp() != nullptr && static_cast<void*>(a.varimp()) == static_cast<void*>(b.varimp())) return ES_FAILED;
    (void)new (home) Nq(home, a, b);
    return ES_OK;
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    if (x0.assigned()) {
      TARVANE_ME_CHECK(x1.nq(home, static_cast<long long>(x0.val())));
    } else if (x1.assigned()) {
      TARVANE_ME_CHECK(x0.nq(home, static_cast<long long>(x1.val())));
    } else {
      return ES_FIX;
    }
    return home.ES_SUBSUMED(*this);
  }
};

/// x0 <= x1 on bounds.
template <class View0, class View1>
class Lq : public MixBinaryPropagator<View0, PC_INT_BND, View1, PC_INT_BND> {
  using Base = MixBinaryPropagator<View0, PC_INT_BND, View1, PC_INT_BND>;
  using Base::x0;
  using Base::x1;

public:
  Lq(Home home, View0 a, View1 b) : Base(home, a, b) {}
  Lq(Space& home, Lq& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Lq(home, *this); }
  /// Posts x0 <= x1; decides at once when the bounds already do.
  static ExecStatus post(Home home, View0 a, View1 b) {
    if (a.max() <= b.min()) return ES_OK;
    if (a.min() > b.max()) return ES_FAILED;
    (void)new (home) Lq(home, a, b);
    return ES_OK;
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    TARVANE_ME_CHECK(x0.lq(home, static_cast<long long>(x1.max())));
    TARVANE_ME_CHECK(x1.gq(home, static_cast<long long>(x0.min())));
    if (x0.max() <= x1.min()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

}  // namespace Tarvane::Int::Rel
