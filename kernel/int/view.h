// Views: the uniform interface propagators work through. IntView reads and
// tells an integer variable, ConstIntView behaves as an assigned variable,
// OffsetView is x + c, BoolView a Boolean variable. Every view has the same
// queries, tells returning a modification event, subscription by condition or
// advisor, reschedule, update into a copy, and identity tests; propagator
// templates are instantiated with whichever views they need.
#pragma once

#include <algorithm>

#include "kernel/int/var.h"

namespace Tarvane {
namespace Int {

// A pointer to an IntVarImp, with every query and tell forwarded to it. Copying a view never
// copies the domain, so all views of one variable see the same changes.
class IntView {
public:
  IntView() noexcept = default;
  // Implicit, so an IntVar can be passed wherever an integer view is expected.
  IntView(const IntVar& y) noexcept : x_(y.varimp()) {}  // NOLINT: implicit by design
  explicit IntView(IntVarImp* y) noexcept : x_(y) {}

  int min() const noexcept { return x_->min(); }
  int max() const noexcept { return x_->max(); }
  unsigned int size() const noexcept { return x_->size(); }
  unsigned int width() const noexcept { return x_->width(); }
  bool assigned() const noexcept { return x_->assigned(); }
  int val() const noexcept { return x_->val(); }
  bool in(int n) const noexcept { return x_->in(n); }
  bool in(long long n) const noexcept { return x_->in(n); }
  /// False when n is certainly not a value (see IntVarImp::mayHold).
  bool mayHold(long long n) const noexcept { return x_->mayHold(n); }
  bool range() const noexcept { return x_->range(); }
  unsigned int degree() const noexcept { return x_->degree(); }
  unsigned long afc() const noexcept { return x_->afc(); }

  ModEvent lq(Space& home, int n) { return x_->lq(home, n); }
  ModEvent lq(Space& home, long long n) { return x_->lq(home, n); }
  // Strict less-than becomes lq on n-1, computed in long long so that n at the int minimum does
  // not wrap; the long long lq then fails because n-1 is below min_.
  ModEvent le(Space& home, int n) { return x_->lq(home, static_cast<long long>(n) - 1); }
  ModEvent le(Space& home, long long n) { return x_->lq(home, n - 1); }
  ModEvent gq(Space& home, int n) { return x_->gq(home, n); }
  ModEvent gq(Space& home, long long n) { return x_->gq(home, n); }
  // x > n becomes x >= n+1, also widened so that n at the int maximum cannot wrap.
  ModEvent gr(Space& home, int n) { return x_->gq(home, static_cast<long long>(n) + 1); }
  ModEvent gr(Space& home, long long n) { return x_->gq(home, n + 1); }
  ModEvent eq(Space& home, int n) { return x_->eq(home, n); }
  ModEvent eq(Space& home, long long n) { return x_->eq(home, n); }
  // Uses the implementation's inline filter, which settles most values outside the domain without
  // a call.
  ModEvent nq(Space& home, int n) { return x_->nq(home, n); }
  ModEvent nq(Space& home, long long n) { return x_->nq(home, n); }
  // The range tells consume the iterator they are given.
  template <class I>
  ModEvent inter_r(Space& home, I& i) { return x_->inter_r(home, i); }
  template <class I>
  ModEvent minus_r(Space& home, I& i) { return x_->minus_r(home, i); }
  template <class I>
  ModEvent narrow_r(Space& home, I& i) { return x_->narrow_r(home, i); }
  /// Removes an ascending list of values in one domain update.
  template <class I>
  ModEvent minus_v(Space& home, I& v);

