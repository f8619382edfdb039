// Expansion and recomputation of space nodes.
#include "explorer/space-node.h"

#include <vector>

#include "explorer/visual-node.h"
#include "kernel/search/search.h"

namespace Tarvane::Sylvo {

// A null root becomes a failed leaf with no children.
SpaceNode::SpaceNode(Space* root) : Node(-1), status_(0) {
  if (root == nullptr) {
    setStatus(FAILED);
    setHasFailedChildren(true);
    setLeaf();
  } else {
    // The root's space is a stored clone: it is never handed down, so that
    // every recomputation finds a copy at the latest at the root.
    setStatus(UNDETERMINED);
    setStoredClone(root);
  }
}

void SpaceNode::setDistance(int d) noexcept {
  // Clamps d into [0, MaxDistance] and keeps the word's other bits. A negative distance becomes 0.
  unsigned v = d < 0 ? 0u : (static_cast<unsigned>(d) > MaxDistance ? MaxDistance : static_cast<unsigned>(d));
  setWord((word() & ~MaxDistance) | v);
}

void SpaceNode::deleteCopy() noexcept {
  // Deletes whichever space the node holds, stored clone or working space.
  delete getSpace();
  setCopyWord(0);
}

// Hands the working space to the caller and clears the copy word without deleting the space.
Space* SpaceNode::takeWorkingSpace() noexcept {
  Space* s = getSpace();
  setCopyWord(0);
  return s;
}

void SpaceNode::dispose() noexcept {
  delete choice_;
  choice_ = nullptr;
  deleteCopy();
  disposeChildren();
}

int SpaceNode::getNoOfOpenChildren(const NodeAllocator& na) const {
  if (!hasOpenChildren()) return 0;
  int open = 0;
  int n = getNumberOfChildren();
  for (int i = 0; i < n; ++i)
    if (na[getChild(i)]->isOpen()) ++open;
  return open;
}

// Takes the bound from best node b. If b's space is not solved, the first solution dfs finds below
// it replaces b's copy. If none exists, b keeps no copy and s stays unconstrained.
void SpaceNode::constrainBy(Space* s, SpaceNode* b, NodeAllocator& na, BestNode* curBest, int c_d, int a_d) {
  b->acquireSpace(na, curBest, c_d, a_d);
  if (b->getSpace()->status() != SS_SOLVED) {
    // The best node's space is not a solution yet: take the first solution
    // below it as the bound.
    Space* sol = dfs(b->getSpace());
    b->deleteCopy();
    if (sol == nullptr) return;
    b->setWorkingSpace(sol);
  }
  s->constrain(*b->getSpace());
}

int SpaceNode::getNumberOfChildNodes(NodeAllocator& na, BestNode* curBest, Statistics& stats, int c_d, int a_d) {
  if (!isUndetermined()) return getNumberOfChildren();
  return expand(na, curBest, stats, propagate(na, curBest, c_d, a_d, stats));
}

SpaceStatus SpaceNode::propagate(NodeAllocator& na, BestNode* curBest, int c_d, int a_d, StatusStatistics& stat) {
  acquireSpace(na, curBest, c_d, a_d, &stat);
  return getSpace()->status(stat);
}

int SpaceNode::expand(NodeAllocator& na, BestNode* curBest, Statistics& stats, SpaceStatus status) {
  // This node stops being undetermined. A branch adds its children below as undetermined.
  --stats.undetermined;
  int kids = 0;
  switch (status) {
    case SS_FAILED:
      // The root keeps its space even when it fails, since recomputation always ends at the root's
      // clone.
      if (!isRoot()) deleteCopy();
      setHasOpenChildren(false);
      setHasSolvedChildren(false);
      setHasFailedChildren(true);
      setStatus(FAILED);
      ++stats.failures;
      if (!isRoot()) getParent(na)->closeChild(na, true, false);
      break;
    case SS_SOLVED: {
      delete getSpace()->choice();
      setHasOpenChildren(false);
      setHasSolvedChildren(true);
      setHasFailedChildren(false);
      setStatus(SOLVED);
      ++stats.solutions;
      // In branch and bound, the newest solution becomes the current best.
      if (curBest != nullptr) curBest->s = this;
      if (!isRoot()) getParent(na)->closeChild(na, false, true);
      break;
    }
    case SS_BRANCH: {
      choice_ = getSpace()->choice();
      kids = static_cast<int>(choice_->alternatives());
      setHasOpenChildren(true);
      // A stop choice marks the node STOP and is not counted among the choices.
      if (dynamic_cast<const StopChoice*>(choice_) != nullptr) {
        setStatus(STOP);
      } else {
        setStatus(BRANCH);
        ++stats.choices;
      }
      stats.undetermined += kids;
      break;
    }
  }
  static_cast<VisualNode*>(this)->dirtyUp(na);
  // With 0 children (failed or solved), this marks the node as expanded without children.
  setNumberOfChildren(kids, na);
  return kids;
}

void SpaceNode::acquireSpace(NodeAllocator& na, BestNode* curBest, int c_d, int a_d, StatusStatistics* stat) {
  SpaceNode* p = getParent(na);
  int self = -1;
  // Remember the best solution known now, unless the parent already knew it.
  if (na.bab() && getStatus() == UNDETERMINED && p != nullptr && curBest != nullptr && curBest->s != nullptr) {
    self = getIndex(na);
    if (na.best(self) == nullptr && curBest->s != na.best(p->getIndex(na)))
      na.setBest(self, static_cast<VisualNode*>(curBest->s)->getIndex(na));
  }
  // The parent's working space moves to this node: committing this node's alternative turns it
  // into this node's space. The distance grows by one. With c_d 8, a parent at distance 8 makes
  // this node a stored clone at distance 0, if the node still branches.
  if (!hasCopy() && p != nullptr && p->hasWorkingSpace()) {
    // Take the parent's working space over: no clone needed.
    Space* s = p->takeWorkingSpace();
    s->commit(*p->choice_, static_cast<unsigned>(getAlternative(na)));
    if (na.bab()) {
      if (self < 0) self = getIndex(na);
      SpaceNode* b = na.best(self);
      if (b != nullptr && b != na.best(p->getIndex(na))) constrainBy(s, b, na, curBest, c_d, a_d);
    }
    setWorkingSpace(s);
    setDistance(p->getDistance() + 1);
    if (c_d >= 0 && p->getDistance() >= c_d && s->status() == SS_BRANCH) {
      setStoredClone(s);
      setDistance(0);
    }
  }
  // Without a copy, the space is rebuilt from the nearest ancestor copy. A path longer than c_d
  // leaves a stored clone here.
  if (!hasCopy()) {
    int d = recompute(na, curBest, c_d, a_d);
    if (c_d >= 0 && d > c_d && getSpace()->status() == SS_BRANCH) {
      setStoredClone(getSpace());
      setDistance(0);
    }
  }
  StatusStatistics local;
  getSpace()->status(stat != nullptr ? *stat : local);
  // Move the copy down: the parent's copy serves only this node.
  if (hasWorkingSpace() && p != nullptr && isOpen() && p->hasCopy() && p->hasOpenChildren() && !p->isRoot() &&
      p->getNoOfOpenChildren(na) == 1) {
    setStoredClone(getSpace());
    setDistance(0);
    p->deleteCopy();
    p->setDistance(p->getParent(na)->getDistance() + 1);
  }
}

int SpaceNode::recompute(NodeAllocator& na, BestNode* curBest, int c_d, int a_d) {
  struct Step {
    SpaceNode* node;
    unsigned alt;
    SpaceNode* best;
    const Choice* choice;
  };
  if (hasCopy()) return 0;
  // path[0] is this node and path[k - 1] is the child of the nearest ancestor holding a copy.
  std::vector<Step> path;
  path.reserve(64);
  SpaceNode* cur = this;
  do {
    SpaceNode* p = cur->getParent(na);
    int alt = cur->getAlternative(na);
    // p->getChild(alt) is cur's own index, so this looks up cur's best node.
    SpaceNode* b = na.bab() ? na.best(p->getChild(alt)) : nullptr;
    path.push_back(Step{cur, static_cast<unsigned>(alt), b, p->choice_});
    cur = p;
  } while (!cur->hasCopy());

  Space* s;
  // A working space is consumed by the commits, so no halfway clone is made. Otherwise the stored
  // clone is cloned and stays at the ancestor.
  if (cur->hasWorkingSpace()) {
    s = cur->takeWorkingSpace();
    a_d = -1;
  } else {
    s = cur->getSpace()->clone();
    cur->setDistance(0);
  }
  int k = static_cast<int>(path.size());
  SpaceNode* lastBest = na.bab() ? na.best(cur->getIndex(na)) : nullptr;
  for (int i = 0; i < k; ++i) {
    // Halfway clone: only at i == k / 2, and only when that exceeds a_d. For k = 10 and a_d = 2,
    // after 5 commits the space belongs to path[5]. That node gets a clone, unless the space has
    // already failed, which ends the commits.
    if (a_d >= 0 && a_d < i && i == k / 2) {
      if (s->status() == SS_FAILED) break;
      // The node reached after i commits keeps a clone halfway.
      SpaceNode* mid = path[k - i].node;
      mid->setStoredClone(s->clone());
      mid->setDistance(0);
    }
    const Step& st = path[k - 1 - i];
    s->commit(*st.choice, st.alt);
    // The bound is applied only where the best node changes along the path.
    if (st.best != nullptr && st.best != lastBest) {
      constrainBy(s, st.best, na, curBest, c_d, a_d);
      lastBest = st.best;
    }
    // The distance counts commits since the copy, so path[k - 1] gets 1.
    st.node->setDistance(i + 1);
  }
  setWorkingSpace(s);
  return k;
}

// Walks up from this node. A node with an open child passes the failed and solved flags on to its
// ancestors, stopping at the first ancestor that already has them. A node whose children are all
// closed closes itself, collects solved flags and drops its copy (except the root), then continues
// with its parent.
void SpaceNode::closeChild(const NodeAllocator& na, bool hadFailures, bool hadSolutions) {
  SpaceNode* node = this;
  for (;;) {
    if (hadFailures) node->setHasFailedChildren(true);
    if (hadSolutions) node->setHasSolvedChildren(true);
    bool allClosed = true;
    int n = node->getNumberOfChildren();
    for (int i = 0; i < n && allClosed; ++i)
      if (na[node->getChild(i)]->isOpen()) allClosed = false;
    if (!allClosed) {
      if (hadFailures)
        for (SpaceNode* a = node->getParent(na); a != nullptr && !a->hasFailedChildren(); a = a->getParent(na))
          a->setHasFailedChildren(true);
      if (hadSolutions)
        for (SpaceNode* a = node->getParent(na); a != nullptr && !a->hasSolvedChildren(); a = a->getParent(na))
          a->setHasSolvedChildren(true);
      return;
    }
    node->setHasOpenChildren(false);
    for (int i = 0; i < n; ++i)
      if (na[node->getChild(i)]->hasSolvedChildren()) node->setHasSolvedChildren(true);
    if (node->isRoot()) return;
    node->deleteCopy();
    hadFailures = node->hasFailedChildren();
    hadSolutions = node->hasSolvedChildren();
    node = node->getParent(na);
  }
}

}  // namespace Tarvane::Sylvo
