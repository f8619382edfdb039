// Knapsack propagator: bounds of both sums and of every item count from the
// linear relaxation of the knapsack (see knapsack.h).
#include "kernel/int/knapsack.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "kernel/exception.h"
#include "kernel/int/limits.h"

namespace Tarvane {
namespace Int::Knapsack {

namespace {

using Big = __int128;

/// The extra units of every item above its lower bound: cnt units, each of
/// the given value and cost.
struct Units {
  std::vector<long long> cnt, val, cost;
  std::vector<int> order;  // by value per cost, best first; free units first
  // By position in order: where each item stands, and the cost and value of
  // all units before a position (units of value 0 count as nothing, as the
  // greedy filling never takes them).
  std::vector<int> pos;
  std::vector<Big> before_cost, before_val;

  Big cost_of(int j) const { return val[j] == 0 ? 0 : static_cast<Big>(cnt[j]) * cost[j]; }
  Big val_of(int j) const { return val[j] == 0 ? 0 : static_cast<Big>(cnt[j]) * val[j]; }

  void sort() {
    const int m = static_cast<int>(cnt.size());
    order.resize(static_cast<std::size_t>(m));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      const bool fa = cost[a] == 0, fb = cost[b] == 0;
      if (fa != fb) return fa;
      if (fa) return false;
      return static_cast<Big>(val[a]) * cost[b] > static_cast<Big>(val[b]) * cost[a];
    });
    pos.resize(static_cast<std::size_t>(m));
    before_cost.assign(static_cast<std::size_t>(m) + 1, 0);
    before_val.assign(static_cast<std::size_t>(m) + 1, 0);
    for (int t = 0; t < m; ++t) {
      const int j = order[static_cast<std::size_t>(t)];
      pos[static_cast<std::size_t>(j)] = t;
      before_cost[static_cast<std::size_t>(t) + 1] = before_cost[static_cast<std::size_t>(t)] + cost_of(j);
      before_val[static_cast<std::size_t>(t) + 1] = before_val[static_cast<std::size_t>(t)] + val_of(j);
    }
  }

  /// Floor of the largest value of units (item skip left out, -1 for none)
  /// whose cost stays within cap >= 0: the fractional knapsack, filled
  /// greedily. The greedy filling takes whole items up to the last position
  /// whose preceding cost fits (found by binary search on the prefix sums)
  /// and a fraction of the item there.
  Big relaxed(Big cap, int skip) const {
    const int m = static_cast<int>(order.size());
    const int ps = skip >= 0 ? pos[static_cast<std::size_t>(skip)] : m;
    const Big skipCost = skip >= 0 ? cost_of(skip) : 0, skipVal = skip >= 0 ? val_of(skip) : 0;
    auto costTo = [&](int t) { return before_cost[static_cast<std::size_t>(t)] - (ps < t ? skipCost : 0); };
    auto valTo = [&](int t) { return before_val[static_cast<std::size_t>(t)] - (ps < t ? skipVal : 0); };
    int lo = 0, hi = m;
    while (lo < hi) {
      const int mid = lo + (hi - lo + 1) / 2;
      if (costTo(mid) <= cap) lo = mid;
      else hi = mid - 1;
    }
    Big total = valTo(lo);
    if (lo < m) {
      // The item at lo does not fit whole, so it has units of positive cost
      // and value (and is not the skipped one, which costs nothing here).
      const int j = order[static_cast<std::size_t>(lo)];
      total += static_cast<Big>(val[j]) * (cap - costTo(lo)) / cost[j];
    }
    return total;
  }

  /// Whether k extra units of item i leave a relaxed value of at least need
  /// within cap.
  bool reaches(int i, long long k, Big cap, Big need) const {
    const Big rest = cap - static_cast<Big>(k) * cost[i];
    if (rest < 0) return false;
    return static_cast<Big>(k) * val[i] + relaxed(rest, i) >= need;
  }

  /// Narrows [a, b] (counts of extra units of item i) to the counts that
  /// reach need. The relaxed value is concave in the count, so these counts
  /// form an interval: it is found by scanning small ranges and by binary
  /// search from an end that qualifies on larger ones (when neither end
  /// qualifies on a large range the item is left alone). False when no
  /// count qualifies.
  bool narrow(int i, Big cap, Big need, long long& a, long long& b) const {
    constexpr long long scan = 64;
    if (b - a <= scan) {
      long long lo = a;
      while (lo <= b && !reaches(i, lo, cap, need)) ++lo;
      if (lo > b) return false;
      long long hi = b;
      while (!reaches(i, hi, cap, need)) --hi;
      a = lo;
      b = hi;
      return true;
    }
    const bool first = reaches(i, a, cap, need), last = reaches(i, b, cap, need);
    if (first && !last) {
      // The qualifying counts are a, ..., some b' < b.
      long long l = a, r = b;  // reaches(l), !reaches(r)
      while (r - l > 1) {
        const long long m = l + (r - l) / 2;
        (reaches(i, m, cap, need) ? l : r) = m;
      }
      b = l;
    } else if (!first && last) {
      long long l = a, r = b;  // !reaches(l), reaches(r)
      while (r - l > 1) {
        const long long m = l + (r - l) / 2;
        (reaches(i, m, cap, need) ? r : l) = m;
      }
      a = r;
    }
    return true;
  }
};

long long clamp(Big v) {
  const Big lo = -(static_cast<Big>(1) << 62), hi = static_cast<Big>(1) << 62;
  return static_cast<long long>(v < lo ? lo : v > hi ? hi : v);
}

bool tell(ModEvent me, bool& changed) {
  if (me_failed(me)) return false;
  if (me_modified(me)) changed = true;
  return true;
}

}  // namespace

