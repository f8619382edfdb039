// Set views: SetView reads and tells a set variable, ConstSetView behaves as
// an assigned set variable over a constant (its ranges copied into space
// memory), ComplementView<V> is the complement of V within the set limits.
//
// Every view answers the same queries and tells. Bounds are read as range
// lists: glb(region) and lub(region); a complement computes them into the
// region, the other views return their own storage. Tells return a set
// modification event; failure is ME_SET_FAILED.
#pragma once

#include <algorithm>

#include "kernel/int/view.h"
#include "kernel/set/var.h"

namespace Tarvane::Set {

// Forwards every query and tell to the variable implementation. The Region arguments go unused
// because the bounds are the variable's own storage.
class SetView {
public:
  SetView() noexcept = default;
  SetView(const SetVar& y) noexcept : x_(y.varimp()) {}  // NOLINT: implicit by design
  explicit SetView(SetVarImp* y) noexcept : x_(y) {}

  Ranges glb(Region&) const noexcept { return x_->glb(); }
  Ranges lub(Region&) const noexcept { return x_->lub(); }
  Ranges glb() const noexcept { return x_->glb(); }
  Ranges lub() const noexcept { return x_->lub(); }
  unsigned int glbSize() const noexcept { return x_->glbSize(); }
  unsigned int lubSize() const noexcept { return x_->lubSize(); }
  unsigned int unknownSize() const noexcept { return x_->unknownSize(); }
  unsigned int cardMin() const noexcept { return x_->cardMin(); }
  unsigned int cardMax() const noexcept { return x_->cardMax(); }
  bool assigned() const noexcept { return x_->assigned(); }
  bool contains(int v) const noexcept { return x_->contains(v); }
  bool notContains(int v) const noexcept { return x_->notContains(v); }
  /// Smallest and largest glb and lub elements (for non-empty bounds).
  int glbMin() const noexcept { return x_->glb().min(); }
  int glbMax() const noexcept { return x_->glb().max(); }
  int lubMin() const noexcept { return x_->lub().min(); }
  int lubMax() const noexcept { return x_->lub().max(); }
  unsigned int degree() const noexcept { return x_->degree(); }
  unsigned long afc() const noexcept { return x_->afc(); }

  ModEvent include(Space& home, Ranges s) { return x_->include(home, s); }
  ModEvent exclude(Space& home, Ranges s) { return x_->exclude(home, s); }
  ModEvent intersect(Space& home, Ranges s) { return x_->intersect(home, s); }
  ModEvent include(Space& home, int lo, int hi) { return x_->include(home, lo, hi); }
  ModEvent exclude(Space& home, int lo, int hi) { return x_->exclude(home, lo, hi); }
  ModEvent intersect(Space& home, int lo, int hi) { return x_->intersect(home, lo, hi); }
  ModEvent include(Space& home, int v) { return x_->include(home, v, v); }
  ModEvent exclude(Space& home, int v) { return x_->exclude(home, v, v); }
  // n is long long because derived bounds, such as a complement's card minus n, can be negative or
  // too large. A non-positive n asks nothing, and a value above Limits::card cannot be met.
  ModEvent cardMin(Space& home, long long n) {
    return n <= 0 ? ME_SET_NONE : n > Limits::card ? ME_SET_FAILED : x_->cardMin(home, static_cast<unsigned int>(n));
  }
  // A negative maximum cannot be met, and one at or above the limit asks nothing.
  ModEvent cardMax(Space& home, long long n) {
    return n < 0 ? ME_SET_FAILED : n >= Limits::card ? ME_SET_NONE : x_->cardMax(home, static_cast<unsigned int>(n));
  }

  void subscribe(Space& home, Propagator& p, PropCond pc, bool schedule = true) {
    x_->subscribe(home, p, pc, schedule);
  }
  // Passes whether the variable is assigned, as subscribe did when registering.
  void cancel(Space&, Propagator& p, PropCond pc) noexcept { x_->cancel(p, pc, x_->assigned()); }
  void subscribe(Space& home, Advisor& a) { x_->VarImp::subscribe(home, a, x_->assigned()); }
  void cancel(Space&, Advisor& a) noexcept { x_->cancel(a, x_->assigned()); }
  void reschedule(Space& home, Propagator& p, PropCond pc) { x_->reschedule(home, p, pc); }
  // copy returns the clone already forwarded for this variable, so views sharing a variable keep
  // sharing it after cloning.
  void update(Space& home, SetView& y) { x_ = y.x_->copy(home); }

  static ModEvent me(const ModEventDelta& med) noexcept { return med_event(med, MedShift::Set); }
  static ModEventDelta med(ModEvent me) noexcept { return med_update(0, MedShift::Set, me); }

  SetVarImp* varimp() const noexcept { return x_; }
  bool same(const SetView& y) const noexcept { return x_ == y.x_; }

private:
  SetVarImp* x_ = nullptr;
};

/// A constant set seen as an assigned set variable: its ranges as pairs of
/// int in space memory plus its element count. Tells only check.
class ConstSetView {
public:
  ConstSetView() noexcept = default;
  ConstSetView(Home home, const IntSet& s);

