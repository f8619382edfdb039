// Expansion and recomputation of the explorer's node store, checked against
// the kernel's search engines and against the rules for where copies live.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "explorer/grow.h"
#include "tests/common/models.h"
#include "tests/explorer/trees.h"

namespace {

using namespace Tarvane;
using namespace Tarvane::ExplorerTest;
using KernelTestModels::Queens;
using KernelTestModels::Ruler;
using Sylvo::BestNode;
using Sylvo::Statistics;

const int Distances[] = {-1, 0, 1, 2, 3, 8};

struct Census {
  int nonRootClones = 0;
  int liveWorking = 0;       // working spaces outside solutions
  int closedWithSpace = 0;   // closed nodes (not root, not solutions) still holding a space
};

Census census(const NodeAllocator& na) {
  Census c;
  for (int i = 0; i < na.size(); ++i) {
    const VisualNode* n = na[i];
    if (n->hasStoredClone() && !n->isRoot()) ++c.nonRootClones;
    if (n->hasWorkingSpace() && n->getStatus() != Sylvo::SOLVED) ++c.liveWorking;
    if (n->hasCopy() && !n->isRoot() && !n->isOpen() && n->getStatus() != Sylvo::SOLVED) ++c.closedWithSpace;
  }
  return c;
}

// Expands the whole tree depth first, one node at a time, checking after
// every expansion that copies are where the rules allow them.
long expand_checked(NodeAllocator& na, VisualNode* root, BestNode* best, Statistics& stats, int c_d, int a_d) {
  long expanded = 0;
  while (root->isOpen()) {
    expanded += Sylvo::grow_depth_first(na, root, best, stats, c_d, a_d, 1);
    Census c = census(na);
    // Depth-first expansion hands the working space down: at most one is alive.
    EXPECT_LE(c.liveWorking, 1);
    // Closed subtrees give their spaces back.
    EXPECT_EQ(c.closedWithSpace, 0);
    // Without commit and adaptive distances only the root keeps a clone.
    if (c_d < 0 && a_d < 0) {
      EXPECT_EQ(c.nonRootClones, 0);
    }
    if (::testing::Test::HasFailure()) break;
  }
  return expanded;
}

std::vector<std::vector<int>> explorer_solutions(const NodeAllocator& na, VisualNode* root) {
  std::vector<std::vector<int>> out;
  for (VisualNode* n : preorder(na, root))
    if (n->getStatus() == Sylvo::SOLVED) out.push_back(static_cast<Queens*>(n->getSpace())->values());
  return out;
}

struct QueensCase {
  int n;
  bool sizeMin;
};

class QueensExpansion : public ::testing::TestWithParam<QueensCase> {};

// Full expansion under every pair of distances gives the kernel DFS's
// solutions in the same order, and its failures and node count.
TEST_P(QueensExpansion, MatchesKernelDepthFirstSearch) {
  QueensCase qc = GetParam();
  auto vars = qc.sizeMin ? INT_VAR_SIZE_MIN() : INT_VAR_NONE();
  std::vector<std::vector<int>> expected;
  Search::Statistics ks;
  {
    Queens model(qc.n, vars, INT_VAL_MIN());  // the engine searches a clone of it
    DFS<Queens> e(&model);
    while (Queens* s = e.next()) {
      expected.push_back(s->values());
      delete s;
    }
    ks = e.statistics();
  }
  for (int c_d : Distances)
    for (int a_d : Distances) {
      SCOPED_TRACE("c_d " + std::to_string(c_d) + ", a_d " + std::to_string(a_d));
      NodeAllocator na(false);
      VisualNode* root = na[na.allocate(new Queens(qc.n, vars, INT_VAL_MIN()))];
      Statistics stats;
      long expanded = expand_checked(na, root, nullptr, stats, c_d, a_d);
      EXPECT_EQ(explorer_solutions(na, root), expected);
      EXPECT_EQ(static_cast<unsigned long>(stats.failures), ks.fail);
      EXPECT_EQ(static_cast<unsigned long>(stats.solutions + stats.failures + stats.choices), ks.node);
      EXPECT_EQ(expanded, na.size());
      EXPECT_EQ(stats.undetermined, 0);
      if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, QueensExpansion,
                         ::testing::Values(QueensCase{5, false}, QueensCase{6, true}, QueensCase{7, false}));

// Branch and bound: every solution the explorer finds is shorter than the one
// before (nodes made after a solution are constrained by it, also when their
// space is recomputed), and the last one has the kernel's optimum.
TEST(BranchAndBoundExpansion, FindsKernelOptimumWithImprovingSolutions) {
  for (int marks : {5, 6}) {
    Ruler model(marks);
    std::unique_ptr<Ruler> optimum(bab(&model));
    ASSERT_NE(optimum, nullptr);
    for (int c_d : Distances)
      for (int a_d : Distances) {
        SCOPED_TRACE("marks " + std::to_string(marks) + ", c_d " + std::to_string(c_d) + ", a_d " +
                     std::to_string(a_d));
        NodeAllocator na(true);
        VisualNode* root = na[na.allocate(new Ruler(marks))];
        BestNode best;
        Statistics stats;
        expand_checked(na, root, &best, stats, c_d, a_d);
        std::vector<int> lengths;
        for (VisualNode* n : preorder(na, root))
          if (n->getStatus() == Sylvo::SOLVED) {
            auto* r = static_cast<Ruler*>(n->getSpace());
            EXPECT_TRUE(r->valid());
            lengths.push_back(r->length());
          }
        ASSERT_FALSE(lengths.empty());
        for (std::size_t i = 1; i < lengths.size(); ++i) EXPECT_LT(lengths[i], lengths[i - 1]);
        ASSERT_NE(best.s, nullptr);
        EXPECT_EQ(static_cast<Ruler*>(best.s->getSpace())->length(), optimum->length());
        EXPECT_EQ(lengths.back(), optimum->length());
        if (HasFailure()) return;
      }
  }
}

// The path below node n (alternatives from the root), read from its space.
std::vector<int> fan_path(VisualNode* n) { return static_cast<Fan*>(n->getSpace())->path; }

// The leftmost chain of a Fan tree expanded down to depth d (root 0); the
// node at depth d is expanded too.
std::vector<VisualNode*> expand_chain(NodeAllocator& na, VisualNode* root, int d, int c_d, int a_d) {
  Statistics stats;
  std::vector<VisualNode*> chain{root};
  for (int i = 0; i <= d; ++i) {
    expand(na, chain.back(), stats, c_d, a_d);
    if (i < d) chain.push_back(chain.back()->getChild(na, 0));
  }
  return chain;
}

TEST(Recomputation, AdaptiveCopyHalfwayAlongTheReplay) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(12, 2))];
  // Without distances the chain keeps no clone below the root; its deepest
  // node holds the only working space.
  std::vector<VisualNode*> chain = expand_chain(na, root, 10, -1, -1);
  for (std::size_t i = 1; i < chain.size(); ++i) ASSERT_FALSE(chain[i]->hasStoredClone());
  ASSERT_TRUE(chain[10]->hasWorkingSpace());
  VisualNode* target = chain[9]->getChild(na, 1);  // depth 10, no space above it but the root's
  ASSERT_FALSE(target->hasCopy());
  EXPECT_EQ(target->recompute(na, nullptr, -1, 2), 10);
  EXPECT_TRUE(chain[5]->hasStoredClone());
  EXPECT_EQ(fan_path(chain[5]), std::vector<int>(5, 0));
  for (int d : {1, 2, 3, 4, 6, 7, 8}) EXPECT_FALSE(chain[d]->hasStoredClone()) << "depth " << d;
  ASSERT_TRUE(target->hasWorkingSpace());
  std::vector<int> expected(9, 0);
  expected.push_back(1);
  EXPECT_EQ(fan_path(target), expected);
  EXPECT_EQ(target->getDistance(), 10);
}

