// The harness must fail every deliberately wrong propagator of
// harness-selftest, for the reason it was built to show, with a replay line
// that reproduces the same failure; and it must pass the correct ones.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "tests/common/selftest.h"

namespace {

using TestCommon::find_group;
using Result = TestCommon::SelftestRun;

Result run(const std::string& args) { return TestCommon::run_selftest(SELFTEST, args); }
std::string find(const std::string& out, const std::string& pattern) { return find_group(out, pattern); }

struct Case {
  const char* name;
  std::set<std::string> problems;  // what this fault may show up as
};

const Case wrong[] = {
    {"PrunesSolution", {"Failed on solution"}},
    {"AcceptsNonSolution", {"Solved on non-solution"}},
    // A propagator that is gone no longer prunes: a second copy posted on a clone
    // prunes more, so the fixpoint test can be what catches it first.
    {"EarlySubsumption", {"Solved on non-solution", "No fixpoint"}},
    {"NoFixpoint", {"No fixpoint", "Different result after re-enable"}},
    {"MisreportedReification", {"Control variable unassigned"}},
    {"SwappedImplication", {"Failed", "Not failed", "Control variable assigned", "Control variable unassigned"}},
};

}  // namespace

TEST(HarnessSelftest, EveryWrongPropagatorFailsAndReplays) {
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("Int::Selftest::Wrong::") + c.name;
    TestCommon::expect_caught_and_replayed(SELFTEST, name, c.problems);
  }
}

/// What a logged run printed between its replay line and the summary.
std::string log_of(const std::string& out) {
  const std::size_t b = out.find('\n', out.find("Options: "));
  const std::size_t e = out.find("\nTest summary");
  return b == std::string::npos || e == std::string::npos ? "" : out.substr(b + 1, e - b - 1);
}

TEST(HarnessSelftest, OpenListFaultsFailAndReplay) {
  struct OpenCase {
    const char* name;
    const char* shows;  // a line the failing log must hold
  };
  // Ignoring appended items fails the battery already (it posts on an empty
  // list); ignoring the items held at posting only fails a history.
  const OpenCase cases[] = {
      {"OpenIgnoresAppended", "Problem:    Solved on non-solution"},
      {"OpenPostedMidGrowth", "FAILURE in incremental open-list history\n"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("Int::Selftest::Wrong::") + c.name;
    Result quiet = run(" -test " + name + " -iter 30 -seed 7");
    EXPECT_EQ(quiet.status, 1) << quiet.out;
    const std::string replay = find(quiet.out, "-\nOptions: (-replay [0-9]+ -test " + name + ")\n");
    ASSERT_FALSE(replay.empty()) << quiet.out;
    Result logged = run(" -test " + name + " -iter 30 -seed 7 -log");
    const std::string log = log_of(logged.out);
    EXPECT_NE(log.find(c.shows), std::string::npos) << logged.out;
    Result again = run(replay + " -log");
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(log_of(again.out), log);
  }
  // A failed history's log: the assignment, the history's steps (the
  // constraint is always posted), the closing line.
  Result r = run(" -test Int::Selftest::Wrong::OpenPostedMidGrowth -iter 30 -seed 7 -log");
  const std::string log = log_of(r.out);
  EXPECT_TRUE(std::regex_search(log, std::regex("^  Open-list assignment: \\{[-0-9,]+\\} \\((no )?solution\\)\n"))) << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("\n      Posting with [0-9]+ open-list items\n"))) << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("\n      (Requiring [0-9]+ items|Appending through item [0-9]+)\n"))) << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("\nFAILURE in incremental open-list history\n$"))) << log;
}

TEST(HarnessSelftest, CorrectPropagatorsPass) {
  Result r = run("-test Selftest::Correct -iter 5 -seed 3 -fixprob 2");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("0 failed"), std::string::npos) << r.out;
}
