// Shapes and offsets of small trees against hand-computed contours,
// incremental layout against layout from scratch, hiding, stop marks, the
// path, labels and hit testing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/common/models.h"
#include "tests/explorer/trees.h"

namespace {

using namespace Tarvane;
using namespace Tarvane::ExplorerTest;
using Sylvo::Shape;
using Sylvo::Statistics;

using Extents = std::vector<std::pair<int, int>>;

// Returns one (l, r) pair per level of the shape, top level first. The cases below read the first
// pair as the top level's own edges and each later pair as how far the left and right edges move
// from the level above. For example, two leaves at offsets -15 and 15, each 10 wide on each side,
// give {-10,10} then {-15,15}.
Extents extents(const Shape* s) {
  Extents e;
  for (int i = 0; i < s->depth(); ++i) e.emplace_back((*s)[i].l, (*s)[i].r);
  return e;
}

// Each child's offset is its distance from the parent's centre, not a position in the tree. x_of
// in the tests is what turns offsets into tree positions.
std::vector<int> offsets(const NodeAllocator& na, const VisualNode* n) {
  std::vector<int> o;
  for (int i = 0; i < n->getNumberOfChildren(); ++i) o.push_back(n->getChild(na, i)->getOffset());
  return o;
}

struct ShapeCase {
  const char* name;
  int depth, arity;
  // Paths are expanded in the order given, so a parent's path must come before its children's
  // paths, or at() would step into a child that does not exist yet.
  std::vector<std::vector<int>> expand;  // paths of the nodes to expand (root: {})
  Extents shape;                         // the root's extents
  std::pair<int, int> box;               // the root's bounding box
  std::vector<int> offsets;              // the root's children's offsets
};

// Follows child indices down from root; an empty path returns root itself.
VisualNode* at(const NodeAllocator& na, VisualNode* root, const std::vector<int>& path) {
  for (int a : path) root = root->getChild(na, a);
  return root;
}

// Worked example for "left child expanded": children sit at -15 and 15, and the left child's
// children at -30 and 0. The level-2 edges are therefore -40 and 10, shifting by -15 and -15. The
// bounding box's left edge is -30 - 10 = -40.
TEST(Layout, ShapesOfSmallTrees) {
  const ShapeCase cases[] = {
      {"two leaves", 1, 2, {{}}, {{-10, 10}, {-15, 15}}, {-25, 25}, {-15, 15}},
      {"three leaves", 1, 3, {{}}, {{-10, 10}, {-30, 30}}, {-40, 40}, {-30, 0, 30}},
      {"chain", 2, 1, {{}, {0}}, {{-10, 10}, {0, 0}, {0, 0}}, {-10, 10}, {0}},
      {"left child expanded", 2, 2, {{}, {0}}, {{-10, 10}, {-15, 15}, {-15, -15}}, {-40, 25}, {-15, 15}},
      {"right child expanded", 2, 2, {{}, {1}}, {{-10, 10}, {-15, 15}, {15, 15}}, {-25, 40}, {-15, 15}},
      // The middle leaf ends up halfway between its wide neighbours, not next
      // to the left one.
      {"wide outer children", 2, 3, {{}, {0}, {2}}, {{-10, 10}, {-45, 45}, {-30, 30}}, {-85, 85}, {-45, 0, 45}},
  };
  // Each case builds a fresh allocator, so no shape or dirty flag carries over between cases.
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    NodeAllocator na;
    VisualNode* root = na[na.allocate(new Fan(c.depth, c.arity))];
    Statistics stats;
    for (const auto& p : c.expand) expand(na, at(na, root, p), stats);
    root->layout(na);
    EXPECT_EQ(extents(root->getShape()), c.shape);
    EXPECT_EQ(root->getBoundingBox().left, c.box.first);
    EXPECT_EQ(root->getBoundingBox().right, c.box.second);
    EXPECT_EQ(offsets(na, root), c.offsets);
    // A completed layout leaves the root clean with its children's layout marked done; the
    // incremental test depends on this.
    EXPECT_FALSE(root->isDirty());
    EXPECT_TRUE(root->childrenLayoutIsDone());
  }
}

