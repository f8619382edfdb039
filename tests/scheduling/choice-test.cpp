// The choice among the resource constraints for a cumulative resource given
// as variables: each branch is reached by its edge case, and the posted
// model has exactly the solutions of the resource's meaning, counted by
// brute force over the same domains.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "kernel/kernel.h"

namespace {

using namespace Tarvane;

// Inclusive bounds of one variable's domain; lo equal to hi makes the variable fixed, which is how
// the cases mark a fixed start, duration, height or capacity.
struct Range {
  int lo, hi;
};

/// Variables over given ranges; every one is branched on.
class Model : public Space {
public:
  // All variables in the order the ranges were given; the tests lay out groups of n (starts,
  // durations, heights, ...) one after another and pick them out with slice.
  IntVarArray x;
  explicit Model(const std::vector<Range>& d) {
    IntVarArgs a;
    for (const Range& r : d) a << IntVar(*this, r.lo, r.hi);
    x = IntVarArray(*this, a);
  }
  Model(Model& m) : Space(m) { x.update(*this, m.x); }
  Space* copy() override { return new Model(*this); }
  // Returns the n variables starting at index from; the caller keeps from + n within x.
  IntVarArgs slice(int from, int n) const {
    IntVarArgs a;
    for (int i = 0; i < n; ++i) a << x[from + i];
    return a;
  }
};

// Branches on every variable, first unassigned with its smallest value, so each solution is fully
// assigned and counted once. Takes ownership of m and deletes it once the engine exists, so the
// caller must not use m afterwards.
long long count_search(Model* m) {
  branch(*m, IntVarArgs(m->x), INT_VAR_NONE(), INT_VAL_MIN());
  std::unique_ptr<Search::Engine> e(Search::dfsengine(m, Search::Options()));
  delete m;
  long long n = 0;
  // Each solution space is owned here and deleted after counting; next returns null when the
  // search is done.
  while (Space* s = e->next()) {
    ++n;
    delete s;
  }
  return n;
}

// Counts the assignments of the product of the inclusive ranges that ok accepts, e.g. ranges {0,1}
// and {0,2} give six assignments to test.
long long count_brute(const std::vector<Range>& d, const std::function<bool(const std::vector<int>&)>& ok) {
  std::vector<int> v(d.size());
  long long n = 0;
  std::function<void(std::size_t)> rec = [&](std::size_t i) {
    if (i == d.size()) {
      n += ok(v);
      return;
    }
    // v[i] ends at hi + 1 when the loop ends, but the next call at this depth restarts it from lo
    // before ok sees it.
    for (v[i] = d[i].lo; v[i] <= d[i].hi; ++v[i]) rec(i + 1);
  };
  rec(0);
  return n;
}

/// At every time some task runs, the heights of the running tasks add up to
/// at most cap (or at least, for at-least machines).
bool load_ok(const std::vector<int>& s, const std::vector<int>& p, const std::vector<int>& h, int cap, bool atMost) {
  // Only instants -10 to 19 are checked, which covers every running instant of the cases' starts
  // and durations; a task of duration 0 never satisfies s <= t < s, so it adds no load.
  for (int t = -10; t < 20; ++t) {
    long long load = 0;
    bool runs = false;
    for (std::size_t k = 0; k < s.size(); ++k)
      if (s[k] <= t && t < s[k] + p[k]) {
        load += h[k];
        runs = true;
      }
    // Instants with no running task are skipped, so idle time never fails an at-least machine;
    // heights 1 and 2 together with cap 3 give load 3, which passes either way.
    if (runs && (atMost ? load > cap : load < cap)) return false;
  }
  return true;
}

// One task set: per-task ranges for start, duration and height, b for the capacity, and the choice
// that must be reported.
struct SingleCase {
  const char* what;
  std::vector<Range> s, p, h;
  Range b;
  CumulativeChoice expected;
};

TEST(CumulativeChoice, EveryBranchKeepsExactlyTheSolutions) {
  const Range s03{0, 3}, s02{0, 2};
  const std::vector<SingleCase> cases = {
      {"no task", {}, {}, {}, {0, 3}, CumulativeChoice::Nothing},
      {"one task of possibly zero duration", {{0, 1}}, {{0, 2}}, {{0, 3}}, {0, 2}, CumulativeChoice::SingleTask},
      {"heights 3 and 3, capacity at most 5", {s03, s03}, {{1, 2}, {1, 2}}, {{3, 4}, {3, 4}}, {0, 5},
       CumulativeChoice::Unary},
      {"fixed durations, disjunctive", {s03, s03, s03}, {{2, 2}, {1, 1}, {1, 1}}, {{3, 4}, {3, 3}, {3, 3}}, {0, 5},
       CumulativeChoice::Unary},
      {"heights 3 and 3, capacity at most 6", {s02, s02}, {{1, 2}, {1, 2}}, {{3, 4}, {3, 4}}, {0, 6},
       CumulativeChoice::TimeIndexed},
      {"a duration may be 0", {s02, s02}, {{0, 2}, {1, 2}}, {{3, 4}, {3, 4}}, {0, 5},
       CumulativeChoice::TimeIndexed},
      {"fixed heights and durations, variable capacity", {s03, s03, s03}, {{2, 2}, {1, 1}, {2, 2}},
       {{1, 1}, {2, 2}, {1, 1}}, {0, 3}, CumulativeChoice::Cumulative},
      {"fixed heights, variable durations", {s02, s02}, {{0, 2}, {1, 2}}, {{1, 1}, {2, 2}}, {0, 3},
       CumulativeChoice::Cumulative},
      {"variable heights, fixed capacity", {s02, s02, s02}, {{1, 2}, {0, 1}, {1, 1}}, {{0, 2}, {1, 2}, {1, 1}},
       {2, 2}, CumulativeChoice::Cumulatives},
  };
  // Variables are laid out as n starts, n durations, n heights, then the capacity at index 3n; two
  // tasks give seven variables with the capacity at x[6].
  for (const SingleCase& c : cases) {
    const int n = static_cast<int>(c.s.size());
    std::vector<Range> d = c.s;
    d.insert(d.end(), c.p.begin(), c.p.end());
    d.insert(d.end(), c.h.begin(), c.h.end());
    d.push_back(c.b);
    auto* m = new Model(d);
    const CumulativeChoice got =
        post_cumulative_choice(*m, m->slice(0, n), m->slice(n, n), m->slice(2 * n, n), m->x[3 * n], IPL_DOM);
    EXPECT_EQ(got, c.expected) << c.what;
    const long long expected = count_brute(d, [&](const std::vector<int>& v) {
      const std::vector<int> s(v.begin(), v.begin() + n), p(v.begin() + n, v.begin() + 2 * n),
          h(v.begin() + 2 * n, v.begin() + 3 * n);
      return load_ok(s, p, h, v[static_cast<std::size_t>(3 * n)], true);
    });
    EXPECT_GT(expected, 0) << c.what;  // the fixture has solutions to keep
    EXPECT_EQ(count_search(m), expected) << c.what;
  }
}

// Posts the multi-resource form with capacities q indexed by machine, checks the fixedness and
// ends the form reports, and compares solutions with brute force.
TEST(CumulativeChoice, MultiResourceFormPassesFixedArraysAsConstants) {
  struct Case {
    const char* what;
    std::vector<Range> s, p, u, m;
    bool withEnds;
    bool atMost;
  };
  const Range s02{0, 2};
  const std::vector<Case> cases = {
      {"all fixed, ends created", {s02, s02}, {{2, 2}, {1, 1}}, {{1, 1}, {2, 2}}, {{1, 1}, {1, 1}}, false, true},
      {"variable machines and usages, ends given", {s02, s02}, {{2, 2}, {1, 1}}, {{0, 2}, {1, 2}}, {{0, 1}, {0, 1}},
       true, true},
      {"variable durations, at least", {s02, s02}, {{0, 2}, {1, 1}}, {{1, 1}, {1, 1}}, {{0, 0}, {0, 1}}, false,
       false},
  };
  // Machine 0 has capacity 1 and machine 1 capacity 2; every machine range in the cases stays
  // within 0..1.
  const IntArgs q({1, 2});
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.s.size());
    std::vector<Range> d = c.s;
    d.insert(d.end(), c.p.begin(), c.p.end());
    d.insert(d.end(), c.u.begin(), c.u.end());
    d.insert(d.end(), c.m.begin(), c.m.end());
    // With ends given, n more variables over 0..5 follow at offset 4n; otherwise an empty array is
    // passed and ends must be reported as created.
    if (c.withEnds)
      for (int k = 0; k < n; ++k) d.push_back({0, 5});
    auto* m = new Model(d);
    const IntVarArgs e = c.withEnds ? m->slice(4 * n, n) : IntVarArgs();
    const CumulativesForm f = post_cumulatives_choice(*m, m->slice(0, n), m->slice(n, n), e, m->slice(2 * n, n),
                                                      m->slice(3 * n, n), q, c.atMost);
    auto fixedRanges = [](const std::vector<Range>& r) {
      for (const Range& x : r)
        if (x.lo != x.hi) return false;
      return true;
    };
    EXPECT_EQ(f.pFixed, fixedRanges(c.p)) << c.what;
    EXPECT_EQ(f.uFixed, fixedRanges(c.u)) << c.what;
    EXPECT_EQ(f.mFixed, fixedRanges(c.m)) << c.what;
    EXPECT_EQ(f.endsCreated, !c.withEnds) << c.what;
    const long long expected = count_brute(d, [&](const std::vector<int>& v) {
      // Reads group g (0 starts, 1 durations, 2 usages, 3 machines, 4 ends) for task k.
      auto at = [&](int g, int k) { return v[static_cast<std::size_t>(g * n + k)]; };
      for (int k = 0; k < n; ++k)
        if (c.withEnds && at(4, k) != at(0, k) + at(1, k)) return false;
      for (int mach = 0; mach < q.size(); ++mach) {
        std::vector<int> s, p, u;
        for (int k = 0; k < n; ++k)
          if (at(3, k) == mach) {
            s.push_back(at(0, k));
            p.push_back(at(1, k));
            u.push_back(at(2, k));
          }
        if (!load_ok(s, p, u, q[mach], c.atMost)) return false;
      }
      return true;
    });
    EXPECT_GT(expected, 0) << c.what;
    EXPECT_EQ(count_search(m), expected) << c.what;
  }
}

