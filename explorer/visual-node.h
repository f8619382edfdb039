// Visual nodes: a space node with what the explorer needs to show it. Every
// node has a horizontal offset from its parent and a shape, the contour of
// its subtree; layout recomputes shapes only for dirty nodes, and a change
// marks dirty the node and its ancestors up to the first one already dirty.
// Nodes can be hidden (drawn as a triangle), stopped, labelled with the
// branch text of their alternative, put on the current path and found by
// position.
#pragma once

#include <string>

#include "explorer/shape.h"
#include "explorer/space-node.h"

namespace Tarvane::Sylvo {

class VisualNode : public SpaceNode {
public:
  /// The root node over root (null: a failed root).
  explicit VisualNode(Space* root);
  /// An unexpanded child of parent.
  explicit VisualNode(int parent) noexcept;

  bool isDirty() const noexcept { return flag(DIRTY); }
  void setDirty(bool b) noexcept { setFlag(DIRTY, b); }
  bool childrenLayoutIsDone() const noexcept { return flag(CHILDREN_LAYOUT_DONE); }
  void setChildrenLayoutDone(bool b) noexcept { setFlag(CHILDREN_LAYOUT_DONE, b); }
  bool isHidden() const noexcept { return flag(HIDDEN); }
  void setHidden(bool b) noexcept { setFlag(HIDDEN, b); }
  bool isMarked() const noexcept { return flag(MARKED); }
  void setMarked(bool b) noexcept { setFlag(MARKED, b); }
  bool isOnPath() const noexcept { return flag(ON_PATH); }
  void setOnPath(bool b) noexcept { setFlag(ON_PATH, b); }
  bool isBookmarked() const noexcept { return flag(BOOKMARKED); }
  void setBookmarked(bool b) noexcept { setFlag(BOOKMARKED, b); }

  int getOffset() const noexcept { return offset_; }
  void setOffset(int o) noexcept { offset_ = o; }
  /// The node's shape; Shape::hidden for a hidden node.
  Shape* getShape() const noexcept { return isHidden() ? Shape::hidden : shape_; }
  /// Replaces the shape (freeing the old one unless shared) and recomputes
  /// its bounding box.
  void setShape(Shape* s);
  const BoundingBox& getBoundingBox() const noexcept { return getShape()->getBoundingBox(); }

  /// Marks the node and its ancestors dirty, up to the first dirty one.
  void dirtyUp(const NodeAllocator& na);
  void changedStatus(const NodeAllocator& na) { dirtyUp(na); }
  /// Lays out the dirty part of the subtree.
  void layout(const NodeAllocator& na);
  /// Computes the shape and the children's offsets from the children's shapes.
  void computeShape(const NodeAllocator& na);

  void toggleHidden(const NodeAllocator& na);
  /// Hides every fully explored subtree without solutions (onlyDirty: look
  /// only below dirty nodes).
  void hideFailed(const NodeAllocator& na, bool onlyDirty = false);
  void unhideAll(const NodeAllocator& na);
  void toggleStop(const NodeAllocator& na);
  void unstopAll(const NodeAllocator& na);

  /// Puts the node and its ancestors on the path.
  void pathUp(const NodeAllocator& na);
  /// Takes the node and its ancestors below the root off the path.
  void unPathUp(const NodeAllocator& na);
  /// The (last) child on the path, -1 if none.
  int getPathAlternative(const NodeAllocator& na) const;

  /// Labels the path from the root's child to this node, or removes the
  /// labels of the node and its ancestors when it has one.
  void labelPath(NodeAllocator& na, BestNode* curBest, int c_d, int a_d);
  /// Labels every node below this one, or removes the labels below it when
  /// they are shown.
  void labelBranches(NodeAllocator& na, BestNode* curBest, int c_d, int a_d);
  /// The text of alternative alt of choice (parent's choice), printed by the
  /// brancher from the parent's space.
  static std::string getBranchLabel(NodeAllocator& na, VisualNode* parent, const Choice* choice,
                                    BestNode* curBest, int c_d, int a_d, int alt);

  /// The node of the subtree drawn at (x, y) in tree units relative to this
  /// node's top centre, or null.
  VisualNode* findNode(const NodeAllocator& na, int x, int y);
  /// Whether x lies in the subtree's contour at depth (-1: whether x is 0).
  bool containsCoordinateAtDepth(int x, int depth) const;
  /// What the node is, for a tool tip: its status (with the number of
  /// alternatives of a choice), whether it stands for a hidden subtree, and
  /// the label of the branch leading to it when labels are shown. Plain
  /// text, one item per line.
  std::string toolTip(const NodeAllocator& na) const;

  /// Frees the shape unless shared, then the space and choice (idempotent).
  void dispose() noexcept;

private:
  int offset_ = 0;
  Shape* shape_ = nullptr;
};

// The compact record the node store is sized for: 48 bytes on 64-bit
// systems (children word, count, parent, copy, choice, status word, offset,
// shape).
static_assert(sizeof(void*) != 8 || sizeof(VisualNode) == 48, "a visual node must stay a 48-byte record");

}  // namespace Tarvane::Sylvo