// Neighbouring figures keep 10 units between contours, which is why two leaves sit 30 apart: 10 +
// 10 + 10.
TEST(Layout, LabelsWidenTheTopExtent) {
  // Labels of 10 characters: the first child reaches 70 to the left, the
  // last 70 to the right, a middle one both; one character changes nothing.
  struct Case {
    int length;
    Extents top;
  } cases[] = {{10, {{-70, 10}, {-70, 70}, {-10, 70}}}, {1, {{-10, 10}, {-10, 10}, {-10, 10}}}};
  for (const Case& c : cases) {
    NodeAllocator na;
    VisualNode* root = na[na.allocate(new Fan(1, 3))];
    Statistics stats;
    expand(na, root, stats);
    root->layout(na);
    for (int i = 0; i < 3; ++i) {
      na.setLabel(root->getChild(na, i), std::string(static_cast<std::size_t>(c.length), 'x'));
      // Marks the child and its ancestors dirty, so the next layout recomputes these shapes
      // instead of keeping the cached ones, as the incremental test shows it does for clean nodes.
      root->getChild(na, i)->dirtyUp(na);
    }
    root->layout(na);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(extents(root->getChild(na, i)->getShape()), Extents{c.top[i]});
    if (c.length == 10) {
      // Neighbouring labels keep their contours 10 apart.
      std::vector<int> o = offsets(na, root);
      // o[1] - 70 is the middle child's left edge and o[0] + 10 is the first child's right edge;
      // the gap between them must stay at least 10.
      EXPECT_GE(o[1] - 70 - (o[0] + 10), 10);
      EXPECT_GE(o[2] - 10 - (o[1] + 70), 10);
    }
  }
}

// Offsets and extents of every node, in pre-order.
std::vector<std::pair<int, Extents>> snapshot(const NodeAllocator& na, VisualNode* root) {
  std::vector<std::pair<int, Extents>> s;
  for (VisualNode* n : preorder(na, root)) s.emplace_back(n->getOffset(), extents(n->getShape()));
  return s;
}

// After each single expansion, clean shapes must survive the layout unchanged by pointer. The
// result must also match a layout from scratch, forced by dirtying every node.
TEST(Layout, IncrementalLayoutEqualsLayoutFromScratch) {
  using KernelTestModels::Queens;
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Queens(6, INT_VAR_SIZE_MIN(), INT_VAL_MIN()))];
  Statistics stats;
  root->layout(na);
  int step = 0;
  while (root->isOpen()) {
    // Expand the next open node in depth-first order.
    VisualNode* next = nullptr;
    for (VisualNode* n : preorder(na, root))
      if (n->isUndetermined() && n->getStatus() == Sylvo::UNDETERMINED) {
        next = n;
        break;
      }
    ASSERT_NE(next, nullptr);
    expand(na, next, stats);
    // Shapes off the path from the expanded node up are not recomputed.
    std::vector<std::pair<VisualNode*, Shape*>> clean;
    for (VisualNode* n : preorder(na, root))
      if (!n->isDirty() && n->getNumberOfChildren() > 0) clean.emplace_back(n, n->getShape());
    root->layout(na);
    for (auto [n, s] : clean) EXPECT_EQ(n->getShape(), s);
    auto incremental = snapshot(na, root);
    // Dirtying every node makes the next layout rebuild all shapes, giving the reference to
    // compare against.
    for (VisualNode* n : preorder(na, root)) n->setDirty(true);
    root->layout(na);
    ASSERT_EQ(incremental, snapshot(na, root)) << "after expansion " << step;
    ++step;
  }
  // Six queens needs more than 50 expansions, so the comparison covers many tree states, not just
  // a few.
  EXPECT_GT(step, 50);
}

