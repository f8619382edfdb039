// IntDistance and minimum_distance: argument checks with their exact texts,
// posting, and every decomposition against brute-force enumeration.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "int/minimum-distance.h"
#include "tests/int-constraints/model.h"

using namespace Tarvane;
using IntConstraintsTest::Model;

namespace {

template <class E, class F>
void expect_throw(F&& f, const std::string& location) {
  try {
    f();
    ADD_FAILURE() << "no exception from " << location;
  } catch (const E& e) {
    EXPECT_EQ(e.location(), location);
  }
}

TEST(IntDistance, MatrixChecks) {
  // A size of 0 is out of limits, and an IntArgs of 8 entries cannot fill a 3 by 3 matrix of 9.
  expect_throw<Int::OutOfLimits>([] { IntDistance(0, IntArgs()); }, "IntDistance");
  expect_throw<Int::ArgumentSizeMismatch>([] { IntDistance(3, IntArgs(8)); }, "IntDistance");
  // Row-major: an asymmetry at (0, 1) is found before the range of (1, 0).
  const std::vector<std::pair<std::vector<int>, int>> cases = {
      {{0, 2, 0, 3, 0, 0, 0, 0, 0}, 1},    // asymmetric
      {{0, -1, 0, -1, 0, 0, 0, 0, 0}, 0},  // out of range
      {{0, 5, 0, -1, 0, 0, 0, 0, 0}, 1},   // asymmetry first
      {{1, 0, 0, 0, 0, 0, 0, 0, 0}, 1},    // diagonal
  };
  // Each matrix is copied into a 9-entry IntArgs for size 3; kind 0 expects OutOfLimits and kind 1
  // IllegalOperation, so the third case only passes if (0, 1) = 5 against (1, 0) = -1 is reported
  // as asymmetry rather than as a negative entry.
  for (const auto& [m, kind] : cases) {
    IntArgs a(9);
    for (int i = 0; i < 9; ++i) a[i] = m[i];
    if (kind == 0)
      expect_throw<Int::OutOfLimits>([&] { IntDistance(3, a); }, "IntDistance");
    else
      expect_throw<Int::IllegalOperation>([&] { IntDistance(3, a); }, "IntDistance");
  }
  // The copy keeps both the entries and the size: copy(0, 1) is 7 and copy.size() is 2.
  IntDistance d(2, IntArgs({0, 7, 7, 0}));
  IntDistance copy = d;
  EXPECT_EQ(copy(0, 1), 7);
  EXPECT_EQ(copy.size(), 2);
}

TEST(IntDistance, FunctionChecks) {
  // With a function the entries are not known at construction: only a zero size or an empty
  // std::function is rejected here.
  expect_throw<Int::OutOfLimits>([] { IntDistance(0, [](int, int) { return 0; }); }, "IntDistance");
  expect_throw<InvalidFunction>([] { IntDistance(5, std::function<int(int, int)>()); }, "IntDistance");
  // This function yields f(2, 2) = 1, so the diagonal is not zero, f(0, 1) = -1 since i < j, and
  // f(2, 0) = 2 - 0 = 2; the first two must throw from operator(), at evaluation time.
  IntDistance f(3, [](int i, int j) { return i == 2 && j == 2 ? 1 : (i < j ? -1 : i - j); });
  expect_throw<Int::IllegalOperation>([&] { (void)f(2, 2); }, "IntDistance::operator()");
  expect_throw<Int::OutOfLimits>([&] { (void)f(0, 1); }, "IntDistance::operator()");
  EXPECT_EQ(f(2, 0), 2);

  // An evaluation error surfaces from propagation.
  IntDistance bad(3, [](int i, int j) { return i == j ? (i == 2 ? 1 : 0) : 1; });
  // With x in 1 .. 2 propagation has to evaluate bad(2, 2) = 1, a nonzero diagonal; status() must
  // pass that exception out unchanged for either decomposition.
  for (MinDistancePropKind kind : {MIN_DISTANCE_PAIRS, MIN_DISTANCE_ADVISORS}) {
    Model m(2, 1, 2);
    m.y = IntVar(m, 0, 10);
    minimum_distance(m, IntVarArgs(m.x), m.y, bad, IPL_BASIC, kind);
    expect_throw<Int::IllegalOperation>([&] { (void)m.status(); }, "IntDistance::operator()");
  }
}

TEST(MinimumDistancePost, ArgumentChecks) {
  // Every post below must throw before any propagator is created, which the final check confirms.
  Model m(3, 0, 2);
  m.y = IntVar(m, 0, 10);
  IntDistance d(3, [](int i, int j) { return std::abs(i - j); });
  expect_throw<Int::TooFewArguments>([&] { minimum_distance(m, IntVarArgs({m.x[0]}), m.y, d); },
                                     "Int::minimum_distance");
  // Kind 2 is neither MIN_DISTANCE_PAIRS nor MIN_DISTANCE_ADVISORS.
  expect_throw<Int::IllegalOperation>(
      [&] { minimum_distance(m, IntVarArgs(m.x), m.y, d, IPL_DEF, static_cast<MinDistancePropKind>(2)); },
      "Int::minimum_distance");
  // A lower-bound matrix for 3 variables needs 9 entries, so 8 is a size mismatch; the next two
  // posts give a negative entry and (0, 1) = 1 against (1, 0) = 2.
  expect_throw<Int::ArgumentSizeMismatch>([&] { minimum_distance(m, IntVarArgs(m.x), m.y, d, IntArgs(8)); },
                                          "Int::minimum_distance");
  expect_throw<Int::OutOfLimits>(
      [&] { minimum_distance(m, IntVarArgs(m.x), m.y, d, IntArgs({0, -1, 0, -1, 0, 0, 0, 0, 0})); },
      "Int::minimum_distance");
  expect_throw<Int::IllegalOperation>(
      [&] { minimum_distance(m, IntVarArgs(m.x), m.y, d, IntArgs({0, 1, 0, 2, 0, 0, 0, 0, 0})); },
      "Int::minimum_distance");
  EXPECT_EQ(m.propagators(), 0u);
}

TEST(MinimumDistancePost, PruningAndAssignedViews) {
  // The metric has 4 points, 0 .. 3, so posting must cut each x from -5 .. 9 down to 0 .. 3; y
  // loses -4 .. -1 because no distance is negative.
  IntDistance d(4, [](int i, int j) { return std::abs(i - j) * 3; });
  Model m(3, -5, 9);
  m.y = IntVar(m, -4, 100);
  minimum_distance(m, IntVarArgs(m.x), m.y, d);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.x[i].min(), 0);
    EXPECT_EQ(m.x[i].max(), 3);
  }
  EXPECT_EQ(m.y.min(), 0);

  Model a(3, 0, 3);
  // With x fixed to 0, 3 and 1 the pair distances are 9, 3 and 6, so y is fixed to their least, 3,
  // and no propagator is left.
  for (int i = 0; i < 3; ++i) a.window(i, (int[]){0, 3, 1}[i], (int[]){0, 3, 1}[i]);
  a.y = IntVar(a, 0, 100);
  minimum_distance(a, IntVarArgs(a.x), a.y, d);
  EXPECT_EQ(a.propagators(), 0u);
  ASSERT_TRUE(a.y.assigned());
  EXPECT_EQ(a.y.val(), 3);

  // Basic propagation alone leaves the matching bound out.
  for (MinDistancePropKind kind : {MIN_DISTANCE_PAIRS, MIN_DISTANCE_ADVISORS}) {
    // b and c differ only in the level; IPL_DEF adds exactly one propagator on top of the basic
    // ones.
    Model b(3, 0, 3), c(3, 0, 3);
    b.y = IntVar(b, 0, 9);
    c.y = IntVar(c, 0, 9);
    minimum_distance(b, IntVarArgs(b.x), b.y, d, IPL_BASIC, kind);
    minimum_distance(c, IntVarArgs(c.x), c.y, d, IPL_DEF, kind);
    EXPECT_EQ(b.propagators() + 1, c.propagators());
  }
}

