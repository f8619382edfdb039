// Cumulative resource constraints through the front end: every branch of the
// posting choice (nothing, one task, unary, cumulative, one-machine
// cumulatives, time-indexed decomposition, and the multi-machine form with
// and without end variables, at most and at least) is reached by a small
// model, solved with all solutions and checked against brute force over the
// declared domains with the resource condition written out here.
#include <set>

#include <gtest/gtest.h>

#include "tests/flatzinc/fzn-text.h"

using FznTest::solve;
using V = std::vector<int>;

namespace {

/// At every time at which a task of positive duration runs, the heights of
/// the running tasks add up to at most b.
bool single_ok(const V& s, const V& p, const V& h, int b) {
  // Only the time points at which some task runs are checked. A task whose duration is 0 adds
  // none, so idle times never compare load with b. For example, s={0,1}, p={2,2}, h={3,3}, b=5
  // fails at t=1, where the load is 6.
  for (std::size_t k = 0; k < s.size(); ++k)
    for (int t = s[k]; t < s[k] + p[k]; ++t) {
      int load = 0;
      for (std::size_t j = 0; j < s.size(); ++j)
        if (s[j] <= t && t < s[j] + p[j]) load += h[j];
      if (load > b) return false;
    }
  return true;
}

/// On every machine m, at every time at which a task on m runs, the usages
/// of the tasks on m running then are at most (at least) q[m].
bool multi_ok(const V& s, const V& p, const V& u, const V& m, const V& q, bool atMost) {
  for (std::size_t k = 0; k < s.size(); ++k) {
    // A negative duration or a machine outside q rejects the assignment outright. This also keeps
    // the q index below in range.
    if (p[k] < 0 || m[k] < 0 || m[k] >= static_cast<int>(q.size())) return false;
    // For the at-least form, q[m] is demanded only at times when a task on m runs, so a machine
    // with nothing running is never held to its bound.
    for (int t = s[k]; t < s[k] + p[k]; ++t) {
      int load = 0;
      for (std::size_t j = 0; j < s.size(); ++j)
        if (m[j] == m[k] && s[j] <= t && t < s[j] + p[j]) load += u[j];
      if (atMost ? load > q[static_cast<std::size_t>(m[k])] : load < q[static_cast<std::size_t>(m[k])]) return false;
    }
  }
  return true;
}

// Each entry gives one inclusive domain per variable, named v1, v2 and so on in order. It also
// gives constraint text over those names and a predicate on the values in the same order. The
// predicate serves both to count brute-force solutions and to check each printed one.
struct Case {
  const char* name;
  std::vector<std::pair<int, int>> domains;  // of v1, v2, ...
  const char* constraint;
  bool (*holds)(const V& v);
};

// The domains bound the brute-force work to their product. For example, "one task whose duration
// may be 0" enumerates 2*2*3*2 = 24 assignments.
const Case cases[] = {
    // Single resource: starts, durations, heights, capacity.
    {"no task", {{-1, 1}}, "fzn_cumulative([], [], [], v1)", [](const V&) { return true; }},
    {"one task whose duration may be 0",
     {{0, 1}, {0, 1}, {1, 3}, {1, 2}},
     "fzn_cumulative([v1], [v2], [v3], v4)",
     [](const V& v) { return single_ok({v[0]}, {v[1]}, {v[2]}, v[3]); }},
    {"unary: heights 3 and 3, capacity at most 5, fixed durations",
     {{0, 3}, {0, 3}, {3, 4}, {3, 4}, {3, 5}},
     "fzn_cumulative([v1, v2], [2, 2], [v3, v4], v5)",
     [](const V& v) { return single_ok({v[0], v[1]}, {2, 2}, {v[2], v[3]}, v[4]); }},
    {"unary: variable durations",
     {{0, 2}, {0, 2}, {0, 2}, {1, 2}, {1, 2}, {3, 4}, {3, 4}, {4, 5}},
     "fzn_cumulative([v1, v2, v3], [v4, v5, 1], [v6, v7, v8], 5)",
     [](const V& v) { return single_ok({v[0], v[1], v[2]}, {v[3], v[4], 1}, {v[5], v[6], v[7]}, 5); }},
    {"capacity at most 6 with heights 3 and 3: cumulative, fixed durations",
     {{0, 2}, {0, 2}, {0, 2}, {4, 6}},
     "fzn_cumulative([v1, v2, v3], [2, 2, 1], [3, 3, 2], v4)",
     [](const V& v) { return single_ok({v[0], v[1], v[2]}, {2, 2, 1}, {3, 3, 2}, v[3]); }},
    {"duration lower bound 0 keeps large heights off unary: cumulative with ends",
     {{0, 2}, {0, 2}, {0, 2}, {1, 2}, {4, 5}},
     "fzn_cumulative([v1, v2], [v3, v4], [4, 4], v5)",
     [](const V& v) { return single_ok({v[0], v[1]}, {v[2], v[3]}, {4, 4}, v[4]); }},
    {"variable heights, fixed capacity: one-machine cumulatives",
     {{0, 2}, {0, 2}, {0, 2}, {1, 3}, {1, 3}, {1, 2}},
     "fzn_cumulative([v1, v2, v3], [2, 1, 2], [v4, v5, v6], 4)",
     [](const V& v) { return single_ok({v[0], v[1], v[2]}, {2, 1, 2}, {v[3], v[4], v[5]}, 4); }},
    {"variable heights and capacity: time-indexed decomposition",
     {{0, 2}, {0, 2}, {0, 2}, {1, 2}, {1, 3}, {1, 2}, {2, 4}},
     "fzn_cumulative([v1, v2, v3], [v4, 2, 1], [v5, v6, 2], v7)",
     [](const V& v) { return single_ok({v[0], v[1], v[2]}, {v[3], 2, 1}, {v[4], v[5], 2}, v[6]); }},
    {"time-indexed decomposition with negative start times",
     {{-2, 0}, {-1, 1}, {1, 3}, {1, 3}, {2, 4}},
     "fzn_cumulative([v1, v2], [2, 2], [v3, v4], v5)",
     [](const V& v) { return single_ok({v[0], v[1]}, {2, 2}, {v[2], v[3]}, v[4]); }},
    // Several machines: starts, durations, (ends,) usages, machines, capacities, at most.
    {"machines: everything fixed but the starts, at most",
     {{0, 3}, {0, 3}, {0, 3}},
     "tarvane_cumulatives([v1, v2, v3], [2, 2, 1], [2, 1, 1], [0, 0, 1], [2, 1], true)",
     [](const V& v) { return multi_ok({v[0], v[1], v[2]}, {2, 2, 1}, {2, 1, 1}, {0, 0, 1}, {2, 1}, true); }},
    {"machines: variable machines, durations and usages, at most",
     {{0, 2}, {0, 2}, {0, 2}, {1, 2}, {1, 2}, {0, 1}, {0, 1}, {0, 1}},
     "fzn_cumulatives([v1, v2, v3], [v4, 1, 2], [2, v5, 1], [v6, v7, v8], [2, 2], true)",
     [](const V& v) {
       // Durations, usages and machines mix variables and constants, so the predicate rebuilds
       // each array from the case's positions.
       return multi_ok({v[0], v[1], v[2]}, {v[3], 1, 2}, {2, v[4], 1}, {v[5], v[6], v[7]}, {2, 2}, true);
     }},
    {"machines: variable usages only, at least",
     {{0, 2}, {0, 2}, {0, 2}, {0, 2}, {-1, 2}},
     "fzn_cumulatives([v1, v2, v3], [2, 1, 1], [v4, 1, v5], [0, 0, 0], [1], false)",
     [](const V& v) { return multi_ok({v[0], v[1], v[2]}, {2, 1, 1}, {v[3], 1, v[4]}, {0, 0, 0}, {1}, false); }},
    {"machines: variable machines only, at least",
     {{0, 2}, {0, 2}, {0, 2}, {0, 1}, {0, 1}},
     "tarvane_cumulatives([v1, v2, v3], [1, 2, 1], [1, 1, 2], [v4, v5, 1], [1, 2], false)",
     [](const V& v) { return multi_ok({v[0], v[1], v[2]}, {1, 2, 1}, {1, 1, 2}, {v[3], v[4], 1}, {1, 2}, false); }},
    {"machines: given end variables",
     {{0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 4}, {0, 4}, {0, 1}},
     "tarvane_cumulatives([v1, v2], [v3, v4], [v5, v6], [1, 1], [v7, 0], [1, 1], true)",
     [](const V& v) {
       // Brute force ranges the ends v5 and v6 freely, so the predicate keeps only assignments
       // whose ends equal start plus duration.
       return v[4] == v[0] + v[2] && v[5] == v[1] + v[3] &&
              multi_ok({v[0], v[1]}, {v[2], v[3]}, {1, 1}, {v[6], 0}, {1, 1}, true);
     }},
};

// For domains {{0,1},{2,3}} this gives "var 0..1: v1;", "var 2..3: v2;", then an output array X =
// [v1, v2], then the constraint and "solve satisfy;".
std::string model_text(const Case& c) {
  std::string t, list;
  for (std::size_t i = 0; i < c.domains.size(); ++i) {
    std::string name = "v" + std::to_string(i + 1);
    t += "var " + std::to_string(c.domains[i].first) + ".." + std::to_string(c.domains[i].second) + ": " + name +
         ";\n";
    list += (i > 0 ? ", " : "") + name;
  }
  // Declaring X as the only output means each solution prints one "X = array1d(...)" line, which
  // values() parses in variable order.
  t += "array [1.." + std::to_string(c.domains.size()) + "] of var int: X :: output_array([1.." +
       std::to_string(c.domains.size()) + "]) = [" + list + "];\n";
  return t + "constraint " + c.constraint + ";\nsolve satisfy;\n";
}

V values(const std::string& block) {
  V v;
  // The first '[' after "X = array1d(" opens the value list, since the index set before it is
  // written as a range without brackets.
  std::size_t p = block.find('[', block.find("X = array1d("));
  std::istringstream in(block.substr(p + 1, block.find(']', p) - p - 1));
  // Splitting on commas up to the next ']' turns "[0, 2, 1]" into {0, 2, 1}. std::stoi skips the
  // leading spaces.
  for (std::string tok; std::getline(in, tok, ',');) v.push_back(std::stoi(tok));
  return v;
}

long brute_force(const Case& c) {
  V v(c.domains.size());
  long count = 0;
  // Odometer over the domains.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = c.domains[i].first;
  for (;;) {
    if (c.holds(v)) ++count;
    std::size_t i = 0;
    while (i < v.size() && v[i] == c.domains[i].second) v[i] = c.domains[i].first, ++i;
    if (i == v.size()) return count;
    ++v[i];
  }
}

TEST(FlatZincCumulatives, EveryBranchAgainstBruteForce) {
  Tarvane::FlatZinc::SolveOptions all;
  all.all = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = model_text(c);
    FznTest::Run r = solve(text, all);
    // The model text is printed on failure so that the generated FlatZinc can be read alongside
    // the error.
    ASSERT_EQ(r.code, 0) << r.err << text;
    long expected = brute_force(c);
    // A fixture with no solutions would pass with empty output, so at least one is required.
    ASSERT_GT(expected, 0) << "the fixture should have solutions";
    std::set<V> seen;
    std::size_t start = 0;
    // Each solution block ends with the 11-character separator, and start moves past it.
    for (std::size_t end; (end = r.out.find("----------\n", start)) != std::string::npos; start = end + 11) {
      std::string block = r.out.substr(start, end - start);
      V v = values(block);
      ASSERT_EQ(v.size(), c.domains.size()) << block;
      EXPECT_TRUE(c.holds(v)) << "not a solution:\n" << block;
      // Since every block must satisfy the predicate and none may repeat, the size check below
      // means the solver printed exactly the satisfying assignments.
      EXPECT_TRUE(seen.insert(v).second) << "repeated:\n" << block;
    }
    EXPECT_EQ(static_cast<long>(seen.size()), expected) << text;
    // After the last separator only the completion marker may remain, which shows the search
    // finished.
    EXPECT_EQ(r.out.substr(start), "==========\n");
  }
}

TEST(FlatZincCumulatives, BadArgumentsAreReportedWithTheirLine) {
  const std::pair<const char*, const char*> bad[] = {
      {"constraint fzn_cumulatives([x], [1], [1], [0], [1]);", "FILE:2: error: 'fzn_cumulatives' needs 4, 6 or 7 arguments, found 5\n"},
      {"constraint fzn_cumulatives([x], [1], [1], [0], [1], 1);", "FILE:2: error: 'fzn_cumulatives': bool literal expected\n"},
      {"constraint fzn_cumulative([x, x], [1], [1, 1], 2);",
       "FILE:2: error: 'fzn_cumulative': start times, durations and heights differ in length\n"},
      {"constraint tarvane_cumulatives([x], [1, 1], [1], [0], [1], true);",
       "FILE:2: error: 'tarvane_cumulatives': the task arrays differ in length\n"},
  };
  for (const auto& [constraint, message] : bad) {
    // Each model fails while it is being read, so the exit code must be 1 and the error text must
    // match exactly.
    FznTest::Run r = solve(std::string("var 0..3: x;\n") + constraint + "\nsolve satisfy;\n");
    EXPECT_EQ(r.code, 1) << constraint;
    EXPECT_EQ(r.err, message);
  }
}

}  // namespace
