// The float harness must fail every deliberately wrong propagator of
// harness-float-selftest, for the reason it was built to show, with a replay line
// that reproduces the same failure; and it must pass the correct ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
  int status;
  std::string out;
};

Result run(const std::string& args) {
  const std::string cmd = std::string(SELFTEST) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  Result r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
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
    {"RoundsInward", {"Failed on solution"}},
    {"LosesSolution", {"Failed on solution"}},
};

}  // namespace

TEST(FloatHarnessSelftest, EveryWrongPropagatorFailsAndReplays) {
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("Float::Selftest::Wrong::") + c.name;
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

TEST(FloatHarnessSelftest, CorrectPropagatorsPass) {
  Result r = run("-test Selftest::Correct -iter 3 -seed 3 -fixprob 2");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("0 failed"), std::string::npos) << r.out;
}