  // Adds the assigned flag that the implementation's subscribe takes; cancel and reschedule pass
  // it the same way.
  void subscribe(Space& home, Propagator& p, PropCond pc, bool schedule = true) {
    x_->subscribe(home, p, pc, x_->assigned(), schedule);
  }
  void cancel(Space&, Propagator& p, PropCond pc) noexcept { x_->cancel(p, pc, x_->assigned()); }
  void subscribe(Space& home, Advisor& a) { x_->subscribe(home, a, x_->assigned()); }
  void cancel(Space&, Advisor& a) noexcept { x_->cancel(a, x_->assigned()); }
  void reschedule(Space& home, Propagator& p, PropCond pc) { x_->reschedule(home, p, pc, x_->assigned()); }
  // copy() returns the existing forward when fwd_ is set, so views that share a variable still
  // share its clone.
  void update(Space& home, IntView& y) { x_ = y.x_->copy(home); }

  // me reads this view's event from a combined delta at the integer shift; med builds a delta
  // holding only me.
  static ModEvent me(const ModEventDelta& med) noexcept { return med_event(med, MedShift::Int); }
  static ModEventDelta med(ModEvent me) noexcept { return med_update(0, MedShift::Int, me); }

  IntVarImp* varimp() const noexcept { return x_; }
  bool same(const IntView& y) const noexcept { return x_ == y.x_; }
  // Orders views by implementation address, so sorting places views of the same variable next to
  // each other.
  bool operator<(const IntView& y) const noexcept { return x_ < y.x_; }
  /// Removed values of an advisor's delta.
  static int min(const Delta& d) noexcept { return d.min(); }
  static int max(const Delta& d) noexcept { return d.max(); }
  static bool any(const Delta& d) noexcept { return d.any(); }

private:
  IntVarImp* x_ = nullptr;
};

/// A constant, seen as an assigned variable. Tells only check; subscribing
/// schedules the propagator once (as an assigned variable does).
class ConstIntView {
public:
  ConstIntView() noexcept = default;
  explicit ConstIntView(int c) noexcept : c_(c) {}

  int min() const noexcept { return c_; }
  int max() const noexcept { return c_; }
  unsigned int size() const noexcept { return 1; }
  unsigned int width() const noexcept { return 1; }
  bool assigned() const noexcept { return true; }
  int val() const noexcept { return c_; }
  bool in(long long n) const noexcept { return n == c_; }
  bool in(int n) const noexcept { return n == c_; }
  bool range() const noexcept { return true; }
  unsigned int degree() const noexcept { return 0; }
  unsigned long afc() const noexcept { return 0; }

  // Tells only test the constant, returning none when the relation holds and failure otherwise;
  // int arguments convert to long long.
  ModEvent lq(Space&, long long n) const noexcept { return c_ <= n ? ME_INT_NONE : ME_INT_FAILED; }
  ModEvent le(Space&, long long n) const noexcept { return c_ < n ? ME_INT_NONE : ME_INT_FAILED; }
  ModEvent gq(Space&, long long n) const noexcept { return c_ >= n ? ME_INT_NONE : ME_INT_FAILED; }
  ModEvent gr(Space&, long long n) const noexcept { return c_ > n ? ME_INT_NONE : ME_INT_FAILED; }
  ModEvent eq(Space&, long long n) const noexcept { return c_ == n ? ME_INT_NONE : ME_INT_FAILED; }
  ModEvent nq(Space&, long long n) const noexcept { return c_ != n ? ME_INT_NONE : ME_INT_FAILED; }
  template <class I>
  ModEvent inter_r(Space&, I& i) const {
    // The constant survives only if some range holds it; the iterator is consumed up to that
    // range.
    for (; i(); ++i)
      if (i.min() <= c_ && c_ <= i.max()) return ME_INT_NONE;
    return ME_INT_FAILED;
  }
  template <class I>
  ModEvent minus_r(Space&, I& i) const {
    // Fails as soon as some range removes the constant.
    for (; i(); ++i)
      if (i.min() <= c_ && c_ <= i.max()) return ME_INT_FAILED;
    return ME_INT_NONE;
  }
  template <class I>
  ModEvent narrow_r(Space& home, I& i) const { return inter_r(home, i); }
  template <class I>
  ModEvent minus_v(Space&, I& v) const {
    // Fails if any listed value equals the constant.
    for (; v(); ++v)
      if (v.val() == c_) return ME_INT_FAILED;
    return ME_INT_NONE;
  }

