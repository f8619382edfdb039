// Float views: FloatView reads and tells a float variable, MinusView is -x.
// Both have the queries (min, max, size, assigned, val, in), tells returning a
// modification event (lq, le, gq, gr, eq), subscriptions, update and identity
// tests that the float propagator templates use.
#pragma once

#include <cmath>
#include <limits>

#include "kernel/float/var.h"

namespace Tarvane::Float {

// Holds a pointer to the variable implementation, so copies of a view share one variable and same
// compares the pointers. The tells forward there, and a bound that does not narrow, or a NaN,
// yields ME_FLOAT_NONE.
class FloatView {
public:
  FloatView() noexcept = default;
  // The implicit conversion lets a FloatVar be passed wherever a FloatView is expected.
  FloatView(const FloatVar& y) noexcept : x_(y.varimp()) {}  // NOLINT: implicit by design
  explicit FloatView(FloatVarImp* y) noexcept : x_(y) {}

  FloatNum min() const noexcept { return x_->min(); }
  FloatNum max() const noexcept { return x_->max(); }
  FloatNum size() const { return x_->size(); }
  bool assigned() const noexcept { return x_->assigned(); }
  FloatVal val() const { return x_->val(); }
  FloatVal domain() const { return x_->val(); }
  bool in(FloatNum n) const noexcept { return x_->in(n); }
  unsigned int degree() const noexcept { return x_->degree(); }
  unsigned long afc() const noexcept { return x_->afc(); }

  ModEvent lq(Space& home, FloatNum n) { return x_->lq(home, n); }
  /// x < n: the largest double below n.
  ModEvent le(Space& home, FloatNum n) { return x_->lq(home, std::nextafter(n, -std::numeric_limits<double>::infinity())); }
  ModEvent gq(Space& home, FloatNum n) { return x_->gq(home, n); }
  // x > n becomes x >= the next double above n: gr(home, 1.0) sets the lower bound to 1 + 2^-52.
  ModEvent gr(Space& home, FloatNum n) { return x_->gq(home, std::nextafter(n, std::numeric_limits<double>::infinity())); }
  /// x within v.
  ModEvent eq(Space& home, const FloatVal& v) { return x_->eq(home, v.min(), v.max()); }

  // Each subscribe, cancel and reschedule passes whether the variable is already assigned, since
  // changed drops the subscriptions of a variable once it raises ME_FLOAT_VAL.
  void subscribe(Space& home, Propagator& p, PropCond pc, bool schedule = true) {
    x_->subscribe(home, p, pc, x_->assigned(), schedule);
  }
  void cancel(Space&, Propagator& p, PropCond pc) noexcept { x_->cancel(p, pc, x_->assigned()); }
  void subscribe(Space& home, Advisor& a) { x_->subscribe(home, a, x_->assigned()); }
  void cancel(Space&, Advisor& a) noexcept { x_->cancel(a, x_->assigned()); }
  void reschedule(Space& home, Propagator& p, PropCond pc) { x_->reschedule(home, p, pc, x_->assigned()); }
  // copy returns the forwarded copy when the variable was already copied into the new space, so
  // every view of one variable ends on the same copy. y must refer to a variable.
  void update(Space& home, FloatView& y) { x_ = y.x_->copy(home); }

  // Reads the event from the float slot of a delta; med builds a delta holding only me in that
  // slot.
  static ModEvent me(const ModEventDelta& med) noexcept { return med_event(med, MedShift::Float); }
  static ModEventDelta med(ModEvent me) noexcept { return med_update(0, MedShift::Float, me); }

  FloatVarImp* varimp() const noexcept { return x_; }
  bool same(const FloatView& y) const noexcept { return x_ == y.x_; }

private:
  FloatVarImp* x_ = nullptr;
};

/// -x over a float view.
class MinusView {
public:
  MinusView() noexcept = default;
  explicit MinusView(const FloatView& x) noexcept : x_(x) {}

  // Bounds are negated and swapped: over x in [2, 5] the view has min -5 and max -2.
  FloatNum min() const noexcept { return -x_.max(); }
  FloatNum max() const noexcept { return -x_.min(); }
  FloatNum size() const { return x_.size(); }
  bool assigned() const noexcept { return x_.assigned(); }
  FloatVal val() const { return -x_.val(); }
  FloatVal domain() const { return -x_.val(); }
  bool in(FloatNum n) const noexcept { return x_.in(-n); }
  unsigned int degree() const noexcept { return x_.degree(); }
  unsigned long afc() const noexcept { return x_.afc(); }

  // Each tell becomes the mirrored tell on x, so -x <= n is x >= -n. The strict forms stay strict:
  // le(home, 3) becomes x.gr(home, -3).
  ModEvent lq(Space& home, FloatNum n) { return x_.gq(home, -n); }
  ModEvent le(Space& home, FloatNum n) { return x_.gr(home, -n); }
  ModEvent gq(Space& home, FloatNum n) { return x_.lq(home, -n); }
  ModEvent gr(Space& home, FloatNum n) { return x_.le(home, -n); }
  // operator- swaps and negates v's bounds exactly, so x is narrowed to -v.
  ModEvent eq(Space& home, const FloatVal& v) { return x_.eq(home, -v); }

  void subscribe(Space& home, Propagator& p, PropCond pc, bool schedule = true) { x_.subscribe(home, p, pc, schedule); }
  void cancel(Space& home, Propagator& p, PropCond pc) noexcept { x_.cancel(home, p, pc); }
  void subscribe(Space& home, Advisor& a) { x_.subscribe(home, a); }
  void cancel(Space& home, Advisor& a) noexcept { x_.cancel(home, a); }
  void reschedule(Space& home, Propagator& p, PropCond pc) { x_.reschedule(home, p, pc); }
  // Delegates to FloatView::update, so the view follows the same copied variable.
  void update(Space& home, MinusView& y) { x_.update(home, y.x_); }

  static ModEvent me(const ModEventDelta& med) noexcept { return med_event(med, MedShift::Float); }
  static ModEventDelta med(ModEvent me) noexcept { return med_update(0, MedShift::Float, me); }

  FloatVarImp* varimp() const noexcept { return x_.varimp(); }
  FloatView base() const noexcept { return x_; }
  bool same(const MinusView& y) const noexcept { return x_.same(y.x_); }

private:
  FloatView x_;
};

}  // namespace Tarvane::Float
