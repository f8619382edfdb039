// Drawing of a laid-out tree with QPainter: a cursor walks the tree in
// pre-order, moving by each child's offset and one level down, draws the edge
// from the parent, the label and the node's figure, and skips every subtree
// whose bounding box lies outside the clip rectangle.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <cstddef>

#include "explorer/visual-node.h"

namespace Tarvane::Sylvo {

/// Colours of the node figures.
namespace Colours {
const QColor red(218, 37, 29);
const QColor green(11, 118, 70);
const QColor blue(0, 92, 161);
const QColor orange(235, 137, 27);
const QColor white(255, 255, 255);
const QColor lightRed(218, 37, 29, 120);
const QColor lightGreen(11, 118, 70, 120);
const QColor lightBlue(0, 92, 161, 120);
}  // namespace Colours

class DrawingCursor {
public:
  /// Draws the subtree of root with painter, the root's top centre at tree
  /// position (0, 0). clip is in tree units; a null rectangle draws all.
  DrawingCursor(VisualNode* root, const NodeAllocator& na, const BestNode* curBest, QPainter& painter,
                const QRect& clip = QRect(), bool showCopies = false);

  /// Walks the tree and draws every visible node.
  void draw();
  /// Draws the current node at the cursor position.
  void processCurrentNode();
  /// A hash of what draw() would paint: every visited node's position and
  /// each property its drawing depends on. Equal signatures mean the same
  /// picture (up to hash collisions), so an unchanged view need not be
  /// repainted. Positions are taken relative to (ox, oy) in tree units (the
  /// view's corner). Paints nothing.
  std::size_t signature(double ox = 0, double oy = 0);

  VisualNode* node() const noexcept { return node_; }
  double x() const noexcept { return x_; }
  double y() const noexcept { return y_; }

private:
  /// Visits the nodes draw() paints, in pre-order, with the cursor on each.
  template <class Visit>
  void walk(Visit visit);
  /// Whether the subtree of the current node may meet the clip rectangle.
  bool isVisible() const;

  VisualNode* start_;
  VisualNode* node_;
  int alternative_ = 0;
  const NodeAllocator& na_;
  QPainter& painter_;
  QRect clip_;
  const BestNode* curBest_;
  double x_ = 0;
  double y_ = 0;
  bool showCopies_;
};

/// The drawing area of a laid-out tree in tree units (bounding box and
/// levels), without margins.
QRect tree_extent(const VisualNode* root);

}  // namespace Tarvane::Sylvo