Knapsack::Knapsack(Home home, ViewArray<IntView>& x, const IntArgs& w, const IntArgs& p, IntView wv, IntView pv)
    : Propagator(home), x_(x), w_(home.space().alloc<int>(x.size())), p_(home.space().alloc<int>(x.size())),
      W_(wv), P_(pv) {
  for (int i = 0; i < x.size(); ++i) {
    w_[i] = w[i];
    p_[i] = p[i];
  }
  x_.subscribe(home, *this, PC_INT_BND, false);
  W_.subscribe(home, *this, PC_INT_BND, false);
  P_.subscribe(home, *this, PC_INT_BND, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_BND);
}

Knapsack::Knapsack(Space& home, Knapsack& q)
    : Propagator(home, q), w_(home.alloc<int>(q.x_.size())), p_(home.alloc<int>(q.x_.size())) {
  x_.update(home, q.x_);
  W_.update(home, q.W_);
  P_.update(home, q.P_);
  std::copy(q.w_, q.w_ + q.x_.size(), w_);
  std::copy(q.p_, q.p_ + q.x_.size(), p_);
}

void Knapsack::reschedule(Space& home) {
  x_.reschedule(home, *this, PC_INT_BND);
  W_.reschedule(home, *this, PC_INT_BND);
  P_.reschedule(home, *this, PC_INT_BND);
}

std::size_t Knapsack::dispose(Space& home) {
  x_.cancel(home, *this, PC_INT_BND);
  W_.cancel(home, *this, PC_INT_BND);
  P_.cancel(home, *this, PC_INT_BND);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

ExecStatus Knapsack::propagate(Space& home, const ModEventDelta&) {
  const int n = x_.size();
  // byProfit: units valued by profit at the cost of their weight; byWeight
  // the other way round.
  Units byProfit, byWeight;
  for (Units* u : {&byProfit, &byWeight}) {
    u->cnt.resize(static_cast<std::size_t>(n));
    u->val.resize(static_cast<std::size_t>(n));
    u->cost.resize(static_cast<std::size_t>(n));
  }
  for (int i = 0; i < n; ++i) {
    byProfit.val[i] = byWeight.cost[i] = p_[i];
    byProfit.cost[i] = byWeight.val[i] = w_[i];
  }
  std::vector<long long> low(static_cast<std::size_t>(n));
  for (bool changed = true; changed;) {
    changed = false;
    Big w0 = 0, w1 = 0, p0 = 0, p1 = 0;
    for (int i = 0; i < n; ++i) {
      const long long lo = low[static_cast<std::size_t>(i)] = x_[i].min(), hi = x_[i].max();
      w0 += static_cast<Big>(w_[i]) * lo;
      w1 += static_cast<Big>(w_[i]) * hi;
      p0 += static_cast<Big>(p_[i]) * lo;
      p1 += static_cast<Big>(p_[i]) * hi;
      byProfit.cnt[i] = byWeight.cnt[i] = hi - lo;
    }
    // Each sum alone.
    if (!tell(W_.gq(home, clamp(w0)), changed) || !tell(W_.lq(home, clamp(w1)), changed) ||
        !tell(P_.gq(home, clamp(p0)), changed) || !tell(P_.lq(home, clamp(p1)), changed))
      return ES_FAILED;
    // Both together: the extra units must fit in the room left by W.max and
    // P.max and still bring at least what W.min and P.min ask for.
    const Big roomW = static_cast<Big>(W_.max()) - w0, roomP = static_cast<Big>(P_.max()) - p0;
    const Big needP = static_cast<Big>(P_.min()) - p0, needW = static_cast<Big>(W_.min()) - w0;
    byProfit.sort();
    byWeight.sort();
    const Big bestP = byProfit.relaxed(roomW, -1), bestW = byWeight.relaxed(roomP, -1);
    if (bestP < needP || bestW < needW) return ES_FAILED;
    if (!tell(P_.lq(home, clamp(p0 + bestP)), changed) || !tell(W_.lq(home, clamp(w0 + bestW)), changed))
      return ES_FAILED;
    for (int i = 0; i < n; ++i) {
      if (x_[i].assigned()) continue;
      long long a = 0, b = byProfit.cnt[i];
      if (!byProfit.narrow(i, roomW, needP, a, b) || !byWeight.narrow(i, roomP, needW, a, b)) return ES_FAILED;
      // Counts are relative to the lower bound when the pass began (a
      // variable that occurs twice may have moved since).
      const long long lo = low[static_cast<std::size_t>(i)];
      if (!tell(x_[i].gq(home, lo + a), changed) || !tell(x_[i].lq(home, lo + b), changed)) return ES_FAILED;
    }
  }
  if (x_.assigned() && W_.assigned() && P_.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

}  // namespace Int::Knapsack

void knapsack(Home home, const IntArgs& w, const IntArgs& p, const IntVarArgs& x, IntVar W, IntVar P,
              IntPropLevel) {
  const char* loc = "Int::knapsack";
  if (w.size() != x.size() || p.size() != x.size()) throw Int::ArgumentSizeMismatch(loc);
  for (int i = 0; i < x.size(); ++i)
    if (w[i] < 0 || p[i] < 0) throw Int::OutOfLimits(loc);
  if (home.failed()) return;
  PostInfo pi(home);
  Space& sp = home.space();
  for (int i = 0; i < x.size(); ++i) {
    Int::IntView v(x[i]);
    if (me_failed(v.gq(sp, 0))) {
      home.fail();
      return;
    }
  }
  ViewArray<Int::IntView> v(home, x);
  (void)new (home) Int::Knapsack::Knapsack(home, v, w, p, Int::IntView(W), Int::IntView(P));
}

}  // namespace Tarvane