TEST(MinimumDistancePropagation, MatchingBound) {
  // d(0, 1) = 6 but d(0, 2) = d(1, 2) = 1: three variables over three points either repeat a point
  // (distance 0) or use all three, which puts a pair at distance 1, so the largest minimum is 1
  // even though a single pair reaches 6.
  IntDistance d(3, IntArgs({0, 6, 1, 6, 0, 1, 1, 1, 0}));
  Model m(3, 0, 2);
  m.y = IntVar(m, 0, 10);
  minimum_distance(m, IntVarArgs(m.x), m.y, d, IPL_DEF, MIN_DISTANCE_PAIRS);
  ASSERT_FALSE(m.fails());
  EXPECT_EQ(m.y.max(), 1);
}

TEST(MinimumDistancePropagation, ZeroDistanceNeedsOnePair) {
  // Points 0 and 1 coincide, all others lie 5 apart. With x0 in {0, 2},
  // x1 in {1, 3} and x2 = 4 only (x0, x1) can reach distance 0, so both
  // lose the values without a zero partner.
  IntArgs m(25);
  // Diagonal entries and the pair (0, 1) get 0; every other pair gets 5.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) m[i * 5 + j] = i == j || (i < 2 && j < 2) ? 0 : 5;
  IntDistance d(5, m);
  for (MinDistancePropKind kind : {MIN_DISTANCE_PAIRS, MIN_DISTANCE_ADVISORS}) {
    Model s(3, 0, 4);
    s.window(0, 0, 2);
    // The holes leave x0 in {0, 2} and x1 in {1, 3}.
    rel(s, s.x[0], IRT_NQ, 1);
    s.window(1, 1, 3);
    rel(s, s.x[1], IRT_NQ, 2);
    s.window(2, 4, 4);
    s.y = IntVar(s, 0, 0);
    minimum_distance(s, IntVarArgs(s.x), s.y, d, IPL_BASIC, kind);
    ASSERT_FALSE(s.fails());
    EXPECT_EQ(s.x[0].max(), 0) << kind;
    EXPECT_EQ(s.x[1].max(), 1) << kind;
  }
  // A pair already at distance 0 satisfies y = 0: the finalizer leaves.
  Model done(3, 0, 4);
  // x0 = 0 and x1 = 1 are at distance 0 already.
  done.window(0, 0, 0);
  done.window(1, 1, 1);
  done.y = IntVar(done, 0, 0);
  minimum_distance(done, IntVarArgs(done.x), done.y, d, IPL_BASIC, MIN_DISTANCE_PAIRS);
  ASSERT_FALSE(done.fails());
  EXPECT_EQ(done.x[2].size(), 5u);
  EXPECT_EQ(done.propagators(), 2u);  // the pairs with x2 only
}

