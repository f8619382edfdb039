// Posting and propagation of inter_distance: argument checks with their exact
// texts, and the runs of the propagator on small known cases.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "int/inter-distance.h"
#include "tests/common/brute.h"
#include "tests/int-constraints/model.h"

using namespace Tarvane;
using IntConstraintsTest::Model;

namespace {

template <class E, class F>
void expect_throw(F&& f, const std::string& location) {
  try {
    f();
    ADD_FAILURE() << "no exception from " << location;
  } catch (const E& e) {
    EXPECT_EQ(e.location(), location);
    EXPECT_EQ(std::string(e.what()).rfind(location + ": ", 0), 0u) << e.what();
  }
}

TEST(InterDistancePost, ArgumentChecks) {
  Model m(3, 0, 10);
  IntVarArgs rep({m.x[0], m.x[1], m.x[0]});
  expect_throw<Int::OutOfLimits>([&] { inter_distance(m, IntVarArgs(m.x), -1); }, "Int::inter_distance");
  expect_throw<Int::OutOfLimits>([&] { inter_distance(m, IntVarArgs(m.x), 2147483647); }, "Int::inter_distance");
  expect_throw<Int::ArgumentSame>([&] { inter_distance(m, rep, 2); }, "Int::inter_distance");
  // Distance 0 posts nothing, even with a repeated variable.
  inter_distance(m, rep, 0);
  EXPECT_EQ(m.propagators(), 0u);

  // Variable distance: unassigned d inside x, or a repeat while d can be positive.
  m.y = IntVar(m, 0, 3);
  IntVarArgs withD({m.x[0], m.y});
  expect_throw<Int::ArgumentSame>([&] { inter_distance(m, withD, m.y); }, "Int::inter_distance");
  expect_throw<Int::ArgumentSame>([&] { inter_distance(m, rep, m.y); }, "Int::inter_distance");
  IntVar zero(m, 0, 0);
  inter_distance(m, rep, zero);
  EXPECT_EQ(m.propagators(), 0u);
  EXPECT_FALSE(m.fails());

  // The repeat check comes before looking at the space.
  Model failed(3, 0, 10);
  failed.fail();
  expect_throw<Int::ArgumentSame>([&] { inter_distance(failed, IntVarArgs({failed.x[0], failed.x[0]}), 3); },
                                  "Int::inter_distance");
}

TEST(InterDistancePost, LargestDistanceAndAssignedDistanceInX) {
  // Bounds and distances near the 32-bit limits: sums are done in 64 bits.
  Model m(2, 0, 2147483646);
  m.window(0, 0, 5);
  inter_distance(m, IntVarArgs(m.x), 2147483646);
  ASSERT_FALSE(m.fails());
  EXPECT_EQ(m.x[0].max(), 0);
  EXPECT_EQ(m.x[1].min(), 2147483646);

  Model a(2, 0, 6);
  a.y = IntVar(a, 4, 4);
  inter_distance(a, IntVarArgs({a.x[0], a.y}), a.y);  // an assigned d may occur in x
  ASSERT_FALSE(a.fails());
  EXPECT_EQ(a.x[0].max(), 0);
}

struct BoundingCase {
  const char* name;
  std::vector<std::pair<int, int>> windows;
  int dLo, dHi;
  int expectMax;  // -1: failure
  bool subsumed;
};

TEST(InterDistancePropagation, BoundingRunsCutTheDistance) {
  const std::vector<BoundingCase> cases = {
      {"spread", {{0, 4}, {0, 4}, {0, 4}}, 0, 3, 2, false},
      {"feasibility below spread", {{0, 0}, {7, 7}, {0, 10}}, 0, 10, 3, false},
      {"assigned", {{1, 1}, {4, 4}, {9, 9}}, 0, 10, 3, true},
      {"assigned too close", {{1, 1}, {4, 4}, {9, 9}}, 4, 10, -1, false},
      {"distance zero only", {{0, 10}, {7, 7}, {7, 7}}, 0, 5, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (IntPropLevel ipl : {IPL_DEF, IPL_BASIC}) {
      Model m(static_cast<int>(c.windows.size()), -100, 100);
      for (std::size_t i = 0; i < c.windows.size(); ++i) m.window(static_cast<int>(i), c.windows[i].first, c.windows[i].second);
      m.y = IntVar(m, c.dLo, c.dHi);
      inter_distance(m, IntVarArgs(m.x), m.y, ipl);
      if (c.expectMax < 0) {
        EXPECT_TRUE(m.fails());
        continue;
      }
      ASSERT_FALSE(m.fails());
      EXPECT_EQ(m.y.max(), c.expectMax);
      EXPECT_EQ(m.propagators() == 0, c.subsumed);
    }
  }
  Model constant(3, 0, 10);
  for (int i = 0; i < 3; ++i) constant.window(i, (int[]){1, 4, 9}[i], (int[]){1, 4, 9}[i]);
  inter_distance(constant, IntVarArgs(constant.x), 4);
  EXPECT_TRUE(constant.fails());
}

TEST(InterDistancePropagation, FilteringOnlyAtAdvancedLevels) {
  for (IntPropLevel ipl : {IPL_DEF, IPL_ADVANCED, IPL_BASIC_ADVANCED, IPL_BASIC}) {
    Model m(3, -10, 20);
    m.window(0, -2, 5);
    m.window(1, 3, 11);
    m.window(2, 2, 8);
    inter_distance(m, IntVarArgs(m.x), 4, ipl);
    ASSERT_FALSE(m.fails());
    EXPECT_EQ(m.x[0].max(), ipl == IPL_BASIC ? 5 : 3) << "ipl " << ipl;
    EXPECT_EQ(m.x[0].min(), -2);
    EXPECT_EQ(m.x[1].min(), 3);
    EXPECT_EQ(m.x[2].max(), 8);
  }
  // A variable distance filters with its lower bound, and its upper bound
  // still falls in bounding runs at the basic level.
  for (IntPropLevel ipl : {IPL_DEF, IPL_BASIC}) {
    Model m(3, 0, 10);
    m.window(0, 0, 0);
    m.window(2, 5, 5);
    m.y = IntVar(m, 3, 9);
    inter_distance(m, IntVarArgs(m.x), m.y, ipl);
    ASSERT_FALSE(m.fails());
    EXPECT_EQ(m.y.max(), 5);
    EXPECT_EQ(m.x[1].min(), ipl == IPL_BASIC ? 0 : 8);
  }
}

TEST(InterDistancePropagation, FilterMovesPastHoles) {
  // The lower bound 8 of x1 (d = 3) is a hole: the variable moves on to 9 and
  // the upper pass then has to account for it.
  Model m(3, 0, 10);
  m.window(0, 0, 0);
  m.window(2, 5, 5);
  rel(m, m.x[1], IRT_NQ, 8);
  inter_distance(m, IntVarArgs(m.x), 3);
  ASSERT_FALSE(m.fails());
  EXPECT_EQ(m.x[1].min(), 9);
}

TEST(InterDistancePropagation, DistanceOneIsDistinct) {
  Model m(3, 0, 1);
  inter_distance(m, IntVarArgs(m.x), 1);
  rel(m, m.x[0], IRT_EQ, 0);  // wake the rewritten propagator
  EXPECT_TRUE(m.fails());

  Model v(3, 0, 2);
  v.y = IntVar(v, 0, 1);
  inter_distance(v, IntVarArgs(v.x), v.y);
  rel(v, v.y, IRT_EQ, 1);
  rel(v, v.x[0], IRT_EQ, 1);
  ASSERT_FALSE(v.fails());
  EXPECT_FALSE(v.x[1].in(1));
  EXPECT_EQ(v.propagators(), 1u);  // the distinct propagator took over
}

TEST(InterDistancePropagation, SolutionsMatchBruteForce) {
  // All solutions found by search equal the brute-force count, for constant
  // and variable distances and with and without filtering runs.
  for (IntPropLevel ipl : {IPL_DEF, IPL_BASIC}) {
    for (int d = 2; d <= 4; ++d) {
      Model m(4, 0, 9);
      m.window(1, 2, 6);
      inter_distance(m, IntVarArgs(m.x), d, ipl);
      branch(m, IntVarArgs(m.x), INT_VAR_NONE(), INT_VAL_MIN());
      DFS<Model> e(&m);
      int found = 0;
      while (Model* s = e.next()) {
        for (int i = 0; i < 4; ++i)
          for (int j = i + 1; j < 4; ++j) EXPECT_GE(std::abs(s->x[i].val() - s->x[j].val()), d);
        ++found;
        delete s;
      }
      int expect = 0;
      for (int a = 0; a <= 9; ++a)
        for (int b = 2; b <= 6; ++b)
          for (int c = 0; c <= 9; ++c)
            for (int e2 = 0; e2 <= 9; ++e2) {
              const int v[4] = {a, b, c, e2};
              bool ok = true;
              for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j) ok = ok && std::abs(v[i] - v[j]) >= d;
              expect += ok;
            }
      EXPECT_EQ(found, expect) << "d " << d << " ipl " << ipl;
    }
  }
}

// Through the propagator on random windows: bounding runs cut a variable
// distance to exactly the largest feasible one, and with a constant distance
// the filtering runs leave exactly the bounds some placement uses.
TEST(InterDistancePropagation, RandomWindowsAgainstEnumeration) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + round % 4;
    std::vector<IntConstraintsTest::Window> w;
    for (int i = 0; i < n; ++i) {
      const int lo = static_cast<int>(rng() % 12);
      w.push_back({lo, lo + static_cast<int>(rng() % 8)});
    }
    int largest = 0;
    while (largest < 15 && IntConstraintsTest::brute_feasible(w, largest + 1)) ++largest;
    Model v(n, -20, 40);
    for (int i = 0; i < n; ++i) v.window(i, w[i].lo, w[i].hi);
    v.y = IntVar(v, 0, 15);
    inter_distance(v, IntVarArgs(v.x), v.y, IPL_BASIC);
    ASSERT_FALSE(v.fails());
    EXPECT_EQ(v.y.max(), largest) << "round " << round;

    const int d = 1 + static_cast<int>(rng() % 4);
    const auto expect = IntConstraintsTest::brute_bounds(w, d);
    Model c(n, -20, 40);
    for (int i = 0; i < n; ++i) c.window(i, w[i].lo, w[i].hi);
    inter_distance(c, IntVarArgs(c.x), d);
    if (d == 1) continue;  // distinct: the kernel's propagator
    ASSERT_EQ(c.fails(), expect.empty()) << "round " << round;
    for (int i = 0; i < static_cast<int>(expect.size()); ++i) {
      EXPECT_EQ(c.x[i].min(), expect[i].lo) << "round " << round;
      EXPECT_EQ(c.x[i].max(), expect[i].hi) << "round " << round;
    }
  }
}

}  // namespace
