// Propagators between set and integer variables: cardinality, membership
// (plain and reified), smallest and largest element (plain and reified),
// Boolean channelling and weights.
#pragma once

#include "kernel/set/rel.h"
#include "kernel/support/shared-array.h"

namespace Tarvane::Set::Int {

using Tarvane::Int::BoolView;
using Tarvane::Int::IntView;

/// Range iterator over a Ranges list, for integer tells.
using Iter = ArrayRanges;

/// |x| = c.
class Card : public MixBinaryPropagator<SetView, PC_SET_CARD, IntView, PC_INT_BND> {
  using Base = MixBinaryPropagator<SetView, PC_SET_CARD, IntView, PC_INT_BND>;

public:
  Card(Home home, SetView x, IntView c) : Base(home, x, c) {}
  Card(Space& home, Card& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) Card(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// e in s (contains = true) or e not in s.
class In : public MixBinaryPropagator<SetView, PC_SET_ANY, IntView, PC_INT_DOM> {
  using Base = MixBinaryPropagator<SetView, PC_SET_ANY, IntView, PC_INT_DOM>;

public:
  In(Home home, SetView s, IntView e, bool contains) : Base(home, s, e), in_(contains) {}
  In(Space& home, In& p) : Base(home, p), in_(p.in_) {}
  Actor* copy(Space& home) override { return new (home) In(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  bool in_;
};

/// b <=> e in s (contains = true) or b <=> e not in s, with the
/// implication modes.
class ReIn : public Propagator {
public:
  ReIn(Home home, SetView s, IntView e, BoolView b, ReifyMode m, bool contains = true);
  ReIn(Space& home, ReIn& p);
  Actor* copy(Space& home) override { return new (home) ReIn(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::ternary(PropCost::LO); }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  SetView s_;
  IntView e_;
  BoolView b_;
  ReifyMode m_;
  bool in_;
};

/// i = min(x) (max = false) or i = max(x); x is not empty.
class MinMax : public MixBinaryPropagator<SetView, PC_SET_ANY, IntView, PC_INT_DOM> {
  using Base = MixBinaryPropagator<SetView, PC_SET_ANY, IntView, PC_INT_DOM>;

public:
  MinMax(Home home, SetView x, IntView i, bool max) : Base(home, x, i), max_(max) {}
  MinMax(Space& home, MinMax& p) : Base(home, p), max_(p.max_) {}
  Actor* copy(Space& home) override { return new (home) MinMax(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  /// Whether i = min/max(x) is entailed (1), disentailed (0) or open (-1).
  static int entailed(const SetView& x, const IntView& i, bool max);

private:
  bool max_;
};

/// b <=> i = min/max(x), with the implication modes.
class ReMinMax : public Propagator {
public:
  ReMinMax(Home home, SetView x, IntView i, BoolView b, bool max, ReifyMode m);
  ReMinMax(Space& home, ReMinMax& p);
  Actor* copy(Space& home) override { return new (home) ReMinMax(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::ternary(PropCost::LO); }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  SetView x_;
  IntView i_;
  BoolView b_;
  bool max_;
  ReifyMode m_;
};

/// b_i <=> i in x.
class ChannelBool : public MixNaryOnePropagator<BoolView, PC_BOOL_VAL, SetView, PC_SET_ANY> {
  using Base = MixNaryOnePropagator<BoolView, PC_BOOL_VAL, SetView, PC_SET_ANY>;

public:
  ChannelBool(Home home, ViewArray<BoolView>& b, SetView x) : Base(home, b, x) {}
  ChannelBool(Space& home, ChannelBool& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) ChannelBool(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
};

/// y = sum of w_k over the e_k in x (e ascending).
class Weights : public MixBinaryPropagator<SetView, PC_SET_ANY, IntView, PC_INT_BND> {
  using Base = MixBinaryPropagator<SetView, PC_SET_ANY, IntView, PC_INT_BND>;

public:
  Weights(Home home, const SharedArray<int>& e, const SharedArray<int>& w, SetView x, IntView y);
  Weights(Space& home, Weights& p);
  Actor* copy(Space& home) override { return new (home) Weights(home, *this); }
  std::size_t dispose(Space& home) override;
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(e_.size()));
  }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  SharedArray<int> e_;
  SharedArray<int> w_;
};

}  // namespace Tarvane::Set::Int