  // With no variable to wait on, subscribing at most schedules p once with a value event; the
  // cancels have nothing to undo.
  void subscribe(Space& home, Propagator& p, PropCond, bool schedule = true) {
    if (schedule) home.schedule(p, MedShift::Int, ME_INT_VAL);
  }
  void cancel(Space&, Propagator&, PropCond) noexcept {}
  void subscribe(Space&, Advisor&) noexcept {}
  void cancel(Space&, Advisor&) noexcept {}
  void reschedule(Space& home, Propagator& p, PropCond) { home.schedule(p, MedShift::Int, ME_INT_VAL); }
  void update(Space&, ConstIntView& y) noexcept { c_ = y.c_; }

  static ModEvent me(const ModEventDelta& med) noexcept { return med_event(med, MedShift::Int); }
  static ModEventDelta med(ModEvent me) noexcept { return med_update(0, MedShift::Int, me); }
  // With no implementation, ViewArray::same never counts a constant as shared.
  IntVarImp* varimp() const noexcept { return nullptr; }
  // Two constant views are the same when their values are equal.
  bool same(const ConstIntView& y) const noexcept { return c_ == y.c_; }

private:
  int c_ = 0;
};

/// x + c over an integer view.
class OffsetView {
public:
  OffsetView() noexcept = default;
  // Reads add c and tells subtract c, so x_ always holds the value of the view minus c.
  OffsetView(const IntView& x, int c) noexcept : x_(x), c_(c) {}

  int offset() const noexcept { return c_; }
  IntView base() const noexcept { return x_; }
  int min() const noexcept { return x_.min() + c_; }
  int max() const noexcept { return x_.max() + c_; }
  // Shifting changes neither size nor width.
  unsigned int size() const noexcept { return x_.size(); }
  unsigned int width() const noexcept { return x_.width(); }
  bool assigned() const noexcept { return x_.assigned(); }
  int val() const noexcept { return x_.val() + c_; }
  // n-c is formed in long long, and IntView::in(long long) then rejects anything outside the
  // bounds.
  bool in(long long n) const noexcept { return x_.in(n - c_); }
  bool in(int n) const noexcept { return x_.in(static_cast<long long>(n) - c_); }
  bool mayHold(long long n) const noexcept { return x_.mayHold(n - c_); }
  bool range() const noexcept { return x_.range(); }
  unsigned int degree() const noexcept { return x_.degree(); }
  unsigned long afc() const noexcept { return x_.afc(); }

  // With c=3, for example, x+3 <= 10 becomes x <= 7.
  ModEvent lq(Space& home, long long n) { return x_.lq(home, n - c_); }
  // x+c < n is x <= n-1-c.
  ModEvent le(Space& home, long long n) { return x_.lq(home, n - 1 - c_); }
  ModEvent gq(Space& home, long long n) { return x_.gq(home, n - c_); }
  ModEvent gr(Space& home, long long n) { return x_.gq(home, n + 1 - c_); }
  ModEvent eq(Space& home, long long n) { return x_.eq(home, n - c_); }
  ModEvent nq(Space& home, long long n) { return x_.nq(home, n - c_); }
  template <class I>
  ModEvent inter_r(Space& home, I& i);
  template <class I>
  ModEvent minus_r(Space& home, I& i);
  template <class I>
  ModEvent narrow_r(Space& home, I& i) { return inter_r(home, i); }
  template <class I>
  ModEvent minus_v(Space& home, I& v);

