// Integer and Boolean variable implementations: domains, tells and events.
//
// An integer domain is an interval (min, max) as long as it has no holes.
// Holes in a domain that spans at most 64 values are kept as a bit set (one
// word, copied for free); wider domains with holes keep a sorted array of
// ranges in space memory. Either goes away when the domain becomes an
// interval again. Every tell returns
// the modification event it caused (failed, none, value, bounds, domain),
// wakes the subscribers of that event and runs the advisors with a delta.
// Boolean variables are their own compact kind: two bytes of domain and a
// single propagation condition.
#pragma once

#include <bit>
#include <cstdint>

#include "kernel/core/var-imp.h"
#include "kernel/int/intset.h"
#include "kernel/int/limits.h"
#include "kernel/support/region.h"

namespace Tarvane {

constexpr ModEvent ME_INT_FAILED = -1;
constexpr ModEvent ME_INT_NONE = 0;
constexpr ModEvent ME_INT_VAL = 1;
constexpr ModEvent ME_INT_BND = 2;
constexpr ModEvent ME_INT_DOM = 3;
constexpr PropCond PC_INT_VAL = 0;
constexpr PropCond PC_INT_BND = 1;
constexpr PropCond PC_INT_DOM = 2;

constexpr ModEvent ME_BOOL_FAILED = -1;
constexpr ModEvent ME_BOOL_NONE = 0;
constexpr ModEvent ME_BOOL_VAL = 1;
constexpr PropCond PC_BOOL_VAL = 0;

namespace Int {

struct RangePair {
  int min;
  int max;
};

class IntVarImp : public VarImp<3, MedShift::Int> {
public:
  IntVarImp(Space&, int min, int max) noexcept : min_(min), max_(max) {}
  IntVarImp(Space& home, const IntSet& s);
  // Inline: cloning copies every variable of a space.
  IntVarImp(Space& home, IntVarImp& x)
      : VarImp(home, x), min_(x.min_), max_(x.max_), size_(x.size_), bits_(x.bits_), base_(x.base_) {
    if (x.r_ != nullptr) copyRanges(home, x);
  }
  IntVarImp* copy(Space& home) {
    return fwd_ != nullptr ? static_cast<IntVarImp*>(fwd_) : new (home.ralloc(sizeof(IntVarImp))) IntVarImp(home, *this);
  }

  int min() const noexcept { return min_; }
  int max() const noexcept { return max_; }
  unsigned int width() const noexcept { return (static_cast<unsigned int>(max_) - static_cast<unsigned int>(min_)) + 1; }
  unsigned int size() const noexcept { return (r_ == nullptr && bits_ == 0) ? width() : size_; }
  bool assigned() const noexcept { return min_ == max_; }
  int val() const noexcept { return min_; }
  /// True when the domain is an interval.
  bool range() const noexcept { return r_ == nullptr && bits_ == 0; }
  bool in(int n) const noexcept { return n >= min_ && n <= max_ && inHoley(n); }
  bool in(long long n) const noexcept { return n >= min_ && n <= max_ && inHoley(static_cast<int>(n)); }
  /// False when n is certainly not in the domain; true for every value of a
  /// narrow domain and for min..max of a wide one with holes. Branch-free,
  /// for filters that test many views at once.
  bool mayHold(long long n) const noexcept {
    // Computed with integer operations, so that the compiler emits no branch
    // (an interval's mask has every bit set).
    std::uint64_t inside = static_cast<unsigned long long>(n - min_) <=
                           static_cast<unsigned long long>(static_cast<long long>(max_) - min_);
    std::uint64_t mask = bits_ | (std::uint64_t(0) - static_cast<std::uint64_t>(bits_ == 0));
    unsigned int k = static_cast<unsigned int>(n - base_) & 63u;
    return ((mask >> k) & inside) != 0;
  }

