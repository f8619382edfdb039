// The inter-distance internals against brute-force enumeration: the
// feasibility test, the largest feasible distance and the bound filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "int/inter-distance/filter.h"
#include "tests/common/brute.h"

using namespace Tarvane;
using namespace Tarvane::Int::InterDistance;
using IntConstraintsTest::Window;

namespace {

// Builds the feasibility test over the windows in a fresh region and asks whether distance d can
// be kept.
bool feasible(const std::vector<Window>& w, int d) {
  Region r;
  Feasibility f(r, w);
  return f.check(d);
}

// Starts are drawn from -3 .. span and lengths from 0 .. width, so lo <= hi always holds.
std::vector<Window> random_windows(std::mt19937& rng, int n, int span, int width) {
  std::vector<Window> w;
  std::uniform_int_distribution<int> start(-3, span), len(0, width);
  for (int i = 0; i < n; ++i) {
    int lo = start(rng);
    w.push_back({lo, lo + len(rng)});
  }
  return w;
}

struct FeasibilityCase {
  std::vector<Window> windows;
  int largest;  // largest feasible distance (checked up to largest + 3)
};

TEST(InterDistanceFeasibility, KnownWindows) {
  // Example {1, 1}, {1, 10}, {10, 10}: the middle point at 5 is 4 from 1 and 5 from 10, so 4
  // works, while 5 would need it both >= 6 and <= 5.
  const std::vector<FeasibilityCase> cases = {
      {{{0, 0}, {0, 10}, {5, 5}}, 5},
      {{{0, 4}, {0, 4}, {0, 4}}, 2},
      {{{0, 9}, {0, 9}, {0, 9}, {0, 9}}, 3},
      {{{0, 10}, {7, 7}, {7, 7}}, 0},
      {{{1, 1}, {1, 10}, {10, 10}}, 4},
  };
  for (const auto& c : cases) {
    // Distances up to largest are feasible and the next three are not, since feasibility only
    // shrinks as d grows.
    for (int d = 0; d <= c.largest + 3; ++d) EXPECT_EQ(feasible(c.windows, d), d <= c.largest) << "d = " << d;
    Region r;
    EXPECT_EQ(maximum_feasible_distance(r, c.windows, 0, c.largest + 7), c.largest);
  }
  // No windows at all are feasible for any distance; two coinciding points only for distance 0.
  EXPECT_TRUE(feasible({}, 5));
  EXPECT_TRUE(feasible({{3, 3}, {3, 3}}, 0));
}

TEST(InterDistanceFeasibility, MatchesBruteForceOnRandomWindows) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    const int n = 2 + round % 4;
    auto w = random_windows(rng, n, 10, 1 + round % 9);
    int bruteLargest = -1;
    for (int d = 0; d <= 14; ++d) {
      const bool expect = IntConstraintsTest::brute_feasible(w, d);
      ASSERT_EQ(feasible(w, d), expect) << "round " << round << " d " << d;
      if (expect) bruteLargest = d;
    }
    Region r;
    // The search starts at lo in 0 .. 2 and must give -1 when even lo is infeasible.
    const int lo = round % 3;
    const int got = maximum_feasible_distance(r, w, lo, 14);
    ASSERT_EQ(got, bruteLargest >= lo ? bruteLargest : -1) << "round " << round;
  }
}

TEST(InterDistanceFeasibility, AssignedDistance) {
  Region r;
  // Sorted, the points are 1, 4 and 9, so the smallest gap is 3.
  EXPECT_EQ(assigned_distance(r, std::vector<Window>{{9, 9}, {1, 1}, {4, 4}}), 3);
  // The gap 4294967292 does not fit in 32 bits, so the result must be computed in 64 bits.
  EXPECT_EQ(assigned_distance(r, std::vector<Window>{{-2147483646, -2147483646}, {2147483646, 2147483646}}),
            4294967292LL);
  // A single point has no pair, and the result is INT64_MAX.
  EXPECT_EQ(assigned_distance(r, std::vector<Window>{{7, 7}}), INT64_MAX);
}

}  // namespace

