// The harness must fail every deliberately wrong propagator of
// harness-selftest, for the reason it was built to show, with a replay line
// that reproduces the same failure; and it must pass the correct ones.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "tests/common/run-program.h"

namespace {

struct Result {
  int status;
  std::string out;
};

Result run(const std::string& args) {
  const TestCommon::Outcome o = TestCommon::run_program(SELFTEST, TestCommon::split_words(args), "", true);
  return {o.code, o.out};
}

std::string find(const std::string& out, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(out, m, std::regex(pattern)) ? m[1].str() : "";
}

/// The failure report of a logged run: block, problem and assignment lines.
std::string report(const std::string& out) { return find(out, "(FAILURE\n(?:  [^\n]*\n)+)"); }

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
    const std::string select = " -test " + name + " -iter 30 -seed 7 -fixprob 4";

    Result quiet = run(select);
    EXPECT_EQ(quiet.status, 1) << quiet.out;
    EXPECT_NE(quiet.out.find("Test summary: 1 selected, 1 ran, 0 passed, 1 failed"), std::string::npos);
    const std::string replay = find(quiet.out, "-\nOptions: (-replay [0-9]+ -fixprob 4 -test " + name + ")\n");
    ASSERT_FALSE(replay.empty()) << quiet.out;

    // Logging draws nothing: the logged run fails at the same seed.
    Result logged = run(select + " -log");
    EXPECT_EQ(find(logged.out, "Options: (-replay [^\n]*)\n"), replay);
    const std::string failure = report(logged.out);
    ASSERT_FALSE(failure.empty()) << logged.out;
    const std::string problem = find(failure, "Problem: +([^\n]*)\n");
    EXPECT_TRUE(c.problems.count(problem)) << failure;

    // The replay line alone repeats the failing iteration exactly.
    Result again = run(replay + " -log");
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out.substr(0, again.out.find('\n')), name + " -");
    EXPECT_EQ(report(again.out), failure);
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
