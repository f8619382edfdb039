// The scheduling rules against brute force on small random task sets: every
// rule keeps every feasible schedule and fails only when none exists, and
// the rules that claim a filtering strength reach what the rule, applied to
// every subset of tasks, demands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "kernel/int/scheduling/rules.h"

namespace {

using namespace Tarvane::Int::Scheduling;

// Small random tasks: windows of a few time units, durations 1..3.
std::vector<UnaryTask> random_unary(std::mt19937& g, int n) {
  std::vector<UnaryTask> t;
  for (int i = 0; i < n; ++i) {
    const long long p = 1 + static_cast<long long>(g() % 3);
    const long long est = static_cast<long long>(g() % 6);
    const long long slack = static_cast<long long>(g() % 5);
    t.push_back({est, est + p + slack, p});
  }
  return t;
}

std::vector<CumTask> random_cum(std::mt19937& g, int n, long long c) {
  std::vector<CumTask> t;
  for (int i = 0; i < n; ++i) {
    const long long p = 1 + static_cast<long long>(g() % 3);
    const long long h = 1 + static_cast<long long>(g() % static_cast<unsigned>(c));
    const long long est = static_cast<long long>(g() % 5);
    const long long lct = est + p + static_cast<long long>(g() % 4);
    t.push_back({est, lct - p, est + p, lct, p, h});
  }
  return t;
}

// Calls f on every assignment of starts within the windows.
template <class Task>
void each_schedule(const std::vector<Task>& t, const std::function<void(const std::vector<long long>&)>& f) {
  std::vector<long long> s(t.size());
  std::function<void(std::size_t)> rec = [&](std::size_t i) {
    if (i == t.size()) {
      f(s);
      return;
    }
    for (long long v = t[i].est; v + t[i].p <= t[i].lct; ++v) {
      s[i] = v;
      rec(i + 1);
    }
  };
  rec(0);
}

bool unary_feasible(const std::vector<UnaryTask>& t, const std::vector<long long>& s) {
  for (std::size_t i = 0; i < t.size(); ++i)
    for (std::size_t j = i + 1; j < t.size(); ++j)
      if (s[i] < s[j] + t[j].p && s[j] < s[i] + t[i].p) return false;
  return true;
}

bool cum_feasible(const std::vector<CumTask>& t, long long c, const std::vector<long long>& s) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The load is highest at some task's start.
    long long load = 0;
    for (std::size_t j = 0; j < t.size(); ++j)
      if (s[j] <= s[i] && s[i] < s[j] + t[j].p) load += t[j].h;
    if (load > c) return false;
  }
  return true;
}

// Every feasible schedule of the original windows stays within the
// filtered ones; failure only without a feasible schedule.
template <class Task, class Feasible, class Rule>
void expect_sound(const std::vector<Task>& t, Feasible feasible, Rule rule, const char* name) {
  std::vector<Task> r = t;
  const bool ok = rule(r);
  bool any = false;
  each_schedule(t, [&](const std::vector<long long>& s) {
    if (!feasible(s)) return;
    any = true;
    if (!ok) return;
    for (std::size_t i = 0; i < t.size(); ++i) {
      ASSERT_GE(s[i], r[i].est) << name << ": task " << i << " lost a feasible start";
      ASSERT_LE(s[i] + t[i].p, r[i].lct) << name << ": task " << i << " lost a feasible end";
    }
  });
  if (!ok) {
    EXPECT_FALSE(any) << name << " failed although a schedule exists";
  }
}

// Both directions of a rule, as the propagators run them.
template <class Task, class Rule>
auto both_ways(Rule rule) {
  return [rule](std::vector<Task>& t) {
    if (!rule(t)) return false;
    mirror(t);
    const bool ok = rule(t);
    mirror(t);
    return ok;
  };
}

// Earliest completion of a set (mask over t) by brute force over its subsets.
long long ect_of(const std::vector<UnaryTask>& t, unsigned mask) {
  long long best = -(1LL << 60);
  for (unsigned sub = mask; sub != 0; sub = (sub - 1) & mask) {
    long long est = 1LL << 60, p = 0;
    for (std::size_t k = 0; k < t.size(); ++k)
      if (sub & (1U << k)) {
        est = std::min(est, t[k].est);
        p += t[k].p;
      }
    best = std::max(best, est + p);
  }
  return best;
}

