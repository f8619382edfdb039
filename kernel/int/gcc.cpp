// Global cardinality propagator: value counting plus the flow-based filter.
#include "kernel/int/gcc.h"

#include <algorithm>
#include <deque>
#include <numeric>

#include "kernel/support/components.h"

namespace Tarvane {
namespace Int::GCC {

// Checks whether the variables can take values so that each listed value j is taken between
// lower[j] and upper[j] times, and marks the edges that no such assignment uses; false when none
// exists. adjIn[i] lists, ascending, the value indices variable i may take, and other[i] says it
// may also take an unlisted value. On success drop[i] holds, ascending, the indices i can never
// take, and cover[i] is set when i can never take an unlisted value.
bool flow_filter(const std::vector<std::vector<int>>& adjIn, const std::vector<char>& other,
                 const std::vector<int>& lowerIn, const std::vector<int>& upperIn,
                 std::vector<std::vector<int>>& drop, std::vector<char>& cover) {
  const int n = static_cast<int>(adjIn.size());
  const int m = static_cast<int>(lowerIn.size());
  const auto sz = [](int i) { return static_cast<std::size_t>(i); };
  // Value m stands for every value outside the list: no bounds.
  std::vector<std::vector<int>> adj(adjIn);
  for (int i = 0; i < n; ++i)
    if (other[sz(i)]) adj[sz(i)].push_back(m);
  std::vector<int> lower(lowerIn), upper(upperIn);
  lower.push_back(0);
  upper.push_back(n);
  // holders[j] lists the variables currently matched to j and takers[j] every variable that may
  // take j; load[j] counts the holders.
  std::vector<std::vector<int>> holders(sz(m + 1)), takers(sz(m + 1));
  for (int i = 0; i < n; ++i)
    for (int j : adj[sz(i)]) takers[sz(j)].push_back(i);
  std::vector<int> match(sz(n), -1), load(sz(m + 1), 0);
  auto unhold = [&](int i) {
    auto& h = holders[sz(match[sz(i)])];
    h.erase(std::find(h.begin(), h.end(), i));
    --load[sz(match[sz(i)])];
  };
  auto hold = [&](int i, int j) {
    match[sz(i)] = j;
    holders[sz(j)].push_back(i);
    ++load[sz(j)];
  };

  // Every variable gets a value without exceeding an upper bound: augmenting
  // paths variable -> value -> a holder of that value -> ...
  std::vector<int> parentVal(sz(n)), seenVal(sz(m + 1), -1);
  // Variables are matched one at a time; an earlier match may move to another value along a path
  // but never loses its value, so after the loop every variable holds one and no load exceeds its
  // upper bound.
  for (int s = 0; s < n; ++s) {
    int direct = -1;
    for (int j : adj[sz(s)])
      if (load[sz(j)] < upper[sz(j)]) {
        direct = j;
        break;
      }
    if (direct >= 0) {
      hold(s, direct);
      continue;
    }
    // Breadth-first over variables; parentVal[k] is the value through which
    // holder k was reached, prevVar the variable that wants that value.
    std::vector<int> prevVar(sz(n), -1);
    std::deque<int> queue{s};
    std::vector<char> seenVar(sz(n), 0);
    seenVar[sz(s)] = 1;
    int endVar = -1, endVal = -1;
    while (!queue.empty() && endVar < 0) {
      const int u = queue.front();
      queue.pop_front();
      for (int j : adj[sz(u)]) {
        // seenVal is stamped with the index of the current search, so it needs no clearing between
        // variables.
        if (seenVal[sz(j)] == s || j == match[sz(u)]) continue;
        seenVal[sz(j)] = s;
        if (load[sz(j)] < upper[sz(j)]) {
          endVar = u;
          endVal = j;
          break;
        }
        for (int k : holders[sz(j)])
          if (!seenVar[sz(k)]) {
            seenVar[sz(k)] = 1;
            prevVar[sz(k)] = u;
            parentVal[sz(k)] = j;
            queue.push_back(k);
          }
      }
    }
    // No value with room is reachable from s, so the upper bounds admit no assignment.
    if (endVar < 0) return false;
    // Shift along the path: endVar takes endVal, each earlier variable the
    // value its successor gave up.
    for (int u = endVar, j = endVal; u >= 0;) {
      // For s, which holds nothing yet, give and prevVar are both -1, so the walk ends once s
      // takes the value its successor freed. Example: s wants full value 0, held by k, and k may
      // take value 1, which has room; k moves to 1 and s takes 0.
      const int next = prevVar[sz(u)], give = u == s ? -1 : parentVal[sz(u)];
      if (match[sz(u)] >= 0) unhold(u);
      hold(u, j);
      j = give;
      u = next;
    }
  }

  // Raise every value to its lower bound: a path value a -> variable that
  // may take a (holding b) -> b ... ending at a value above its lower bound.
  for (int j = 0; j < m; ++j)
    while (load[sz(j)] < lower[sz(j)]) {
      // Each round moves one variable onto j along a chain of value swaps. The value at the
      // chain's end loses one but stays at or above its lower bound, and the loads in between do
      // not change, so values raised earlier stay raised and no upper bound is passed.
      std::vector<int> viaVar(sz(m + 1), -1), prevValue(sz(m + 1), -1);
      std::vector<char> seen(sz(m + 1), 0);
      std::deque<int> queue{j};
      seen[sz(j)] = 1;
      int end = -1;
      while (!queue.empty() && end < 0) {
        const int a = queue.front();
        queue.pop_front();
        for (int k : takers[sz(a)]) {
          const int b = match[sz(k)];
          if (b == a || seen[sz(b)]) continue;
          seen[sz(b)] = 1;
          viaVar[sz(b)] = k;
          prevValue[sz(b)] = a;
          if (load[sz(b)] > lower[sz(b)]) {
            end = b;
            break;
          }
          queue.push_back(b);
        }
      }
      // No value with a surplus is reachable, so the lower bound of j cannot be met together with
      // the others.
      if (end < 0) return false;
      for (int b = end; b != j;) {
        const int k = viaVar[sz(b)], a = prevValue[sz(b)];
        unhold(k);
        hold(k, a);
        b = a;
      }
    }

  // Residual graph: variable -> value it does not hold, held value ->
  // variable, value -> sink while below its upper bound, sink -> value while
  // above its lower bound. An edge lies in some assignment within the
  // bounds exactly when it is held or its ends share a component.
  const int sink = n + m + 1;
  // Nodes are the variables 0..n-1, the values n..n+m (the unlisted value at n+m) and the sink
  // n+m+1.
  std::vector<std::vector<int>> out(sz(sink + 1));
  for (int i = 0; i < n; ++i)
    for (int j : adj[sz(i)]) {
      if (j == match[sz(i)]) out[sz(n + j)].push_back(i);
      else out[sz(i)].push_back(n + j);
    }
  for (int j = 0; j <= m; ++j) {
    if (load[sz(j)] < upper[sz(j)]) out[sz(n + j)].push_back(sink);
    if (load[sz(j)] > lower[sz(j)]) out[sz(sink)].push_back(n + j);
  }
  const std::vector<int> comp = Support::strong_components(out);
  drop.assign(sz(n), {});
  cover.assign(sz(n), 0);
  for (int i = 0; i < n; ++i)
    for (int j : adj[sz(i)]) {
      // A held edge is always in some assignment. An unheld edge whose ends lie in different
      // components is on no alternating cycle, so no assignment within the bounds uses it.
      if (j == match[sz(i)] || comp[sz(i)] == comp[sz(n + j)]) continue;
      // The unlisted value sits last in adj, so drop stays ascending for the binary search in
      // propagate.
      if (j == m) cover[sz(i)] = 1;
      else drop[sz(i)].push_back(j);
    }
  return true;
}

namespace {

// Presents the entries of a vector as a value sequence; callers fill it in ascending order.
struct ValueList {
  const std::vector<int>& v;
  std::size_t i = 0;
  bool operator()() const { return i < v.size(); }
  void operator++() { ++i; }
  int val() const { return v[i]; }
};

/// Indices (ascending) of the values of v[0..m) in x's domain.
void indices(const IntView& x, const int* v, int m, std::vector<int>& out) {
  // Both branches yield ascending indices because v is sorted. The first walks the domain with a
  // binary search per value when the domain is smaller than the list; the second tests each listed
  // value.
  out.clear();
  if (x.size() < static_cast<unsigned int>(m)) {
    for (ViewValues<IntView> it(x); it(); ++it) {
      const int* p = std::lower_bound(v, v + m, it.val());
      if (p != v + m && *p == it.val()) out.push_back(static_cast<int>(p - v));
    }
  } else {
    for (int j = 0; j < m; ++j)
      if (x.in(v[j])) out.push_back(j);
  }
}

}  // namespace

Cardinality::Cardinality(Home home, ViewArray<IntView>& x, ViewArray<IntView>& c, const int* v, bool flow)
    : Propagator(home), x_(x), c_(c), flow_(flow) {
  // The values live in space memory and are copied again for each clone.
  v_ = home.space().alloc<int>(c.size());
  std::copy(v, v + c.size(), v_);
  x_.subscribe(home, *this, PC_INT_DOM, false);
  // The counts are only read through their bounds, so bound changes are enough to wake the
  // propagator.
  c_.subscribe(home, *this, PC_INT_BND, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_DOM);
}

Cardinality::Cardinality(Space& home, Cardinality& p) : Propagator(home, p), flow_(p.flow_) {
  x_.update(home, p.x_);
  c_.update(home, p.c_);
  v_ = home.alloc<int>(c_.size());
  std::copy(p.v_, p.v_ + c_.size(), v_);
}

void Cardinality::reschedule(Space& home) {
  x_.reschedule(home, *this, PC_INT_DOM);
  c_.reschedule(home, *this, PC_INT_BND);
}

std::size_t Cardinality::dispose(Space& home) {
  x_.cancel(home, *this, PC_INT_DOM);
  c_.cancel(home, *this, PC_INT_BND);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

ExecStatus Cardinality::propagate(Space& home, const ModEventDelta&) {
  // adj and other keep their capacity across rounds; indices clears each list before filling it.
  const int n = x_.size(), m = c_.size();
  const auto sz = [](int i) { return static_cast<std::size_t>(i); };
  std::vector<std::vector<int>> adj(sz(n));
  std::vector<char> other(sz(n));
  for (;;) {
    bool changed = false;
    auto tell = [&changed](ModEvent me) {
      changed |= me_modified(me);
      return !me_failed(me);
    };
    // lo[j] counts the variables fixed to v_[j] and hi[j] those that may still take it. within
    // counts the variables whose domain lies wholly in the list, meets those that may take a
    // listed value.
    std::vector<int> lo(sz(m), 0), hi(sz(m), 0);
    long long within = 0, meets = 0;  // variables that must / may take a listed value
    for (int i = 0; i < n; ++i) {
      indices(x_[i], v_, m, adj[sz(i)]);
      other[sz(i)] = x_[i].size() > adj[sz(i)].size();
      for (int j : adj[sz(i)]) ++hi[sz(j)];
      // An assigned variable has at most one listed value, which is then the first entry.
      if (x_[i].assigned() && !adj[sz(i)].empty()) ++lo[sz(adj[sz(i)][0])];
      if (!adj[sz(i)].empty()) ++meets;
      if (!other[sz(i)]) ++within;
    }
    for (int j = 0; j < m; ++j)
      if (!tell(c_[j].gq(home, lo[sz(j)])) || !tell(c_[j].lq(home, hi[sz(j)]))) return ES_FAILED;
    long long sumMin = 0, sumMax = 0;
    for (const IntView& c : c_) {
      sumMin += c.min();
      sumMax += c.max();
    }
    // Every variable counted in within adds to one count, so the counts sum to at least within,
    // and to at most meets. Example: with within = 3 and the other counts' maxima summing to 1,
    // this count is at least 2.
    for (int j = 0; j < m; ++j) {
      const long long restMax = sumMax - c_[j].max(), restMin = sumMin - c_[j].min();
      if (!tell(c_[j].gq(home, within - restMax)) || !tell(c_[j].lq(home, meets - restMin))) return ES_FAILED;
    }
    // Any moved bound changes the sums, so the round is recomputed before any domain is pruned.
    if (changed) continue;
    // stay means the fixed variables already reach the count's maximum, so no other variable may
    // take v_[j]. fill means every possible taker is needed, so each must take it. Both cannot
    // hold at once, since lo < hi.
    for (int j = 0; j < m; ++j) {
      if (lo[sz(j)] == hi[sz(j)]) continue;
      const bool stay = c_[j].max() == lo[sz(j)], fill = c_[j].min() == hi[sz(j)];
      if (!stay && !fill) continue;
      for (int i = 0; i < n; ++i)
        if (!x_[i].assigned() && x_[i].in(v_[j]))
          if (!tell(stay ? x_[i].nq(home, v_[j]) : x_[i].eq(home, v_[j]))) return ES_FAILED;
    }
    if (changed) continue;
    if (flow_) {
      std::vector<int> lower(sz(m)), upper(sz(m));
      for (int j = 0; j < m; ++j) {
        // Bounds are clipped to 0..n, the range a count over n variables can reach.
        lower[sz(j)] = std::max(0, c_[j].min());
        upper[sz(j)] = std::min(n, c_[j].max());
      }
      std::vector<std::vector<int>> drop;
      std::vector<char> cover;
      if (!flow_filter(adj, other, lower, upper, drop, cover)) return ES_FAILED;
      std::vector<int> vals;
      for (int i = 0; i < n; ++i) {
        // cover means no assignment gives i an unlisted value, so its domain is cut to the listed
        // values not dropped. vals is ascending because v_ is sorted.
        if (cover[sz(i)]) {
          // Only the listed values that survive remain.
          vals.clear();
          for (int j : adj[sz(i)])
            if (!std::binary_search(drop[sz(i)].begin(), drop[sz(i)].end(), j)) vals.push_back(v_[j]);
          ValueList it{vals};
          ValuesToRanges<ValueList> r(it);
          if (!tell(x_[i].inter_r(home, r))) return ES_FAILED;
        } else if (!drop[sz(i)].empty()) {
          vals.clear();
          for (int j : drop[sz(i)]) vals.push_back(v_[j]);
          ValueList it{vals};
          if (!tell(x_[i].minus_v(home, it))) return ES_FAILED;
        }
      }
      if (changed) continue;
    }
    // Subsumed only when every variable and every count is fixed.
    if (x_.assigned() && c_.assigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
}

namespace {

void post_views(Home home, const IntVarArgs& x, const IntVarArgs& c, const IntArgs& v, bool closed,
                IntPropLevel ipl) {
  // Counts and values pair up by position.
  if (c.size() != v.size()) throw Int::ArgumentSizeMismatch("Int::count");
  const int m = v.size();
  std::vector<int> order(static_cast<std::size_t>(m));
  std::iota(order.begin(), order.end(), 0);
  // order sorts positions by value, so a repeated value shows up as equal neighbours.
  std::sort(order.begin(), order.end(), [&v](int a, int b) { return v[a] < v[b]; });
  for (int k = 1; k < m; ++k)
    if (v[order[static_cast<std::size_t>(k)]] == v[order[static_cast<std::size_t>(k - 1)]])
      throw Int::ArgumentSame("Int::count");
  if (home.failed()) return;
  // In the closed form the variables may take only the listed values.
  if (closed) dom(home, x, IntSet(v));
  rel(home, c, IRT_GQ, 0);
  if (home.failed()) return;
  PostInfo pi(home);
  std::vector<int> sorted(static_cast<std::size_t>(m));
  ViewArray<Int::IntView> vc(home.space(), m);
  // The values are stored sorted, with their count views permuted alongside so each count still
  // matches its value.
  for (int k = 0; k < m; ++k) {
    sorted[static_cast<std::size_t>(k)] = v[order[static_cast<std::size_t>(k)]];
    vc[k] = Int::IntView(c[order[static_cast<std::size_t>(k)]]);
  }
  ViewArray<Int::IntView> vx(home, x);
  // The flow pays off on small graphs by default and is what IPL_DOM asks for.
  bool flow = vbd(ipl) == IPL_DOM;
  // Under IPL_DEF the flow runs only when the value graph has at most 2^16 edges, each variable
  // counting min(domain size, m); any other level except IPL_DOM leaves it off.
  if (vbd(ipl) == IPL_DEF) {
    constexpr unsigned long long maxEdges = 1ULL << 16;
    unsigned long long edges = 0;
    for (const IntVar& xi : x) edges += std::min<unsigned long long>(xi.size(), static_cast<unsigned long long>(m));
    flow = edges <= maxEdges;
  }
  (void)new (home) Cardinality(home, vx, vc, sorted.data(), flow);
}

}  // namespace

void post(Home home, const IntVarArgs& x, const IntVarArgs& c, const IntArgs& v, bool closed, IntPropLevel ipl) {
  post_views(home, x, c, v, closed, ipl);
}

void post(Home home, const IntVarArgs& x, const IntSetArgs& c, const IntArgs& v, bool closed, IntPropLevel ipl) {
  // Each allowed set becomes a fresh count variable with that domain, and posting continues as
  // with variables.
  if (c.size() != v.size()) throw Int::ArgumentSizeMismatch("Int::count");
  if (home.failed()) return;
  IntVarArgs cv(c.size());
  for (int j = 0; j < c.size(); ++j) cv[j] = IntVar(home.space(), c[j]);
  post_views(home, x, cv, v, closed, ipl);
}

}  // namespace Int::GCC

// count always posts the closed form, which limits x to the values in v.
void count(Home home, const IntVarArgs& x, const IntVarArgs& c, const IntArgs& v, IntPropLevel ipl) {
  Int::GCC::post(home, x, c, v, true, ipl);
}

void count(Home home, const IntVarArgs& x, const IntSetArgs& c, const IntArgs& v, IntPropLevel ipl) {
  Int::GCC::post(home, x, c, v, true, ipl);
}

}  // namespace Tarvane
