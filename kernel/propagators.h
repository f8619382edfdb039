// Propagator bases for the common shapes: a fixed number of views, an array
// of views, or an array plus one further view, all of one view type and
// condition or (the Mix variants) each with its own. The bases subscribe in
// their posting constructor (which also schedules the propagator), update the
// views in their copying constructor, cancel in dispose and reschedule on
// the same conditions.
#pragma once

#include "kernel/int/view.h"
#include "kernel/space.h"

namespace Tarvane {

// Base for propagators over one view: the view is subscribed on condition pc when posted,
// cancelled on the same pc in dispose, and its cost is always unary and low, whatever the
// modification event delta.
template <class View, PropCond pc>
class UnaryPropagator : public Propagator {
protected:
  View x0;
  // Posting constructor: Propagator(home) runs first, then the view is subscribed, so a derived
  // propagator is already scheduled and subscribed before its own constructor body runs.
  UnaryPropagator(Home home, View y0) : Propagator(home), x0(y0) { x0.subscribe(home, *this, pc); }
  // Copying constructor: no new subscription is made; x0 is updated from the original's view in
  // the space being copied to, so a subclass must pass home and p on to it.
  UnaryPropagator(Space& home, UnaryPropagator& p) : Propagator(home, p) { x0.update(home, p.x0); }

public:
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::unary(PropCost::LO); }
  void reschedule(Space& home) override { x0.reschedule(home, *this, pc); }
  // Cancels the subscription before the base dispose; sizeof(*this) is taken in this class, so it
  // is the size of this base type rather than of any subclass.
  std::size_t dispose(Space& home) override {
    x0.cancel(home, *this, pc);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
};

// Two views, each with its own view type and condition; every step (subscribe, update, reschedule,
// cancel) handles x0 and then x1, each with its own condition.
template <class View0, PropCond pc0, class View1, PropCond pc1>
class MixBinaryPropagator : public Propagator {
protected:
  View0 x0;
  View1 x1;
  MixBinaryPropagator(Home home, View0 y0, View1 y1) : Propagator(home), x0(y0), x1(y1) {
    x0.subscribe(home, *this, pc0);
    x1.subscribe(home, *this, pc1);
  }
  MixBinaryPropagator(Space& home, MixBinaryPropagator& p) : Propagator(home, p) {
    x0.update(home, p.x0);
    x1.update(home, p.x1);
  }

public:
  // The cost stays binary and low whatever the event delta, so it depends on neither view's
  // domain.
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::binary(PropCost::LO); }
  void reschedule(Space& home) override {
    x0.reschedule(home, *this, pc0);
    x1.reschedule(home, *this, pc1);
  }
  std::size_t dispose(Space& home) override {
    x0.cancel(home, *this, pc0);
    x1.cancel(home, *this, pc1);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
};

// BinaryPropagator is the Mix form with both views of one type and one condition.
template <class View, PropCond pc>
using BinaryPropagator = MixBinaryPropagator<View, pc, View, pc>;

template <class View0, PropCond pc0, class View1, PropCond pc1, class View2, PropCond pc2>
class MixTernaryPropagator : public Propagator {
protected:
  View0 x0;
  View1 x1;
  View2 x2;
  // Subscribes all three views, each on its own condition; reschedule and dispose later use the
  // same pairing of view and condition.
  MixTernaryPropagator(Home home, View0 y0, View1 y1, View2 y2) : Propagator(home), x0(y0), x1(y1), x2(y2) {
    x0.subscribe(home, *this, pc0);
    x1.subscribe(home, *this, pc1);
    x2.subscribe(home, *this, pc2);
  }
  MixTernaryPropagator(Space& home, MixTernaryPropagator& p) : Propagator(home, p) {
    x0.update(home, p.x0);
    x1.update(home, p.x1);
    x2.update(home, p.x2);
  }

public:
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::ternary(PropCost::LO); }
  void reschedule(Space& home) override {
    x0.reschedule(home, *this, pc0);
    x1.reschedule(home, *this, pc1);
    x2.reschedule(home, *this, pc2);
  }
  std::size_t dispose(Space& home) override {
    x0.cancel(home, *this, pc0);
    x1.cancel(home, *this, pc1);
    x2.cancel(home, *this, pc2);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
};

// TernaryPropagator is the Mix form with all three views sharing type and condition.
template <class View, PropCond pc>
using TernaryPropagator = MixTernaryPropagator<View, pc, View, pc, View, pc>;

// Base for propagators over an array of views of one type, all subscribed on condition pc.
template <class View, PropCond pc>
class NaryPropagator : public Propagator {
protected:
  ViewArray<View> x;
  // The array y is copied into x and the whole array is then subscribed on pc.
  NaryPropagator(Home home, ViewArray<View>& y) : Propagator(home), x(y) { x.subscribe(home, *this, pc); }
  NaryPropagator(Space& home, NaryPropagator& p) : Propagator(home, p) { x.update(home, p.x); }

public:
  PropCost cost(const Space&, const ModEventDelta&) const override {
    // Linear cost in the number of views, e.g. 5 views give linear(LO, 5); an empty array gives
    // linear(LO, 0).
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(x.size()));
  }
  void reschedule(Space& home) override { x.reschedule(home, *this, pc); }
  std::size_t dispose(Space& home) override {
    x.cancel(home, *this, pc);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
};

// An array x on condition pc0 plus one further view y on pc1; the array is always handled before
// y.
template <class View0, PropCond pc0, class View1, PropCond pc1>
class MixNaryOnePropagator : public Propagator {
protected:
  ViewArray<View0> x;
  View1 y;
  MixNaryOnePropagator(Home home, ViewArray<View0>& x0, View1 y0) : Propagator(home), x(x0), y(y0) {
    x.subscribe(home, *this, pc0);
    y.subscribe(home, *this, pc1);
  }
  MixNaryOnePropagator(Space& home, MixNaryOnePropagator& p) : Propagator(home, p) {
    x.update(home, p.x);
    y.update(home, p.y);
  }

public:
  PropCost cost(const Space&, const ModEventDelta&) const override {
    // The extra view counts in the cost: an array of 4 views gives linear(LO, 5).
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(x.size()) + 1);
  }
  void reschedule(Space& home) override {
    x.reschedule(home, *this, pc0);
    y.reschedule(home, *this, pc1);
  }
  std::size_t dispose(Space& home) override {
    x.cancel(home, *this, pc0);
    y.cancel(home, *this, pc1);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
};

// NaryOnePropagator uses one view type and one condition for both the array and y.
template <class View, PropCond pc>
using NaryOnePropagator = MixNaryOnePropagator<View, pc, View, pc>;

/// Checks a modification event inside propagate: a failed tell fails the run.
#define TARVANE_ME_CHECK(me)                                          \
  do {                                                               \
    if (::Tarvane::me_failed(me)) return ::Tarvane::ES_FAILED;       \
  } while (0)

/// Checks an ExecStatus inside propagate or post.
#define TARVANE_ES_CHECK(es)                                          \
  do {                                                               \
    ::Tarvane::ExecStatus es__ = (es);                               \
    if (es__ == ::Tarvane::ES_FAILED) return ::Tarvane::ES_FAILED;   \
  } while (0)

/// Inside a post function: fails home and returns when es is a failure.
#define TARVANE_POST_CHECK(home, es)                                  \
  do {                                                               \
    if ((es) == ::Tarvane::ES_FAILED) {                              \
      (home).fail();                                                 \
      return;                                                        \
    }                                                                \
  } while (0)

}  // namespace Tarvane
