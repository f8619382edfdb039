// The node statistics window (see node-stats.h).
#include "explorer/node-stats.h"

#include <QPolygonF>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "explorer/drawing-cursor.h"
#include "explorer/logos.h"

namespace Tarvane::Sylvo {

// Uses an explicit stack instead of recursion, so the tree depth is not bounded by the call stack.
// Children are pushed right to left and therefore popped left to right, which gives pre-order. d
// counts levels below n: a leaf n yields depth 0, and n with grandchildren yields 2.
SubtreeCounts count_subtree(const NodeAllocator& na, const VisualNode* n) {
  SubtreeCounts c;
  std::vector<std::pair<const VisualNode*, int>> stack{{n, 0}};
  while (!stack.empty()) {
    auto [m, d] = stack.back();
    stack.pop_back();
    c.depth = std::max(c.depth, d);
    switch (m->getStatus()) {
      case SOLVED: ++c.solutions; break;
      case FAILED: ++c.failures; break;
      case BRANCH: ++c.branches; break;
      case UNDETERMINED: ++c.undetermined; break;
      default: break;  // stop points are not counted
    }
    for (int i = m->getNumberOfChildren() - 1; i >= 0; --i) stack.emplace_back(m->getChild(na, i), d + 1);
  }
  return c;
}

NodeStatInspector::NodeStatInspector(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Tool);
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle("Sylvo node statistics");
  setWindowIcon(Logos::small_icon());
  scene_ = new QGraphicsScene(this);
  scene_->setBackgroundBrush(Qt::white);

  // The current node with one branch node below it, and below that a
  // failure, a solution and an unexplored node; a bracket spans the levels.
  const QPen black(Qt::black);
  // These fixed scene coordinates anchor setNumber's placements: the diamond is centred at x 78,
  // the square's right edge is x 44, and the branch circle's left edge is x 70.
  scene_->addEllipse(70, 10, 16, 16, black, QBrush(Colours::white));
  scene_->addEllipse(70, 60, 16, 16, black, QBrush(Colours::blue));
  scene_->addRect(32, 100, 12, 12, black, QBrush(Colours::red));
  scene_->addPolygon(QPolygonF({QPointF(78, 100), QPointF(86, 108), QPointF(78, 116), QPointF(70, 108)}), black,
                     QBrush(Colours::green));
  scene_->addEllipse(110, 100, 16, 16, black, QBrush(Colours::white));
  QPen dotted(Qt::DotLine);
  dotted.setWidth(0);
  scene_->addLine(78, 26, 78, 60, dotted);
  for (double x : {38.0, 78.0, 118.0}) scene_->addLine(78, 76, x, 100, dotted);
  // The bracket at x 145 has ticks at y 10, 60 and 110, one per level. The two depth numbers sit
  // between them.
  scene_->addLine(135, 10, 145, 10, black);
  scene_->addLine(145, 10, 145, 110, black);
  scene_->addLine(145, 60, 135, 60, black);
  scene_->addLine(145, 110, 135, 110, black);
  // All six items must exist before setNumber, which looks them up by field.
  for (QGraphicsTextItem*& t : texts_) t = scene_->addText("0");
  texts_[Depth]->setPos(150, 20);
  texts_[SubtreeDepth]->setPos(150, 75);
  setNumber(Solutions, 0);
  setNumber(Failures, 0);
  setNumber(Branches, 0);
  setNumber(Undetermined, 0);

  view_ = new QGraphicsView(scene_, this);
  view_->setRenderHints(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

void NodeStatInspector::setNumber(Field f, int value) {
  QGraphicsTextItem* t = texts_[f];
  t->setPlainText(QString("%1").arg(value));
  // The width is measured after the text is set, so centring and right-alignment follow the number
  // of digits.
  const double w = t->boundingRect().width();
  switch (f) {
    case Solutions: t->setPos(78 - w / 2, 120); break;  // centred under the diamond
    case Failures: t->setPos(44 - w, 120); break;       // right-aligned beside the square
    case Branches: t->setPos(66 - w, 57); break;
    case Undetermined: t->setPos(110, 120); break;
    default: break;  // the depths keep their places
  }
}

void NodeStatInspector::node(const NodeAllocator& na, VisualNode* n, const Statistics&, bool finished) {
  if (!isVisible() || n == nullptr) return;
  // texts_ keep their last values when this returns early. The timer is invalid before the first
  // walk, so the first call always walks, and a finished search always walks.
  if (!finished && lastWalk_.isValid() && lastWalk_.elapsed() < 200) return;
  lastWalk_.start();
  int depth = 0;
  // Counts ancestors, so the root has depth 0.
  for (const VisualNode* p = n->getParent(na); p != nullptr; p = p->getParent(na)) ++depth;
  SubtreeCounts c = count_subtree(na, n);
  setNumber(Depth, depth);
  setNumber(SubtreeDepth, c.depth);
  setNumber(Solutions, c.solutions);
  setNumber(Failures, c.failures);
  setNumber(Branches, c.branches);
  setNumber(Undetermined, c.undetermined);
}

void NodeStatInspector::showStats() {
  show();
  activateWindow();
}

}  // namespace Tarvane::Sylvo