  // Subscriptions and rescheduling go straight to the base view, since the offset changes which
  // values there are but not which events occur.
  void subscribe(Space& home, Propagator& p, PropCond pc, bool schedule = true) { x_.subscribe(home, p, pc, schedule); }
  void cancel(Space& home, Propagator& p, PropCond pc) noexcept { x_.cancel(home, p, pc); }
  void subscribe(Space& home, Advisor& a) { x_.subscribe(home, a); }
  void cancel(Space& home, Advisor& a) noexcept { x_.cancel(home, a); }
  void reschedule(Space& home, Propagator& p, PropCond pc) { x_.reschedule(home, p, pc); }
  void update(Space& home, OffsetView& y) {
    x_.update(home, y.x_);
    c_ = y.c_;
  }

  static ModEvent me(const ModEventDelta& med) noexcept { return med_event(med, MedShift::Int); }
  static ModEventDelta med(ModEvent me) noexcept { return med_update(0, MedShift::Int, me); }
  // Exposes the base variable, so ViewArray::same treats two offsets of one variable as sharing
  // it.
  IntVarImp* varimp() const noexcept { return x_.varimp(); }
  // The same only when both the base and the offset are equal.
  bool same(const OffsetView& y) const noexcept { return x_.same(y.x_) && c_ == y.c_; }

private:
  IntView x_;
  int c_ = 0;
};

class BoolView {
public:
  BoolView() noexcept = default;
  // Implicit, so a BoolVar can be passed wherever a Boolean view is expected.
  BoolView(const BoolVar& y) noexcept : x_(y.varimp()) {}  // NOLINT: implicit by design
  explicit BoolView(BoolVarImp* y) noexcept : x_(y) {}

  int min() const noexcept { return x_->min(); }
  int max() const noexcept { return x_->max(); }
  unsigned int size() const noexcept { return x_->size(); }
  bool assigned() const noexcept { return x_->assigned(); }
  int val() const noexcept { return x_->val(); }
  bool in(long long n) const noexcept { return x_->in(n); }
  bool zero() const noexcept { return x_->zero(); }
  bool one() const noexcept { return x_->one(); }
  bool none() const noexcept { return x_->none(); }
  unsigned int degree() const noexcept { return x_->degree(); }
  unsigned long afc() const noexcept { return x_->afc(); }

  ModEvent zero(Space& home) { return x_->zero(home); }
  ModEvent one(Space& home) { return x_->one(home); }
  ModEvent lq(Space& home, long long n) { return x_->lq(home, n); }
  // x < n is x <= n-1, so n=1 assigns 0, n=0 fails and n=2 leaves x unchanged.
  ModEvent le(Space& home, long long n) { return x_->lq(home, n - 1); }
  ModEvent gq(Space& home, long long n) { return x_->gq(home, n); }
  // x > n is x >= n+1, so n=0 assigns 1, n=1 fails and n=-1 leaves x unchanged.
  ModEvent gr(Space& home, long long n) { return x_->gq(home, n + 1); }
  ModEvent eq(Space& home, long long n) { return x_->eq(home, n); }
  ModEvent nq(Space& home, long long n) { return x_->nq(home, n); }

  // A Boolean only ever changes by being assigned: every condition (also an
  // integer one, when a template uses a Boolean view) is PC_BOOL_VAL.
  void subscribe(Space& home, Propagator& p, PropCond, bool schedule = true) {
    x_->subscribe(home, p, PC_BOOL_VAL, x_->assigned(), schedule);
  }
  void cancel(Space&, Propagator& p, PropCond) noexcept { x_->cancel(p, PC_BOOL_VAL, x_->assigned()); }
  void subscribe(Space& home, Advisor& a) { x_->subscribe(home, a, x_->assigned()); }
  void cancel(Space&, Advisor& a) noexcept { x_->cancel(a, x_->assigned()); }
  void reschedule(Space& home, Propagator& p, PropCond) { x_->reschedule(home, p, PC_BOOL_VAL, x_->assigned()); }
  void update(Space& home, BoolView& y) { x_ = y.x_->copy(home); }

