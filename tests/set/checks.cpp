// Set kernel checks outside the harness: argument checks and exception
// texts, the dispatch of the relation-operation posts, the sequence
// filtering against a full enumeration, search over set variables with the
// sequential and parallel engines, and the set harness's own self-check.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "kernel/kernel.h"
#include "tests/common/selftest.h"
#include "kernel/set.h"
#include "kernel/set/sequence.h"
#include "search/par/parallel.h"

namespace {

using namespace Tarvane;

class Model : public Space {
public:
  SetVarArray x;
  IntVarArray y;
  Model() = default;
  Model(Model& m) : Space(m) {
    x.update(*this, m.x);
    y.update(*this, m.y);
  }
  Space* copy() override { return new Model(*this); }
};

std::vector<int> glb(const SetVar& x) {
  std::vector<int> v;
  for (SetVarGlbValues i(x); i(); ++i) v.push_back(i.val());
  return v;
}
std::vector<int> lub(const SetVar& x) {
  std::vector<int> v;
  for (SetVarLubValues i(x); i(); ++i) v.push_back(i.val());
  return v;
}

template <class E>
std::string thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "nothing thrown";
}

TEST(SetArguments, ExceptionsCarryTheirLocationAndMessage) {
  Model m;
  SetVar a(m, IntSet(), 0, 3), b(m, IntSet(), 0, 3);
  const int over = Set::Limits::max + 1;
  struct Case {
    std::string expected;
    std::function<std::string()> run;
  };
  const Case cases[] = {
      {"Set::rel: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { rel(m, IntSet{0, over}, SOT_UNION, a, SRT_EQ, b); }); }},
      {"Set::rel: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { rel(m, a, SOT_INTER, b, SRT_SUB, IntSet{-over}); }); }},
      {"SetVar::SetVar: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { SetVar(m, IntSet(), 0, over); }); }},
      {"SetVar::SetVar: attempt to create variable with empty domain",
       [&] { return thrown<Set::VariableEmptyDomain>([&] { SetVar(m, IntSet{5}, 0, 3); }); }},
      {"SetVar::SetVar: attempt to create variable with empty domain",
       [&] { return thrown<Set::VariableEmptyDomain>([&] { SetVar(m, IntSet(), 0, 3, 5, 6); }); }},
      {"SetVar::SetVar: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { SetVar(m, IntSet(), 0, 3, 0, Set::Limits::card + 1u); }); }},
      {"Set::cardinality: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { cardinality(m, a, 0, Set::Limits::card + 1u); }); }},
      {"Set::dom: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { dom(m, a, SRT_SUP, over); }); }},
      {"Set::weights: sizes of argument arrays mismatch",
       [&] {
         return thrown<Set::ArgumentSizeMismatch>([&] {
           const int e[] = {1, 2};
           weights(m, SharedArray<int>(2, e), SharedArray<int>(1, e), a, IntVar(m, 0, 9));
         });
       }},
      {"Set::sequence: arguments contain the same variable twice",
       [&] { return thrown<Set::ArgumentSame>([&] { sequence(m, SetVarArgs{a, b, a}); }); }},
      {"Set::rel: unknown relation type",
       [&] { return thrown<Set::UnknownRelation>([&] { rel(m, a, static_cast<SetRelType>(10), b); }); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected);
  // None of the rejected posts touched the space.
  EXPECT_NE(m.status(), SS_FAILED);
}

TEST(SetArguments, EmptyConstantsPassAndFailuresAreNotExceptions) {
  Model m;
  SetVar a(m, IntSet(), 0, 3), b(m, IntSet(), 0, 3);
  EXPECT_NO_THROW(rel(m, IntSet(), SOT_UNION, a, SRT_EQ, b));
  EXPECT_NO_THROW(rel(m, a, SOT_UNION, b, SRT_EQ, IntSet()));
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(a.lubSize(), 0u);  // a union b = {} empties both
  // Contradictions fail the space and throw nothing.
  Model n;
  SetVar c(n, IntSet{1}, 0, 3);
  EXPECT_NO_THROW(dom(n, c, SRT_DISJ, 1));
  EXPECT_TRUE(n.failed());
}

TEST(SetRelOp, ComplementRelationUsesTheComplementPoster) {
  // (x union y) is the complement of z: z's glb becomes everything outside
  // the lubs of x and y, which only the complement poster can give.
  Model m;
  SetVar x(m, IntSet(), 0, 2), y(m, IntSet(), 5, 5), z(m, IntSet(), Set::Limits::min, Set::Limits::max);
  rel(m, x, SOT_UNION, y, SRT_CMPL, z);
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(z.glbSize(), Set::Limits::card - 4u);
  // Every other relation goes through the general poster: subset leaves z's glb alone.
  Model n;
  SetVar u(n, IntSet{1}, 0, 2), v(n, IntSet(), 5, 5), w(n, IntSet(), 0, 9);
  rel(n, u, SOT_UNION, v, SRT_SUB, w);
  ASSERT_NE(n.status(), SS_FAILED);
  EXPECT_EQ(glb(w), std::vector<int>{1});
}

/// Runs sequence propagation on fresh variables and returns the lubs.
struct SeqCase {
  std::vector<std::vector<int>> glbs, lubs;
  std::vector<unsigned int> cmin;
};

TEST(SetSequence, EdgeCases) {
  struct Row {
    SeqCase in;
    std::vector<std::vector<int>> want;  // lubs after propagation
  };
  const Row rows[] = {
      // A glb {5} in front removes 0..5 from the next set.
      {{{{5}, {}}, {{5}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0, 0}}, {{5}, {6, 7, 8, 9}}},
      // A glb {3} behind removes 3..9 from the previous set.
      {{{{}, {3}}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {3}}, {0, 0}}, {{0, 1, 2}, {3}}},
      // Minimum cardinality 3 over {1, 4, 7, 9}: the next set loses up to 7,
      // the previous one everything from 4 on.
      {{{{}, {}, {}}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 4, 7, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0, 3, 0}},
       {{0, 1, 2, 3}, {1, 4, 7, 9}, {8, 9}}},
      // An empty set in the middle passes the running bounds on.
      {{{{2}, {}, {6}}, {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {0, 0, 0}},
       {{0, 1, 2, 3, 4, 5}, {3, 4, 5}, {3, 4, 5, 6, 7, 8}}},
  };
  for (const Row& r : rows) {
    Model m;
    SetVarArgs xs;
    for (std::size_t i = 0; i < r.in.glbs.size(); ++i) {
      const std::vector<int>& g = r.in.glbs[i];
      const std::vector<int>& l = r.in.lubs[i];
      xs << SetVar(m, IntSet(g.data(), static_cast<int>(g.size())), IntSet(l.data(), static_cast<int>(l.size())),
                   r.in.cmin[i]);
    }
    sequence(m, xs);
    ASSERT_NE(m.status(), SS_FAILED);
    for (int i = 0; i < xs.size(); ++i) EXPECT_EQ(lub(xs[i]), r.want[static_cast<std::size_t>(i)]) << "set " << i;
  }
  // A single view: nothing changes, and the propagator goes once it is assigned.
  Model m;
  SetVar x(m, IntSet(), 0, 3);
  sequence(m, SetVarArgs{x});
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(lub(x), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(m.propagators(), 1u);
  dom(m, x, SRT_EQ, IntSet{1, 2});
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(m.propagators(), 0u);
}

TEST(SetSequence, BoundsMatchAFullEnumeration) {
  // Random small instances: after propagation every lub element must occur
  // in some solution (the bounds are exact) and every removed element in
  // none (the filtering is sound).
  Support::Rnd rnd(11);
  const int u = 5;
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(rnd(2));
    std::vector<unsigned int> g(n), l(n), cm(n);
    for (int i = 0; i < n; ++i) {
      l[i] = rnd(1u << u);
      g[i] = rnd(3) == 0 ? (l[i] & rnd(1u << u)) : 0;
      cm[i] = rnd(3) == 0 ? rnd(3) : 0;
      if (cm[i] > static_cast<unsigned int>(__builtin_popcount(l[i]))) cm[i] = 0;
    }
    // Enumerate all tuples of subsets between the bounds.
    std::vector<unsigned int> support(n, 0);
    bool any = false;
    std::vector<unsigned int> cur(n, 0);
    std::function<void(int, int)> walk = [&](int i, int last) {
      if (i == n) {
        any = true;
        for (int k = 0; k < n; ++k) support[k] |= cur[k];
        return;
      }
      for (unsigned int s = 0; s < (1u << u); ++s) {
        if ((s & ~l[i]) != 0 || (s & g[i]) != g[i] || static_cast<unsigned int>(__builtin_popcount(s)) < cm[i]) continue;
        if (s != 0 && __builtin_ctz(s) <= last) continue;
        cur[i] = s;
        walk(i + 1, s == 0 ? last : 31 - __builtin_clz(s));
      }
    };
    walk(0, -1);
    Model m;
    SetVarArgs xs;
    for (int i = 0; i < n; ++i) {
      std::vector<int> gv, lv;
      for (int e = 0; e < u; ++e) {
        if ((g[i] >> e) & 1u) gv.push_back(e);
        if ((l[i] >> e) & 1u) lv.push_back(e);
      }
      xs << SetVar(m, IntSet(gv.data(), static_cast<int>(gv.size())), IntSet(lv.data(), static_cast<int>(lv.size())),
                   cm[i]);
    }
    sequence(m, xs);
    const bool failed = m.status() == SS_FAILED;
    if (!any) continue;  // the filtering need not detect every failure
    ASSERT_FALSE(failed) << "round " << round;
    for (int i = 0; i < n; ++i) {
      unsigned int after = 0;
      for (int e : lub(xs[i])) after |= 1u << e;
      EXPECT_EQ(after & ~l[i], 0u);
      EXPECT_EQ(support[i] & ~after, 0u) << "round " << round << " set " << i << ": a solution lost";
      EXPECT_EQ(after & ~support[i] & ~g[i], 0u) << "round " << round << " set " << i << ": lub not exact";
    }
  }
}

/// Random bounds of two sets over {0..4} (bit masks) with cardinality
/// bounds, every pair of sets within them, and the space posting over them.
struct PairBounds {
  unsigned int g[2], l[2], cmin[2], cmax[2];
};

PairBounds random_pair(Support::Rnd& rnd) {
  PairBounds b{};
  for (int i = 0; i < 2; ++i) {
    b.l[i] = rnd(32);
    b.g[i] = rnd(2) == 0 ? (b.l[i] & rnd(32)) : 0;
    const unsigned int lo = static_cast<unsigned int>(__builtin_popcount(b.g[i]));
    const unsigned int hi = static_cast<unsigned int>(__builtin_popcount(b.l[i]));
    b.cmin[i] = lo + (rnd(3) == 0 ? rnd(hi - lo + 1) : 0);
    b.cmax[i] = rnd(3) == 0 ? b.cmin[i] + rnd(hi - b.cmin[i] + 1) : hi;
  }
  return b;
}

SetVar pair_var(Space& home, const PairBounds& b, int i) {
  std::vector<int> gv, lv;
  for (int e = 0; e < 5; ++e) {
    if ((b.g[i] >> e) & 1u) gv.push_back(e);
    if ((b.l[i] >> e) & 1u) lv.push_back(e);
  }
  return SetVar(home, IntSet(gv.data(), static_cast<int>(gv.size())), IntSet(lv.data(), static_cast<int>(lv.size())),
                b.cmin[i], b.cmax[i]);
}

/// The set order on masks: ascending element lists compared
/// lexicographically.
int order(unsigned int a, unsigned int b) {
  std::vector<int> x, y;
  for (int e = 0; e < 5; ++e) {
    if ((a >> e) & 1u) x.push_back(e);
    if ((b >> e) & 1u) y.push_back(e);
  }
  if (x == y) return 0;
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()) ? -1 : 1;
}

/// The exact bounds of the solutions within b of a relation between the two
/// sets: glb, lub and sizes of each set; solutions == 0 when there is none.
struct Projection {
  int solutions = 0;
  unsigned int g[2] = {31u, 31u}, l[2] = {0u, 0u}, cmin[2] = {99u, 99u}, cmax[2] = {0u, 0u};
};

Projection project(const PairBounds& b, const std::function<bool(unsigned int, unsigned int)>& holds) {
  Projection p;
  for (unsigned int x = 0; x < 32; ++x)
    for (unsigned int y = 0; y < 32; ++y) {
      const unsigned int s[2] = {x, y};
      bool in = holds(x, y);
      for (int i = 0; i < 2 && in; ++i) {
        const unsigned int c = static_cast<unsigned int>(__builtin_popcount(s[i]));
        in = (s[i] & ~b.l[i]) == 0 && (s[i] & b.g[i]) == b.g[i] && c >= b.cmin[i] && c <= b.cmax[i];
      }
      if (!in) continue;
      ++p.solutions;
      for (int i = 0; i < 2; ++i) {
        const unsigned int c = static_cast<unsigned int>(__builtin_popcount(s[i]));
        p.g[i] &= s[i];
        p.l[i] |= s[i];
        p.cmin[i] = std::min(p.cmin[i], c);
        p.cmax[i] = std::max(p.cmax[i], c);
      }
    }
  return p;
}

unsigned int mask(const std::vector<int>& v) {
  unsigned int m = 0;
  for (int e : v) m |= 1u << e;
  return m;
}

TEST(SetOrder, BoundsAreTheExactProjectionOfTheSolutions) {
  // The order propagator keeps exactly the elements and sizes some solution
  // has, fails exactly when there is none, and is subsumed once every pair
  // within the bounds is in order.
  Support::Rnd rnd(23);
  for (SetRelType r : {SRT_LQ, SRT_LE, SRT_GQ, SRT_GR}) {
    const auto holds = [r](unsigned int x, unsigned int y) {
      const int c = order(x, y);
      return r == SRT_LQ ? c <= 0 : r == SRT_LE ? c < 0 : r == SRT_GQ ? c >= 0 : c > 0;
    };
    for (int round = 0; round < 400; ++round) {
      const PairBounds b = random_pair(rnd);
      const Projection p = project(b, holds);
      Model m;
      m.x = SetVarArray(m, SetVarArgs{pair_var(m, b, 0), pair_var(m, b, 1)});
      rel(m, m.x[0], r, m.x[1]);
      const bool failed = m.status() == SS_FAILED;
      ASSERT_EQ(failed, p.solutions == 0) << "relation " << r << " round " << round;
      if (failed) continue;
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(mask(glb(m.x[i])), p.g[i]) << "relation " << r << " round " << round << " set " << i;
        EXPECT_EQ(mask(lub(m.x[i])), p.l[i]) << "relation " << r << " round " << round << " set " << i;
        EXPECT_EQ(m.x[i].cardMin(), p.cmin[i]) << "relation " << r << " round " << round << " set " << i;
        EXPECT_EQ(m.x[i].cardMax(), p.cmax[i]) << "relation " << r << " round " << round << " set " << i;
      }
      // Subsumed exactly when every pair left is a solution.
      const PairBounds after{{mask(glb(m.x[0])), mask(glb(m.x[1]))},
                             {mask(lub(m.x[0])), mask(lub(m.x[1]))},
                             {m.x[0].cardMin(), m.x[1].cardMin()},
                             {m.x[0].cardMax(), m.x[1].cardMax()}};
      const int all = project(after, [](unsigned int, unsigned int) { return true; }).solutions;
      EXPECT_EQ(m.propagators() == 0, all == p.solutions) << "relation " << r << " round " << round;
    }
  }
}

TEST(SetNegations, PruneBeforeTheSetsAreAssigned) {
  // Disequality and the negated reified relations act on the bounds: the
  // fixtures are one unknown element (or one candidate) away from deciding.
  struct Row {
    const char* what;
    IntSet xg, xl;
    IntSet yg, yl;
    std::function<void(Space&, SetVar, SetVar, BoolVar)> post;
    std::vector<int> xgAfter, xlAfter, ygAfter, ylAfter;
  };
  const auto neg = [](SetRelType r) {
    return [r](Space& home, SetVar x, SetVar y, BoolVar b) {
      rel(home, x, r, y, Reify(b));
      rel(home, b, IRT_EQ, 0);
    };
  };
  const auto nq = [](Space& home, SetVar x, SetVar y, BoolVar) { rel(home, x, SRT_NQ, y); };
  const Row rows[] = {
      {"!= with x's glb equal to y", IntSet{1, 2}, IntSet{1, 2, 3}, IntSet{1, 2}, IntSet{1, 2}, nq,
       {1, 2, 3}, {1, 2, 3}, {1, 2}, {1, 2}},
      {"!= with x's lub equal to y", IntSet{1}, IntSet{1, 2}, IntSet{1, 2}, IntSet{1, 2}, nq,
       {1}, {1}, {1, 2}, {1, 2}},
      {"!= with y's lub equal to x", IntSet{0, 3}, IntSet{0, 3}, IntSet{0}, IntSet{0, 3}, nq,
       {0, 3}, {0, 3}, {0}, {0}},
      {"not = reified", IntSet{1, 2}, IntSet{1, 2, 3}, IntSet{1, 2}, IntSet{1, 2}, neg(SRT_EQ),
       {1, 2, 3}, {1, 2, 3}, {1, 2}, {1, 2}},
      {"not a subset: one candidate", IntSet(), IntSet{1, 2}, IntSet{1}, IntSet{1, 2, 3}, neg(SRT_SUB),
       {2}, {1, 2}, {1}, {1, 3}},
      {"not a superset: one candidate", IntSet{1}, IntSet{1, 2, 3}, IntSet(), IntSet{1, 2}, neg(SRT_SUP),
       {1}, {1, 3}, {2}, {1, 2}},
      {"not disjoint: one common candidate", IntSet(), IntSet{1, 2}, IntSet(), IntSet{2, 3}, neg(SRT_DISJ),
       {2}, {1, 2}, {2}, {2, 3}},
      {"not <=: y < x, so x skips 0 and holds 2", IntSet(), IntSet{0, 1, 2}, IntSet{1}, IntSet{1, 2}, neg(SRT_LQ),
       {2}, {1, 2}, {1}, {1, 2}},
  };
  for (const Row& row : rows) {
    Model m;
    SetVar x(m, row.xg, row.xl), y(m, row.yg, row.yl);
    BoolVar b(m, 0, 1);
    row.post(m, x, y, b);
    ASSERT_NE(m.status(), SS_FAILED) << row.what;
    EXPECT_EQ(glb(x), row.xgAfter) << row.what;
    EXPECT_EQ(lub(x), row.xlAfter) << row.what;
    EXPECT_EQ(glb(y), row.ygAfter) << row.what;
    EXPECT_EQ(lub(y), row.ylAfter) << row.what;
  }
}

TEST(SetNegations, ReifiedRelationsAreDecidedOnTheBounds) {
  // b follows as soon as the bounds entail or disentail the relation, long
  // before both sets are assigned.
  struct Row {
    const char* what;
    IntSet xg, xl;
    IntSet yg, yl;
    SetRelType r;
    int b;
  };
  const Row rows[] = {
      {"x < y: x holds 0, y only larger elements", IntSet{0}, IntSet{0, 1, 2}, IntSet{1}, IntSet{1, 2}, SRT_LE, 1},
      {"x <= y impossible: y holds 0, x not", IntSet{1}, IntSet{1, 2}, IntSet{0, 1}, IntSet{0, 1, 2}, SRT_LQ, 0},
      {"x > y: y's smallest below x's", IntSet{1}, IntSet{1, 2}, IntSet{0}, IntSet{0, 2}, SRT_GR, 1},
      {"x != y: an element only x can hold", IntSet{3}, IntSet{1, 3}, IntSet(), IntSet{1, 2}, SRT_NQ, 1},
      {"x = y: the same", IntSet{3}, IntSet{1, 3}, IntSet(), IntSet{1, 2}, SRT_EQ, 0},
      {"undecided order", IntSet(), IntSet{0, 1}, IntSet(), IntSet{0, 1}, SRT_LQ, -1},
  };
  for (const Row& row : rows) {
    Model m;
    SetVar x(m, row.xg, row.xl), y(m, row.yg, row.yl);
    BoolVar b(m, 0, 1);
    rel(m, x, row.r, y, Reify(b));
    ASSERT_NE(m.status(), SS_FAILED) << row.what;
    EXPECT_EQ(b.assigned() ? b.val() : -1, row.b) << row.what;
  }
}

TEST(SetAtmostOne, CountingExcludesAnElementNoFurtherSetCanHold) {
  // Pairs over {0, 1, 2}: two of them hold 0, so their other elements are 1
  // and 2, and a third pair with 0 would need a third partner. No two glbs
  // share an element yet, so only the counting can see it.
  Model m;
  SetVar a(m, IntSet{0}, IntSet(0, 2)), b(m, IntSet{0}, IntSet(0, 2)), c(m, IntSet(), IntSet(0, 2));
  atmostOne(m, SetVarArgs{a, b, c}, 2);
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(glb(c), (std::vector<int>{1, 2}));
  EXPECT_EQ(lub(c), (std::vector<int>{1, 2}));
  // Three pairs holding 0 within {0, 1, 2} do not fit at all.
  Model f;
  SetVar d(f, IntSet{0}, IntSet(0, 2)), e(f, IntSet{0}, IntSet(0, 2)), g(f, IntSet{0}, IntSet(0, 2));
  atmostOne(f, SetVarArgs{d, e, g}, 2);
  EXPECT_EQ(f.status(), SS_FAILED);
}

/// Partitions of {0..4} into three sets, each with at most two elements,
/// counted against a brute-force enumeration.
class Parts : public Model {
public:
  explicit Parts(SetVarBranch vars, SetValBranch vals) {
    x = SetVarArray(*this, 3, IntSet(), IntSet(0, 4), 0, 2);
    SetVar all(*this, IntSet(0, 4), IntSet(0, 4));
    rel(*this, SOT_DUNION, SetVarArgs(x), all);
    branch(*this, SetVarArgs(x), vars, vals);
  }
  Parts(Parts& p) : Model(p) {}
  Space* copy() override { return new Parts(*this); }
};

long brute_parts() {
  long n = 0;
  // Each element picks one of three sets; no set gets more than two.
  for (int code = 0; code < 243; ++code) {
    int count[3] = {0, 0, 0};
    for (int e = 0, c = code; e < 5; ++e, c /= 3) ++count[c % 3];
    if (count[0] <= 2 && count[1] <= 2 && count[2] <= 2) ++n;
  }
  return n;
}

TEST(SetSearch, DepthFirstFindsEverySolutionOnce) {
  const SetVarBranch vars[] = {SET_VAR_NONE(), SET_VAR_SIZE_MIN(), SET_VAR_SIZE_MAX(), SET_VAR_AFC_MAX(),
                               SET_VAR_DEGREE_MAX()};
  const SetValBranch vals[] = {SET_VAL_MIN_INC(), SET_VAL_MIN_EXC(), SET_VAL_MAX_INC(), SET_VAL_MAX_EXC()};
  for (const SetVarBranch& v : vars)
    for (const SetValBranch& w : vals) {
      Parts* root = new Parts(v, w);
      Search::Options o;
      std::unique_ptr<Search::Engine> e(Search::dfsengine(root, o));
      delete root;
      long n = 0;
      std::vector<std::vector<std::vector<int>>> seen;
      while (Space* s = e->next()) {
        Parts* p = static_cast<Parts*>(s);
        std::vector<std::vector<int>> sol;
        for (int i = 0; i < 3; ++i) {
          EXPECT_TRUE(p->x[i].assigned());
          sol.push_back(glb(p->x[i]));
        }
        seen.push_back(sol);
        ++n;
        delete s;
      }
      std::sort(seen.begin(), seen.end());
      EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a solution found twice";
      EXPECT_EQ(n, brute_parts()) << "selection " << v.select() << "/" << w.select();
    }
}

TEST(SetSearch, ArchivedChoicesCommitAsTheOriginals) {
  // A choice rebuilt from its archive in a copy of the space must name the
  // same element of the same set variable: replaying search paths on other
  // processes depends on it.
  for (const SetValBranch& w : {SET_VAL_MIN_INC(), SET_VAL_MAX_EXC()}) {
    Parts root(SET_VAR_NONE(), w);
    ASSERT_EQ(root.status(), SS_BRANCH);
    std::unique_ptr<const Choice> c(root.choice());
    Archive a;
    c->archive(a);
    for (unsigned int alt = 0; alt < 2; ++alt) {
      std::unique_ptr<Parts> direct(static_cast<Parts*>(root.clone()));
      std::unique_ptr<Parts> rebuilt(static_cast<Parts*>(root.clone()));
      Archive copy = a;
      std::unique_ptr<const Choice> r(rebuilt->choice(copy));
      direct->commit(*c, alt);
      rebuilt->commit(*r, alt);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(glb(direct->x[i]), glb(rebuilt->x[i])) << "alternative " << alt << ", set " << i;
        EXPECT_EQ(direct->x[i].lubSize(), rebuilt->x[i].lubSize()) << "alternative " << alt << ", set " << i;
      }
    }
  }
}

TEST(SetSearch, ParallelEnginesAgreeWithTheSequentialOnes) {
  Parts* root = new Parts(SET_VAR_NONE(), SET_VAL_MIN_INC());
  Search::Options o;
  o.threads = 2;
  std::unique_ptr<Search::Engine> e(Search::Par::dfsengine(root, o));
  delete root;
  long n = 0;
  while (Space* s = e->next()) {
    ++n;
    delete s;
  }
  EXPECT_EQ(n, brute_parts());
}

/// The largest weight of a two-element subset of {0..5}: branch and bound.
class Heavy : public Model {
public:
  Heavy() {
    x = SetVarArray(*this, 1, IntSet(), IntSet(0, 5), 2, 2);
    y = IntVarArray(*this, 1, -100, 100);
    const int e[] = {0, 1, 2, 3, 4, 5}, w[] = {3, -2, 7, 1, 5, -4};
    weights(*this, SharedArray<int>(6, e), SharedArray<int>(6, w), x[0], y[0]);
    branch(*this, SetVarArgs(x), SET_VAR_NONE(), SET_VAL_MIN_EXC());
  }
  Heavy(Heavy& h) : Model(h) {}
  Space* copy() override { return new Heavy(*this); }
  void constrain(const Space& best) override {
    rel(*this, y[0], IRT_GR, static_cast<const Heavy&>(best).y[0].val());
  }
};

TEST(SetSearch, BranchAndBoundReachesTheOptimum) {
  for (int threads : {1, 2}) {
    Heavy* root = new Heavy();
    Search::Options o;
    o.threads = threads;
    std::unique_ptr<Search::Engine> e(threads == 1 ? Search::babengine(root, o) : Search::Par::babengine(root, o));
    delete root;
    int last = -1000;
    while (Space* s = e->next()) {
      Heavy* h = static_cast<Heavy*>(s);
      EXPECT_GT(h->y[0].val(), last);
      last = h->y[0].val();
      delete s;
    }
    EXPECT_EQ(last, 12) << threads << " threads";  // {2, 4}: 7 + 5
  }
}

TEST(SetSpace, ClonesAndRecomputationKeepBounds) {
  Model m;
  m.x = SetVarArray(m, 2, IntSet(), IntSet(0, 6));
  rel(m, m.x[0], SRT_SUB, m.x[1]);
  dom(m, m.x[0], SRT_SUP, IntSet{1, 3});
  Space* c = m.clone();  // before propagation: the copy propagates itself
  ASSERT_NE(c->status(), SS_FAILED);
  Model& cm = *static_cast<Model*>(c);
  EXPECT_EQ(glb(cm.x[1]), (std::vector<int>{1, 3}));
  // The original is untouched by the copy's propagation until it runs.
  EXPECT_TRUE(glb(m.x[1]).empty());
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(glb(m.x[1]), (std::vector<int>{1, 3}));
  std::ostringstream os;
  os << m.x;
  EXPECT_EQ(os.str(), "{{1, 3}..{0..6}#[2..7], {1, 3}..{0..6}#[2..7]}");
  delete c;
}

using Result = TestCommon::SelftestRun;
Result run(const std::string& args) { return TestCommon::run_selftest(SELFTEST, args); }
std::string find(const std::string& out, const std::string& pattern) { return TestCommon::find_group(out, pattern); }

TEST(SetHarnessSelftest, PlantedFaultsAreCaughtAndReplayed) {
  const std::pair<const char*, const char*> faults[] = {
      {"ForgetsValue", "Solved on non-solution"},
      {"PrunesSolution", "Failed on solution"},
      {"NeverSubsumed", "No subsumption"},
  };
  for (const auto& [fault, problem] : faults) {
    SCOPED_TRACE(fault);
    const std::string name = std::string("Set::Selftest::Wrong::") + fault;
    Result quiet = run("-test " + name + " -iter 5 -seed 7");
    EXPECT_EQ(quiet.status, 1) << quiet.out;
    const std::string replay = find(quiet.out, "Options: (-replay [^\n]*)\n");
    ASSERT_FALSE(replay.empty()) << quiet.out;
    Result again = run(replay + " -log");
    EXPECT_EQ(again.status, 1) << again.out;
    EXPECT_EQ(find(again.out, "Problem: +([^\n]*)\n"), problem) << again.out;
  }
  Result right = run("-test Set::Selftest::Right -iter 3 -seed 3");
  EXPECT_EQ(right.status, 0) << right.out;
}

}  // namespace