TEST(Hiding, HiddenSubtreesAreTwoLevelsAndFortyUnits) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(3, 2))];
  Statistics stats;
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  root->layout(na);
  VisualNode* a = root->getChild(na, 0);
  EXPECT_EQ(a->getShape()->depth(), 3);
  // Toggling hides the subtree and dirties the path up to the root, so the root is relaid out.
  a->toggleHidden(na);
  EXPECT_TRUE(root->isDirty());
  root->layout(na);
  EXPECT_EQ(a->getShape(), Shape::hidden);
  // The hidden figure is two levels: the top spans -10..10 and the next level widens by 10 on each
  // side, giving the -20..20 bounding box.
  EXPECT_EQ(extents(a->getShape()), (Extents{{-10, 10}, {-10, 10}}));
  EXPECT_EQ(a->getBoundingBox().left, -20);
  EXPECT_EQ(a->getBoundingBox().right, 20);
  // Four levels are the root's own level plus the right subtree's three.
  EXPECT_EQ(root->getShape()->depth(), 4);  // the right subtree is still 3 deep
  EXPECT_EQ(root->findNode(na, x_of(na, a), Sylvo::Layout::LevelHeight + 5), a);
  // Children of a hidden node take no part in hit testing.
  EXPECT_EQ(root->findNode(na, x_of(na, a->getChild(na, 0)), 2 * Sylvo::Layout::LevelHeight + 5), nullptr);
  a->toggleHidden(na);
  root->layout(na);
  EXPECT_EQ(a->getShape()->depth(), 3);
}

TEST(Hiding, HideFailedHidesClosedSubtreesWithoutSolutions) {
  using KernelTestModels::Queens;
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Queens(6, INT_VAR_NONE(), INT_VAL_MIN()))];
  Statistics stats;
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  root->layout(na);
  auto before = snapshot(na, root);
  // With false, the whole tree is searched; the loop below checks that exactly the branch nodes
  // without a solved child are hidden, and none below them are entered.
  root->hideFailed(na, false);
  int hidden = 0;
  std::vector<VisualNode*> stack{root};  // nodes with no hidden ancestor
  while (!stack.empty()) {
    VisualNode* n = stack.back();
    stack.pop_back();
    bool failedSubtree = n->getStatus() == Sylvo::BRANCH && !n->hasSolvedChildren();
    EXPECT_EQ(n->isHidden(), failedSubtree);
    if (n->isHidden()) {
      ++hidden;
      continue;
    }
    for (int i = 0; i < n->getNumberOfChildren(); ++i) stack.push_back(n->getChild(na, i));
  }
  EXPECT_GT(hidden, 0);
  root->layout(na);
  // Unhiding and relaying out must give back exactly the offsets and extents from before hiding.
  root->unhideAll(na);
  root->layout(na);
  EXPECT_EQ(snapshot(na, root), before);
}

TEST(Hiding, HideFailedOnlyDirtyLooksBelowDirtyNodesOnly) {
  using KernelTestModels::Queens;
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Queens(6, INT_VAR_NONE(), INT_VAL_MIN()))];
  Statistics stats;
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  root->layout(na);
  VisualNode* failedSubtree = root->getChild(na, 0);  // q[0] = 0 has no solution
  ASSERT_FALSE(failedSubtree->hasSolvedChildren());
  // Nothing is dirty after layout: the walk does not enter the root.
  root->hideFailed(na, true);
  for (VisualNode* n : preorder(na, root)) EXPECT_FALSE(n->isHidden());
  // A change below the root makes the path to it dirty: only the part of
  // the tree below dirty nodes is looked at.
  VisualNode* deep = failedSubtree->getChild(na, 1);
  // Dirtying from deep marks failedSubtree and the root, so the next walk reaches failedSubtree
  // but no other failed subtree.
  deep->dirtyUp(na);
  root->hideFailed(na, true);
  EXPECT_TRUE(failedSubtree->isHidden());
  int hidden = 0;
  for (VisualNode* n : preorder(na, root)) hidden += n->isHidden() ? 1 : 0;
  EXPECT_EQ(hidden, 1);
}

