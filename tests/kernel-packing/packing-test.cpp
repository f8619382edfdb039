// What the knapsack and nooverlap propagators decide before any search, on
// instances where each sum or each pair alone decides less: the knapsack's
// joint reasoning excludes items, takes items, bounds the profit by the
// capacity and fails where only both sums together show it; nooverlap
// pushes rectangles apart, alone and past several compulsory parts
// together, fails overloaded areas and (not strictly) forces
// a size to 0. The harness tests (test-int) check soundness and the exact
// solution sets.
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "kernel/int/knapsack.h"
#include "kernel/int/nooverlap.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

class Model : public Space {
public:
  IntVarArray x;
  Model() = default;
  Model(Model& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Model(*this); }
  IntVar var(int lo, int hi) {
    IntVar v(*this, lo, hi);
    all << v;
    return v;
  }
  IntVarArgs vars(int n, int lo, int hi) {
    IntVarArgs a(n);
    for (int i = 0; i < n; ++i) a[i] = var(lo, hi);
    return a;
  }
  IntVarArgs consts(const IntArgs& c) {
    IntVarArgs a(c.size());
    for (int i = 0; i < c.size(); ++i) a[i] = var(c[i], c[i]);
    return a;
  }
  IntVarArgs all;
};

struct Bounds {
  int lo, hi;
};

struct KnapsackCase {
  const char* what;
  IntArgs w, p;
  int xmax;  // counts in 0 .. xmax
  Bounds W, P;
  bool fails;
  std::vector<Bounds> x;  // expected count bounds, then W and P
};

TEST(Knapsack, JointReasoningAtTheRoot) {
  const KnapsackCase cases[] = {
      // Taking item 0 leaves room 4 for items 1 and 2, which then bring at
      // most 5 + 5/3 < 8 more profit: item 0 goes, items 1 and 2 are taken.
      {"exclude and take", IntArgs({2, 3, 3}), IntArgs({2, 5, 5}), 1, {0, 6}, {10, 100}, false,
       {{0, 0}, {1, 1}, {1, 1}, {6, 6}, {10, 10}}},
      // Capacity 5 holds one item and two thirds of another: profit 6 < 8.
      {"fails jointly", IntArgs({3, 3, 3}), IntArgs({4, 4, 4}), 1, {0, 5}, {8, 100}, true, {}},
      // Capacity 4 is best filled with two of item 0: profit at most 6.
      {"profit bound", IntArgs({2, 2}), IntArgs({3, 1}), 3, {0, 4}, {0, 100}, false,
       {{0, 2}, {0, 2}, {0, 4}, {0, 6}}},
      // Weight at least 7 within profit 4: at least one item 1 (weight 5 for
      // profit 1); at most 4 of item 0 and 4 of item 1.
      {"weight from profit", IntArgs({1, 5}), IntArgs({1, 1}), 9, {7, 100}, {0, 4}, false,
       {{0, 3}, {1, 4}, {7, 20}, {1, 4}}},
  };
  for (const KnapsackCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto* m = new Model;
    IntVarArgs x = m->vars(c.w.size(), 0, c.xmax);
    IntVar W = m->var(c.W.lo, c.W.hi), P = m->var(c.P.lo, c.P.hi);
    knapsack(*m, c.w, c.p, x, W, P);
    const SpaceStatus st = m->status();
    EXPECT_EQ(st == SS_FAILED, c.fails);
    if (!c.fails) {
      IntVarArgs all = x;
      all << W << P;
      ASSERT_EQ(static_cast<std::size_t>(all.size()), c.x.size());
      for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].min(), c.x[static_cast<std::size_t>(i)].lo) << "variable " << i;
        EXPECT_EQ(all[i].max(), c.x[static_cast<std::size_t>(i)].hi) << "variable " << i;
      }
    }
    delete m;
  }
}