  // The checks that decide most tells without a change are inline; the
  // updates themselves are out of line.
  ModEvent lq(Space& home, int n) {
    return n >= max_ ? ME_INT_NONE : n < min_ ? ME_INT_FAILED : lqUpdate(home, n);
  }
  ModEvent lq(Space& home, long long n) {
    return n >= max_ ? ME_INT_NONE : n < min_ ? ME_INT_FAILED : lqUpdate(home, static_cast<int>(n));
  }
  ModEvent gq(Space& home, int n) {
    return n <= min_ ? ME_INT_NONE : n > max_ ? ME_INT_FAILED : gqUpdate(home, n);
  }
  ModEvent gq(Space& home, long long n) {
    return n <= min_ ? ME_INT_NONE : n > max_ ? ME_INT_FAILED : gqUpdate(home, static_cast<int>(n));
  }
  ModEvent eq(Space& home, int n);
  ModEvent eq(Space& home, long long n) {
    return (n < min_ || n > max_) ? ME_INT_FAILED : eq(home, static_cast<int>(n));
  }
  // Value propagation asks mostly for values that are not in the domain.
  // Those are answered inline by a membership filter without data-dependent
  // branches (min..max, then the bit of a bit-set domain): the answer is hard
  // to predict, and a mispredicted branch costs more than the filter. Wide
  // domains with holes pass the filter on min..max alone; nqUpdate decides.
  // Removing a value from a bit-set domain that keeps at least two values
  // is done inline when the event would wake nobody (only value
  // subscriptions, no advisors), as under value-propagating constraints.
  ModEvent nq(Space& home, int n) {
    if (!mayHold(n)) return ME_INT_NONE;
    if (bits_ != 0 && size_ > 2 && valueSubscribersOnly()) return nqBitsQuiet(n);
    return nqUpdate(home, n);
  }
  ModEvent nq(Space& home, long long n) {
    if (!mayHold(n)) return ME_INT_NONE;
    if (bits_ != 0 && size_ > 2 && valueSubscribersOnly()) return nqBitsQuiet(static_cast<int>(n));
    return nqUpdate(home, static_cast<int>(n));
  }
  /// Keeps only the values of the ranges of i.
  template <class I>
  ModEvent inter_r(Space& home, I& i);
  /// Removes the values of the ranges of i.
  template <class I>
  ModEvent minus_r(Space& home, I& i);
  /// Replaces the domain by the ranges of i (which must be a subset).
  template <class I>
  ModEvent narrow_r(Space& home, I& i);

private:
  friend class IntVarImpRanges;
  /// Removes n, a value of a bit-set domain of more than two values.
  ModEvent nqBitsQuiet(int n) noexcept {
    bits_ &= ~(std::uint64_t(1) << (n - base_));
    --size_;
    if (n == min_) {
      min_ = base_ + std::countr_zero(bits_);
    } else if (n == max_) {
      max_ = base_ + (63 - std::countl_zero(bits_));
    } else {
      return ME_INT_DOM;
    }
    // A bit set without holes is an interval again.
    if (size_ == width()) bits_ = 0;
    return ME_INT_BND;
  }
  bool inHoley(int n) const noexcept {
    if (bits_ != 0) return ((bits_ >> (n - base_)) & 1u) != 0;
    return r_ == nullptr || inRanges(n);
  }
  /// Installs bits (relative to base) as the domain; they span min .. max.
  void setBits(std::uint64_t bits, int base) noexcept;
  void copyRanges(Space& home, const IntVarImp& x);
  ModEvent lqUpdate(Space& home, int n);
  ModEvent gqUpdate(Space& home, int n);
  /// Removes n, which lies in min..max of an unassigned domain.
  ModEvent nqUpdate(Space& home, int n);
  /// Reports the removal of a bound of a bit-set domain whose bits and
  /// bounds are already updated.
  ModEvent boundRemoved(Space& home, const Delta& d);
  bool inRanges(int n) const noexcept;
  /// Installs ranges r[0..n) (a subset of the domain) and reports the event.
  ModEvent setRanges(Space& home, const RangePair* r, int n);
  ModEvent changed(Space& home, ModEvent me, const Delta& d) {
    bool ok = notify(home, me, d);
    if (me == ME_INT_VAL) dropSubscriptions();
    return ok ? me : ME_INT_FAILED;
  }
  void dropRanges(Space& home) noexcept {
    home.free(r_, capr_);
    r_ = nullptr;
    nr_ = capr_ = 0;
  }

