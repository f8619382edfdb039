// Posting the scheduling constraints: argument errors throw before anything
// is posted, and a start variable shared by two tasks stands for two tasks.
#include <gtest/gtest.h>

#include "kernel/kernel.h"

namespace {

using namespace Tarvane;

class Vars : public Space {
public:
  IntVarArray x;
  Vars(int n, int lo, int hi) : x(*this, n, lo, hi) {}
  Vars(Vars& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Vars(*this); }
  IntVarArgs a(std::initializer_list<int> i) const {
    IntVarArgs r;
    for (int k : i) r << x[k];
    return r;
  }
};

TEST(SchedulingPost, ArgumentErrorsThrowBeforePosting) {
  Vars s(4, 0, 5);
  EXPECT_THROW(unary(s, s.a({0, 1}), IntArgs({1})), Int::ArgumentSizeMismatch);
  EXPECT_THROW(unary(s, s.a({0, 1}), IntArgs({1, -1})), Int::OutOfLimits);
  EXPECT_THROW(unary(s, s.a({0, 1}), s.a({2, 3}), s.a({2})), Int::ArgumentSizeMismatch);
  EXPECT_THROW(cumulative(s, 2, s.a({0, 1}), IntArgs({1, 1}), IntArgs({1, -2})), Int::OutOfLimits);
  EXPECT_THROW(cumulative(s, s.x[3], s.a({0}), IntArgs({1, 1}), IntArgs({1})), Int::ArgumentSizeMismatch);
  // A constant machine must name one of the capacities.
  EXPECT_THROW(cumulatives(s, IntArgs({0, 2}), s.a({0, 1}), IntArgs({1, 1}), s.a({2, 3}), IntArgs({1, 1}),
                           IntArgs({1, 1}), true),
               Int::OutOfLimits);
  EXPECT_THROW(cumulatives(s, IntArgs({0, -1}), s.a({0, 1}), IntArgs({1, 1}), s.a({2, 3}), IntArgs({1, 1}),
                           IntArgs({1, 1}), true),
               Int::OutOfLimits);
  EXPECT_EQ(s.propagators(), 0U);
  EXPECT_NE(s.status(), SS_FAILED);
}

TEST(SchedulingPost, SharedStartIsTwoTasks) {
  struct Case {
    const char* what;
    IntArgs p;
    bool fails;
  };
  const Case cases[] = {
      {"two positive durations cannot share a start", IntArgs({1, 2}), true},
      {"a task of duration 0 occupies no time", IntArgs({0, 2}), false},
  };
  // Bounds reasoning sees two independent tasks; the start's value decides.
  for (const Case& c : cases) {
    Vars s(1, 0, 3);
    unary(s, s.a({0, 0}), c.p, IPL_DOM);
    rel(s, s.x[0], IRT_EQ, 1);
    EXPECT_EQ(s.status() == SS_FAILED, c.fails) << c.what;
  }
  // On a cumulative resource the same start adds both heights.
  Vars s(1, 0, 3);
  cumulative(s, 3, s.a({0, 0}), IntArgs({2, 2}), IntArgs({2, 2}));
  rel(s, s.x[0], IRT_EQ, 0);
  EXPECT_EQ(s.status(), SS_FAILED);
}

TEST(SchedulingPost, EmptyResourcesPostNothing) {
  Vars s(1, 0, 3);
  unary(s, IntVarArgs(), IntArgs());
  cumulative(s, s.x[0], IntVarArgs(), IntArgs(), IntArgs());
  cumulatives(s, IntArgs(), IntVarArgs(), IntArgs(), IntVarArgs(), IntArgs(), IntArgs({1}), true);
  EXPECT_EQ(s.propagators(), 0U);
  EXPECT_NE(s.status(), SS_FAILED);
  EXPECT_EQ(s.x[0].size(), 4U);
}

}  // namespace