namespace {

// Runs both passes of the bound filter over plain windows (the second over
// mirrored time); empty result on failure.
std::vector<Window> filtered(const std::vector<Window>& w, int d) {
  const int n = static_cast<int>(w.size());
  std::vector<long long> lo(n), hi(n);
  for (int i = 0; i < n; ++i) {
    lo[i] = w[i].lo;
    hi[i] = w[i].hi;
  }
  for (int pass = 0; pass < 2; ++pass) {
    Region r;
    Filter f(r, n, d);
    Task* t = f.tasks();
    for (int i = 0; i < n; ++i)
      t[i] = pass == 0 ? Task{lo[i], hi[i] + d, 0, 0} : Task{-(hi[i] + d), -lo[i], 0, 0};
    if (!f.pass()) return {};
    for (int i = 0; i < n; ++i) {
      if (pass == 0) {
        // A release pushed past the largest start leaves no placement.
        if (t[i].release > hi[i]) return {};
        lo[i] = std::max(lo[i], t[i].release);
      } else {
        // The mirrored release maps back to an upper bound: with d = 4, a release raised to -10
        // gives hi = -(-10 + 4) = 6.
        const long long b = -(t[i].release + d);
        if (b < lo[i]) return {};
        hi[i] = std::min(hi[i], b);
      }
    }
  }
  std::vector<Window> out;
  for (int i = 0; i < n; ++i) out.push_back({static_cast<int>(lo[i]), static_cast<int>(hi[i])});
  return out;
}

bool same(const std::vector<Window>& a, const std::vector<Window>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].lo != b[i].lo || a[i].hi != b[i].hi) return false;
  return true;
}

std::string show(const std::vector<Window>& w) {
  std::ostringstream s;
  for (const auto& x : w) s << '[' << x.lo << ',' << x.hi << "] ";
  return w.empty() ? "failure" : s.str();
}

TEST(InterDistanceFilter, KnownWindows) {
  struct Case {
    std::vector<Window> in;
    int d;
    std::vector<Window> out;  // empty: failure
  };
  // Example: with 0 and 5 fixed and d = 3, x1 cannot fit between them (it would need >= 3 and <=
  // 2), so its lower bound jumps to 8.
  const std::vector<Case> cases = {
      {{{-2, 5}, {3, 11}, {2, 8}}, 4, {{-2, 3}, {3, 11}, {2, 8}}},
      {{{0, 5}, {3, 11}, {2, 8}}, 4, {{0, 3}, {4, 11}, {4, 8}}},
      {{{1, 1}, {1, 10}, {10, 10}}, 2, {{1, 1}, {3, 8}, {10, 10}}},
      {{{1, 1}, {1, 10}, {10, 10}}, 3, {{1, 1}, {4, 7}, {10, 10}}},
      {{{1, 1}, {1, 10}, {10, 10}}, 4, {{1, 1}, {5, 6}, {10, 10}}},
      {{{0, 0}, {0, 10}, {5, 5}}, 2, {{0, 0}, {2, 10}, {5, 5}}},
      {{{0, 0}, {0, 10}, {5, 5}}, 3, {{0, 0}, {8, 10}, {5, 5}}},
      {{{0, 0}, {0, 10}, {5, 5}}, 4, {{0, 0}, {9, 10}, {5, 5}}},
      {{{0, 4}, {0, 4}, {0, 4}}, 3, {}},
      {{{0, 0}, {0, 0}}, 2, {}},
  };
  for (const auto& c : cases) EXPECT_TRUE(same(filtered(c.in, c.d), c.out)) << show(c.in) << "d " << c.d << " -> " << show(filtered(c.in, c.d));
}

TEST(InterDistanceFilter, BoundsConsistentOnRandomWindows) {
  std::mt19937 rng(777);
  for (int round = 0; round < 6000; ++round) {
    // n is 2 .. 7 and d is 1 .. 5, so brute-force enumeration stays small.
    const int n = 2 + round % 6;
    auto w = random_windows(rng, n, 10 + round % 9, 1 + round % 10);
    const int d = 1 + round % 5;
    const auto expect = IntConstraintsTest::brute_bounds(w, d);
    ASSERT_TRUE(same(filtered(w, d), expect)) << "round " << round << ": " << show(w) << "d " << d << " got "
                                             << show(filtered(w, d)) << " want " << show(expect);
  }
}

}  // namespace

