// The integer harness's own parts: the assignment sources (order, domains,
// counts, determinism) and the exact text of its log and failure report.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "harness/int.h"

namespace {

using namespace Tarvane;
using ::Test::Int::Assignment;

// Concatenates the printed form of the current assignment and of each one after it until the
// source runs out, so a whole enumeration compares as one string; the generator is passed on
// because next takes one.
std::string enumerate(Assignment& a, ::Test::Int::Generator& rand) {
  std::ostringstream os;
  for (; a.has_more(); a.next(rand)) os << a;
  return os.str();
}

// The last position varies fastest: n = 2 over {-1,1,2} gives 3^2 = 9 assignments, and a one-value
// domain yields exactly one, as {4,4} shows.
TEST(IntAssignment, CompleteEnumerationIsLexicographicOverTheDomain) {
  struct Case {
    int n;
    IntSet d;
    const char* expected;
  };
  const Case cases[] = {
      {2, IntSet({-1, 1, 2}), "{-1,-1}{-1,1}{-1,2}{1,-1}{1,1}{1,2}{2,-1}{2,1}{2,2}"},
      {3, IntSet(0, 1), "{0,0,0}{0,0,1}{0,1,0}{0,1,1}{1,0,0}{1,0,1}{1,1,0}{1,1,1}"},
      {1, IntSet({7}), "{7}"},
      {2, IntSet({4}), "{4,4}"},
  };
  ::Test::Int::Generator rand;
  for (const Case& c : cases) {
    ::Test::Int::CpltAssignment a(c.n, c.d);
    EXPECT_EQ(enumerate(a, rand), c.expected) << c.n;
  }
}

// Two sources built from generators seeded alike (99) must yield the same sequence; positions 0 to
// 2 draw from d, positions 3 and 4 from d2, 40 assignments in all.
TEST(IntAssignment, RandomAssignmentsStayInTheirDomainsAndReplay) {
  const IntSet d({-5, 0, 3, 4}), d2({10, 20});
  ::Test::Int::Generator r1(99), r2(99);
  ::Test::Int::RandomMixAssignment a(3, d, 2, d2, 40, r1), b(3, d, 2, d2, 40, r2);
  int count = 0;
  // Both advance in lockstep, so b must still have an assignment whenever a does.
  for (; a.has_more(); a.next(r1), b.next(r2), count++) {
    ASSERT_TRUE(b.has_more());
    for (int i = 0; i < 5; i++) {
      EXPECT_TRUE((i < 3 ? d : d2).in(a[i])) << "position " << i << " value " << a[i];
      EXPECT_EQ(a[i], b[i]);
    }
  }
  EXPECT_EQ(count, 40);
  EXPECT_FALSE(b.has_more());

  ::Test::Int::Generator r3(5);
  ::Test::Int::RandomAssignment c(2, d, 3, r3);
  // Two positions from d, three assignments.
  int n = 0;
  for (; c.has_more(); c.next(r3), n++)
    for (int i = 0; i < 2; i++) EXPECT_TRUE(d.in(c[i]));
  EXPECT_EQ(n, 3);
}

/// Accepts everything while claiming x0 = 0: fails on the second assignment.
class AcceptsAll : public ::Test::Int::Test {
public:
  // One variable over 0..1 and an empty post: every assignment ends solved, so x0 = 1 is reported
  // as solved on a non-solution.
  AcceptsAll() : Test("Log::AcceptsAll", 1, 0, 1) {}
  bool is_solution(const Assignment& x) const override { return x[0] == 0; }
  void post(Space&, IntVarArray&) override {}
};

TEST(IntHarnessLog, FailureReportHasTheExactLayout) {
  AcceptsAll t;
  ::Test::opt = ::Test::Options();
  ::Test::opt.log = true;
  ::Test::opt.fixprob = 1;  // every assignment step computes a fixpoint: no randomness in the log
  t.rand.seed(17);
  ::Test::olog.str("");
  EXPECT_FALSE(t.run());
  const std::string log = ::Test::olog.str();
  const std::regex expected(
      "    Testing: Assignment \\(after posting\\)\n"
      "    Initial: x\\[\\]=\\{\\[0\\.\\.1\\]\\}\n"
      "      Posting propagator\n"
      "      (Copy|No copy)\n"
      "        x\\[0\\] = 1\n"
      "      Fixpoint: \\{1\\}\n"
      "           -->  \\{1\\}\n"
      "      Check: Solved on non-solution\n"
      "      Fixpoint: \\{1\\}\n"
      "           -->  \\{1\\}\n"
      "FAILURE\n"
      "  Test:       Assignment \\(after posting\\)\n"
      "  Problem:    Solved on non-solution\n"
      "  Assignment: \\{1\\}\n");
  // regex_match must cover the whole log, so any extra or missing line fails.
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
  ::Test::opt = ::Test::Options();
}

// Even a failing run writes nothing to olog when logging is off.
TEST(IntHarnessLog, NothingIsLoggedWithoutLogging) {
  AcceptsAll t;
  ::Test::opt = ::Test::Options();
  ::Test::olog.str("");
  EXPECT_FALSE(t.run());
  EXPECT_EQ(::Test::olog.str(), "");
}

}  // namespace