TEST(SchedulingRules, UnaryRulesKeepEveryScheduleAndFailOnlyWithoutOne) {
  std::mt19937 g(7);
  auto feasible = [](const std::vector<UnaryTask>& t) {
    return [&t](const std::vector<long long>& s) { return unary_feasible(t, s); };
  };
  for (int round = 0; round < 400; ++round) {
    const std::vector<UnaryTask> t = random_unary(g, 2 + round % 4);
    expect_sound(t, feasible(t), [](std::vector<UnaryTask>& r) { return unary_overload(r); }, "overload");
    expect_sound(t, feasible(t), both_ways<UnaryTask>([](std::vector<UnaryTask>& r) { return unary_detectable(r); }),
                 "detectable precedences");
    expect_sound(t, feasible(t), both_ways<UnaryTask>([](std::vector<UnaryTask>& r) { return unary_not_last(r); }),
                 "not-last/not-first");
    expect_sound(t, feasible(t),
                 both_ways<UnaryTask>([](std::vector<UnaryTask>& r) { return unary_edge_finding(r); }),
                 "edge finding");
    if (HasFatalFailure() || HasFailure()) return;
  }
}

TEST(SchedulingRules, UnaryOverloadFailsExactlyOnOverloadedSets) {
  std::mt19937 g(11);
  for (int round = 0; round < 500; ++round) {
    const std::vector<UnaryTask> t = random_unary(g, 2 + round % 4);
    bool overloaded = false;
    const unsigned all = (1U << t.size()) - 1;
    for (unsigned m = 1; m <= all; ++m) {
      long long est = 1LL << 60, lct = -(1LL << 60), p = 0;
      for (std::size_t k = 0; k < t.size(); ++k)
        if (m & (1U << k)) {
          est = std::min(est, t[k].est);
          lct = std::max(lct, t[k].lct);
          p += t[k].p;
        }
      overloaded |= est + p > lct;
    }
    EXPECT_EQ(unary_overload(t), !overloaded) << "round " << round;
  }
}

TEST(SchedulingRules, UnaryEdgeFindingAndDetectablePrecedencesReachTheirRules) {
  std::mt19937 g(13);
  int raised = 0;
  for (int round = 0; round < 600; ++round) {
    const std::vector<UnaryTask> t = random_unary(g, 3 + round % 3);
    const std::size_t n = t.size();
    std::vector<UnaryTask> ef = t, dp = t;
    if (!unary_edge_finding(ef)) continue;  // overload: nothing to compare
    // Detectable precedences may prove infeasibility that one edge-finding
    // pass does not (soundness of that failure is checked above).
    const bool dpOk = unary_detectable(dp);
    for (std::size_t i = 0; i < n; ++i) {
      // Edge finding: est(Omega + i) + p(Omega + i) > lct(Omega) makes i
      // end after all of Omega, so est_i >= ECT(Omega).
      for (unsigned m = 1; m < (1U << n); ++m) {
        if (m & (1U << i)) continue;
        long long est = t[i].est, lct = -(1LL << 60), p = t[i].p;
        for (std::size_t k = 0; k < n; ++k)
          if (m & (1U << k)) {
            est = std::min(est, t[k].est);
            lct = std::max(lct, t[k].lct);
            p += t[k].p;
          }
        if (est + p > lct) {
          EXPECT_GE(ef[i].est, ect_of(t, m)) << "round " << round << " task " << i;
        }
      }
      // Detectable precedences: every j with est_i + p_i > lct_j - p_j
      // precedes i, so est_i >= ECT of all of them.
      unsigned before = 0;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i && t[i].est + t[i].p > t[j].lct - t[j].p) before |= 1U << j;
      if (dpOk && before != 0) {
        EXPECT_GE(dp[i].est, ect_of(t, before)) << "round " << round << " task " << i;
      }
      raised += ef[i].est > t[i].est;
    }
  }
  EXPECT_GT(raised, 0);  // the random sets do exercise the updates
}

