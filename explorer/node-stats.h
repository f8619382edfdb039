// The node statistics window: for the current node, its depth and what its
// subtree holds (how deep it goes, how many solutions, failures, branch
// nodes and unexplored nodes), each number written beside the figure that
// stands for it in the tree.
#pragma once

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QWidget>

#include "explorer/visual-node.h"

namespace Tarvane::Sylvo {

/// What the subtree under a node holds (STOP and UNSTOP nodes are not
/// counted); depth is the number of levels below the node.
struct SubtreeCounts {
  int depth = 0;
  int solutions = 0;
  int failures = 0;
  int branches = 0;
  int undetermined = 0;
};

/// Counts n's subtree in one preorder walk (hidden subtrees included).
SubtreeCounts count_subtree(const NodeAllocator& na, const VisualNode* n);

class NodeStatInspector : public QWidget {
  Q_OBJECT
public:
  enum Field { Depth, SubtreeDepth, Solutions, Failures, Branches, Undetermined };

  explicit NodeStatInspector(QWidget* parent);

  /// Shows the numbers of n (with the allocator it lives in); does nothing
  /// while the window is hidden. While a search runs (finished false) the
  /// walk is repeated at most every 200 ms: the subtree may be large.
  void node(const NodeAllocator& na, VisualNode* n, const Statistics& stats, bool finished);

  /// A number's text item and its text.
  const QGraphicsTextItem* item(Field f) const { return texts_[f]; }
  QString text(Field f) const { return texts_[f]->toPlainText(); }
  QGraphicsScene* scene() const { return scene_; }

public slots:
  /// Shows the window and brings it to the front.
  void showStats();

private:
  void setNumber(Field f, int value);
  QGraphicsScene* scene_;
  QGraphicsView* view_;
  QGraphicsTextItem* texts_[6];
  QElapsedTimer lastWalk_;
};

}  // namespace Tarvane::Sylvo
