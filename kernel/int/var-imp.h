// Integer and Boolean variable implementations: domains, tells and events.
//
// An integer domain is an interval (min, max) as long as it has no holes;
// the first hole creates a sorted array of ranges in space memory, which
// disappears again when the domain becomes an interval. Every tell returns
// the modification event it caused (failed, none, value, bounds, domain),
// wakes the subscribers of that event and runs the advisors with a delta.
// Boolean variables are their own compact kind: two bytes of domain and a
// single propagation condition.
#pragma once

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
  IntVarImp(Space& home, IntVarImp& x);
  IntVarImp* copy(Space& home) {
    return fwd_ != nullptr ? static_cast<IntVarImp*>(fwd_) : new (home.ralloc(sizeof(IntVarImp))) IntVarImp(home, *this);
  }

  int min() const noexcept { return min_; }
  int max() const noexcept { return max_; }
  unsigned int width() const noexcept { return static_cast<unsigned int>(max_ - min_) + 1; }
  unsigned int size() const noexcept { return r_ == nullptr ? width() : size_; }
  bool assigned() const noexcept { return min_ == max_; }
  int val() const noexcept { return min_; }
  /// True when the domain is an interval.
  bool range() const noexcept { return r_ == nullptr; }
  bool in(int n) const noexcept { return n >= min_ && n <= max_ && (r_ == nullptr || inRanges(n)); }
  bool in(long long n) const noexcept {
    return n >= min_ && n <= max_ && (r_ == nullptr || inRanges(static_cast<int>(n)));
  }
  /// Ranges of the domain (one when it is an interval).
  int ranges() const noexcept { return r_ == nullptr ? 1 : nr_; }
  int rmin(int i) const noexcept { return r_ == nullptr ? min_ : r_[i].min; }
  int rmax(int i) const noexcept { return r_ == nullptr ? max_ : r_[i].max; }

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
  ModEvent nq(Space& home, int n) { return (n < min_ || n > max_) ? ME_INT_NONE : nqUpdate(home, n); }
  ModEvent nq(Space& home, long long n) {
    return (n < min_ || n > max_) ? ME_INT_NONE : nqUpdate(home, static_cast<int>(n));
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
  ModEvent lqUpdate(Space& home, int n);
  ModEvent gqUpdate(Space& home, int n);
  ModEvent nqUpdate(Space& home, int n);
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
  RangePair* r_ = nullptr;  // ranges when the domain has holes
  int nr_ = 0;
  int capr_ = 0;
  unsigned int size_ = 0;  // number of values, while r_ is set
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
  unsigned int size() const noexcept { return static_cast<unsigned int>(hi_ - lo_) + 1; }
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
  Region::Array<RangePair> out(reg, ranges() + 1);
  int k = 0;
  while (i() && k < ranges()) {
    int a = rmin(k), b = rmax(k);
    if (i.max() < a) {
      ++i;
    } else if (b < i.min()) {
      ++k;
    } else {
      out.push(RangePair{a > i.min() ? a : i.min(), b < i.max() ? b : i.max()});
      if (b < i.max()) ++k; else ++i;
    }
  }
  return setRanges(home, out.data(), static_cast<int>(out.size()));
}

template <class I>
ModEvent IntVarImp::minus_r(Space& home, I& i) {
  Region reg;
  Region::Array<RangePair> out(reg, ranges() + 2);
  for (int k = 0; k < ranges(); ++k) {
    long long a = rmin(k), b = rmax(k);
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
