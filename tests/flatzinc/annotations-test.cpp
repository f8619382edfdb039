// Search annotations that shape the search: the order in which value
// exclusion and the largest-regret selection list the solutions, and the
// restart annotations, which must neither lose nor repeat solutions nor
// miss the optimum (compared with the same models searched without them).
// Malformed restart arguments are one-line errors.
#include <set>

#include <gtest/gtest.h>

#include "bench/flatzinc/fzn-models.h"
#include "tests/flatzinc/fzn-text.h"

namespace {

using FznTest::solve;

/// The values of x in the order the solutions were printed.
std::vector<std::string> printed(const std::string& out) {
  std::vector<std::string> v;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("x = ", 0) == 0 || line.rfind("y = ", 0) == 0) v.push_back(line);
  return v;
}

TEST(FlatZincAnnotations, ValueExclusionAndRegretOrderTheSolutions) {
  struct Case {
    const char* search;
    std::vector<std::string> order;
  };
  // x in {1, 3, 4, 18}: excluding the smallest value first reaches the
  // largest first; excluding the median of {1, 3, 4, 18} (3), then of
  // {1, 4, 18} (4), then of {1, 18} (1) reaches 18, then 1, 4 and 3.
  const Case cases[] = {
      {"int_search([x], input_order, outdomain_min, complete)", {"x = 18;", "x = 4;", "x = 3;", "x = 1;"}},
      {"int_search([x], input_order, outdomain_max, complete)", {"x = 1;", "x = 3;", "x = 4;", "x = 18;"}},
      {"int_search([x], input_order, outdomain_median, complete)", {"x = 18;", "x = 1;", "x = 4;", "x = 3;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    Tarvane::FlatZinc::SolveOptions all;
    all.all = true;
    FznTest::Run r =
        solve(std::string("var {1, 3, 4, 18}: x :: output_var;\nsolve :: ") + c.search + " satisfy;\n", all);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(printed(r.out), c.order);
  }
  // outdomain_random: every value once, in some order.
  Tarvane::FlatZinc::SolveOptions all;
  all.all = true;
  FznTest::Run r = solve(
      "var {1, 3, 4, 18}: x :: output_var;\nsolve :: int_search([x], input_order, outdomain_random, complete) "
      "satisfy;\n",
      all);
  const std::vector<std::string> v = printed(r.out);
  EXPECT_EQ(v.size(), 4u);
  EXPECT_EQ(std::set<std::string>(v.begin(), v.end()),
            (std::set<std::string>{"x = 1;", "x = 3;", "x = 4;", "x = 18;"}));
  // max_regret picks y (values 1 and 5) before x (1, 2, 3): y changes
  // slowest, so the first two solutions share y = 1.
  FznTest::Run g = solve(
      "var 1..3: x :: output_var;\nvar {1, 5}: y :: output_var;\n"
      "solve :: int_search([x, y], max_regret, indomain_min, complete) satisfy;\n",
      all);
  EXPECT_EQ(g.err, "");
  const std::vector<std::string> expect{"x = 1;", "y = 1;", "x = 2;", "y = 1;", "x = 3;", "y = 1;",
                                        "x = 1;", "y = 5;", "x = 2;", "y = 5;", "x = 3;", "y = 5;"};
  EXPECT_EQ(printed(g.out), expect);
}

/// The solution lines of an output, with repeats.
std::multiset<std::string> lines(const std::string& out) {
  std::multiset<std::string> v;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.find(" = ") != std::string::npos) v.insert(line);
  return v;
}

/// The model text with its solve item's annotations extended by ann.
std::string with_annotation(std::string text, const std::string& ann) {
  std::size_t p = text.find("solve ::");
  text.insert(p + 8, " " + ann + " ::");
  return text;
}

TEST(FlatZincAnnotations, RestartsKeepSolutionsAndOptima) {
  Tarvane::FlatZinc::SolveOptions all;
  all.all = true;
  const FznTest::Run plain = solve(FznModels::queens(7), all);
  Tarvane::FlatZinc::SolveOptions stats;
  stats.statistics = true;
  const FznTest::Run golomb = solve(FznModels::golomb(6), {});
  const std::string best = golomb.out.substr(0, golomb.out.find("----------"));
  for (const char* ann : {"restart_luby(2)", "restart_linear(3)", "restart_geometric(1.5, 2)",
                          "restart_constant(1000000)", "restart_none"}) {
    SCOPED_TRACE(ann);
    FznTest::Run r = solve(with_annotation(FznModels::queens(7), ann), all);
    EXPECT_EQ(r.err, "");
    // The same solutions, each once (queens prints q = array1d(...) lines).
    std::multiset<std::string> a = lines(r.out), b = lines(plain.out);
    EXPECT_EQ(a, b);
    EXPECT_EQ(r.out.substr(r.out.size() - 11), "==========\n");
    EXPECT_EQ(FznTest::count(r.out, "----------\n"), FznTest::count(plain.out, "----------\n"));
    // Branch and bound from the root after every solution reaches the same
    // optimum and proves it.
    FznTest::Run o = solve(with_annotation(FznModels::golomb(6), ann), stats);
    EXPECT_EQ(o.out.substr(0, o.out.find("----------")), best);
    EXPECT_NE(o.out.find("==========\n"), std::string::npos);
    // Every solution starts a new run (restart_none: no restarts at all).
    const bool restarting = std::string(ann) != "restart_none";
    EXPECT_EQ(o.out.find("%%%mzn-stat: restarts=0\n") == std::string::npos && o.out.find("restarts=") != std::string::npos,
              restarting)
        << o.out;
  }
}

TEST(FlatZincAnnotations, RestartsOnSeveralThreadsAreIgnoredWithAWarning) {
  Tarvane::FlatZinc::SolveOptions par;
  par.all = true;
  par.threads = 2;
  FznTest::Run r = solve(with_annotation(FznModels::queens(6), "restart_luby(2)"), par);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "FILE: warning: restarts are not supported with several threads, searching without them\n");
  EXPECT_EQ(lines(r.out), lines(solve(FznModels::queens(6), par).out));
}

TEST(FlatZincAnnotations, BadRestartArgumentsAreErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"restart_luby(0)", "restart_luby needs a positive integer scale"},
      {"restart_constant(-3)", "restart_constant needs a positive integer scale"},
      {"restart_geometric(0.5, 10)", "restart_geometric needs a base of at least 1"},
      {"restart_geometric(2.0)", "restart_geometric needs a base and a scale"},
      {"restart_linear(1, 2)", "restart_linear needs one argument"},
  };
  for (const auto& [ann, message] : cases) {
    SCOPED_TRACE(ann);
    FznTest::Run r = solve(std::string("var 1..3: x :: output_var;\nsolve :: ") + ann + " satisfy;\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("FILE:2: error: search annotation: ") + message + "\n");
  }
}

}  // namespace