  // Uses MedShift::Bool where the integer views use MedShift::Int.
  static ModEvent me(const ModEventDelta& med) noexcept { return med_event(med, MedShift::Bool); }
  static ModEventDelta med(ModEvent me) noexcept { return med_update(0, MedShift::Bool, me); }
  BoolVarImp* varimp() const noexcept { return x_; }
  bool same(const BoolView& y) const noexcept { return x_ == y.x_; }
  bool operator<(const BoolView& y) const noexcept { return x_ < y.x_; }

private:
  BoolVarImp* x_ = nullptr;
};

/// Range iterator over a view's domain.
template <class View>
class ViewRanges;

template <>
class ViewRanges<IntView> : public IntVarRanges {
public:
  ViewRanges() noexcept = default;
  // An integer view iterates its variable's domain directly.
  explicit ViewRanges(const IntView& x) noexcept : IntVarRanges(x.varimp()) {}
};

template <>
class ViewRanges<ConstIntView> {
public:
  // A constant is the single range c..c, and done_ is set by the first ++.
  explicit ViewRanges(const ConstIntView& x) noexcept : c_(x.val()) {}
  bool operator()() const noexcept { return !done_; }
  void operator++() noexcept { done_ = true; }
  int min() const noexcept { return c_; }
  int max() const noexcept { return c_; }
  unsigned int width() const noexcept { return 1; }

private:
  int c_;
  bool done_ = false;
};

template <>
class ViewRanges<OffsetView> {
public:
  // Walks the base variable's ranges and shifts both ends by c, which leaves the width unchanged.
  explicit ViewRanges(const OffsetView& x) noexcept : r_(x.base().varimp()), c_(x.offset()) {}
  bool operator()() const noexcept { return r_(); }
  void operator++() noexcept { ++r_; }
  int min() const noexcept { return r_.min() + c_; }
  int max() const noexcept { return r_.max() + c_; }
  unsigned int width() const noexcept { return r_.width(); }

private:
  IntVarRanges r_;
  int c_;
};

/// Value iterator over a view's domain.
template <class View>
using ViewValues = RangeValues<ViewRanges<View>>;

/// Turns an ascending value iterator into a range iterator.
template <class I>
class ValuesToRanges {
public:
  // The first range is read at construction, which already advances the referenced value iterator.
  explicit ValuesToRanges(I& v) noexcept : v_(v) { step(); }
  bool operator()() const noexcept { return valid_; }
  void operator++() noexcept { step(); }
  int min() const noexcept { return min_; }
  int max() const noexcept { return max_; }

private:
  // Merges values while the next one is at most max_+1, so runs join and repeats are absorbed; for
  // example, 3,4,4,5,8 gives 3..5 and then 8..8.
  void step() noexcept {
    valid_ = v_();
    if (!valid_) return;
    min_ = max_ = v_.val();
    ++v_;
    while (v_() && v_.val() <= max_ + 1) {
      if (v_.val() > max_) max_ = v_.val();
      ++v_;
    }
  }
  I& v_;
  int min_ = 0;
  int max_ = 0;
  bool valid_ = false;
};

/// Shifts the ranges of an iterator by c.
template <class I>
class OffsetRanges {
public:
  // Shifts on every read; the OffsetView tells pass -c to turn ranges of x+c into ranges of x.
  OffsetRanges(I& i, int c) noexcept : i_(i), c_(c) {}
  bool operator()() const noexcept { return i_(); }
  void operator++() noexcept { ++i_; }
  int min() const noexcept { return i_.min() + c_; }
  int max() const noexcept { return i_.max() + c_; }

private:
  I& i_;
  int c_;
};

template <class I>
ModEvent IntView::minus_v(Space& home, I& v) {
  // Grouping consecutive values lets minus_r rebuild the domain once instead of once per value.
  ValuesToRanges<I> r(v);
  return x_->minus_r(home, r);
}
template <class I>
ModEvent OffsetView::inter_r(Space& home, I& i) {
  // The ranges are values of x+c, so shifting by -c gives values of x.
  OffsetRanges<I> r(i, -c_);
  return x_.inter_r(home, r);
}
template <class I>
ModEvent OffsetView::minus_r(Space& home, I& i) {
  OffsetRanges<I> r(i, -c_);
  return x_.minus_r(home, r);
}
template <class I>
ModEvent OffsetView::minus_v(Space& home, I& v) {
  // Values are grouped here, and minus_r then applies the -c shift.
  ValuesToRanges<I> r(v);
  return minus_r(home, r);
}

}  // namespace Int

/// Array of views in space memory, as propagators keep them.
template <class View>
class ViewArray {
public:
  ViewArray() noexcept = default;
  ViewArray(Space& home, int n) : n_(n) { x_ = home.alloc<View>(n); }
  /// Views on the variables of a (IntVarArgs for integer views, BoolVarArgs
  /// for Boolean views).
  template <class Var>
  ViewArray(Space& home, const VarArgArray<Var>& a) : n_(a.size()) {
    x_ = home.alloc<View>(n_);
    // Each view is built through the implicit conversion from its variable.
    for (int i = 0; i < n_; ++i) new (&x_[i]) View(a[i]);
  }
  template <class Var>
  ViewArray(Home home, const VarArgArray<Var>& a) : ViewArray(home.space(), a) {}
  // A copy shares the same views, since only the pointer and the count are copied.
  ViewArray(const ViewArray&) noexcept = default;
  ViewArray& operator=(const ViewArray&) noexcept = default;

