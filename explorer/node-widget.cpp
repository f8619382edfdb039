// The node-status figure as a small widget (see node-widget.h).
#include "explorer/node-widget.h"

#include <QPainter>
#include <QPolygon>

#include "explorer/drawing-cursor.h"

namespace Tarvane::Sylvo {

NodeWidget::NodeWidget(int status, QWidget* parent) : QWidget(parent), status_(status) { setFixedSize(22, 22); }

void NodeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::black);
  const QPoint c(width() / 2, height() / 2);
  switch (status_) {
    case 0: {  // solved: a diamond
      p.setBrush(Colours::green);
      QPolygon diamond;
      diamond << QPoint(c.x(), c.y() - 8) << QPoint(c.x() + 8, c.y()) << QPoint(c.x(), c.y() + 8)
              << QPoint(c.x() - 8, c.y());
      p.drawPolygon(diamond);
      break;
    }
    case 1:  // failed: a square
      p.setBrush(Colours::red);
      p.drawRect(c.x() - 6, c.y() - 6, 12, 12);
      break;
    case 2:  // branching: a filled circle
      p.setBrush(Colours::blue);
      p.drawEllipse(c, 8, 8);
      break;
    default:  // not yet explored: an open circle
      p.setBrush(Colours::white);
      p.drawEllipse(c, 8, 8);
      break;
  }
}

}  // namespace Tarvane::Sylvo