  Ranges glb(Region&) const noexcept { return Ranges{r_, n_}; }
  Ranges lub(Region&) const noexcept { return Ranges{r_, n_}; }
  Ranges glb() const noexcept { return Ranges{r_, n_}; }
  Ranges lub() const noexcept { return Ranges{r_, n_}; }
  unsigned int glbSize() const noexcept { return size_; }
  unsigned int lubSize() const noexcept { return size_; }
  unsigned int unknownSize() const noexcept { return 0; }
  unsigned int cardMin() const noexcept { return size_; }
  unsigned int cardMax() const noexcept { return size_; }
  bool assigned() const noexcept { return true; }
  bool contains(int v) const noexcept { return glb().in(v); }
  bool notContains(int v) const noexcept { return !glb().in(v); }
  // These read r_[0] and r_[n_ - 1], so the constant must be non-empty.
  int glbMin() const noexcept { return r_[0].min; }
  int glbMax() const noexcept { return r_[n_ - 1].max; }
  int lubMin() const noexcept { return r_[0].min; }
  int lubMax() const noexcept { return r_[n_ - 1].max; }
  unsigned int degree() const noexcept { return 0; }
  unsigned long afc() const noexcept { return 0; }

  // Tells only check against the constant. Including must stay inside it, excluding must miss it,
  // and intersecting must keep all of it.
  ModEvent include(Space&, Ranges s) const noexcept { return subset(s, glb()) ? ME_SET_NONE : ME_SET_FAILED; }
  ModEvent exclude(Space&, Ranges s) const noexcept { return disjoint(s, glb()) ? ME_SET_NONE : ME_SET_FAILED; }
  ModEvent intersect(Space&, Ranges s) const noexcept { return subset(glb(), s) ? ME_SET_NONE : ME_SET_FAILED; }
  ModEvent include(Space& home, int lo, int hi) const noexcept {
    RangePair p{lo, hi};
    return lo > hi ? ME_SET_NONE : include(home, Ranges{&p, 1});
  }
  ModEvent exclude(Space& home, int lo, int hi) const noexcept {
    RangePair p{lo, hi};
    return lo > hi ? ME_SET_NONE : exclude(home, Ranges{&p, 1});
  }
  ModEvent intersect(Space& home, int lo, int hi) const noexcept {
    RangePair p{lo, hi};
    return intersect(home, Ranges{&p, lo <= hi ? 1 : 0});
  }
  ModEvent include(Space& home, int v) const noexcept { return include(home, v, v); }
  ModEvent exclude(Space& home, int v) const noexcept { return exclude(home, v, v); }
  // Only the constant's size meets a bound. With size 3, cardMin(2) gives none and cardMin(4)
  // fails.
  ModEvent cardMin(Space&, long long n) const noexcept { return n <= size_ ? ME_SET_NONE : ME_SET_FAILED; }
  ModEvent cardMax(Space&, long long n) const noexcept { return n >= size_ ? ME_SET_NONE : ME_SET_FAILED; }

  // Nothing is registered; scheduling with VAL right away lets the propagator run on a fixed set.
  void subscribe(Space& home, Propagator& p, PropCond, bool schedule = true) {
    if (schedule) home.schedule(p, MedShift::Set, ME_SET_VAL);
  }
  void cancel(Space&, Propagator&, PropCond) noexcept {}
  void subscribe(Space&, Advisor&) noexcept {}
  void cancel(Space&, Advisor&) noexcept {}
  void reschedule(Space& home, Propagator& p, PropCond) { home.schedule(p, MedShift::Set, ME_SET_VAL); }
  void update(Space& home, ConstSetView& y);

  static ModEvent me(const ModEventDelta& med) noexcept { return med_event(med, MedShift::Set); }
  static ModEventDelta med(ModEvent me) noexcept { return med_update(0, MedShift::Set, me); }
  SetVarImp* varimp() const noexcept { return nullptr; }
  // Two constants count as the same view only when they share storage, not when their contents are
  // equal.
  bool same(const ConstSetView& y) const noexcept { return r_ == y.r_; }

private:
  RangePair* r_ = nullptr;
  int n_ = 0;
  unsigned int size_ = 0;
};

/// The complement of a view within the set limits.
template <class View>
class ComplementView {
public:
  ComplementView() noexcept = default;
  explicit ComplementView(const View& x) noexcept : x_(x) {}

