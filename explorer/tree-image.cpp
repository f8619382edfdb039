// Offscreen drawing of a tree into an image or a PDF.
#include "explorer/tree-image.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>

#include "explorer/drawing-cursor.h"

namespace Tarvane::Sylvo {

namespace {
constexpr int Margin = 20;

void paint_tree(QPainter& p, VisualNode* root, const NodeAllocator& na, const BestNode* best, double scale,
                bool showCopies) {
  QRect ext = tree_extent(root);
  p.scale(scale, scale);
  p.translate(Margin - ext.left(), Margin);
  DrawingCursor(root, na, best, p, QRect(), showCopies).draw();
}
}  // namespace

QImage draw_tree_image(VisualNode* root, const NodeAllocator& na, const BestNode* best, double scale,
                       bool showCopies) {
  QRect ext = tree_extent(root);
  // Truncation can drop a fractional pixel, and the +1 adds it back. Example: a 301-unit-wide
  // extent at scale 0.5 gives (301 + 40) * 0.5 = 170.5, which truncates to 170 and becomes 171
  // pixels.
  int w = static_cast<int>((ext.width() + 2 * Margin) * scale) + 1;
  int h = static_cast<int>((ext.height() + 2 * Margin) * scale) + 1;
  QImage img(w, h, QImage::Format_ARGB32);
  // A null image means the requested size could not be allocated. It is returned unpainted, and
  // draw_tree_file reports it as a tree too large to draw.
  if (img.isNull()) return img;
  // The ARGB32 buffer is not initialised by QImage, so it must be filled before the tree is
  // painted on it.
  img.fill(Qt::white);
  QPainter p(&img);
  paint_tree(p, root, na, best, scale, showCopies);
  return img;
}

bool draw_tree_file(VisualNode* root, const NodeAllocator& na, const BestNode* best, const std::string& file,
                    std::string& error, int maxPixels) {
  QString name = QString::fromStdString(file);
  QRect ext = tree_extent(root);
  double w = ext.width() + 2 * Margin, h = ext.height() + 2 * Margin;
  if (name.endsWith(".pdf", Qt::CaseInsensitive)) {
    {
      // The write is tried with QFile first so that an unwritable name gives a plain error. The
      // inner scope closes the probe before QPdfWriter opens the same name.
      QFile probe(name);
      if (!probe.open(QIODevice::WriteOnly)) {
        error = "cannot write '" + file + "'";
        return false;
      }
    }
    QPdfWriter pdf(name);
    // At 72 dots per inch one device unit is one point, matching the page size set in points. The
    // page is then just the tree plus margins, so the scale below comes out close to 1.
    pdf.setResolution(72);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
    QPainter p(&pdf);
    // The painter stays inactive when the writer could not start on the file, and nothing is drawn
    // in that case.
    if (!p.isActive()) {
      error = "cannot write '" + file + "'";
      return false;
    }
    double scale = std::min(pdf.width() / w, pdf.height() / h);
    paint_tree(p, root, na, best, scale, false);
    return true;
  }
  // Images are only ever scaled down, never up. Example: a tree 20000 units wide including
  // margins, with maxPixels 8000, gets scale 0.4 and an image 8001 pixels wide.
  double scale = std::min(1.0, maxPixels / std::max(w, h));
  QImage img = draw_tree_image(root, na, best, scale);
  if (img.isNull()) {
    error = "the tree is too large to draw into '" + file + "'";
    return false;
  }
  // QImage::save picks the format from the file's suffix, and fails for a suffix it does not know.
  if (!img.save(name)) {
    error = "cannot write '" + file + "'";
    return false;
  }
  return true;
}

}  // namespace Tarvane::Sylvo