  int size() const noexcept { return n_; }
  /// Shrinks the array to its first n views.
  void size(int n) noexcept { n_ = n; }
  View& operator[](int i) noexcept { return x_[i]; }
  const View& operator[](int i) const noexcept { return x_[i]; }
  View* begin() noexcept { return x_; }
  View* end() noexcept { return x_ + n_; }
  const View* begin() const noexcept { return x_; }
  const View* end() const noexcept { return x_ + n_; }

  bool assigned() const noexcept {
    for (int i = 0; i < n_; ++i)
      if (!x_[i].assigned()) return false;
    return true;
  }
  /// Removes view i by moving the last view into its place.
  void move_lst(int i) noexcept { x_[i] = x_[--n_]; }
  /// Removes view i after cancelling p's subscription on it.
  void move_lst(int i, Space& home, Propagator& p, PropCond pc) {
    // Cancels before the slot is overwritten, because afterwards slot i names another variable;
    // the order of the views is not kept.
    x_[i].cancel(home, p, pc);
    x_[i] = x_[--n_];
  }
  /// Whether two views share a variable.
  bool same() const {
    // A pairwise check that ignores views without an implementation, such as constants.
    for (int i = 0; i < n_; ++i)
      for (int j = i + 1; j < n_; ++j)
        if (x_[i].varimp() != nullptr && x_[i].varimp() == x_[j].varimp()) return true;
    return false;
  }

  // Gives every view the same condition and passes schedule on.
  void subscribe(Space& home, Propagator& p, PropCond pc, bool schedule = true) {
    for (int i = 0; i < n_; ++i) x_[i].subscribe(home, p, pc, schedule);
  }
  void cancel(Space& home, Propagator& p, PropCond pc) noexcept {
    for (int i = 0; i < n_; ++i) x_[i].cancel(home, p, pc);
  }
  void reschedule(Space& home, Propagator& p, PropCond pc) {
    for (int i = 0; i < n_; ++i) x_[i].reschedule(home, p, pc);
  }
  // Builds a fresh array in home for a clone; each view is updated from the matching view in y, so
  // it points at the copied variable.
  void update(Space& home, ViewArray& y) {
    n_ = y.n_;
    x_ = home.alloc<View>(n_);
    for (int i = 0; i < n_; ++i) {
      // Built in a local and stored once: the arena slot is written a single time.
      View v;
      v.update(home, y.x_[i]);
      new (&x_[i]) View(v);
    }
  }

private:
  View* x_ = nullptr;
  int n_ = 0;
};

}  // namespace Tarvane
