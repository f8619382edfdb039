// What the harness self-tests share: running a test program built from
// deliberately wrong propagators, picking lines out of its output, and the
// check that a planted fault is caught for the right reason and that its
// replay line alone repeats the failing iteration exactly.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "tests/common/run-program.h"

namespace TestCommon {

struct SelftestRun {
  int status;
  std::string out;  ///< standard output and error together
};

inline SelftestRun run_selftest(const std::string& program, const std::string& args) {
  const Outcome o = run_program(program, split_words(args), "", true);
  return {o.code, o.out};
}

/// The first group of the first match of pattern in out, or "".
inline std::string find_group(const std::string& out, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(out, m, std::regex(pattern)) ? m[1].str() : "";
}

/// The failure report of a logged run: block, problem and assignment lines.
inline std::string failure_report(const std::string& out) {
  return find_group(out, "(FAILURE\n(?:  [^\n]*\n)+)");
}

/// The wrong propagator of test `name` fails with one of `problems`, the run
/// with logging fails at the same seed, and the printed replay line repeats
/// exactly the same failure report.
inline void expect_caught_and_replayed(const std::string& program, const std::string& name,
                                       const std::set<std::string>& problems) {
  const std::string select = " -test " + name + " -iter 30 -seed 7 -fixprob 4";
  SelftestRun quiet = run_selftest(program, select);
  EXPECT_EQ(quiet.status, 1) << quiet.out;
  EXPECT_NE(quiet.out.find("Test summary: 1 selected, 1 ran, 0 passed, 1 failed"), std::string::npos);
  const std::string replay = find_group(quiet.out, "-\nOptions: (-replay [0-9]+ -fixprob 4 -test " + name + ")\n");
  ASSERT_FALSE(replay.empty()) << quiet.out;

  // Logging draws nothing: the logged run fails at the same seed.
  SelftestRun logged = run_selftest(program, select + " -log");
  EXPECT_EQ(find_group(logged.out, "Options: (-replay [^\n]*)\n"), replay);
  const std::string failure = failure_report(logged.out);
  ASSERT_FALSE(failure.empty()) << logged.out;
  const std::string problem = find_group(failure, "Problem: +([^\n]*)\n");
  EXPECT_TRUE(problems.count(problem)) << failure;

  // The replay line alone repeats the failing iteration exactly.
  SelftestRun again = run_selftest(program, replay + " -log");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out.substr(0, again.out.find('\n')), name + " -");
  EXPECT_EQ(failure_report(again.out), failure);
}

}  // namespace TestCommon
