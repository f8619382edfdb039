// The explorer's logos (see logos.h).
#include "explorer/logos.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <vector>

#include "explorer/drawing-cursor.h"

namespace Tarvane::Sylvo::Logos {

namespace {

// The four figure kinds the logos use; the leaves of a logo pick theirs from a list of these.
enum class Figure { Branch, Solution, Best, Failure };

void draw_figure(QPainter& p, QPointF c, double r, Figure f) {
  switch (f) {
    case Figure::Branch:
      p.setBrush(Colours::blue);
      p.drawEllipse(c, r, r);
      break;
    case Figure::Solution:
    case Figure::Best:
      p.setBrush(f == Figure::Best ? Colours::orange : Colours::green);
      p.drawPolygon(QPolygonF({c + QPointF(0, -r * 1.2), c + QPointF(r * 1.2, 0), c + QPointF(0, r * 1.2),
                               c + QPointF(-r * 1.2, 0)}));
      break;
    case Figure::Failure:
      p.setBrush(Colours::red);
      p.drawRect(QRectF(c.x() - r * 0.85, c.y() - r * 0.85, r * 1.7, r * 1.7));
      break;
  }
}

/// A complete binary tree of `levels` levels below the root in a square of
/// `size` pixels; the leaves carry the given figures from left to right.
QImage draw_tree(int size, int levels, const std::vector<Figure>& leaves) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  // With one level the figures are larger. For the 32-pixel logo r = 32 / 7 ≈ 4.6; for the
  // 128-pixel logo with two levels r = 128 / 11 ≈ 11.6.
  const double r = s / (levels == 1 ? 7.0 : 11.0);  // figure radius
  const double top = r * 1.3, bottom = s - r * 1.3;
  // Top and bottom are inset by 1.3 r so the outer figures stay inside the image. dy splits the
  // height between them into `levels` steps, so the leaves sit exactly on bottom.
  const double dy = (bottom - top) / levels;
  auto position = [&](int level, int k) {
    // Node k of 2^level on its level, spread evenly across the width.
    const int n = 1 << level;
    const double margin = r * 1.3;
    // Example: size 128, two levels, r ≈ 11.6, margin ≈ 15.1. Leaf 0 of 4 lies at x ≈ 15.1 + 97.8
    // × 0.125 ≈ 27.3.
    const double x = n == 1 ? s / 2 : margin + (s - 2 * margin) * (k + 0.5) / n;
    return QPointF(x, top + level * dy);
  };
  p.setPen(QPen(QColor(40, 40, 40), std::max(1.0, s / 48)));
  // All edges are drawn before any figure, so the figures cover the line ends.
  for (int level = 0; level < levels; ++level)
    for (int k = 0; k < (1 << level); ++k) {
      p.drawLine(position(level, k), position(level + 1, 2 * k));
      p.drawLine(position(level, k), position(level + 1, 2 * k + 1));
    }
  p.setPen(QPen(Qt::black, std::max(1.0, s / 96)));
  for (int level = 0; level < levels; ++level)
    for (int k = 0; k < (1 << level); ++k) draw_figure(p, position(level, k), r, Figure::Branch);
  for (int k = 0; k < (1 << levels); ++k)
    draw_figure(p, position(levels, k), r, leaves[static_cast<size_t>(k) % leaves.size()]);
  return img;
}

}  // namespace

QImage large_image() {
  return draw_tree(LargeSize, 2, {Figure::Failure, Figure::Solution, Figure::Failure, Figure::Best});
}

QImage small_image() { return draw_tree(SmallSize, 1, {Figure::Failure, Figure::Solution}); }

QIcon main_window_icon() {
  QIcon icon(QPixmap::fromImage(large_image()));
  icon.addPixmap(QPixmap::fromImage(small_image()));
  return icon;
}

QIcon small_icon() { return QIcon(QPixmap::fromImage(small_image())); }

}  // namespace Tarvane::Sylvo::Logos