namespace {

// Independent oracle for sizes beyond enumeration: placing task i no later
// than t is feasible from its smallest start on, so that start is the first
// t that the (brute-force checked) feasibility test accepts with window
// [lo_i, t]; upper bounds likewise over mirrored windows.
bool bisection_bounds(std::vector<long long>& lo, std::vector<long long>& hi, int d) {
  const int n = static_cast<int>(lo.size());
  for (int pass = 0; pass < 2; ++pass) {
    Region r;
    // Windows must be set and prepare() called before each check.
    Feasibility f(r, n);
    for (int i = 0; i < n; ++i) f.setWindow(i, lo[i], hi[i]);
    f.prepare();
    if (!f.check(d)) return false;
    for (int i = 0; i < n; ++i) {
      auto feasibleBy = [&](long long t) {
        f.setWindow(i, lo[i], t);
        f.prepare();
        return f.check(d);
      };
      // If the smallest start already works, lo stays; otherwise bad stays infeasible and good
      // feasible (hi works because the full windows passed), so the loop ends with good the first
      // t that works.
      if (lo[i] < hi[i] && !feasibleBy(lo[i])) {
        long long bad = lo[i], good = hi[i];
        while (good - bad > 1) {
          const long long mid = bad + (good - bad) / 2;
          (feasibleBy(mid) ? good : bad) = mid;
        }
        lo[i] = good;
      }
      // The window is restored with the raised lo before moving on; this drops only starts no
      // placement uses.
      f.setWindow(i, lo[i], hi[i]);
    }
    // Mirroring turns the largest starts of pass 1 into smallest ones, and the second mirror
    // restores the orientation.
    for (int i = 0; i < n; ++i) {
      const long long l = lo[i];
      lo[i] = -hi[i];
      hi[i] = -l;
    }
  }
  return true;
}

TEST(InterDistanceFilter, MatchesBisectionOracleOnLargerInstances) {
  std::mt19937 rng(99);
  int feasibleCount = 0;
  for (int round = 0; round < 300; ++round) {
    // n is 8 .. 47 and d is 1 .. 8, beyond what enumeration handles.
    const int n = 8 + static_cast<int>(rng() % 40), d = 1 + static_cast<int>(rng() % 8);
    // Windows around a random packed schedule, some releases pushed late.
    std::vector<long long> start(n);
    long long t = 0;
    const int gap = static_cast<int>(rng() % 3), w = 1 + static_cast<int>(rng() % 4);
    // Starts grow by at least d each step, so the shuffled starts are one placement that keeps
    // distance d.
    for (int i = 0; i < n; ++i) start[i] = t += d + (gap ? static_cast<long long>(rng() % (gap + 1)) : 0);
    std::shuffle(start.begin(), start.end(), rng);
    std::vector<Window> win(n);
    std::vector<long long> lo(n), hi(n);
    for (int i = 0; i < n; ++i) {
      // Each window reaches up to w * d either side of its start, so it holds that start unless lo
      // is pushed late below.
      lo[i] = start[i] - static_cast<long long>(rng() % (w * d + 1));
      hi[i] = start[i] + static_cast<long long>(rng() % (w * d + 1));
      if (rng() % 7 == 0) lo[i] = std::min(hi[i], lo[i] + static_cast<long long>(rng() % (2 * d)));
      win[i] = {static_cast<int>(lo[i]), static_cast<int>(hi[i])};
    }
    const bool ok = bisection_bounds(lo, hi, d);
    feasibleCount += ok;
    const auto got = filtered(win, d);
    ASSERT_EQ(!got.empty(), ok) << "round " << round;
    for (int i = 0; ok && i < n; ++i) {
      ASSERT_EQ(got[i].lo, lo[i]) << "round " << round << " task " << i;
      ASSERT_EQ(got[i].hi, hi[i]) << "round " << round << " task " << i;
    }
  }
  EXPECT_GT(feasibleCount, 150);  // the generator must mostly produce feasible windows
}

}  // namespace
