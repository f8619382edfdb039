// The propagator base of the if-then-else propagators z = (b ? x : y): a
// Boolean view and three views of one kind, subscribed in the posting
// constructor, updated when copied, cancelled in dispose and rescheduled on
// the same conditions.
#pragma once

#include "kernel/propagators.h"

namespace Tarvane {

/// A Boolean view b, watched for its value, and three views x, y, z of one
/// kind with condition pc: the shape of the if-then-else propagators
/// z = (b ? x : y), of ternary cost with modifier cm. The cost is the base's
/// own because subscribing in the base's constructor schedules the
/// propagator, which reads the cost before a derived override exists.
template <class View, PropCond pc, PropCost::Mod cm>
class BoolTernaryPropagator : public Propagator {
protected:
  Int::BoolView b_;
  View x_, y_, z_;
  BoolTernaryPropagator(Home home, Int::BoolView b, View x, View y, View z)
      : Propagator(home), b_(b), x_(x), y_(y), z_(z) {
    b_.subscribe(home, *this, PC_BOOL_VAL);
    x_.subscribe(home, *this, pc);
    y_.subscribe(home, *this, pc);
    z_.subscribe(home, *this, pc);
  }
  BoolTernaryPropagator(Space& home, BoolTernaryPropagator& p) : Propagator(home, p) {
    b_.update(home, p.b_);
    x_.update(home, p.x_);
    y_.update(home, p.y_);
    z_.update(home, p.z_);
  }

public:
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::ternary(cm); }
  void reschedule(Space& home) override {
    b_.reschedule(home, *this, PC_BOOL_VAL);
    x_.reschedule(home, *this, pc);
    y_.reschedule(home, *this, pc);
    z_.reschedule(home, *this, pc);
  }
  std::size_t dispose(Space& home) override {
    b_.cancel(home, *this, PC_BOOL_VAL);
    x_.cancel(home, *this, pc);
    y_.cancel(home, *this, pc);
    z_.cancel(home, *this, pc);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
};

}  // namespace Tarvane