TEST(Recomputation, WorkingSpaceIsTakenOverWithoutCloning) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(4, 2))];
  std::vector<VisualNode*> chain = expand_chain(na, root, 1, -1, -1);
  ASSERT_TRUE(chain[1]->hasWorkingSpace());
  Space* s = chain[1]->getSpace();
  VisualNode* child = chain[1]->getChild(na, 1);
  child->acquireSpace(na, nullptr, -1, -1);
  EXPECT_FALSE(chain[1]->hasCopy());
  EXPECT_EQ(child->getSpace(), s);
  EXPECT_TRUE(child->hasWorkingSpace());
  EXPECT_EQ(fan_path(child), (std::vector<int>{0, 1}));
  EXPECT_EQ(child->getDistance(), chain[1]->getDistance() + 1);
}

TEST(Recomputation, CommitDistanceKeepsClones) {
  // With c_d = 2, a node whose parent was two commits from a copy keeps its
  // space as a stored clone.
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(8, 2))];
  std::vector<VisualNode*> chain = expand_chain(na, root, 6, 2, -1);
  std::vector<int> clones;
  for (std::size_t d = 1; d < chain.size(); ++d)
    if (chain[d]->hasStoredClone()) clones.push_back(static_cast<int>(d));
  EXPECT_EQ(clones, (std::vector<int>{3, 6}));
}

