/*
 * Filtering rules that the scheduling propagators run on plain copies of task bounds: overload
 * checking, detectable precedences, not-last and edge finding for a unary resource, and
 * time-tabling, energetic overload checking and edge finding for a cumulative one. Detectable
 * precedences, edge finding and time-tabling only raise earliest starts, and not-last only lowers
 * latest completions; mirror negates the time axis, so a rule run on mirrored tasks and then
 * mirrored back works on the other end. The set reasoning uses a ThetaLambdaTree over the tasks
 * sorted by earliest start, whose env is compared with completion times (scaled by the capacity in
 * the cumulative rules). Every rule returns false once the bounds cannot hold, and the rules that
 * take t by reference leave their tightened bounds in it.
 */
#include "kernel/int/scheduling/rules.h"

#include <algorithm>
#include <numeric>

#include "kernel/int/scheduling/theta-tree.h"

namespace Tarvane::Int::Scheduling {

namespace {

template <class Key>
std::vector<int> sorted_indices(std::size_t n, Key key) {
  std::vector<int> o(n);
  std::iota(o.begin(), o.end(), 0);
  std::stable_sort(o.begin(), o.end(), [&](int a, int b) { return key(a) < key(b); });
  return o;
}

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// Ceiling for b > 0: 7 / 3 gives 3 and -7 / 3 gives -2, because C++ division truncates toward
// zero.
long long ceil_div(long long a, long long b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

}  // namespace

void mirror(std::vector<UnaryTask>& t) {
  for (UnaryTask& x : t) {
    const long long e = x.est;
    x.est = -x.lct;
    x.lct = -e;
  }
}

// Also swaps the compulsory part's ends: est 0, lst 3, ect 5, lct 8 becomes -8, -5, -3, 0, so [3,
// 5) maps to [-5, -3); mirroring twice restores the tasks.
void mirror(std::vector<CumTask>& t) {
  for (CumTask& x : t) {
    const long long e = x.est, l = x.lst;
    x.est = -x.lct;
    x.lct = -e;
    x.lst = -x.ect;
    x.ect = -l;
  }
}

bool unary_overload(const std::vector<UnaryTask>& t) {
  const std::size_t n = t.size();
  // Theta grows by increasing lct; if the tasks inserted so far, all ending by t[j].lct, cannot
  // complete by it, the resource is overloaded.
  ThetaLambdaTree tree(sorted_indices(n, [&](int i) { return t[u(i)].est; }));
  for (int j : sorted_indices(n, [&](int i) { return t[u(i)].lct; })) {
    tree.insertTheta(j, t[u(j)].est, t[u(j)].p);
    if (tree.env() > t[u(j)].lct) return false;
  }
  return true;
}

bool unary_detectable(std::vector<UnaryTask>& t) {
  const std::size_t n = t.size();
  ThetaLambdaTree tree(sorted_indices(n, [&](int i) { return t[u(i)].est; }));
  const std::vector<int> q = sorted_indices(n, [&](int i) { return t[u(i)].lct - t[u(i)].p; });
  std::vector<char> in(n, 0);
  std::vector<long long> est(n);
  std::size_t k = 0;
  // Tasks go by increasing ect while q is ordered by latest start, so the tasks j with ect_i >
  // lst_j, which must precede i, only accumulate and k never moves back.
  for (int i : sorted_indices(n, [&](int x) { return t[u(x)].est + t[u(x)].p; })) {
    const UnaryTask& ti = t[u(i)];
    while (k < n && ti.est + ti.p > t[u(q[k])].lct - t[u(q[k])].p) {
      const int j = q[k++];
      tree.insertTheta(j, t[u(j)].est, t[u(j)].p);
      in[u(j)] = 1;
    }
    long long ect;
    // i is already in Theta exactly when its ect exceeds its own lst; it is taken out so it does
    // not delay itself, then put back for later tasks.
    if (in[u(i)]) {
      tree.remove(i);
      ect = tree.env();
      tree.insertTheta(i, ti.est, ti.p);
    } else {
      ect = tree.env();
    }
    est[u(i)] = std::max(ti.est, ect);
  }
  for (std::size_t i = 0; i < n; ++i) {
    t[i].est = est[i];
    if (t[i].est + t[i].p > t[i].lct) return false;
  }
  return true;
}

bool unary_not_last(std::vector<UnaryTask>& t) {
  const std::size_t n = t.size();
  ThetaLambdaTree tree(sorted_indices(n, [&](int i) { return t[u(i)].est; }));
  const std::vector<int> q = sorted_indices(n, [&](int i) { return t[u(i)].lct - t[u(i)].p; });
  std::vector<char> in(n, 0);
  std::vector<long long> lct(n);
  std::size_t k = 0;
  int last = -1;
  for (int i : sorted_indices(n, [&](int x) { return t[u(x)].lct; })) {
    const UnaryTask& ti = t[u(i)];
    lct[u(i)] = ti.lct;
    while (k < n && ti.lct > t[u(q[k])].lct - t[u(q[k])].p) {
      last = q[k++];
      tree.insertTheta(last, t[u(last)].est, t[u(last)].p);
      in[u(last)] = 1;
    }
    long long ect;
    if (in[u(i)]) {
      tree.remove(i);
      ect = tree.env();
      tree.insertTheta(i, ti.est, ti.p);
    } else {
      ect = tree.env();
    }
    // Some task of Theta \ {i} must end after i starts, so i ends by the
    // latest start in Theta (the last inserted one has the largest).
    if (ect > ti.lct - ti.p) lct[u(i)] = std::min(ti.lct, t[u(last)].lct - t[u(last)].p);
  }
  for (std::size_t i = 0; i < n; ++i) {
    t[i].lct = lct[i];
    if (t[i].est + t[i].p > t[i].lct) return false;
  }
  return true;
}

bool unary_edge_finding(std::vector<UnaryTask>& t) {
  const std::size_t n = t.size();
  if (n == 0) return true;
  ThetaLambdaTree tree(sorted_indices(n, [&](int i) { return t[u(i)].est; }));
  for (std::size_t i = 0; i < n; ++i) tree.insertTheta(static_cast<int>(i), t[i].est, t[i].p);
  const std::vector<int> q = sorted_indices(n, [&](int i) { return -t[u(i)].lct; });
  std::vector<long long> est(n);
  for (std::size_t i = 0; i < n; ++i) est[i] = t[i].est;
  if (tree.env() > t[u(q[0])].lct) return false;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const int j = q[k];
    tree.insertLambda(j, t[u(j)].est, t[u(j)].p);
    // After j moves to Lambda, q[k + 1] has the largest lct left in Theta; the last task in q
    // always stays in Theta.
    const long long lctj = t[u(q[k + 1])].lct;
    if (tree.env() > lctj) return false;
    // Detect only once Theta holds every task of lct at most lctj: a task
    // taken out of Lambda never returns, so it must see the largest Theta.
    if (t[u(j)].lct == lctj) continue;
    // A responsible gray task must follow all of Theta, so its start rises to Theta's earliest
    // completion and it leaves Lambda; a negative index means none is responsible.
    while (tree.lambdaEnv() > lctj) {
      const int i = tree.responsible();
      if (i < 0) break;
      est[u(i)] = std::max(est[u(i)], tree.env());
      tree.remove(i);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    t[i].est = est[i];
    if (t[i].est + t[i].p > t[i].lct) return false;
  }
  return true;
}

bool cumulative_timetable(std::vector<CumTask>& t, long long c, long long& maxHeight) {
  struct Event {
    long long at, dh;
  };
  struct Segment {
    long long a, b, h;
  };
  std::vector<Event> ev;
  for (const CumTask& x : t)
    if (x.lst < x.ect && x.h > 0) {
      ev.push_back({x.lst, x.h});
      ev.push_back({x.ect, -x.h});
    }
  std::sort(ev.begin(), ev.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
  std::vector<Segment> seg;
  maxHeight = 0;
  long long h = 0;
  for (std::size_t k = 0; k < ev.size();) {
    const long long at = ev[k].at;
    while (k < ev.size() && ev[k].at == at) h += ev[k++].dh;
    if (h > 0 && k < ev.size()) seg.push_back({at, ev[k].at, h});
    maxHeight = std::max(maxHeight, h);
  }
  if (maxHeight > c) return false;
  for (CumTask& x : t) {
    if (x.p <= 0 || x.h <= 0) continue;
    if (x.h > c) return false;
    // With c = 3, a task of height 2, duration 2, est 0 and lst 5 meeting a segment [1, 4) of
    // height 2: 2 + 2 > 3, so s moves to 4 and the next window is [4, 6).
    long long s = x.est;
    for (const Segment& g : seg) {
      if (g.a >= s + x.p) break;
      if (g.b <= s) continue;
      // Segments break at every lst and ect, so a compulsory part covers a segment whole or misses
      // it; only in the first case is the task's own height removed.
      const long long own = (x.lst <= g.a && g.b <= x.ect) ? x.h : 0;
      if (g.h - own + x.h > c) s = g.b;
    }
    if (s > x.lst) return false;
    x.est = s;
  }
  return true;
}

bool cumulative_overload(const std::vector<CumTask>& t, long long c) {
  const std::size_t n = t.size();
  ThetaLambdaTree tree(sorted_indices(n, [&](int i) { return t[u(i)].est; }));
  for (int j : sorted_indices(n, [&](int i) { return t[u(i)].lct; })) {
    // Times are scaled by c against energies p * h: env is the largest c * est(Omega) +
    // energy(Omega), compared with c * lct.
    tree.insertTheta(j, c * t[u(j)].est, t[u(j)].p * t[u(j)].h);
    if (tree.env() > c * t[u(j)].lct) return false;
  }
  return true;
}

bool cumulative_edge_finding(std::vector<CumTask>& t, long long c) {
  const std::size_t n = t.size();
  if (n == 0) return true;
  const std::vector<int> byEst = sorted_indices(n, [&](int i) { return t[u(i)].est; });
  ThetaLambdaTree tree(byEst);
  for (std::size_t i = 0; i < n; ++i) tree.insertTheta(static_cast<int>(i), c * t[i].est, t[i].p * t[i].h);
  const std::vector<int> q = sorted_indices(n, [&](int i) { return -t[u(i)].lct; });
  // inTheta marks Omega; a task moved to Lambda never returns to it.
  std::vector<char> inTheta(n, 1);
  std::vector<long long> est(n);
  for (std::size_t i = 0; i < n; ++i) est[i] = t[i].est;
  if (tree.env() > c * t[u(q[0])].lct) return false;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const int j = q[k];
    tree.insertLambda(j, c * t[u(j)].est, t[u(j)].p * t[u(j)].h);
    inTheta[u(j)] = 0;
    const long long lctj = t[u(q[k + 1])].lct;
    if (tree.env() > c * lctj) return false;
    if (t[u(j)].lct == lctj) continue;  // as in the unary rule
    while (tree.lambdaEnv() > c * lctj) {
      const int i = tree.responsible();
      if (i < 0) break;
      // Omega (the tasks still in Theta) ends before i does. Every task
      // interval Theta' of Omega (est at least a, lct at most b) whose
      // energy does not fit beside i's height leaves rest energy that
      // delays i's start.
      const CumTask& ti = t[u(i)];
      long long best = est[u(i)];
      // Each distinct lct left in Theta bounds one window; repeated lct values would give the same
      // sets.
      for (std::size_t b = k + 1; b < n; ++b) {
        const long long lctb = t[u(q[b])].lct;
        if (b > k + 1 && t[u(q[b - 1])].lct == lctb) continue;
        long long e = 0;
        // Decreasing est adds tasks to the window [x.est, lctb]; with c = 2, h_i = 1, e = 5 and
        // lctb - x.est = 4, rest = 5 - 4 = 1, so i starts at x.est + 1 or later.
        for (auto it = byEst.rbegin(); it != byEst.rend(); ++it) {
          const CumTask& x = t[u(*it)];
          if (!inTheta[u(*it)] || x.lct > lctb) continue;
          e += x.p * x.h;
          const long long rest = e - (c - ti.h) * (lctb - x.est);
          if (rest > 0) best = std::max(best, x.est + ceil_div(rest, ti.h));
        }
      }
      est[u(i)] = best;
      tree.remove(i);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    t[i].est = est[i];
    if (t[i].est > t[i].lst) return false;
  }
  return true;
}

}  // namespace Tarvane::Int::Scheduling
