// Structural set propagators: convexity and convex hull, if-then-else, and
// the element constraint over arrays of set views.
#pragma once

#include "kernel/bool-ternary-propagator.h"
#include "kernel/set/rel.h"

namespace Tarvane::Set::Misc {

/// x is an interval or empty.
class Convex : public UnaryPropagator<SetView, PC_SET_ANY> {
  using Base = UnaryPropagator<SetView, PC_SET_ANY>;

public:
  Convex(Home home, SetView x) : Base(home, x) {}
  Convex(Space& home, Convex& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Convex(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// y is the smallest interval containing x (besides x subset y and y convex,
/// which are posted with it): the bounds of y are elements of x.
class Hull : public BinaryPropagator<SetView, PC_SET_ANY> {
  using Base = BinaryPropagator<SetView, PC_SET_ANY>;

public:
  Hull(Home home, SetView x, SetView y) : Base(home, x, y) {}
  Hull(Space& home, Hull& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Hull(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// x and y share at most one element. Only glb changes can prune: once
/// the glbs share an element, each lub loses the rest of the other's glb.
class AtMostOneCommon : public BinaryPropagator<SetView, PC_SET_CGLB> {
  using Base = BinaryPropagator<SetView, PC_SET_CGLB>;

public:
  AtMostOneCommon(Home home, SetView x, SetView y) : Base(home, x, y) {}
  AtMostOneCommon(Space& home, AtMostOneCommon& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) AtMostOneCommon(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// Counting for "each x_i has k elements, any two share at most one": the
/// sets holding an element e share only e, so their other elements are
/// pairwise disjoint, k - 1 per set, within the union of their lubs. Fails
/// when the sets with e in their glb cannot fit, and excludes e from a set
/// whose lub adds too few elements to fit one more set with e.
class AtMostOneCount : public NaryPropagator<SetView, PC_SET_ANY> {
  using Base = NaryPropagator<SetView, PC_SET_ANY>;

public:
  AtMostOneCount(Home home, ViewArray<SetView>& x, unsigned int k) : Base(home, x), k_(k) {}
  AtMostOneCount(Space& home, AtMostOneCount& p) : Base(home, p), k_(p.k_) {}
  Actor* copy(Space& home) override { return new (home) AtMostOneCount(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  unsigned int k_;
};

/// b = 1: z = x, b = 0: z = y.
class Ite : public BoolTernaryPropagator<SetView, PC_SET_ANY, PropCost::HI> {
  using Base = BoolTernaryPropagator<SetView, PC_SET_ANY, PropCost::HI>;

public:
  Ite(Home home, Tarvane::Int::BoolView b, SetView x, SetView y, SetView z) : Base(home, b, x, y, z) {}
  Ite(Space& home, Ite& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Ite(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// z = x_y over views of one kind (variables or constants).
template <class View>
class Element : public Propagator {
public:
  Element(Home home, ViewArray<View>& x, Tarvane::Int::IntView y, SetView z)
      : Propagator(home), x_(x), y_(y), z_(z) {
    x_.subscribe(home, *this, PC_SET_ANY);
    y_.subscribe(home, *this, PC_INT_DOM);
    z_.subscribe(home, *this, PC_SET_ANY);
  }
  Element(Space& home, Element& p) : Propagator(home, p) {
    x_.update(home, p.x_);
    y_.update(home, p.y_);
    z_.update(home, p.z_);
  }
  Actor* copy(Space& home) override { return new (home) Element(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::HI, static_cast<unsigned int>(x_.size()) + 2);
  }
  void reschedule(Space& home) override {
    x_.reschedule(home, *this, PC_SET_ANY);
    y_.reschedule(home, *this, PC_INT_DOM);
    z_.reschedule(home, *this, PC_SET_ANY);
  }
  std::size_t dispose(Space& home) override {
    x_.cancel(home, *this, PC_SET_ANY);
    y_.cancel(home, *this, PC_INT_DOM);
    z_.cancel(home, *this, PC_SET_ANY);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    bool changed;
    do {
      changed = false;
      // Drop the indices whose set cannot equal z.
      {
        Region r;
        Buf gone(r);
        for (IntVarRanges i(y_.varimp()); i(); ++i)
          for (int k = i.min(); k <= i.max(); ++k)
            if (Rel::entailed(x_[k], SRT_EQ, z_) == 0) append(gone, k, k);
        ArrayRanges g(ranges(gone));
        ModEvent me = y_.minus_r(home, g);
        if (me_failed(me)) return ES_FAILED;
      }
      if (y_.assigned()) {
        const int k = y_.val();
        std::size_t s = dispose(home);
        ExecStatus es = Rel::Eq<View, SetView>::post(Home(home)(*this), x_[k], z_);
        return es == ES_FAILED ? ES_FAILED : home.ES_SUBSUMED_DISPOSED(*this, s);
      }
      // z lies between the meet of the candidates' glbs and the join of their lubs.
      Region r;
      Buf g(r), l(r);
      bool first = true;
      long long cmin = 0, cmax = 0;
      for (IntVarRanges i(y_.varimp()); i(); ++i)
        for (int k = i.min(); k <= i.max(); ++k) {
          if (first) {
            Ranges xg = x_[k].glb(r), xl = x_[k].lub(r);
            for (int j = 0; j < xg.n; ++j) append(g, xg.r[j].min, xg.r[j].max);
            for (int j = 0; j < xl.n; ++j) append(l, xl.r[j].min, xl.r[j].max);
            cmin = x_[k].cardMin();
            cmax = x_[k].cardMax();
            first = false;
          } else {
            Buf g2(r), l2(r);
            intersect(ranges(g), x_[k].glb(r), g2);
            unite(ranges(l), x_[k].lub(r), l2);
            assign_ranges(g, ranges(g2));
            assign_ranges(l, ranges(l2));
            if (x_[k].cardMin() < cmin) cmin = x_[k].cardMin();
            if (x_[k].cardMax() > cmax) cmax = x_[k].cardMax();
          }
        }
      TARVANE_SET_TELL(z_.include(home, ranges(g)), changed);
      TARVANE_SET_TELL(z_.intersect(home, ranges(l)), changed);
      TARVANE_SET_TELL(z_.cardMin(home, cmin), changed);
      TARVANE_SET_TELL(z_.cardMax(home, cmax), changed);
    } while (changed);
    return ES_FIX;
  }
  static ExecStatus post(Home home, ViewArray<View>& x, Tarvane::Int::IntView y, SetView z) {
    if (me_failed(y.gq(home, 0)) || me_failed(y.le(home, x.size()))) return ES_FAILED;
    (void)new (home) Element(home, x, y, z);
    return ES_OK;
  }

private:
  ViewArray<View> x_;
  Tarvane::Int::IntView y_;
  SetView z_;
};

}  // namespace Tarvane::Set::Misc
