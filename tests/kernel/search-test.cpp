// Tests of branching and the sequential engines: solution counts and order,
// branch and bound optimality, value selections, stop objects and engine
// ownership of spaces.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "kernel/kernel.h"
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

TEST(Search, FirstUnassignedSmallestValueGivesLexicographicOrder) {
  Queens* root = new Queens(6, INT_VAR_NONE(), INT_VAL_MIN());
  Search::Engine* e = Search::dfsengine(root, Search::Options::def);
  delete root;
  std::vector<std::vector<int>> sols;
  while (Space* s = e->next()) {
    sols.push_back(static_cast<Queens*>(s)->values());
    delete s;
  }
  delete e;
  ASSERT_EQ(sols.size(), 4u);
  for (std::size_t i = 1; i < sols.size(); ++i) EXPECT_LT(sols[i - 1], sols[i]);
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
