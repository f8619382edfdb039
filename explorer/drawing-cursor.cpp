// Node figures, edges and labels drawn by the cursor.
#include "explorer/drawing-cursor.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Tarvane::Sylvo {

namespace {
// Level is the vertical step from a node's top to its children's tops; EdgeStub is the part of it
// left below a 20-high figure.
constexpr double Level = Layout::LevelHeight;
constexpr double NodeHeight = 20;
constexpr double EdgeStub = Level - NodeHeight;  // from a parent's bottom to a child's top

// Stop nodes draw a 14-high octagon, so edges that meet one are lengthened by 3.
bool is_stop(const VisualNode* n) { return n->getStatus() == STOP || n->getStatus() == UNSTOP; }

// The octagon is 14 by 14, the diamond 20 by 20 and the triangle 40 wide and 52 high. Each hangs
// below (x, y), centred on x.
QPolygonF octagon(double x, double y) {
  QPolygonF p;
  p << QPointF(x - 3.5, y) << QPointF(x + 3.5, y) << QPointF(x + 7, y + 3.5) << QPointF(x + 7, y + 10.5)
    << QPointF(x + 3.5, y + 14) << QPointF(x - 3.5, y + 14) << QPointF(x - 7, y + 10.5) << QPointF(x - 7, y + 3.5);
  return p;
}

QPolygonF diamond(double x, double y) {
  QPolygonF p;
  p << QPointF(x, y) << QPointF(x + 10, y + 10) << QPointF(x, y + 20) << QPointF(x - 10, y + 10);
  return p;
}

QPolygonF triangle(double x, double y) {
  QPolygonF p;
  p << QPointF(x, y) << QPointF(x + 20, y + 52) << QPointF(x - 20, y + 52);
  return p;
}

// The outline of the node's figure, for the shadow of the current node.
QPainterPath figure(const VisualNode* n, double x, double y) {
  QPainterPath path;
  if (n->isHidden()) {
    path.addPolygon(triangle(x, y));
  } else {
    switch (n->getStatus()) {
      case SOLVED:
        path.addPolygon(diamond(x, y));
        break;
      case FAILED:
        path.addRect(x - 7, y, 14, 14);
        break;
      case STOP:
      case UNSTOP:
        path.addPolygon(octagon(x, y));
        break;
      default:
        path.addEllipse(x - 10, y, 20, 20);
    }
  }
  path.closeSubpath();
  return path;
}
}  // namespace

DrawingCursor::DrawingCursor(VisualNode* root, const NodeAllocator& na, const BestNode* curBest, QPainter& painter,
                             const QRect& clip, bool showCopies)
    : start_(root), node_(root), na_(na), painter_(painter), clip_(clip), curBest_(curBest), showCopies_(showCopies) {}

// A null clip shows everything. Otherwise it tests the subtree's box: the bounding box shifted by
// x_ across, and from y_ down to y_ + Level·(depth + 1).
bool DrawingCursor::isVisible() const {
  if (clip_.isNull()) return true;
  const BoundingBox& bb = node_->getBoundingBox();
  double depth = node_->getShape()->depth();
  return x_ + bb.right >= clip_.left() && x_ + bb.left <= clip_.right() && y_ <= clip_.bottom() &&
         y_ + Level * depth + Level >= clip_.top();
}

// An iterative depth-first walk. Children are pushed last first, so they are visited left to right
// in pre-order. Each child sits at its parent's x plus its offset, one Level lower. Children are
// skipped when their layout is not done, when the node is hidden, or when the subtree misses the
// clip. The cursor is reset to the start afterwards.
template <class Visit>
void DrawingCursor::walk(Visit visit) {
  struct Frame {
    VisualNode* node;
    int alternative;
    double x, y;
  };
  std::vector<Frame> stack{{start_, 0, 0, 0}};
  while (!stack.empty()) {
    Frame f = stack.back();
    stack.pop_back();
    node_ = f.node;
    alternative_ = f.alternative;
    x_ = f.x;
    y_ = f.y;
    visit();
    if (node_->childrenLayoutIsDone() && !node_->isHidden() && isVisible())
      for (int i = node_->getNumberOfChildren() - 1; i >= 0; --i) {
        VisualNode* c = node_->getChild(na_, i);
        stack.push_back(Frame{c, i, x_ + c->getOffset(), y_ + Level});
      }
  }
  node_ = start_;
  x_ = y_ = 0;
}

void DrawingCursor::draw() {
  walk([this] { processCurrentNode(); });
}

// Hashes what drawing would put inside the clip, with positions shifted by (ox, oy). Equal
// signatures mean each counted node has the same shifted position and the same drawn state.
std::size_t DrawingCursor::signature(double ox, double oy) {
  std::size_t h = 0;
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  // A node counts when something it draws may reach the clip rectangle: its
  // figure (a hidden subtree's triangle is the largest, with the shadow
  // below and right) and the edge up to its parent, with a margin for the
  // pen and antialiasing. A labelled node always counts.
  const QRectF reach = QRectF(clip_).adjusted(-30, -30, 30, 30);
  walk([&] {
    const VisualNode* n = node_;
    // A child's offset is relative to its parent, so x_ minus that offset is the parent's x. The
    // start node has no edge.
    double parentX = n == start_ ? x_ : x_ - n->getOffset();
    QRectF box(QPointF(std::min(x_, parentX) - 24, y_ - EdgeStub - 8), QPointF(std::max(x_, parentX) + 24, y_ + 60));
    // A label may be wider than the box, so labelled nodes always count.
    if (!clip_.isNull() && !reach.intersects(box) && !(n != start_ && na_.hasLabel(n))) return;
    mix(std::hash<double>{}(x_ + ox));
    mix(std::hash<double>{}(y_ + oy));
    // Everything processCurrentNode reads from the node; the parent's stop
    // status is mixed in at the parent.
    unsigned bits = static_cast<unsigned>(n->getStatus()) | n->isHidden() << 3 | n->hasOpenChildren() << 4 |
                    n->hasSolvedChildren() << 5 | n->hasFailedChildren() << 6 | n->childrenLayoutIsDone() << 7 |
                    n->isMarked() << 8 | n->isOnPath() << 9 | n->isBookmarked() << 10 |
                    (curBest_ != nullptr && curBest_->s == n) << 11;
    if (showCopies_) bits |= n->hasStoredClone() << 12 | n->hasWorkingSpace() << 13;
    mix(bits);
    if (n != start_ && na_.hasLabel(n)) {
      mix(std::hash<std::string>{}(na_.getLabel(n)));
      // The alternative and the sibling count decide where processCurrentNode places the label.
      mix(static_cast<std::size_t>(alternative_) << 32 | static_cast<unsigned>(n->getParent(na_)->getNumberOfChildren()));
    }
  });
  return h;
}

