// The float harness must fail every deliberately wrong propagator of
// harness-float-selftest, for the reason it was built to show, with a replay line
// that reproduces the same failure; and it must pass the correct ones.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/common/selftest.h"

namespace {

using Result = TestCommon::SelftestRun;

Result run(const std::string& args) { return TestCommon::run_selftest(SELFTEST, args); }

struct Case {
  const char* name;
  std::set<std::string> problems;  // what this fault may show up as
};

const Case wrong[] = {
    {"RoundsInward", {"Failed on solution"}},
    {"LosesSolution", {"Failed on solution"}},
};

}  // namespace

TEST(FloatHarnessSelftest, EveryWrongPropagatorFailsAndReplays) {
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("Float::Selftest::Wrong::") + c.name;
    TestCommon::expect_caught_and_replayed(SELFTEST, name, c.problems);
  }
}

TEST(FloatHarnessSelftest, CorrectPropagatorsPass) {
  Result r = run("-test Selftest::Correct -iter 3 -seed 3 -fixprob 2");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("0 failed"), std::string::npos) << r.out;
}
