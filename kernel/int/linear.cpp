/*
 * Checks the arguments of linear posts and rewrites sum a_i x_i r c into a normal form, then
 * implements two propagators over the resulting views and coefficients. Lin prunes bounds for <=
 * and =, and LinNq waits for assignments for !=. Both keep a view array and a coefficient array of
 * the same length in space memory. When a view becomes assigned, both arrays are compacted in step
 * and its contribution is folded into the constant.
 */
#include "kernel/int/linear.h"

namespace Tarvane::Int::Linear {

void check(const IntArgs& a, const IntVarArgs& x, IntRelType r, const char* location) {
  if (a.size() != x.size()) throw ArgumentSizeMismatch(location);
  for (int ai : a) Limits::check(ai, location);
  // The unsigned cast also catches negative enum values.
  if (static_cast<unsigned int>(r) > IRT_GR) throw UnknownRelation(location);
}

Normalised normalise(const IntArgs& a, const IntVarArgs& x, IntRelType r, long long c, const IntVar* y,
                     const char* location) {
  std::vector<long long> k;
  std::vector<IntView> v;
  // Folds, merges or appends one term. Repeated variables are found by comparing varimp, with a
  // linear search over the terms gathered so far.
  auto add = [&](long long ai, const IntVar& xi) {
    if (ai == 0) return;
    if (xi.assigned()) {
      c -= ai * xi.val();
      return;
    }
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i].varimp() == xi.varimp()) {
        k[i] += ai;
        return;
      }
    k.push_back(ai);
    v.emplace_back(xi);
  };
  for (int i = 0; i < x.size(); ++i) add(a[i], x[i]);
  // y moves to the left side with coefficient -1, so x1 + x2 <= y becomes x1 + x2 - y <= 0.
  if (y != nullptr) add(-1, *y);
  if (r == IRT_LE) {
    r = IRT_LQ;
    c -= 1;
  } else if (r == IRT_GQ || r == IRT_GR) {
    if (r == IRT_GR) c += 1;
    r = IRT_LQ;
    c = -c;
    for (long long& ki : k) ki = -ki;
  }
  Normalised n{{}, {}, r, c};
  for (std::size_t i = 0; i < k.size(); ++i) {
    // A merged coefficient can cancel to zero, as in x - x, and then that variable is dropped.
    if (k[i] == 0) continue;
    Limits::check(k[i], location);
    n.a.push_back(static_cast<int>(k[i]));
    n.x.push_back(v[i]);
  }
  return n;
}

ViewArray<IntView> Normalised::views(Space& home) const {
  ViewArray<IntView> v(home, static_cast<int>(x.size()));
  for (int i = 0; i < v.size(); ++i) v[i] = x[static_cast<std::size_t>(i)];
  return v;
}

int* Normalised::coefficients(Space& home) const {
  int* k = home.alloc<int>(static_cast<long long>(a.size()));
  for (std::size_t i = 0; i < a.size(); ++i) k[i] = a[i];
  return k;
}

Lin::Lin(Home home, ViewArray<IntView>& x, int* a, long long c, bool eq)
    : Propagator(home), x_(x), a_(a), c_(c), eq_(eq) {
  x_.subscribe(home, *this, PC_INT_BND);
}

// The copy allocates fresh coefficient memory of the current view count. Views removed by move_lst
// during propagation are not copied.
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
      // The coefficient of the last view replaces the one at i, matching move_lst, so a_ and x_
      // stay parallel. Walking downwards means the moved-in view was already checked.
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
    // The constraint holds whatever values remain: every sum is <= c, and for = the range has
    // collapsed to c.
    if (hi <= c_ && (!eq_ || lo == c_)) {
      if (!eq_ || lo == hi) return home.ES_SUBSUMED(*this);
    }
    for (int i = 0; i < x_.size(); ++i) {
      long long a = a_[i];
      long long mn = a > 0 ? a * x_[i].min() : a * x_[i].max();
      long long mx = a > 0 ? a * x_[i].max() : a * x_[i].min();
      // a x_i <= c - (lo - mn)
      long long up = c_ - (lo - mn);
      // Dividing by a negative coefficient flips the bound, so the upper limit on a*x_i becomes a
      // lower bound ceil(up/a) on x_i.
      ModEvent me = a > 0 ? x_[i].lq(home, div_floor(up, a)) : x_[i].gq(home, div_ceil(up, a));
      if (me_failed(me)) return ES_FAILED;
      if (me_modified(me)) {
        mod = true;
        long long nmn = a > 0 ? a * x_[i].min() : a * x_[i].max();
        // lo is updated at once, so later views in the same pass already see the tighter bound.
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
  // LinNq only needs to wake on assignments, which is why it subscribes to values rather than
  // bounds.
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
  // With no views left the constraint reads 0 != c.
  if (x_.size() == 0) return c_ == 0 ? ES_FAILED : home.ES_SUBSUMED(*this);
  if (x_.size() == 1) {
    // a*x != c excludes a value only when a divides c. For example, 3x != 7 prunes nothing, and 3x
    // != 6 removes 2. Normalisation guarantees a_[0] is never zero.
    if (c_ % a_[0] == 0 && x_[0].in(c_ / a_[0]))
      if (me_failed(x_[0].nq(home, c_ / a_[0]))) return ES_FAILED;
    return home.ES_SUBSUMED(*this);
  }
  return ES_FIX;
}

}  // namespace Tarvane::Int::Linear
