// Posting of the two-task order constraint: limits, the decisions taken at
// posting, and the solutions under search against brute force.
#include <gtest/gtest.h>

#include <vector>

#include "int/order.h"
#include "tests/int-constraints/model.h"

using namespace Tarvane;
using IntConstraintsTest::Model;

namespace {

TEST(OrderPost, Limits) {
  // Negative durations and a duration of 2147483647 are rejected for either task.
  Model m(2, 0, 9);
  for (auto [p0, p1] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {2147483647, 0}}) {
    try {
      order(m, m.x[0], p0, m.x[1], p1, m.b);
      ADD_FAILURE() << "no exception for " << p0 << ", " << p1;
    } catch (const Int::OutOfLimits& e) {
      EXPECT_EQ(e.location(), "Int::order");
    }
  }
  // With starts up to 2147483640, a duration of 10 lets start plus duration pass the largest int,
  // so posting throws; 6 gives 2147483646, which is accepted.
  Model big(2, 0, 2147483640);
  EXPECT_THROW(order(big, big.x[0], 10, big.x[1], 0, big.b), Int::OutOfLimits);
  EXPECT_THROW(order(big, big.x[0], 0, big.x[1], 10, big.b), Int::OutOfLimits);
  order(big, big.x[0], 6, big.x[1], 6, big.b);  // the sum 2147483646 is allowed
  EXPECT_FALSE(big.failed());
}

// One posting scenario: start windows and durations of both tasks, an optional fixed b, and what
// posting should leave behind.
struct Case {
  const char* name;
  int lo0, hi0, p0, lo1, hi1, p1;
  int b;            // -1 unassigned
  int expectB;      // -1: still unassigned, -2: failure
  // Number of propagators left once posting is done.
  unsigned int propagators;
  int expectMin0;   // s0.min after propagation
};

TEST(OrderPost, DecidedAtPosting) {
  // Example, "task 0 cannot come first": s0.min + p0 = 0 + 5 = 5 exceeds s1.max = 4, so b becomes
  // 1 and s0 rises to s1.min + p1 = 2 + 3 = 5, with one propagator left for the bounds.
  const std::vector<Case> cases = {
      {"task 0 surely first", 0, 0, 3, 3, 9, 1, -1, 0, 0, 0},
      {"task 0 surely first, b says otherwise", 0, 0, 3, 3, 9, 1, 1, -2, 0, 0},
      {"task 1 surely first", 5, 9, 1, 0, 2, 3, -1, 1, 0, 5},
      {"task 0 cannot come first", 0, 9, 5, 2, 4, 3, -1, 1, 1, 5},
      {"task 1 cannot come first", 0, 3, 2, 0, 9, 7, -1, 0, 1, 0},
      {"task 1 cannot come first, b = 1", 0, 3, 2, 0, 9, 7, 1, -2, 0, 0},
      {"both open", 0, 9, 2, 0, 9, 2, -1, -1, 1, 0},
      {"both open, b = 1", 0, 9, 2, 0, 9, 2, 1, 1, 1, 2},
      {"both open, b = 0", 0, 9, 2, 0, 9, 2, 0, 0, 1, 0},
      // Zero durations: s1 = -1 is surely not after s0, yet s0 = s1 = -1
      // satisfies both orders, so b stays open.
      {"zero durations touching", -1, 4, 0, -1, -1, 0, -1, -1, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model m(2, -10, 20);
    m.window(0, c.lo0, c.hi0);
    m.window(1, c.lo1, c.hi1);
    // b is fixed before posting, so a clash with the decided order must fail at posting time.
    if (c.b >= 0) rel(m, m.b, IRT_EQ, c.b);
    order(m, m.x[0], c.p0, m.x[1], c.p1, m.b);
    if (c.expectB == -2) {
      EXPECT_TRUE(m.failed());
      continue;
    }
    ASSERT_FALSE(m.failed());
    EXPECT_EQ(m.propagators(), c.propagators);
    if (c.expectB < 0)
      EXPECT_FALSE(m.b.assigned());
    else
      EXPECT_EQ(m.b.assigned() ? m.b.val() : -1, c.expectB);
    // Posting left a stable state: running propagation to the end must not fail either.
    ASSERT_FALSE(m.fails());
    EXPECT_EQ(m.x[0].min(), c.expectMin0);
  }
}

TEST(OrderPropagation, SolutionsMatchBruteForce) {
  for (int p0 : {0, 2, 3})
    for (int p1 : {1, 3})
      for (int b = -1; b <= 1; ++b) {
        Model m(2, 0, 6);
        m.window(0, 0, 5);
        m.window(1, 1, 6);
        if (b >= 0) rel(m, m.b, IRT_EQ, b);
        order(m, m.x[0], p0, m.x[1], p1, m.b);
        // Branching on b after the starts makes each solution assign b, so a start pair for which
        // both orders hold is counted once per value of b.
        BoolVarArgs bs({m.b});
        branch(m, IntVarArgs(m.x), INT_VAR_NONE(), INT_VAL_MIN());
        branch(m, bs, INT_VAR_NONE(), INT_VAL_MIN());
        DFS<Model> e(&m);
        int found = 0;
        while (Model* s = e.next()) {
          const int s0 = s->x[0].val(), s1 = s->x[1].val(), bv = s->b.val();
          // b = 0 means task 0 ends no later than task 1 starts, and b = 1 the reverse.
          EXPECT_TRUE((bv == 0 && s0 + p0 <= s1) || (bv == 1 && s1 + p1 <= s0));
          ++found;
          delete s;
        }
        // Enumerate the windows 0 .. 5 and 1 .. 6 with both values of b, keeping only those
        // allowed by a fixed b.
        int expect = 0;
        for (int s0 = 0; s0 <= 5; ++s0)
          for (int s1 = 1; s1 <= 6; ++s1)
            for (int bv = 0; bv <= 1; ++bv)
              expect += (b < 0 || b == bv) && ((bv == 0 && s0 + p0 <= s1) || (bv == 1 && s1 + p1 <= s0));
        EXPECT_EQ(found, expect) << "p0 " << p0 << " p1 " << p1 << " b " << b;
      }
}

}  // namespace