TEST(Recomputation, LastOpenChildInheritsTheCopy) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(4, 2))];
  Statistics stats;
  expand(na, root, stats, 0, -1);
  VisualNode* n = root->getChild(na, 0);
  expand(na, n, stats, 0, -1);
  ASSERT_TRUE(n->hasStoredClone());  // c_d = 0 stores a clone at every branch node
  // Close the left subtree completely.
  Sylvo::grow_depth_first(na, n->getChild(na, 0), nullptr, stats, 0, -1);
  ASSERT_FALSE(n->getChild(na, 0)->isOpen());
  ASSERT_EQ(n->getNoOfOpenChildren(na), 1);
  // Recomputed without distances, the last open child gets a working space
  // from n's clone, which then becomes its own stored clone.
  VisualNode* last = n->getChild(na, 1);
  last->acquireSpace(na, nullptr, -1, -1);
  EXPECT_FALSE(n->hasCopy());
  EXPECT_TRUE(last->hasStoredClone());
  EXPECT_EQ(last->getDistance(), 0);
  EXPECT_EQ(n->getDistance(), root->getDistance() + 1);
  EXPECT_EQ(fan_path(last), (std::vector<int>{0, 1}));
}

TEST(Expansion, FailedRootsAndNullRoots) {
  class Failing : public Space {
  public:
    IntVar x;
    Failing() : x(*this, 0, 1) { rel(*this, x, IRT_LE, 0); }
    Failing(Failing& s) : Space(s) { x.update(*this, s.x); }
    Space* copy() override { return new Failing(*this); }
  };
  {
    NodeAllocator na;
    VisualNode* root = na[na.allocate(new Failing())];
    Statistics stats;
    EXPECT_EQ(expand(na, root, stats), 0);
    EXPECT_EQ(root->getStatus(), Sylvo::FAILED);
    EXPECT_TRUE(root->hasFailedChildren());
    EXPECT_TRUE(root->hasCopy());  // the root keeps its space
    EXPECT_EQ(stats.failures, 1);
    EXPECT_EQ(stats.undetermined, 0);
  }
  {
    NodeAllocator na;
    VisualNode* root = na[na.allocate(static_cast<Space*>(nullptr))];
    Statistics stats;
    EXPECT_EQ(root->getStatus(), Sylvo::FAILED);
    EXPECT_EQ(expand(na, root, stats), 0);
    EXPECT_EQ(stats.failures, 0);
    EXPECT_FALSE(root->isOpen());
  }
}