TEST(Knapsack, WideCountsAgainstBruteForce) {
  // Counts over more than 64 values take the bisection path: on random
  // instances no solution may be lost at the root, and search must find
  // exactly the brute-force solutions.
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    const IntArgs w({1 + static_cast<int>(rng() % 9), 1 + static_cast<int>(rng() % 9), static_cast<int>(rng() % 5)});
    const IntArgs p({static_cast<int>(rng() % 9), 1 + static_cast<int>(rng() % 9), 1 + static_cast<int>(rng() % 9)});
    const int top[3] = {100 + static_cast<int>(rng() % 60), 70 + static_cast<int>(rng() % 60), 3};
    // Windows of W and P around the sums of a random assignment, so that
    // there is always a solution.
    int pick[3];
    for (int i = 0; i < 3; ++i) pick[i] = static_cast<int>(rng() % static_cast<unsigned>(top[i] + 1));
    const int sw = w[0] * pick[0] + w[1] * pick[1] + w[2] * pick[2];
    const int sp = p[0] * pick[0] + p[1] * pick[1] + p[2] * pick[2];
    const int wlo = sw - static_cast<int>(rng() % 20), plo = sp - static_cast<int>(rng() % 20);
    const Bounds W{wlo, wlo + 20}, P{plo, plo + 20};
    SCOPED_TRACE(round);
    std::set<std::vector<int>> expected;
    for (int a = 0; a <= top[0]; ++a)
      for (int b = 0; b <= top[1]; ++b)
        for (int c = 0; c <= top[2]; ++c) {
          const int sw = w[0] * a + w[1] * b + w[2] * c, sp = p[0] * a + p[1] * b + p[2] * c;
          if (sw >= W.lo && sw <= W.hi && sp >= P.lo && sp <= P.hi) expected.insert({a, b, c});
        }
    auto* m = new Model;
    IntVarArgs x;
    for (int i = 0; i < 3; ++i) x << m->var(0, top[i]);
    IntVar wv = m->var(W.lo, W.hi), pv = m->var(P.lo, P.hi);
    knapsack(*m, w, p, x, wv, pv);
    m->x = IntVarArray(*m, x);
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(m->status(), SS_FAILED);
    for (const std::vector<int>& sol : expected)
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(m->x[i].in(sol[static_cast<std::size_t>(i)]));
    branch(*m, x, INT_VAR_NONE(), INT_VAL_MIN());
    DFS<Model> e(m);
    delete m;
    std::set<std::vector<int>> found;
    while (Model* sol = e.next()) {
      found.insert({sol->x[0].val(), sol->x[1].val(), sol->x[2].val()});
      delete sol;
    }
    EXPECT_EQ(found, expected);
  }
}

TEST(Knapsack, RepeatedVariablesAgainstBruteForce) {
  // x = [a, a, b]: a counts twice; tells through one occurrence move the
  // other, which the counts of a pass must not confuse.
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const IntArgs w({static_cast<int>(rng() % 5), static_cast<int>(rng() % 5), 1 + static_cast<int>(rng() % 5)});
    const IntArgs p({static_cast<int>(rng() % 5), 1 + static_cast<int>(rng() % 5), static_cast<int>(rng() % 5)});
    const int wlo = static_cast<int>(rng() % 15), plo = static_cast<int>(rng() % 15);
    const Bounds Wb{wlo, wlo + static_cast<int>(rng() % 8)}, Pb{plo, plo + static_cast<int>(rng() % 8)};
    std::set<std::vector<int>> expected;
    for (int a = -1; a <= 6; ++a)
      for (int b = -1; b <= 6; ++b) {
        const int sw = (w[0] + w[1]) * a + w[2] * b, sp = (p[0] + p[1]) * a + p[2] * b;
        if (a >= 0 && b >= 0 && sw >= Wb.lo && sw <= Wb.hi && sp >= Pb.lo && sp <= Pb.hi) expected.insert({a, b});
      }
    auto* m = new Model;
    IntVar a = m->var(-1, 6), b = m->var(-1, 6);
    knapsack(*m, w, p, IntVarArgs{a, a, b}, m->var(Wb.lo, Wb.hi), m->var(Pb.lo, Pb.hi));
    m->x = IntVarArray(*m, IntVarArgs{a, b});
    branch(*m, IntVarArgs{a, b}, INT_VAR_NONE(), INT_VAL_MIN());
    DFS<Model> e(m);
    delete m;
    std::set<std::vector<int>> found;
    while (Model* sol = e.next()) {
      found.insert({sol->x[0].val(), sol->x[1].val()});
      delete sol;
    }
    EXPECT_EQ(found, expected);
  }
}

TEST(Knapsack, ArgumentErrors) {
  Model m;
  IntVarArgs x = m.vars(2, 0, 3);
  IntVar W = m.var(0, 9), P = m.var(0, 9);
  EXPECT_THROW(knapsack(m, IntArgs({1}), IntArgs({1, 1}), x, W, P), Int::ArgumentSizeMismatch);
  EXPECT_THROW(knapsack(m, IntArgs({1, -1}), IntArgs({1, 1}), x, W, P), Int::OutOfLimits);
  EXPECT_THROW(knapsack(m, IntArgs({1, 1}), IntArgs({-2, 1}), x, W, P), Int::OutOfLimits);
}

struct Rect {
  Bounds x, w, y, h;
};

struct NoOverlapCase {
  const char* what;
  bool strict;
  std::vector<Rect> r;
  bool fails;
  int var;  // position in x, w, y, h order of the variable checked
  Bounds expect;
};

