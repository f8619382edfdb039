// The float variable implementation: a closed interval [lo, hi] of doubles,
// its tells and events.
//
// A float variable counts as assigned when its interval holds at most two
// adjacent doubles (lo = hi, or nextafter(lo, hi) = hi): rounding cannot tell
// such values apart. Events are ME_FLOAT_VAL (became assigned) and
// ME_FLOAT_BND (a bound moved); conditions PC_FLOAT_VAL and PC_FLOAT_BND.
// An assigned variable drops its subscriptions like every other kind; its
// interval may still shrink to a single double, which wakes nobody. Tells
// given a NaN bound change nothing, so that an interval computation that
// lost all information (inf - inf) never prunes.
#pragma once

#include <cmath>

#include "kernel/core/var-imp.h"
#include "kernel/float/val.h"

namespace Tarvane {

constexpr ModEvent ME_FLOAT_FAILED = -1;
constexpr ModEvent ME_FLOAT_NONE = 0;
constexpr ModEvent ME_FLOAT_VAL = 1;
constexpr ModEvent ME_FLOAT_BND = 2;
constexpr PropCond PC_FLOAT_VAL = 0;
constexpr PropCond PC_FLOAT_BND = 1;

namespace Float {

class FloatVarImp : public VarImp<2, MedShift::Float> {
public:
  FloatVarImp(Space&, double lo, double hi) noexcept : lo_(lo), hi_(hi) {}
  FloatVarImp(Space& home, FloatVarImp& x) noexcept : VarImp(home, x), lo_(x.lo_), hi_(x.hi_) {}
  FloatVarImp* copy(Space& home) {
    return fwd_ != nullptr ? static_cast<FloatVarImp*>(fwd_)
                           : new (home.ralloc(sizeof(FloatVarImp))) FloatVarImp(home, *this);
  }

  double min() const noexcept { return lo_; }
  double max() const noexcept { return hi_; }
  FloatVal val() const { return FloatVal(Interval(lo_, hi_, true)); }
  /// hi - lo rounded upward.
  double size() const { return val().size(); }
  bool assigned() const noexcept { return lo_ == hi_ || std::nextafter(lo_, hi_) == hi_; }
  bool in(double n) const noexcept { return lo_ <= n && n <= hi_; }

  /// x <= n.
  ModEvent lq(Space& home, double n) {
    if (!(n < hi_)) return ME_FLOAT_NONE;  // also for NaN
    if (n < lo_) return ME_FLOAT_FAILED;
    hi_ = n;
    return changed(home);
  }
  /// x >= n.
  ModEvent gq(Space& home, double n) {
    if (!(n > lo_)) return ME_FLOAT_NONE;
    if (n > hi_) return ME_FLOAT_FAILED;
    lo_ = n;
    return changed(home);
  }
  /// x within [lo, hi] (one event for both bounds).
  ModEvent eq(Space& home, double lo, double hi) {
    bool l = lo > lo_, h = hi < hi_;
    if (!l && !h) return ME_FLOAT_NONE;
    double nl = l ? lo : lo_, nh = h ? hi : hi_;
    if (nl > nh) return ME_FLOAT_FAILED;
    lo_ = nl;
    hi_ = nh;
    return changed(home);
  }

private:
  ModEvent changed(Space& home) {
    ModEvent me = assigned() ? ME_FLOAT_VAL : ME_FLOAT_BND;
    bool ok = notify(home, me, Delta());
    if (me == ME_FLOAT_VAL) dropSubscriptions();
    return ok ? me : ME_FLOAT_FAILED;
  }
  double lo_;
  double hi_;
};

}  // namespace Float
}  // namespace Tarvane