TEST(CumulativeChoice, EveryFixednessOfTheMultiResourceFormKeepsExactlyTheSolutions) {
  const IntArgs q({2, 1});
  for (int f = 0; f < 16; ++f) {
    // Bit 0 fixes durations, bit 1 machines, bit 2 usages, and bit 3 switches to at-least; f = 5
    // fixes durations and usages, leaves machines variable and keeps at-most.
    const bool pFixed = f & 1, mFixed = f & 2, uFixed = f & 4, atMost = (f & 8) == 0;
    // Two tasks; fixed arrays are single values, the others small ranges.
    std::vector<Range> d = {{0, 2}, {0, 1}};
    // Layout: v[0..1] starts, v[2..3] durations, v[4..5] usages, v[6..7] machines, matching the
    // slices and the brute-force indices below.
    d.push_back(pFixed ? Range{2, 2} : Range{0, 2});
    d.push_back(pFixed ? Range{1, 1} : Range{1, 2});
    d.push_back(uFixed ? Range{2, 2} : Range{0, 2});
    d.push_back(uFixed ? Range{1, 1} : Range{1, 2});
    d.push_back(mFixed ? Range{0, 0} : Range{0, 1});
    d.push_back(mFixed ? Range{0, 0} : Range{0, 1});
    auto* m = new Model(d);
    const CumulativesForm form = post_cumulatives_choice(*m, m->slice(0, 2), m->slice(2, 2), IntVarArgs(),
                                                         m->slice(4, 2), m->slice(6, 2), q, atMost);
    EXPECT_EQ(form.pFixed, pFixed);
    EXPECT_EQ(form.mFixed, mFixed);
    EXPECT_EQ(form.uFixed, uFixed);
    const long long expected = count_brute(d, [&](const std::vector<int>& v) {
      for (int mach = 0; mach < q.size(); ++mach) {
        std::vector<int> s, p, u;
        for (std::size_t k = 0; k < 2; ++k)
          if (v[6 + k] == mach) {
            s.push_back(v[k]);
            p.push_back(v[2 + k]);
            u.push_back(v[4 + k]);
          }
        if (!load_ok(s, p, u, q[mach], atMost)) return false;
      }
      return true;
    });
    EXPECT_GT(expected, 0) << "form " << f;
    EXPECT_EQ(count_search(m), expected) << "form " << f;
  }
}

// A model on the stack, never searched; each call has an array shorter than the starts: durations
// and heights of size 1 for two starts, then usages of size 1 for two tasks.
TEST(CumulativeChoice, MismatchedArraysAreRefused) {
  Model m({{0, 1}, {0, 1}, {1, 1}, {0, 2}});
  EXPECT_THROW(post_cumulative_choice(m, m.slice(0, 2), m.slice(2, 1), m.slice(2, 1), m.x[3]),
               Int::ArgumentSizeMismatch);
  EXPECT_THROW(post_cumulatives_choice(m, m.slice(0, 2), m.slice(0, 2), IntVarArgs(), m.slice(0, 1), m.slice(0, 2),
                                       IntArgs({1}), true),
               Int::ArgumentSizeMismatch);
}

}  // namespace