  // The complement's glb is everything outside x's lub. The a.n + 1 slots cover one gap per range
  // plus the tail.
  Ranges glb(Region& r) const {
    const Ranges l = x_.lub(r);
    return complement(l, r.alloc<RangePair>(l.n + 1));
  }
  Ranges lub(Region& r) const {
    const Ranges g = x_.glb(r);
    return complement(g, r.alloc<RangePair>(g.n + 1));
  }
  // Sizes mirror through Limits::card. The complement's glb is the universe minus x's lub, and its
  // cardMin is card minus x's cardMax.
  unsigned int glbSize() const noexcept { return Limits::card - x_.lubSize(); }
  unsigned int lubSize() const noexcept { return Limits::card - x_.glbSize(); }
  // The unknown elements of x and of its complement are the same set.
  unsigned int unknownSize() const noexcept { return x_.unknownSize(); }
  unsigned int cardMin() const noexcept { return Limits::card - x_.cardMax(); }
  unsigned int cardMax() const noexcept { return Limits::card - x_.cardMin(); }
  bool assigned() const noexcept { return x_.assigned(); }
  bool contains(int v) const noexcept { return x_.notContains(v); }
  bool notContains(int v) const noexcept { return x_.contains(v); }
  unsigned int degree() const noexcept { return x_.degree(); }
  unsigned long afc() const noexcept { return x_.afc(); }

  // Including in the complement is excluding from x, and the reverse. swap turns x's event into
  // the complement's.
  ModEvent include(Space& home, Ranges s) { return swap(x_.exclude(home, s)); }
  ModEvent exclude(Space& home, Ranges s) { return swap(x_.include(home, s)); }
  // Keeping only s in the complement means x must contain everything outside s, so the complement
  // of s is included in x.
  ModEvent intersect(Space& home, Ranges s) {
    Region r;
    Buf b(r, s.n + 1);
    complement(s, b);
    return swap(x_.include(home, ranges(b)));
  }
  ModEvent include(Space& home, int lo, int hi) { return swap(x_.exclude(home, lo, hi)); }
  ModEvent exclude(Space& home, int lo, int hi) { return swap(x_.include(home, lo, hi)); }
  ModEvent intersect(Space& home, int lo, int hi) {
    RangePair p{lo, hi};
    return intersect(home, Ranges{&p, lo <= hi ? 1 : 0});
  }
  ModEvent include(Space& home, int v) { return include(home, v, v); }
  ModEvent exclude(Space& home, int v) { return exclude(home, v, v); }
  // cardMin n of the complement is cardMax card - n of x. The value is computed as long long, so
  // an n above card gives a negative bound, which SetView reports as failure.
  ModEvent cardMin(Space& home, long long n) { return swap(x_.cardMax(home, static_cast<long long>(Limits::card) - n)); }
  ModEvent cardMax(Space& home, long long n) { return swap(x_.cardMin(home, static_cast<long long>(Limits::card) - n)); }

  // CGLB and CLUB trade places, because the complement's glb moves when x's lub does.
  void subscribe(Space& home, Propagator& p, PropCond pc, bool schedule = true) {
    x_.subscribe(home, p, swapPc(pc), schedule);
  }
  void cancel(Space& home, Propagator& p, PropCond pc) noexcept { x_.cancel(home, p, swapPc(pc)); }
  void subscribe(Space& home, Advisor& a) { x_.subscribe(home, a); }
  void cancel(Space& home, Advisor& a) noexcept { x_.cancel(home, a); }
  void reschedule(Space& home, Propagator& p, PropCond pc) { x_.reschedule(home, p, swapPc(pc)); }
  void update(Space& home, ComplementView& y) { x_.update(home, y.x_); }

  // Decodes x's event from the delta, then maps it to the complement.
  static ModEvent me(const ModEventDelta& med) noexcept { return swap(View::me(med)); }
  static ModEventDelta med(ModEvent me) noexcept { return View::med(swap(me)); }
  SetVarImp* varimp() const noexcept { return x_.varimp(); }
  bool same(const ComplementView& y) const noexcept { return x_.same(y.x_); }
  const View& base() const noexcept { return x_; }

private:
  /// The glb of the complement grows where the lub of x shrinks.
  static ModEvent swap(ModEvent me) noexcept {
    // Failure, none and assignment keep their value. Otherwise GLB and LUB trade bits while CARD
    // stays: x's LUB (2) reads as GLB (1), and CBB (7) stays 7.
    if (me <= 0 || me == ME_SET_VAL) return me;
    return (me & ME_SET_CARD) | ((me & ME_SET_GLB) << 1) | ((me & ME_SET_LUB) >> 1);
  }
  static PropCond swapPc(PropCond pc) noexcept {
    // VAL, CARD and ANY mean the same for x and its complement.
    return pc == PC_SET_CGLB ? PC_SET_CLUB : pc == PC_SET_CLUB ? PC_SET_CGLB : pc;
  }
  View x_;
};

/// Range iterators over a view's bounds (a SetView's or a constant's own
/// storage).
template <class View>
class GlbRanges : public ArrayRanges {
public:
  // Uses the glb without a region, which SetView and ConstSetView provide and ComplementView does
  // not.
  explicit GlbRanges(const View& x) noexcept : ArrayRanges(x.glb()) {}
};
template <class View>
class LubRanges : public ArrayRanges {
public:
  explicit LubRanges(const View& x) noexcept : ArrayRanges(x.lub()) {}
};

}  // namespace Tarvane::Set
