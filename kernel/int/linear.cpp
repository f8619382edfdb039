#include "kernel/int/linear.h"

namespace Tarvane::Int::Linear {

Lin::Lin(Home home, ViewArray<IntView>& x, int* a, long long c, bool eq)
    : Propagator(home), x_(x), a_(a), c_(c), eq_(eq) {
  x_.subscribe(home, *this, PC_INT_BND);
}

Lin::Lin(Space& home, Lin& p) : Propagator(home, p), c_(p.c_), eq_(p.eq_) {
  x_.update(home, p.x_);
  a_ = home.alloc<int>(x_.size());
  for (int i = 0; i < x_.size(); ++i) a_[i] = p.a_[i];
}

std::size_t Lin::dispose(Space& home) {
  x_.cancel(home, *this, PC_INT_BND);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

namespace {
// Unit coefficients are by far the most common: spare them the division.
inline long long div_floor(long long a, long long b) noexcept {
  return b == 1 ? a : b == -1 ? -a : floor_div(a, b);
}
inline long long div_ceil(long long a, long long b) noexcept {
  return b == 1 ? a : b == -1 ? -a : ceil_div(a, b);
}
}  // namespace

ExecStatus Lin::propagate(Space& home, const ModEventDelta&) {
  // Fold assigned views into the constant.
  for (int i = x_.size(); i-- > 0;)
    if (x_[i].assigned()) {
      c_ -= static_cast<long long>(a_[i]) * x_[i].val();
      a_[i] = a_[x_.size() - 1];
      x_.move_lst(i);
    }
  bool mod;
  do {
    mod = false;
    long long lo = 0, hi = 0;  // bounds of the sum
    for (int i = 0; i < x_.size(); ++i) {
      long long a = a_[i];
      if (a > 0) {
        lo += a * x_[i].min();
        hi += a * x_[i].max();
      } else {
        lo += a * x_[i].max();
        hi += a * x_[i].min();
      }
    }
    if (lo > c_ || (eq_ && hi < c_)) return ES_FAILED;
    if (hi <= c_ && (!eq_ || lo == c_)) {
      if (!eq_ || lo == hi) return home.ES_SUBSUMED(*this);
    }
    for (int i = 0; i < x_.size(); ++i) {
      long long a = a_[i];
      long long mn = a > 0 ? a * x_[i].min() : a * x_[i].max();
      long long mx = a > 0 ? a * x_[i].max() : a * x_[i].min();
      // a x_i <= c - (lo - mn)
      long long up = c_ - (lo - mn);
      ModEvent me = a > 0 ? x_[i].lq(home, div_floor(up, a)) : x_[i].gq(home, div_ceil(up, a));
      if (me_failed(me)) return ES_FAILED;
      if (me_modified(me)) {
        mod = true;
        long long nmn = a > 0 ? a * x_[i].min() : a * x_[i].max();
        lo += nmn - mn;
        mn = nmn;
        mx = a > 0 ? a * x_[i].max() : a * x_[i].min();
      }
      if (eq_) {
        // a x_i >= c - (hi - mx)
        long long dn = c_ - (hi - mx);
        me = a > 0 ? x_[i].gq(home, div_ceil(dn, a)) : x_[i].lq(home, div_floor(dn, a));
        if (me_failed(me)) return ES_FAILED;
        if (me_modified(me)) {
          mod = true;
          long long nmx = a > 0 ? a * x_[i].max() : a * x_[i].min();
          hi += nmx - mx;
          long long nmn = a > 0 ? a * x_[i].min() : a * x_[i].max();
          lo += nmn - mn;
        }
      }
    }
  } while (mod);
  if (x_.assigned()) {
    long long s = 0;
    for (int i = 0; i < x_.size(); ++i) s += static_cast<long long>(a_[i]) * x_[i].val();
    if (eq_ ? s != c_ : s > c_) return ES_FAILED;
    return home.ES_SUBSUMED(*this);
  }
  return ES_FIX;
}

LinNq::LinNq(Home home, ViewArray<IntView>& x, int* a, long long c) : Propagator(home), x_(x), a_(a), c_(c) {
  x_.subscribe(home, *this, PC_INT_VAL);
  // Runs once at posting to decide constraints that are already fixed.
  home.space().schedule(*this, MedShift::Int, ME_INT_VAL);
}

LinNq::LinNq(Space& home, LinNq& p) : Propagator(home, p), c_(p.c_) {
  x_.update(home, p.x_);
  a_ = home.alloc<int>(x_.size());
  for (int i = 0; i < x_.size(); ++i) a_[i] = p.a_[i];
}

std::size_t LinNq::dispose(Space& home) {
  x_.cancel(home, *this, PC_INT_VAL);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

ExecStatus LinNq::propagate(Space& home, const ModEventDelta&) {
  for (int i = x_.size(); i-- > 0;)
    if (x_[i].assigned()) {
      c_ -= static_cast<long long>(a_[i]) * x_[i].val();
      a_[i] = a_[x_.size() - 1];
      x_.move_lst(i);
    }
  if (x_.size() == 0) return c_ == 0 ? ES_FAILED : home.ES_SUBSUMED(*this);
  if (x_.size() == 1) {
    if (c_ % a_[0] == 0 && x_[0].in(c_ / a_[0]))
      if (me_failed(x_[0].nq(home, c_ / a_[0]))) return ES_FAILED;
    return home.ES_SUBSUMED(*this);
  }
  return ES_FIX;
}

}  // namespace Tarvane::Int::Linear
