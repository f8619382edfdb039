// A 22 by 22 widget showing the figure of a node status: a green diamond
// (solved), a red square (failed), a blue circle (branching) or a white circle
// (not yet explored), centred, in the colours the tree is drawn with. The main
// window shows the solved and failed figures beside its counts.
#pragma once

#include <QWidget>

namespace Tarvane::Sylvo {

class NodeWidget : public QWidget {
public:
  /// status: 0 solved, 1 failed, 2 branching, 3 not yet explored.
  explicit NodeWidget(int status, QWidget* parent = nullptr);
  int status() const { return status_; }
  QSize sizeHint() const override { return QSize(22, 22); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int status_;
};

}  // namespace Tarvane::Sylvo