void DrawingCursor::processCurrentNode() {
  VisualNode* n = node_;
  const double x = x_, y = y_;
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, true);
  if (n != start_) {
    VisualNode* p = n->getParent(na_);
    double top = y - EdgeStub - (is_stop(p) ? 3 : 0);
    double bottom = y + (is_stop(n) ? 3 : 0);
    painter_.setPen(n->isOnPath() ? QPen(Colours::red) : QPen(Qt::black));
    // The edge runs from the parent's x at the parent's bottom to this node's top, and is red on
    // the marked path.
    painter_.drawLine(QPointF(x - n->getOffset(), top), QPointF(x, bottom));
    if (na_.hasLabel(n)) {
      QString label = QString::fromStdString(na_.getLabel(n));
      QFontMetricsF fm(painter_.font());
      double w = fm.horizontalAdvance(label);
      int siblings = p->getNumberOfChildren();
      double left;
      // For a label 30 wide at x = 100, the first of several siblings puts it at left 66, the last
      // at 104, and any other at 85.
      if (siblings >= 2 && alternative_ == 0)
        left = x - 4 - w;
      else if (siblings >= 2 && alternative_ == siblings - 1)
        left = x + 4;
      else
        left = x - w / 2;
      painter_.setPen(Qt::black);
      painter_.drawText(QPointF(left, y - 2), label);
    }
  }
  painter_.setPen(Qt::black);
  if (n->isMarked()) {
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(QColor(Qt::gray));
    // The shadow is drawn before the figure, so the figure covers its overlapping part.
    painter_.drawPath(figure(n, x + 3, y + 3));
    painter_.restore();
  }
  if (n->isHidden()) {
    // A hidden subtree that still has open nodes gets a gradient toward its outcome colour; a
    // closed one is solid green when it holds a solution, otherwise red.
    if (n->hasOpenChildren()) {
      QLinearGradient g(x - 20, y, x + 26, y + 67.6);
      g.setColorAt(0, Colours::white);
      g.setColorAt(1, n->hasSolvedChildren() ? Colours::green : n->hasFailedChildren() ? Colours::red : QColor(Qt::black));
      painter_.setBrush(g);
    } else {
      painter_.setBrush(n->hasSolvedChildren() ? Colours::green : Colours::red);
    }
    painter_.drawPolygon(triangle(x, y));
  } else {
    switch (n->getStatus()) {
      case SOLVED: {
        bool best = curBest_ != nullptr && curBest_->s == n;
        painter_.setBrush(best ? Colours::orange : Colours::green);
        painter_.drawPolygon(diamond(x, y));
        break;
      }
      case FAILED:
        painter_.setBrush(Colours::red);
        painter_.drawRect(QRectF(x - 7, y, 14, 14));
        break;
      case BRANCH:
        painter_.setBrush(n->childrenLayoutIsDone() ? Colours::blue : Colours::white);
        painter_.drawEllipse(QRectF(x - 10, y, 20, 20));
        break;
      case UNDETERMINED:
        painter_.setBrush(Colours::white);
        painter_.drawEllipse(QRectF(x - 10, y, 20, 20));
        break;
      case STOP:
      case UNSTOP:
        painter_.setBrush(n->getStatus() == STOP ? Colours::red : Colours::green);
        painter_.drawPolygon(octagon(x, y));
        break;
    }
  }
  // The stored-clone dot sits top right; the working-space dot sits 10 lower and appears only when
  // there is no stored clone.
  if (showCopies_) {
    if (n->hasStoredClone()) {
      painter_.setBrush(QColor(Qt::darkRed));
      painter_.drawEllipse(QRectF(x, y, 10, 10));
    } else if (n->hasWorkingSpace()) {
      painter_.setBrush(QColor(Qt::darkYellow));
      painter_.drawEllipse(QRectF(x, y + 10, 10, 10));
    }
  }
  if (n->isBookmarked()) {
    painter_.setBrush(QColor(Qt::black));
    painter_.drawEllipse(QRectF(x - 10, y, 10, 10));
  }
  painter_.restore();
}

QRect tree_extent(const VisualNode* root) {
  const BoundingBox& bb = root->getBoundingBox();
  int depth = root->getShape()->depth();
  // The width includes both bounding-box edges. The height is the top of the deepest level plus
  // 53, which covers the 52-high triangle. For example, depth 3 gives 2·LevelHeight + 53.
  return QRect(bb.left, 0, bb.right - bb.left + 1, Layout::LevelHeight * (depth - 1) + 53);
}

}  // namespace Tarvane::Sylvo
