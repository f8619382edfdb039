// Layout, hiding, stop marks, path, labels and hit testing of visual nodes.
#include "explorer/visual-node.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace Tarvane::Sylvo {

// New nodes start dirty so that the first layout computes their shape.
VisualNode::VisualNode(Space* root) : SpaceNode(root) { setDirty(true); }

VisualNode::VisualNode(int parent) noexcept : SpaceNode(parent) { setDirty(true); }

// The same pointer returns early, so the current shape is not freed and then kept. Shape::leaf and
// Shape::hidden get no bounding-box computation here.
void VisualNode::setShape(Shape* s) {
  if (s == shape_) return;
  Shape::deallocate(shape_);
  shape_ = s;
  if (s != Shape::leaf && s != Shape::hidden) shape_->computeBoundingBox();
}

void VisualNode::dispose() noexcept {
  Shape::deallocate(shape_);
  shape_ = nullptr;
  SpaceNode::dispose();
}

// The loop stops at the first node that is already dirty, on the assumption that its ancestors are
// dirty too. A repeated call then costs a single step.
void VisualNode::dirtyUp(const NodeAllocator& na) {
  for (VisualNode* n = this; n != nullptr && !n->isDirty(); n = n->getParent(na)) n->setDirty(true);
}

// The walk needs no stack: it moves to the next sibling through the parent and the alternative
// index, and otherwise climbs to the parent. A node is therefore handled only after all its
// children.
void VisualNode::layout(const NodeAllocator& na) {
  // Post-order over the dirty part: descend along first children of dirty
  // nodes, lay a node out after all its children.
  auto descend = [&na](VisualNode* n) {
    while (n->isDirty() && n->getNumberOfChildren() > 0) n = n->getChild(na, 0);
    return n;
  };
  // Descent stops at a clean node or a leaf, so a clean subtree is never entered and keeps its
  // shape.
  VisualNode* n = descend(this);
  for (;;) {
    if (n->isDirty()) {
      if (!n->isHidden()) n->computeShape(na);
      n->setDirty(false);
    }
    if (n->getNumberOfChildren() > 0) n->setChildrenLayoutDone(true);
    // The walk ends at this node even when it has a parent, so ancestors are left as they are.
    if (n == this) return;
    VisualNode* p = n->getParent(na);
    int alt = n->getAlternative(na);
    if (alt + 1 < p->getNumberOfChildren())
      n = descend(p->getChild(na, alt + 1));
    else
      n = p;
  }
}

namespace {
// Absolute contour of a shape: left and right edge per level, relative to
// the node.
void absolute_contour(const Shape* s, std::vector<int>& l, std::vector<int>& r) {
  // A shape stores each level relative to the level above, and the running sums make each level
  // relative to the node. Example: levels (-10,10),(-20,5) become (-10,10),(-30,15).
  int d = s->depth();
  l.resize(d);
  r.resize(d);
  int cl = 0, cr = 0;
  for (int i = 0; i < d; ++i) {
    cl += (*s)[i].l;
    cr += (*s)[i].r;
    l[i] = cl;
    r[i] = cr;
  }
}

// The buffers are thread_local and reused, so laying out many nodes does not allocate vectors for
// each one.
struct LayoutBuffers {
  std::vector<int> al, ar, cl, cr, gapL, gapR;
};
}  // namespace