  int min_;
  int max_;
  RangePair* r_ = nullptr;  // ranges of a wide domain with holes
  int nr_ = 0;
  int capr_ = 0;
  unsigned int size_ = 0;    // number of values, while the domain has holes
  std::uint64_t bits_ = 0;   // values base_ + k of a narrow domain with holes
  int base_ = 0;
};

/// The ranges of an integer domain in ascending order.
class IntVarImpRanges {
public:
  IntVarImpRanges() noexcept = default;
  explicit IntVarImpRanges(const IntVarImp* x) noexcept { init(x); }
  void init(const IntVarImp* x) noexcept {
    x_ = x;
    if (x->bits_ != 0) {
      rest_ = x->bits_;
      nextBits();
    } else if (x->r_ != nullptr) {
      i_ = 0;
      min_ = x->r_[0].min;
      max_ = x->r_[0].max;
      valid_ = true;
    } else {
      i_ = -1;
      min_ = x->min_;
      max_ = x->max_;
      valid_ = true;
    }
  }
  bool operator()() const noexcept { return valid_; }
  void operator++() noexcept {
    if (x_->bits_ != 0) {
      nextBits();
    } else if (i_ >= 0 && ++i_ < x_->nr_) {
      min_ = x_->r_[i_].min;
      max_ = x_->r_[i_].max;
    } else {
      valid_ = false;
    }
  }
  int min() const noexcept { return min_; }
  int max() const noexcept { return max_; }
  unsigned int width() const noexcept { return (static_cast<unsigned int>(max_) - static_cast<unsigned int>(min_)) + 1; }

private:
  void nextBits() noexcept {
    if (rest_ == 0) {
      valid_ = false;
      return;
    }
    int s = std::countr_zero(rest_);
    std::uint64_t run = ~(rest_ >> s);
    int len = run == 0 ? 64 - s : std::countr_zero(run);
    min_ = x_->base_ + s;
    max_ = min_ + len - 1;
    rest_ = s + len >= 64 ? 0 : rest_ & ~((std::uint64_t(1) << (s + len)) - 1);
    valid_ = true;
  }
  const IntVarImp* x_ = nullptr;
  int i_ = -1;
  int min_ = 0;
  int max_ = -1;
  std::uint64_t rest_ = 0;
  bool valid_ = false;
};

class BoolVarImp : public VarImp<1, MedShift::Bool> {
public:
  BoolVarImp(Space&, int min, int max) noexcept
      : lo_(static_cast<unsigned char>(min)), hi_(static_cast<unsigned char>(max)) {}
  BoolVarImp(Space& home, BoolVarImp& x) noexcept : VarImp(home, x), lo_(x.lo_), hi_(x.hi_) {}
  BoolVarImp* copy(Space& home) {
    return fwd_ != nullptr ? static_cast<BoolVarImp*>(fwd_) : new (home.ralloc(sizeof(BoolVarImp))) BoolVarImp(home, *this);
  }
  int min() const noexcept { return lo_; }
  int max() const noexcept { return hi_; }
  unsigned int size() const noexcept { return (static_cast<unsigned int>(hi_) - static_cast<unsigned int>(lo_)) + 1; }
  bool assigned() const noexcept { return lo_ == hi_; }
  bool zero() const noexcept { return hi_ == 0; }
  bool one() const noexcept { return lo_ == 1; }
  bool none() const noexcept { return lo_ != hi_; }
  int val() const noexcept { return lo_; }
  bool in(long long n) const noexcept { return n >= lo_ && n <= hi_; }

  ModEvent zero(Space& home) { return assign(home, 0); }
  ModEvent one(Space& home) { return assign(home, 1); }
  ModEvent eq(Space& home, long long n) { return (n == 0 || n == 1) ? assign(home, static_cast<int>(n)) : ME_BOOL_FAILED; }
  ModEvent nq(Space& home, long long n) {
    return n == 0 ? assign(home, 1) : n == 1 ? assign(home, 0) : ME_BOOL_NONE;
  }
  ModEvent lq(Space& home, long long n) { return n >= 1 ? ME_BOOL_NONE : n == 0 ? assign(home, 0) : ME_BOOL_FAILED; }
  ModEvent gq(Space& home, long long n) { return n <= 0 ? ME_BOOL_NONE : n == 1 ? assign(home, 1) : ME_BOOL_FAILED; }

private:
  ModEvent assign(Space& home, int v) {
    if (lo_ == hi_) return lo_ == v ? ME_BOOL_NONE : ME_BOOL_FAILED;
    lo_ = hi_ = static_cast<unsigned char>(v);
    bool ok = notify(home, ME_BOOL_VAL, Delta(1 - v, 1 - v));
    dropSubscriptions();
    return ok ? ME_BOOL_VAL : ME_BOOL_FAILED;
  }
  unsigned char lo_;
  unsigned char hi_;
};

// ---- template tells ----

template <class I>
ModEvent IntVarImp::inter_r(Space& home, I& i) {
  Region reg;
  Region::Array<RangePair> out(reg, 8);
  IntVarImpRanges d(this);
  while (i() && d()) {
    int a = d.min(), b = d.max();
    if (i.max() < a) {
      ++i;
    } else if (b < i.min()) {
      ++d;
    } else {
      out.push(RangePair{a > i.min() ? a : i.min(), b < i.max() ? b : i.max()});
      if (b < i.max()) ++d; else ++i;
    }
  }
  return setRanges(home, out.data(), static_cast<int>(out.size()));
}

template <class I>
ModEvent IntVarImp::minus_r(Space& home, I& i) {
  Region reg;
  Region::Array<RangePair> out(reg, 8);
  for (IntVarImpRanges d(this); d(); ++d) {
    long long a = d.min(), b = d.max();
    while (i() && i.max() < a) ++i;
    while (a <= b) {
      if (!i() || i.min() > b) {
        out.push(RangePair{static_cast<int>(a), static_cast<int>(b)});
        break;
      }
      if (i.min() > a) out.push(RangePair{static_cast<int>(a), i.min() - 1});
      a = static_cast<long long>(i.max()) + 1;
      if (i.max() <= b) ++i; else break;
    }
  }
  return setRanges(home, out.data(), static_cast<int>(out.size()));
}

template <class I>
ModEvent IntVarImp::narrow_r(Space& home, I& i) {
  return inter_r(home, i);
}

}  // namespace Int
}  // namespace Tarvane
