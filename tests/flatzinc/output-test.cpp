// The solver's output, exactly: solutions, separators and status lines for
// each combination of problem kind and options, statistics, and the one-line
// diagnostics for bad input.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/flatzinc/fzn-text.h"

using Tarvane::FlatZinc::SolveOptions;
using FznTest::solve;

namespace {

// Sets only all, the solution count and the time limit; every other option keeps its default.
SolveOptions opts(bool all, long n = 0, long timeMs = 0) {
  SolveOptions o;
  o.all = all;
  o.solutions = n;
  o.timeLimitMs = timeMs;
  return o;
}

// a < b over 1..3 has exactly three solutions. With input order and smallest value first they come
// as (1, 2), (1, 3), (2, 3), printed through the output_array alias xs.
const char* pairs =
    "var 1..3: a;\nvar 1..3: b;\n"
    "array [1..2] of var 1..3: xs :: output_array([1..2]) = [a, b];\n"
    "constraint int_lt(a, b);\n"
    "solve :: int_search(xs, input_order, indomain_min, complete) satisfy;\n";

// With smallest value first the search finds x = 1 and then each improvement by one, which gives
// the ten blocks of the -a case below.
const char* maximise =
    "var 1..10: x :: output_var;\n"
    "solve :: int_search([x], input_order, indomain_min, complete) maximize x;\n";

TEST(FlatZincOutput, StatusLinesForEachProblemKindAndOption) {
  struct Case {
    const char* name;
    const char* model;
    SolveOptions o;
    const char* out;
  };
  // Each solution ends with the dashed separator. The line of ten '=' follows only when the search
  // ran to its end, with every solution listed or the optimum proven. -n 2 stops with a solution
  // still unfound, so there is no final line; -n 5 exhausts all three and gets it. Without -a,
  // satisfy prints its first solution alone, while an optimisation still reports its proof.
  const Case cases[] = {
      {"satisfy: the first solution, no final line", pairs, opts(false), "xs = array1d(1..2, [1, 2]);\n----------\n"},
      {"satisfy -a: all, then the end of the search", pairs, opts(true),
       "xs = array1d(1..2, [1, 2]);\n----------\nxs = array1d(1..2, [1, 3]);\n----------\n"
       "xs = array1d(1..2, [2, 3]);\n----------\n==========\n"},
      {"satisfy -n 2: stops before the end", pairs, opts(false, 2),
       "xs = array1d(1..2, [1, 2]);\n----------\nxs = array1d(1..2, [1, 3]);\n----------\n"},
      {"satisfy -n 5: fewer solutions than asked", pairs, opts(false, 5),
       "xs = array1d(1..2, [1, 2]);\n----------\nxs = array1d(1..2, [1, 3]);\n----------\n"
       "xs = array1d(1..2, [2, 3]);\n----------\n==========\n"},
      {"maximize: the optimum, proven", maximise, opts(false), "x = 10;\n----------\n==========\n"},
      {"maximize -a: every improving solution", maximise, opts(true),
       "x = 1;\n----------\nx = 2;\n----------\nx = 3;\n----------\nx = 4;\n----------\nx = 5;\n----------\n"
       "x = 6;\n----------\nx = 7;\n----------\nx = 8;\n----------\nx = 9;\n----------\nx = 10;\n----------\n"
       "==========\n"},
      {"unsatisfiable", "var 1..3: x;\nconstraint int_lt(x, 1);\nsolve satisfy;\n", opts(true),
       "=====UNSATISFIABLE=====\n"},
      {"unsatisfiable optimisation", "var 1..3: x :: output_var;\nconstraint int_gt(x, 3);\nsolve minimize x;\n",
       opts(false), "=====UNSATISFIABLE=====\n"},
      {"constant objective", "var 1..3: x :: output_var;\nconstraint int_eq(x, 2);\nsolve minimize 7;\n",
       opts(false), "x = 2;\n----------\n==========\n"},
      {"Booleans, literals and several dimensions",
       "var bool: p;\nvar bool: q :: output_var;\nvar -5..-5: n :: output_var;\n"
       "array [1..4] of var bool: g :: output_array([1..2, 0..1]) = [p, true, q, false];\n"
       "array [1..3] of var int: e :: output_array([1..3]) = [n, 7, n];\n"
       "array [1..0] of var int: z :: output_array([1..0]) = [];\n"
       "constraint bool_lt(p, q);\nsolve satisfy;\n",
       opts(false),
       "q = true;\nn = -5;\ng = array2d(1..2, 0..1, [false, true, true, false]);\ne = array1d(1..3, [-5, 7, -5]);\n"
       "z = array1d(1..0, []);\n----------\n"},
      {"nothing to print", "var 1..3: x;\nsolve satisfy;\n", opts(false), "----------\n"},
  };
  // Every input here is well-formed, so each run exits 0 whatever status it prints.
  for (const Case& c : cases) {
    FznTest::Run r = solve(c.model, c.o);
    EXPECT_EQ(r.code, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

TEST(FlatZincOutput, TimeLimitWithoutSolutionIsUnknown) {
  // Twelve pigeons in eleven holes with pairwise disequalities: no solution,
  // far more than a few milliseconds of search to prove it.
  std::string t;
  // Twelve variables and 12 * 11 / 2 = 66 int_ne constraints.
  for (int i = 0; i < 12; ++i) t += "var 1..11: p" + std::to_string(i) + ";\n";
  for (int i = 0; i < 12; ++i)
    for (int j = i + 1; j < 12; ++j) t += "constraint int_ne(p" + std::to_string(i) + ", p" + std::to_string(j) + ");\n";
  t += "solve satisfy;\n";
  // A 50 ms limit in the first-solution mode of satisfy; the run prints only the UNKNOWN line.
  FznTest::Run r = solve(t, opts(false, 0, 50));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "=====UNKNOWN=====\n");
}

// The options hold a pointer to the flag. Set true before the call, the run reports UNKNOWN
// without a solution; cleared, the same options find the first solution.
TEST(FlatZincOutput, InterruptBeforeAnySolutionIsUnknown) {
  std::atomic<bool> flag{true};
  SolveOptions o;
  o.interrupt = &flag;
  FznTest::Run r = solve(pairs, o);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "=====UNKNOWN=====\n");
  flag = false;
  EXPECT_EQ(solve(pairs, o).out, "xs = array1d(1..2, [1, 2]);\n----------\n");
}

TEST(FlatZincOutput, TimeLimitInOptimisationPrintsTheBestFound) {
  // A 0/1 knapsack of 40 items: improving solutions come at once, the proof
  // of optimality by bounds alone takes far longer than the limit.
  std::string t, xs, w, v;
  int capacity = 0;
  for (int i = 0; i < 40; ++i) {
    t += "var 0..1: x" + std::to_string(i) + ";\n";
    xs += (i ? ", x" : "x") + std::to_string(i);
    // Weights lie in 10..32 and values in 10..38; for i = 1 that is weight 24 and value 34. The
    // capacity below is half the total weight, rounded down.
    int wi = i * 37 % 23 + 10, vi = i * 53 % 29 + 10;
    w += (i ? ", " : "") + std::to_string(wi);
    v += (i ? ", " : "") + std::to_string(vi);
    capacity += wi;
  }
  t += "var 0..100000: profit :: output_var;\n";
  t += "constraint int_lin_le([" + w + "], [" + xs + "], " + std::to_string(capacity / 2) + ");\n";
  // The value coefficients with a trailing -1 make profit equal to the value of the chosen items.
  t += "constraint int_lin_eq([" + v + ", -1], [" + xs + ", profit], 0);\n";
  t += "solve :: int_search([" + xs + "], input_order, indomain_min, complete) maximize profit;\n";
  FznTest::Run r = solve(t, opts(false, 0, 100));
  EXPECT_EQ(r.code, 0);
  // Only the best solution found is printed when the limit cuts the search: one block, and no line
  // containing '==', since neither optimality nor another status is reported.
  EXPECT_EQ(FznTest::count(r.out, "----------\n"), 1) << r.out;
  EXPECT_EQ(r.out.find("=="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("profit = "), std::string::npos) << r.out;
}

// Statistics follow the completion line as '%%%mzn-stat: name=value' lines, closed by
// '%%%mzn-stat-end'.
TEST(FlatZincOutput, StatisticsAreCommentLinesAfterTheSearch) {
  SolveOptions o = opts(true);
  o.statistics = true;
  FznTest::Run r = solve(pairs, o);
  std::string solutions = "xs = array1d(1..2, [1, 2]);\n----------\nxs = array1d(1..2, [1, 3]);\n----------\n"
                          "xs = array1d(1..2, [2, 3]);\n----------\n==========\n";
  ASSERT_EQ(r.out.substr(0, solutions.size()), solutions);
  std::istringstream in(r.out.substr(solutions.size()));
  std::string line, last;
  std::set<std::string> names;
  while (std::getline(in, line)) {
    last = line;
    if (line == "%%%mzn-stat-end") continue;
    // rfind with position 0 can only match at the start, so this checks the prefix.
    ASSERT_EQ(line.rfind("%%%mzn-stat: ", 0), 0u) << line;
    std::size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    // 13 is the length of '%%%mzn-stat: ', so the name runs from there to the '='.
    names.insert(line.substr(13, eq - 13));
  }
  EXPECT_EQ(last, "%%%mzn-stat-end");
  for (const char* n : {"nodes", "failures", "peakDepth", "solutions", "variables", "propagators", "initTime",
                        "solveTime"})
    EXPECT_TRUE(names.count(n)) << n;
  // Three solutions of pairs, its two variables a and b, and one propagator for its single int_lt.
  EXPECT_NE(r.out.find("%%%mzn-stat: solutions=3\n"), std::string::npos);
  EXPECT_NE(r.out.find("%%%mzn-stat: variables=2\n"), std::string::npos);
  EXPECT_NE(r.out.find("%%%mzn-stat: propagators=1\n"), std::string::npos);
}

TEST(FlatZincOutput, BadInputIsOneLineWithFileAndLine) {
  struct Case {
    const char* model;
    const char* err;
  };
  const Case cases[] = {
      {"var 1..3: x;\nconstraint no_such(x);\nsolve satisfy;\n", "FILE:2: error: unknown constraint 'no_such'\n"},
      {"var bool: b;\nvar 1..3: x;\nconstraint int_eq(b, x);\nsolve satisfy;\n",
       "FILE:3: error: 'int_eq': integer variable expected, found a bool variable\n"},
      {"var 1..3: x;\nconstraint int_eq(x);\nsolve satisfy;\n", "FILE:2: error: 'int_eq' needs 2 arguments, found 1\n"},
      {"var 1..3: x;\nconstraint int_lin_eq([1, 2], [x], 3);\nsolve satisfy;\n",
       "FILE:2: error: coefficient and variable arrays differ in length\n"},
      {"var 1..3: x;\nconstraint int_le(x, 3000000000);\nsolve satisfy;\n",
       "FILE:2: error: 'int_le': integer value 3000000000 out of range\n"},
      {"var 1..3: x;\nconstraint int_pow(x, x);\nsolve satisfy;\n",
       "FILE:2: error: 'int_pow' needs 3 arguments, found 2\n"},
      {"var 1..3: x;\nconstraint fzn_table_int([x, x], [1, 2, 3]);\nsolve satisfy;\n",
       "FILE:2: error: table size is not a multiple of the number of variables\n"},
      {"var 1..3: x;\nconstraint set_in(x, 5);\nsolve satisfy;\n", "FILE:2: error: 'set_in': set literal expected\n"},
      {"var 1..3: x;\n\nsolve :: int_search(x, first_fail, indomain_min, complete) satisfy;\n",
       "FILE:3: error: search annotation: array expected\n"},
      {"var set of 1..2000000000: s;\nsolve satisfy;\n", "FILE:1: error: set 's' has elements beyond the set limits\n"},
      {"\nvar 0.0..1.0: f;\nconstraint float_eq(f, {1});\nsolve satisfy;\n", "FILE:3: error: 'float_eq': float literal expected\n"},
      {"var 1..3: x;\nconstraint int_eq(x, y);\nsolve satisfy;\n", "FILE:2: error: undefined identifier 'y'\n"},
      {"var 1..3: x\nsolve satisfy;\n", "FILE:2: error: expected ';', found 'solve'\n"},
  };
  // Each bad input must exit 1, leave standard output empty and write exactly the expected line,
  // with the temporary path shown as FILE.
  for (const Case& c : cases) {
    FznTest::Run r = solve(c.model);
    EXPECT_EQ(r.code, 1) << c.model;
    EXPECT_EQ(r.err, c.err) << c.model;
    EXPECT_EQ(r.out, "") << c.model;
  }
  // Called directly rather than through solve, so the path is not replaced and the message names
  // the unreadable file itself.
  std::ostringstream out, err;
  EXPECT_EQ(Tarvane::FlatZinc::solve_file("/nonexistent/m.fzn", {}, out, err), 1);
  EXPECT_EQ(err.str(), "/nonexistent/m.fzn: error: cannot read '/nonexistent/m.fzn'\n");
}

TEST(FlatZincOutput, FuzzFindingsSolveOrFailCleanly) {
  // Inputs the fuzzer found: each must end with a solution or status line,
  // or with one error line and exit 1.
  std::filesystem::path dir = std::filesystem::path(TARVANE_SOURCE_DIR) / "tests" / "flatzinc" / "fuzz-regressions";
  int files = 0;
  // Every status line ends with '=====\n': the completion, UNSATISFIABLE and UNKNOWN lines alike.
  // So a run that exits 0 must finish with that or a separator. A failing run must exit 1 with one
  // error line containing ': error: '.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    ++files;
    std::ostringstream out, err;
    SolveOptions o;
    // A 10-second limit bounds each file's search; a run that hits it still ends with a solution
    // or a status line.
    o.timeLimitMs = 10000;
    int code = Tarvane::FlatZinc::solve_file(e.path().string(), o, out, err);
    if (code == 0) {
      std::string s = out.str();
      EXPECT_TRUE(s.ends_with("----------\n") || s.ends_with("=====\n")) << e.path() << "\n" << s;
    } else {
      EXPECT_EQ(code, 1) << e.path();
      EXPECT_EQ(FznTest::count(err.str(), "\n"), 1) << e.path() << "\n" << err.str();
      EXPECT_NE(err.str().find(": error: "), std::string::npos) << err.str();
    }
  }
  // Fails if the directory holds no files, so an empty or misplaced directory cannot pass.
  EXPECT_GT(files, 0);
}

// Unsupported choices fall back with one warning each, naming FILE without a line number, and the
// result is unaffected: x = 3, proven optimal.
TEST(FlatZincOutput, UnknownSearchAnnotationsWarnAndAreIgnored) {
  FznTest::Run r = solve(
      "var 1..3: x :: output_var;\n"
      "solve :: int_search([x], impact, indomain_split_random, complete) :: relax_and_reconstruct([x], 50) "
      "maximize x;\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "x = 3;\n----------\n==========\n");
  EXPECT_EQ(r.err,
            "FILE: warning: variable selection 'impact' is not supported, using first_fail\n"
            "FILE: warning: value selection 'indomain_split_random' is not supported, using indomain_min\n"
            "FILE: warning: annotation 'relax_and_reconstruct' ignored\n");
}

}  // namespace