void VisualNode::computeShape(const NodeAllocator& na) {
  using namespace Layout;
  Extent top(-NodeHalfWidth, NodeHalfWidth);
  VisualNode* parent = getParent(na);
  if (na.hasLabel(this)) {
    int m = static_cast<int>(na.getLabel(this).size());
    int L = std::min(-NodeHalfWidth, -LabelCharWidth * m);
    int R = std::max(NodeHalfWidth, LabelCharWidth * m);
    int siblings = parent == nullptr ? 1 : parent->getNumberOfChildren();
    int alt = parent == nullptr ? 0 : getAlternative(na);
    // The first of several children widens only to the left, the last only to the right, and any
    // other child to both sides. Example: with three siblings, a label on the middle one gives
    // Extent(L, R).
    if (siblings >= 2 && alt == 0)
      top = Extent(L, NodeHalfWidth);
    else if (siblings >= 2 && alt == siblings - 1)
      top = Extent(-NodeHalfWidth, R);
    else
      top = Extent(L, R);
  }
  int n = getNumberOfChildren();
  if (n == 0) {
    if (!na.hasLabel(this)) {
      setShape(Shape::leaf);
    } else {
      Shape* s = Shape::allocate(1);
      (*s)[0] = top;
      setShape(s);
    }
    return;
  }
  if (n == 1) {
    VisualNode* c = getChild(na, 0);
    const Shape* cs = c->getShape();
    Shape* s = Shape::allocate(cs->depth() + 1);
    (*s)[0] = top;
    (*s)[1] = Extent((*cs)[0].l - top.l, (*cs)[0].r - top.r);
    for (int i = 1; i < cs->depth(); ++i) (*s)[i + 1] = (*cs)[i];
    c->setOffset(0);
    setShape(s);
    return;
  }
  thread_local LayoutBuffers b;
  b.gapL.assign(n, 0);
  b.gapR.assign(n, 0);
  // Left to right: place every child as close as possible to the contour of
  // the children before it.
  absolute_contour(getChild(na, 0)->getShape(), b.cl, b.cr);
  int maxDepth = static_cast<int>(b.cl.size());
  int prev = 0;
  for (int k = 1; k < n; ++k) {
    absolute_contour(getChild(na, k)->getShape(), b.al, b.ar);
    int cd = static_cast<int>(b.cl.size()), kd = static_cast<int>(b.al.size());
    int common = std::min(cd, kd);
    int dist = MinDistance;
    // dist is child k's offset from child 0, the smallest that keeps every shared level at least
    // MinDistance apart. Example: cr = [10,30], al = [-10,-20], MinDistance 5 gives max(5, 25, 55)
    // = 55.
    for (int j = 0; j < common; ++j) dist = std::max(dist, b.cr[j] - b.al[j] + MinDistance);
    // Only the right edge changes on the shared levels, because the new child lies to the right.
    // Its deeper levels are appended to both edges.
    for (int j = 0; j < common; ++j) b.cr[j] = dist + b.ar[j];
    for (int j = cd; j < kd; ++j) {
      b.cl.push_back(dist + b.al[j]);
      b.cr.push_back(dist + b.ar[j]);
    }
    maxDepth = std::max(maxDepth, kd);
    b.gapL[k] = dist - prev;
    prev = dist;
  }
  // S is the left pass's distance from child 0 to the last child.
  int S = prev;
  // Right to left: the same from the other side; the contour's origin moves
  // to the child merged last.
  absolute_contour(getChild(na, n - 1)->getShape(), b.cl, b.cr);
  // Each step measures the contour from child k. The levels that child k does not reach shift by
  // dist, and its own left edge replaces the old left edge.
  for (int k = n - 2; k >= 0; --k) {
    absolute_contour(getChild(na, k)->getShape(), b.al, b.ar);
    int cd = static_cast<int>(b.cl.size()), kd = static_cast<int>(b.al.size());
    int common = std::min(cd, kd);
    int dist = MinDistance;
    for (int j = 0; j < common; ++j) dist = std::max(dist, b.ar[j] - b.cl[j] + MinDistance);
    for (int j = 0; j < common; ++j) {
      b.cl[j] = b.al[j];
      b.cr[j] += dist;
    }
    for (int j = common; j < cd; ++j) {
      b.cl[j] += dist;
      b.cr[j] += dist;
    }
    for (int j = cd; j < kd; ++j) {
      b.cl.push_back(b.al[j]);
      b.cr.push_back(b.ar[j]);
    }
    b.gapR[k + 1] = dist;
  }
  // Each child's offset averages the gaps of the two passes, and child 0 starts at -S/2. Example:
  // left gaps 40 and 60 with right gaps 50 and 50 give offsets -50, -5 and 50.
  int off = -(S / 2);
  getChild(na, 0)->setOffset(off);
  for (int k = 1; k < n; ++k) {
    off += (b.gapL[k] + b.gapR[k]) / 2;
    getChild(na, k)->setOffset(off);
  }
  Shape* s = Shape::allocate(maxDepth + 1);
  (*s)[0] = top;
  int shift = -(S / 2);
  (*s)[1] = Extent(b.cl[0] + shift - top.l, b.cr[0] + shift - top.r);
  for (int j = 1; j < maxDepth; ++j) (*s)[j + 1] = Extent(b.cl[j] - b.cl[j - 1], b.cr[j] - b.cr[j - 1]);
  setShape(s);
}