// Every solution (x, y) found by search is a brute-force solution and vice
// versa, for each decomposition, with and without the matching bound and the
// lower-bound matrix, on random symmetric matrices.
TEST(MinimumDistancePropagation, SolutionsMatchBruteForce) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 12; ++round) {
    // N is 4 or 5 points and n is 3 variables; entries fill both triangles at once so the matrix
    // is symmetric with a zero diagonal.
    const int N = 4 + round % 2, n = 3;
    IntArgs m(N * N);
    for (int i = 0; i < N; ++i)
      for (int j = i; j < N; ++j) m[i * N + j] = m[j * N + i] = i == j ? 0 : static_cast<int>(rng() % 6);
    IntArgs lower(n * n);
    for (int i = 0; i < n; ++i)
      for (int j = i; j < n; ++j) lower[i * n + j] = lower[j * n + i] = i == j ? 0 : static_cast<int>(rng() % 3);
    IntDistance d(N, m);
    for (bool withLower : {false, true}) {
      // Brute force counts tuples of x; y adds no further solutions because it must equal the
      // least pair distance, and least <= 7 mirrors y's domain 0 .. 7.
      long long expect = 0;
      for (int a = 0; a < N; ++a)
        for (int b = 0; b < N; ++b)
          for (int c = 0; c < N; ++c) {
            const int v[3] = {a, b, c};
            int least = 1 << 30;
            bool ok = true;
            for (int i = 0; i < n; ++i)
              for (int j = i + 1; j < n; ++j) {
                least = std::min(least, d(v[i], v[j]));
                ok = ok && (!withLower || d(v[i], v[j]) >= lower[i * n + j]);
              }
            expect += ok && least <= 7;
          }
      for (MinDistancePropKind kind : {MIN_DISTANCE_PAIRS, MIN_DISTANCE_ADVISORS})
        for (IntPropLevel ipl : {IPL_DEF, IPL_BASIC}) {
          // The x domains reach past the points 0 .. N - 1 on both sides, so posting must remove
          // values that index no point.
          Model s(n, -2, N + 1);
          s.y = IntVar(s, 0, 7);
          if (withLower)
            minimum_distance(s, IntVarArgs(s.x), s.y, d, lower, ipl, kind);
          else
            minimum_distance(s, IntVarArgs(s.x), s.y, d, ipl, kind);
          // Branching on y as well makes every solution assign it, so its value can be checked
          // against the least distance below.
          IntVarArgs all(s.x);
          all << s.y;
          branch(s, all, INT_VAR_NONE(), INT_VAL_MIN());
          DFS<Model> e(&s);
          long long found = 0;
          while (Model* sol = e.next()) {
            int least = 1 << 30;
            for (int i = 0; i < n; ++i)
              for (int j = i + 1; j < n; ++j) least = std::min(least, d(sol->x[i].val(), sol->x[j].val()));
            EXPECT_EQ(sol->y.val(), least);
            ++found;
            delete sol;
          }
          EXPECT_EQ(found, expect) << "round " << round << " kind " << kind << " ipl " << ipl << " lower "
                                   << withLower;
        }
    }
  }
}

TEST(MinimumDistancePropagation, AdvisorCachesSurviveCloning) {
  // On the diagonal the first and last terms cancel to 0; off it the value is (7i + 7j) % 5 + 1,
  // symmetric and in 1 .. 5.
  IntDistance d(6, [](int i, int j) { return (i * 7 + j * 7) % 5 + (i == j ? 0 : 1) - (i == j ? (i * 14) % 5 : 0); });
  Model m(4, 0, 5);
  m.y = IntVar(m, 0, 9);
  minimum_distance(m, IntVarArgs(m.x), m.y, d, IPL_BASIC, MIN_DISTANCE_ADVISORS);
  ASSERT_FALSE(m.fails());
  // The clone is made after the advisors were set up, so any state they keep must be copied with
  // the space for both models to prune alike.
  Model* c = static_cast<Model*>(m.clone());
  for (Model* s : {&m, c}) {
    rel(*s, s->x[0], IRT_EQ, 2);
    rel(*s, s->y, IRT_GQ, 2);
  }
  const bool f1 = m.fails(), f2 = c->fails();
  EXPECT_EQ(f1, f2);
  if (!f1) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.x[i].size(), c->x[i].size());
  }
  EXPECT_EQ(m.y.max(), c->y.max());
  delete c;
}

}  // namespace