TEST(Hiding, HideFailedOnAFailedTreeHidesItsRoot) {
  NodeAllocator na;
  // Declared here but grown only after the all-failing tree; both trees share stats.
  VisualNode* root = na[na.allocate(new Fan(3, 2, false))];
  Statistics stats;
  // A tree whose every leaf fails: arity 1 and failing last alternatives.
  NodeAllocator na2;
  VisualNode* r2 = na2[na2.allocate(new Fan(2, 1, true))];
  Sylvo::grow_depth_first(na2, r2, nullptr, stats, 8, 2);
  r2->hideFailed(na2, false);
  // When no leaf succeeds, the root itself is the closed subtree without solutions and gets
  // hidden.
  EXPECT_TRUE(r2->isHidden());
  // A tree with solutions hides nothing.
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  root->hideFailed(na, false);
  for (VisualNode* n : preorder(na, root)) EXPECT_FALSE(n->isHidden());
}

TEST(StopMarks, ToggleAndUnstop) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(2, 2, false, 1))];
  Statistics stats;
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  root->layout(na);
  // A branch node keeps its status but is laid out again.
  root->toggleStop(na);
  EXPECT_EQ(root->getStatus(), Sylvo::BRANCH);
  EXPECT_TRUE(root->isDirty());
  root->layout(na);
  VisualNode* s = root->getChild(na, 1);
  ASSERT_EQ(s->getStatus(), Sylvo::STOP);
  // A STOP node toggles to UNSTOP and back, and each toggle dirties it and its ancestors.
  s->toggleStop(na);
  EXPECT_EQ(s->getStatus(), Sylvo::UNSTOP);
  EXPECT_TRUE(s->isDirty() && root->isDirty());
  s->toggleStop(na);
  EXPECT_EQ(s->getStatus(), Sylvo::STOP);
  // unstopAll turns every STOP node into UNSTOP, including child 0, which was never toggled.
  root->unstopAll(na);
  for (VisualNode* n : preorder(na, root)) EXPECT_NE(n->getStatus(), Sylvo::STOP);
  EXPECT_EQ(root->getChild(na, 0)->getStatus(), Sylvo::UNSTOP);
}

TEST(Path, UpDownAndAlternative) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(3, 2))];
  Statistics stats;
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  VisualNode* leaf = at(na, root, {1, 0, 1});
  // Marks the leaf and every ancestor as on the path, and records in each ancestor which child the
  // path takes.
  leaf->pathUp(na);
  for (const VisualNode* n : {root, at(na, root, {1}), at(na, root, {1, 0}), leaf}) EXPECT_TRUE(n->isOnPath());
  EXPECT_FALSE(at(na, root, {0})->isOnPath());
  EXPECT_EQ(root->getPathAlternative(na), 1);
  EXPECT_EQ(at(na, root, {1, 0})->getPathAlternative(na), 1);
  // The leaf has no child on the path, so it reports -1.
  EXPECT_EQ(leaf->getPathAlternative(na), -1);
  // Clearing the path leaves the root marked, but its chosen alternative is reset to -1.
  leaf->unPathUp(na);
  EXPECT_TRUE(root->isOnPath());  // the root stays on the path
  EXPECT_FALSE(at(na, root, {1})->isOnPath());
  EXPECT_EQ(root->getPathAlternative(na), -1);
}