void VisualNode::toggleHidden(const NodeAllocator& na) {
  setHidden(!isHidden());
  dirtyUp(na);
}

// A choice with no solved and no open children is hidden at its top. Descent continues only into
// visible nodes that have solutions or open children. Children are pushed in reverse so that the
// left ones are visited first.
void VisualNode::hideFailed(const NodeAllocator& na, bool onlyDirty) {
  std::vector<VisualNode*> stack{this};
  while (!stack.empty()) {
    VisualNode* n = stack.back();
    stack.pop_back();
    if (n->getStatus() == BRANCH && !n->hasSolvedChildren() && n->getNoOfOpenChildren(na) == 0) {
      n->setHidden(true);
      n->setChildrenLayoutDone(false);
      n->dirtyUp(na);
    }
    int k = n->getNumberOfChildren();
    if ((!onlyDirty || n->isDirty()) && k > 0 && !n->isHidden() &&
        (n->hasSolvedChildren() || n->getNoOfOpenChildren(na) > 0))
      for (int i = k - 1; i >= 0; --i) stack.push_back(n->getChild(na, i));
  }
}

namespace {
// Pre-order walk of the subtree below (and including) n.
template <class F>
void preorder(const NodeAllocator& na, VisualNode* root, F f) {
  std::vector<VisualNode*> stack{root};
  while (!stack.empty()) {
    VisualNode* n = stack.back();
    stack.pop_back();
    f(n);
    for (int i = n->getNumberOfChildren() - 1; i >= 0; --i) stack.push_back(n->getChild(na, i));
  }
}
}  // namespace

void VisualNode::unhideAll(const NodeAllocator& na) {
  preorder(na, this, [&na](VisualNode* n) {
    if (n->isHidden()) {
      n->setHidden(false);
      n->dirtyUp(na);
    }
  });
}

// Only STOP and UNSTOP swap. Any other status is left unchanged, but the node is still dirtied.
void VisualNode::toggleStop(const NodeAllocator& na) {
  if (getStatus() == STOP)
    setStatus(UNSTOP);
  else if (getStatus() == UNSTOP)
    setStatus(STOP);
  dirtyUp(na);
}

void VisualNode::unstopAll(const NodeAllocator& na) {
  preorder(na, this, [&na](VisualNode* n) {
    if (n->getStatus() == STOP) {
      n->setStatus(UNSTOP);
      n->dirtyUp(na);
    }
  });
}

void VisualNode::pathUp(const NodeAllocator& na) {
  for (VisualNode* n = this; n != nullptr; n = n->getParent(na)) n->setOnPath(true);
}

void VisualNode::unPathUp(const NodeAllocator& na) {
  // The loop stops before the root, so the root stays on the path.
  for (VisualNode* n = this; n != nullptr && !n->isRoot(); n = n->getParent(na)) n->setOnPath(false);
}

int VisualNode::getPathAlternative(const NodeAllocator& na) const {
  // Scanning from the last child returns the highest index on the path.
  for (int i = getNumberOfChildren() - 1; i >= 0; --i)
    if (getChild(na, i)->isOnPath()) return i;
  return -1;
}

std::string VisualNode::toolTip(const NodeAllocator& na) const {
  std::string t;
  const int k = getNumberOfChildren();
  const std::string alternatives = std::to_string(k) + (k == 1 ? " alternative" : " alternatives");
  switch (getStatus()) {
    case SOLVED: t = "solution"; break;
    case FAILED: t = "failure"; break;
    case BRANCH: t = "choice, " + alternatives; break;
    case UNDETERMINED: t = "not yet explored"; break;
    case STOP: t = "stop point, " + alternatives; break;
    case UNSTOP: t = "stop point let pass, " + alternatives; break;
  }
  if (isHidden()) t += "\nhidden subtree";
  if (na.hasLabel(this)) t += "\nbranch: " + na.getLabel(this);
  return t;
}