TEST(NoOverlap, DecisionsAtTheRoot) {
  const Bounds sq{2, 2};
  const NoOverlapCase cases[] = {
      // Same row: the second square starts after the first.
      {"pushed apart", true, {{{0, 0}, sq, {0, 0}, sq}, {{0, 3}, sq, {0, 1}, sq}}, false, 4, {2, 3}},
      // Two fixed squares stacked at x = 0 leave a third no y at x < 2,
      // while each one alone leaves it room.
      {"swept past two parts", true, {{{0, 5}, sq, {0, 2}, sq}, {{0, 0}, sq, {0, 0}, sq}, {{0, 0}, sq, {2, 2}, sq}},
       false, 0, {2, 5}},
      // Five 2 x 2 squares inside 4 x 4: every pair can separate, the area
      // cannot hold them.
      {"overloaded area", true,
       {{{0, 2}, sq, {0, 2}, sq},
        {{0, 2}, sq, {0, 2}, sq},
        {{0, 2}, sq, {0, 2}, sq},
        {{0, 2}, sq, {0, 2}, sq},
        {{0, 2}, sq, {0, 2}, sq}},
       true, 0, {}},
      // A bar inside a square: not strictly its width becomes 0; strictly
      // there is no way out.
      {"width forced to 0", false, {{{0, 0}, sq, {0, 0}, sq}, {{1, 1}, {0, 1}, {1, 1}, {1, 1}}}, false, 5, {0, 0}},
      {"strict segment inside", true, {{{0, 0}, sq, {0, 0}, sq}, {{1, 1}, {0, 1}, {1, 1}, {1, 1}}}, true, 0, {}},
  };
  for (const NoOverlapCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto* m = new Model;
    IntVarArgs x, w, y, h;
    for (const Rect& r : c.r) {
      x << m->var(r.x.lo, r.x.hi);
      w << m->var(r.w.lo, r.w.hi);
      y << m->var(r.y.lo, r.y.hi);
      h << m->var(r.h.lo, r.h.hi);
    }
    nooverlap(*m, x, w, y, h, c.strict);
    const SpaceStatus st = m->status();
    EXPECT_EQ(st == SS_FAILED, c.fails);
    if (!c.fails) {
      IntVar v = m->all[c.var];
      EXPECT_EQ(v.min(), c.expect.lo);
      EXPECT_EQ(v.max(), c.expect.hi);
    }
    delete m;
  }
}

TEST(NoOverlap, RepeatedVariablesAgainstBruteForce) {
  // Rectangles sharing coordinate and size variables: x = [a, a, b],
  // y = [c, d, c], widths [e, 1, e], heights [2, e, 1].
  for (bool strict : {true, false}) {
    SCOPED_TRACE(strict);
    auto apart = [&](long long x1, long long w1, long long y1, long long h1, long long x2, long long w2, long long y2,
                     long long h2) {
      if (!strict && (w1 == 0 || h1 == 0 || w2 == 0 || h2 == 0)) return true;
      return x1 + w1 <= x2 || x2 + w2 <= x1 || y1 + h1 <= y2 || y2 + h2 <= y1;
    };
    std::set<std::vector<int>> expected;
    for (int a = 0; a <= 3; ++a)
      for (int b = 0; b <= 3; ++b)
        for (int c = 0; c <= 3; ++c)
          for (int d = 0; d <= 3; ++d)
            for (int e = 0; e <= 2; ++e) {
              const long long r[3][4] = {{a, e, c, 2}, {a, 1, d, e}, {b, e, c, 1}};
              bool ok = true;
              for (int i = 0; i < 3; ++i)
                for (int j = i + 1; j < 3; ++j)
                  ok = ok && apart(r[i][0], r[i][1], r[i][2], r[i][3], r[j][0], r[j][1], r[j][2], r[j][3]);
              if (ok) expected.insert({a, b, c, d, e});
            }
    auto* m = new Model;
    IntVarArgs v = m->vars(4, 0, 3);
    v << m->var(0, 2);
    IntVar one = m->var(1, 1), two = m->var(2, 2);
    nooverlap(*m, IntVarArgs{v[0], v[0], v[1]}, IntVarArgs{v[4], one, v[4]}, IntVarArgs{v[2], v[3], v[2]},
              IntVarArgs{two, v[4], one}, strict);
    m->x = IntVarArray(*m, v);
    branch(*m, v, INT_VAR_NONE(), INT_VAL_MIN());
    DFS<Model> e(m);
    delete m;
    std::set<std::vector<int>> found;
    while (Model* sol = e.next()) {
      std::vector<int> t;
      for (int i = 0; i < 5; ++i) t.push_back(sol->x[i].val());
      found.insert(t);
      delete sol;
    }
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