TEST(Labels, BranchesAndPathFromTheBranchersPrint) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(3, 2))];
  Statistics stats;
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  root->layout(na);
  // Labels read "L<level>=<alternative>", with the level counted from the root's children as 0.
  // Labelling dirties the tree because labels widen the contours.
  root->labelBranches(na, nullptr, 8, 2);
  for (VisualNode* n : preorder(na, root)) {
    if (n->isRoot()) {
      EXPECT_FALSE(na.hasLabel(n));
      continue;
    }
    std::string expected = "L" + std::to_string(depth_of(na, n) - 1) + "=" + std::to_string(n->getAlternative(na));
    EXPECT_EQ(na.getLabel(n), expected);
    // Labelled parents below the root gave their spaces back.
    if (n->getNumberOfChildren() > 0) {
      EXPECT_FALSE(n->hasCopy());
    }
  }
  EXPECT_TRUE(root->isDirty());
  root->layout(na);
  EXPECT_LT(root->getBoundingBox().left, -70);  // wider than without labels
  // A second call on a labelled tree removes every label again.
  root->labelBranches(na, nullptr, 8, 2);
  for (VisualNode* n : preorder(na, root)) EXPECT_FALSE(na.hasLabel(n));

  VisualNode* leaf = at(na, root, {1, 1, 0});
  // Only the nodes from the leaf up to, but not including, the root are labelled; side branches
  // such as {0} stay bare.
  leaf->labelPath(na, nullptr, 8, 2);
  EXPECT_EQ(na.getLabel(leaf), "L2=0");
  EXPECT_EQ(na.getLabel(at(na, root, {1, 1})), "L1=1");
  EXPECT_EQ(na.getLabel(at(na, root, {1})), "L0=1");
  EXPECT_FALSE(na.hasLabel(at(na, root, {0})));
  // Labelling the same path again removes those labels.
  leaf->labelPath(na, nullptr, 8, 2);
  for (VisualNode* n : preorder(na, root)) EXPECT_FALSE(na.hasLabel(n));
}

TEST(HitTesting, EveryNodeIsFoundAtItsDrawnPosition) {
  using KernelTestModels::Queens;
  for (bool hide : {false, true}) {
    NodeAllocator na;
    VisualNode* root = na[na.allocate(new Queens(6, INT_VAR_NONE(), INT_VAL_MIN()))];
    Statistics stats;
    Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
    if (hide) {
      root->hideFailed(na, false);
      ASSERT_TRUE(root->getChild(na, 0)->isHidden());  // the first subtree has no solution
    }
    root->layout(na);
    int found = 0;
    std::vector<VisualNode*> stack{root};
    while (!stack.empty()) {
      VisualNode* n = stack.back();
      stack.pop_back();
      // y is the top of the node's level; +10 falls inside the figure, and ±9 stays within its
      // half-width of 10.
      int x = x_of(na, n), y = depth_of(na, n) * Sylvo::Layout::LevelHeight;
      for (int dx : {-9, 0, 9}) EXPECT_EQ(root->findNode(na, x + dx, y + 10), n) << "dx " << dx;
      // Just beside the node lies no node (neighbours are 10 units apart).
      EXPECT_NE(root->findNode(na, x + 11, y + 10), n);
      EXPECT_NE(root->findNode(na, x - 11, y + 10), n);
      ++found;
      // Children of a hidden node are not drawn, so they are not tested.
      if (!n->isHidden())
        for (int i = 0; i < n->getNumberOfChildren(); ++i) stack.push_back(n->getChild(na, i));
    }
    EXPECT_GT(found, 10);
    // Above the first level only the root is tested.
    EXPECT_EQ(root->findNode(na, 0, 37), root);
    EXPECT_EQ(root->findNode(na, x_of(na, root->getChild(na, 0)), 37), nullptr);
    // Past the bounding box's right edge, no node is found.
    EXPECT_EQ(root->findNode(na, root->getBoundingBox().right + 5, 3 * Sylvo::Layout::LevelHeight), nullptr);
  }
}

// Leaves of a laid-out node point to the shared Shape::leaf instead of owning a shape, and
// Shape::hidden carries the fixed -20..20 box.
TEST(Layout, SharedShapesAndCompactNodes) {
  EXPECT_EQ(extents(Shape::leaf), (Extents{{-10, 10}}));
  EXPECT_EQ(Shape::hidden->getBoundingBox().left, -20);
  EXPECT_EQ(Shape::hidden->getBoundingBox().right, 20);
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(1, 2))];
  Statistics stats;
  expand(na, root, stats);
  root->layout(na);
  EXPECT_EQ(root->getChild(na, 0)->getShape(), Shape::leaf);
  EXPECT_EQ(root->getChild(na, 1)->getShape(), Shape::leaf);
}

}  // namespace