std::string VisualNode::getBranchLabel(NodeAllocator& na, VisualNode* parent, const Choice* choice,
                                       BestNode* curBest, int c_d, int a_d, int alt) {
  // acquireSpace must come first so that getSpace returns a space for the parent.
  parent->acquireSpace(na, curBest, c_d, a_d);
  std::ostringstream o;
  parent->getSpace()->print(*choice, static_cast<unsigned>(alt), o);
  return o.str();
}

void VisualNode::labelPath(NodeAllocator& na, BestNode* curBest, int c_d, int a_d) {
  // When this node has a label, labels are cleared up to and including the root. Otherwise they
  // are set from this node up to the root's child, and the root itself gets none.
  if (na.hasLabel(this)) {
    for (VisualNode* n = this; n != nullptr; n = n->getParent(na)) na.clearLabel(n);
  } else {
    for (VisualNode* n = this; !n->isRoot(); n = n->getParent(na)) {
      VisualNode* p = n->getParent(na);
      na.setLabel(n, getBranchLabel(na, p, p->getChoice(), curBest, c_d, a_d, n->getAlternative(na)));
    }
  }
  // Every node whose label changed lies on the path up from here.
  dirtyUp(na);
}

void VisualNode::labelBranches(NodeAllocator& na, BestNode* curBest, int c_d, int a_d) {
  // Whether labels are shown is judged from the first child alone, and every node below then
  // follows that one choice.
  bool shown = getNumberOfChildren() > 0 && na.hasLabel(getChild(na, 0));
  std::vector<VisualNode*> stack{this};
  while (!stack.empty()) {
    VisualNode* n = stack.back();
    stack.pop_back();
    int k = n->getNumberOfChildren();
    for (int i = 0; i < k; ++i) {
      VisualNode* c = n->getChild(na, i);
      if (shown)
        na.clearLabel(c);
      else
        na.setLabel(c, getBranchLabel(na, n, n->getChoice(), curBest, c_d, a_d, i));
      c->setDirty(true);
      stack.push_back(c);
    }
    // When labels are added, every inner node other than the root calls deleteCopy. The exception
    // is a solved node while na.bab() holds.
    if (!shown && k > 0 && !n->isRoot() && !(na.bab() && n->getStatus() == SOLVED)) n->deleteCopy();
    n->setDirty(true);
  }
  // Clearing this node's flag first lets dirtyUp climb past it. Without that, dirtyUp would stop
  // at once and the ancestors would stay clean.
  setDirty(false);
  dirtyUp(na);
}

bool VisualNode::containsCoordinateAtDepth(int x, int depth) const {
  // Depth -1 stands for the node itself, a single point at x = 0.
  if (depth < 0) return x == 0;
  const Shape* s = getShape();
  if (depth >= s->depth()) return false;
  const BoundingBox& bb = s->getBoundingBox();
  if (x < bb.left || x > bb.right) return false;
  int l, r;
  s->getExtentAtDepth(depth, l, r);
  return l <= x && x <= r;
}

VisualNode* VisualNode::findNode(const NodeAllocator& na, int x, int y) {
  VisualNode* cur = this;
  // y counts whole levels, and anything above one LevelHeight is depth 0.
  int depth = y >= Layout::LevelHeight ? y / Layout::LevelHeight : 0;
  while (depth > 0 && !cur->isHidden()) {
    int k = cur->getNumberOfChildren();
    VisualNode* next = nullptr;
    for (int i = 0; i < k; ++i) {
      VisualNode* c = cur->getChild(na, i);
      // x is taken into the child's frame, and the first child whose contour holds x one level
      // further down is the next step.
      if (c->containsCoordinateAtDepth(x - c->getOffset(), depth - 1)) {
        next = c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    x -= next->getOffset();
    cur = next;
    --depth;
  }
  // A hidden subtree is drawn two levels deep.
  if (depth > 1) return nullptr;
  // The point must lie within both the node's top extent and its bounding box.
  const Shape* s = cur->getShape();
  const BoundingBox& bb = s->getBoundingBox();
  if (x >= (*s)[0].l && x <= (*s)[0].r && x >= bb.left && x <= bb.right) return cur;
  return nullptr;
}

}  // namespace Tarvane::Sylvo