TEST(Expansion, ClosingPropagatesFailedAndSolvedBits) {
  // Fan with failing last alternatives: 0 leads on, 1 fails.
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(2, 2, true))];
  Statistics stats;
  expand(na, root, stats);
  VisualNode* a = root->getChild(na, 0);
  expand(na, a, stats);
  expand(na, a->getChild(na, 1), stats);  // fails
  EXPECT_TRUE(a->hasFailedChildren());
  EXPECT_TRUE(root->hasFailedChildren());
  EXPECT_TRUE(a->isOpen());
  expand(na, a->getChild(na, 0), stats);  // a solution: a is closed
  EXPECT_FALSE(a->hasOpenChildren());
  EXPECT_TRUE(a->hasSolvedChildren());
  EXPECT_TRUE(root->hasSolvedChildren());
  EXPECT_EQ(root->getNoOfOpenChildren(na), 1);
  EXPECT_FALSE(a->hasCopy());
  expand(na, root->getChild(na, 1), stats);
  EXPECT_FALSE(root->isOpen());
  EXPECT_EQ(stats.solutions, 1);
  EXPECT_EQ(stats.failures, 2);
  EXPECT_EQ(stats.choices, 2);
}

TEST(Expansion, StopChoicesMakeStopNodes) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(3, 2, false, 1))];
  Statistics stats;
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  int stops = 0;
  for (VisualNode* n : preorder(na, root))
    if (n->getStatus() == Sylvo::STOP) {
      ++stops;
      EXPECT_EQ(depth_of(na, n), 1);
    }
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(stats.choices, 1 + 4);  // stop nodes are not counted as choices
  EXPECT_EQ(stats.solutions, 8);
}

TEST(Expansion, MoreThanTwoChildrenAreStoredInAnArray) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(2, 5))];
  Statistics stats;
  EXPECT_EQ(Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2), 1 + 5 + 25);
  ASSERT_EQ(root->getNumberOfChildren(), 5);
  for (int i = 0; i < 5; ++i) {
    VisualNode* c = root->getChild(na, i);
    EXPECT_EQ(c->getAlternative(na), i);
    EXPECT_EQ(c->getParent(na), root);
    EXPECT_EQ(c->getNumberOfChildren(), 5);
  }
  EXPECT_EQ(stats.solutions, 25);
}

TEST(NodeStore, IndicesStayValidAcrossBlocksAndGrowth) {
  // More blocks than the block array's first capacity of 10.
  NodeAllocator na;
  const int n = 11 * NodeAllocator::BlockSize + 3;
  int root = na.allocate(static_cast<Space*>(nullptr));
  for (int i = 1; i < n; ++i) ASSERT_EQ(na.allocate(i - 1), i);
  EXPECT_EQ(na.size(), n);
  EXPECT_EQ(na[root]->getParent(), -1);
  for (int i : {1, NodeAllocator::BlockSize - 1, NodeAllocator::BlockSize, 10 * NodeAllocator::BlockSize, n - 1})
    EXPECT_EQ(na[i]->getParent(), i - 1) << i;
  EXPECT_EQ(na.best(n - 1), nullptr);
  na.setBest(n - 1, root);
  EXPECT_EQ(na.best(n - 1), na[root]);
}

TEST(NodeStore, ExhaustedMemoryRaisesMemoryExhausted) {
  NodeAllocator na(false, 1);
  for (int i = 0; i < NodeAllocator::BlockSize; ++i) na.allocate(static_cast<Space*>(nullptr));
  EXPECT_THROW(na.allocate(static_cast<Space*>(nullptr)), MemoryExhausted);
  // Expanding a node that needs a new block fails the same way, and the tree
  // can still be released.
  NodeAllocator small(false, 1);
  VisualNode* root = small[small.allocate(new Fan(30, 2))];
  Statistics stats;
  EXPECT_THROW(Sylvo::grow_depth_first(small, root, nullptr, stats, 8, 2), MemoryExhausted);
}

}  // namespace
