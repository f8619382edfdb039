// Tests of branching and the sequential engines: solution counts and order,
// branch and bound optimality, value selections, stop objects and engine
// ownership of spaces.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/search/restart.h"
#include "tests/common/models.h"

using namespace Tarvane;

namespace {

using KernelTestModels::Queens;
using KernelTestModels::Ruler;

bool isQueens(const std::vector<int>& v) {
  for (std::size_t i = 0; i < v.size(); ++i)
    for (std::size_t j = i + 1; j < v.size(); ++j) {
      int d = static_cast<int>(j - i);
      if (v[i] == v[j] || v[i] + d == v[j] || v[i] - d == v[j]) return false;
    }
  return true;
}

TEST(Search, EveryBranchingFindsExactlyTheSolutions) {
  struct Case {
    const char* name;
    IntVarBranch vars;
    IntValBranch vals;
  };
  const Case cases[] = {
      {"none/min", INT_VAR_NONE(), INT_VAL_MIN()},
      {"size/max", INT_VAR_SIZE_MIN(), INT_VAL_MAX()},
      {"min-min/med", INT_VAR_MIN_MIN(), INT_VAL_MED()},
      {"max-max/split", INT_VAR_MAX_MAX(), INT_VAL_SPLIT_MIN()},
      {"degree/split-max", INT_VAR_DEGREE_MAX(), INT_VAL_SPLIT_MAX()},
      {"size-max/random", INT_VAR_SIZE_MAX(), INT_VAL_RND(42)},
      {"regret/min-out", INT_VAR_REGRET_MIN_MAX(), INT_VAL_MIN_OUT()},
      {"none/max-out", INT_VAR_NONE(), INT_VAL_MAX_OUT()},
      {"size/med-out", INT_VAR_SIZE_MIN(), INT_VAL_MED_OUT()},
      {"none/random-out", INT_VAR_NONE(), INT_VAL_RND_OUT(7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Queens* root = new Queens(7, c.vars, c.vals);
    DFS<Queens> e(root);
    delete root;
    std::set<std::vector<int>> seen;
    while (Queens* s = e.next()) {
      EXPECT_TRUE(isQueens(s->values()));
      EXPECT_TRUE(seen.insert(s->values()).second) << "solution found twice";
      EXPECT_EQ(s->propagators(), 0u);
      delete s;
    }
    EXPECT_EQ(seen.size(), 40u);
    EXPECT_FALSE(e.stopped());
  }
}

TEST(Search, FirstUnassignedGivesLexicographicOrders) {
  // Trying the smallest value first, or excluding the largest first, lists
  // the solutions in ascending order; excluding the smallest first in
  // descending order.
  const std::pair<IntValBranch, bool> cases[] = {
      {INT_VAL_MIN(), true}, {INT_VAL_MAX_OUT(), true}, {INT_VAL_MIN_OUT(), false}};
  for (const auto& [vals, ascending] : cases) {
    SCOPED_TRACE(static_cast<int>(vals.select()));
    Queens* root = new Queens(6, INT_VAR_NONE(), vals);
    Search::Engine* e = Search::dfsengine(root, Search::Options::def);
    delete root;
    std::vector<std::vector<int>> sols;
    while (Space* s = e->next()) {
      sols.push_back(static_cast<Queens*>(s)->values());
      delete s;
    }
    delete e;
    ASSERT_EQ(sols.size(), 4u);
    for (std::size_t i = 1; i < sols.size(); ++i)
      EXPECT_TRUE(ascending ? sols[i - 1] < sols[i] : sols[i] < sols[i - 1]);
  }
}

/// Three free variables over domains whose two smallest values lie 1, 4 and
/// 2 apart.
class Gaps : public Space {
public:
  IntVarArray x;
  explicit Gaps(IntVarBranch vars) {
    IntVarArgs a{IntVar(*this, 1, 3), IntVar(*this, IntSet({1, 5})), IntVar(*this, IntSet({2, 4}))};
    x = IntVarArray(*this, a);
    branch(*this, a, vars, INT_VAL_MIN());
  }
  Gaps(Gaps& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Gaps(*this); }
};

TEST(Search, LargestRegretBranchesFirst) {
  // The variable with the largest gap is branched on first, so the
  // solutions come in lexicographic order of (x1, x2, x0).
  Gaps* root = new Gaps(INT_VAR_REGRET_MIN_MAX());
  DFS<Gaps> e(root);
  delete root;
  std::vector<std::vector<int>> keys;
  while (Gaps* s = e.next()) {
    keys.push_back({s->x[1].val(), s->x[2].val(), s->x[0].val()});
    delete s;
  }
  ASSERT_EQ(keys.size(), 12u);
  for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]);
}

TEST(Search, CutoffSequences) {
  const unsigned long luby[] = {1, 1, 2, 1, 1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, 1};
  for (unsigned long i = 0; i < 16; ++i) {
    EXPECT_EQ(Search::Cutoff::luby(i + 1), luby[i]) << i;
    EXPECT_EQ(Search::Cutoff(Search::Cutoff::LUBY, 3).limit(i), 3 * luby[i]) << i;
  }
  EXPECT_EQ(Search::Cutoff(Search::Cutoff::CONSTANT, 7).limit(5), 7u);
  EXPECT_EQ(Search::Cutoff(Search::Cutoff::LINEAR, 7).limit(0), 7u);
  EXPECT_EQ(Search::Cutoff(Search::Cutoff::LINEAR, 7).limit(4), 35u);
  EXPECT_EQ(Search::Cutoff(Search::Cutoff::GEOMETRIC, 10, 1.5).limit(0), 10u);
  EXPECT_EQ(Search::Cutoff(Search::Cutoff::GEOMETRIC, 10, 1.5).limit(3), 33u);
  // Far beyond any node count the limit saturates instead of wrapping.
  EXPECT_GE(Search::Cutoff(Search::Cutoff::GEOMETRIC, 1000, 2.0).limit(200), 1UL << 62);
}

TEST(Search, RestartsFindEverySolutionOnceAndTheOptimum) {
  // Satisfaction: short runs restart until one finds a solution; that run
  // then enumerates all of them.
  Queens* root = new Queens(8, INT_VAR_SIZE_MIN(), INT_VAL_MIN());
  Search::Engine* e = Search::restartengine(root, Search::Options::def, Search::Cutoff(Search::Cutoff::LINEAR, 2), false);
  delete root;
  std::set<std::vector<int>> seen;
  while (Space* s = e->next()) {
    EXPECT_TRUE(isQueens(static_cast<Queens*>(s)->values()));
    EXPECT_TRUE(seen.insert(static_cast<Queens*>(s)->values()).second) << "solution found twice";
    delete s;
  }
  EXPECT_EQ(seen.size(), 92u);
  EXPECT_FALSE(e->stopped());
  EXPECT_GT(e->statistics().restart, 0u);
  delete e;
  // Optimisation: every solution is better than the last, the last optimal.
  const int optimum[] = {0, 0, 1, 3, 6, 11, 17};
  for (int n = 3; n <= 6; ++n) {
    SCOPED_TRACE(n);
    Ruler* r = new Ruler(n);
    Search::Engine* b = Search::restartengine(r, Search::Options::def, Search::Cutoff(Search::Cutoff::LUBY, 4), true);
    delete r;
    int last = 1 << 30;
    while (Space* s = b->next()) {
      EXPECT_TRUE(static_cast<Ruler*>(s)->valid());
      EXPECT_LT(static_cast<Ruler*>(s)->length(), last);
      last = static_cast<Ruler*>(s)->length();
      delete s;
    }
    EXPECT_EQ(last, optimum[n]);
    EXPECT_FALSE(b->stopped());
    delete b;
  }
}

TEST(Search, RestartsEndAtTheStopObject) {
  // A constant limit that never reaches a solution repeats the same run;
  // only the stop object ends it.
  Search::Options o;
  std::unique_ptr<Search::Stop> stop(Search::Stop::time(50));
  o.stop = stop.get();
  Queens* root = new Queens(30, INT_VAR_NONE(), INT_VAL_MAX());
  Search::Engine* e = Search::restartengine(root, o, Search::Cutoff(Search::Cutoff::CONSTANT, 3), false);
  delete root;
  EXPECT_EQ(e->next(), nullptr);
  EXPECT_TRUE(e->stopped());
  EXPECT_GT(e->statistics().restart, 0u);
  delete e;
}

TEST(Search, BranchAndBoundImprovesToTheOptimum) {
  const int optimum[] = {0, 0, 1, 3, 6, 11, 17};
  for (int n = 2; n <= 6; ++n) {
    SCOPED_TRACE(n);
    Ruler* root = new Ruler(n);
    BAB<Ruler> e(root);
    delete root;
    int last = 1 << 30;
    while (Ruler* s = e.next()) {
      int len = s->m[n - 1].val();
      EXPECT_LT(len, last);
      last = len;
      delete s;
    }
    EXPECT_EQ(last, optimum[n]);
  }
}

TEST(Search, StopObjectsEndTheSearch) {
  struct Case {
    const char* name;
    Search::Stop* stop;
  };
  Case cases[] = {{"node", Search::Stop::node(50)}, {"fail", Search::Stop::fail(20)}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search::Options o;
    o.stop = c.stop;
    Queens* root = new Queens(9, INT_VAR_NONE(), INT_VAL_MIN());
    DFS<Queens> e(root, o);
    delete root;
    int n = 0;
    while (Queens* s = e.next()) {
      ++n;
      delete s;
    }
    EXPECT_TRUE(e.stopped());
    EXPECT_LT(n, 352);
    Search::Statistics st = e.statistics();
    EXPECT_TRUE(st.node <= 51 || st.fail <= 21);
    delete c.stop;
  }
}

TEST(Search, EnginesOwnTheirSpaces) {
  // Without cloning the engine takes the space over; deleting an engine in
  // the middle of a search releases everything (checked under the sanitizers).
  Search::Options o;
  o.clone = false;
  Search::Engine* e = Search::dfsengine(new Queens(8, INT_VAR_NONE(), INT_VAL_MIN()), o);
  Space* s = e->next();
  ASSERT_NE(s, nullptr);
  delete s;
  delete e;
  // A space that fails at once has no solution.
  Queens* root = new Queens(3, INT_VAR_NONE(), INT_VAL_MIN());
  EXPECT_EQ(dfs(root), nullptr);
  delete root;
  // Statistics see every node of the binary tree: each inner node has two
  // children, leaves are failures or solutions.
  Queens* r6 = new Queens(6, INT_VAR_NONE(), INT_VAL_MIN());
  DFS<Queens> d(r6);
  delete r6;
  unsigned long solutions = 0;
  while (Queens* q = d.next()) {
    ++solutions;
    delete q;
  }
  Search::Statistics st = d.statistics();
  unsigned long inner = st.node - st.fail - solutions;
  EXPECT_EQ(solutions, 4u);
  EXPECT_EQ(st.node, 2 * inner + 1);
  EXPECT_GT(st.depth, 0u);
  EXPECT_GT(st.memory, 0u);
}

}  // namespace