TEST(SchedulingRules, CumulativeRulesKeepEveryScheduleAndFailOnlyWithoutOne) {
  std::mt19937 g(17);
  for (int round = 0; round < 400; ++round) {
    const long long c = 1 + round % 3;
    const std::vector<CumTask> t = random_cum(g, 2 + round % 4, c);
    auto feasible = [&](const std::vector<long long>& s) { return cum_feasible(t, c, s); };
    long long top = 0;
    expect_sound(t, feasible,
                 both_ways<CumTask>([&](std::vector<CumTask>& r) { return cumulative_timetable(r, c, top); }),
                 "time-tabling");
    expect_sound(t, feasible, [&](std::vector<CumTask>& r) { return cumulative_overload(r, c); }, "overload");
    expect_sound(t, feasible,
                 both_ways<CumTask>([&](std::vector<CumTask>& r) { return cumulative_edge_finding(r, c); }),
                 "edge finding");
    if (HasFailure()) return;
  }
}

TEST(SchedulingRules, TimetablingMovesToTheFirstStartThatFitsBesideTheProfile) {
  std::mt19937 g(19);
  for (int round = 0; round < 400; ++round) {
    const long long c = 2 + round % 3;
    const std::vector<CumTask> t = random_cum(g, 2 + round % 4, c);
    std::vector<CumTask> r = t;
    long long top = 0;
    const bool ok = cumulative_timetable(r, c, top);
    // Profile of compulsory parts, per time unit.
    auto profile = [&](long long x, std::size_t except) {
      long long h = 0;
      for (std::size_t k = 0; k < t.size(); ++k)
        if (k != except && t[k].lst <= x && x < t[k].ect) h += t[k].h;
      return h;
    };
    long long peak = 0;
    for (long long x = 0; x < 20; ++x) peak = std::max(peak, profile(x, t.size()));
    if (peak > c) {
      EXPECT_FALSE(ok) << "round " << round;
      continue;
    }
    EXPECT_EQ(top, peak) << "round " << round;
    bool expectOk = true;
    std::vector<long long> first(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      long long s = t[i].est;
      auto fits = [&](long long at) {
        for (long long x = at; x < at + t[i].p; ++x)
          if (profile(x, i) + t[i].h > c) return false;
        return true;
      };
      while (s <= t[i].lst && !fits(s)) ++s;
      first[i] = s;
      expectOk &= s <= t[i].lst;
    }
    ASSERT_EQ(ok, expectOk) << "round " << round;
    if (ok) {
      for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(r[i].est, first[i]) << "round " << round;
    }
  }
}

TEST(SchedulingRules, CumulativeEdgeFindingReachesTheRestEnergyOfEveryDetectedSet) {
  std::mt19937 g(23);
  int raised = 0;
  for (int round = 0; round < 600; ++round) {
    const long long c = 2 + round % 3;
    const std::vector<CumTask> t = random_cum(g, 3 + round % 3, c);
    const std::size_t n = t.size();
    std::vector<CumTask> r = t;
    if (!cumulative_edge_finding(r, c)) continue;
    for (std::size_t i = 0; i < n; ++i) {
      for (unsigned m = 1; m < (1U << n); ++m) {
        if (m & (1U << i)) continue;
        long long est = 1LL << 60, lct = -(1LL << 60), e = 0;
        for (std::size_t k = 0; k < n; ++k)
          if (m & (1U << k)) {
            est = std::min(est, t[k].est);
            lct = std::max(lct, t[k].lct);
            e += t[k].p * t[k].h;
          }
        // Omega << i when Omega and i do not fit between est(Omega + i) and
        // lct(Omega); the rest energy of Omega then delays i.
        if (e + t[i].p * t[i].h <= c * (lct - std::min(est, t[i].est))) continue;
        const long long rest = e - (c - t[i].h) * (lct - est);
        if (rest <= 0) continue;
        const long long bound = est + (rest + t[i].h - 1) / t[i].h;
        EXPECT_GE(r[i].est, bound) << "round " << round << " task " << i << " set " << m;
      }
      raised += r[i].est > t[i].est;
    }
  }
  EXPECT_GT(raised, 0);
}

}  // namespace
