// The tree canvas: state, view geometry, painting, hit testing, export, and
// the tree operations (expansion, inspection, navigation, bookmarks, path,
// comparison, reset).
#include "explorer/tree-canvas.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimeLine>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "explorer/drawing-cursor.h"

namespace Tarvane::Sylvo {

namespace {

constexpr int Level = Layout::LevelHeight;
constexpr int TopMargin = 30;

int tree_width(const VisualNode* root) {
  const BoundingBox& bb = root->getBoundingBox();
  return bb.right - bb.left + 20;
}

int tree_levels(const VisualNode* root) { return root->getShape()->depth(); }

}  // namespace

TreeCanvas::TreeCanvas(Space* rootSpace, bool bab, QWidget* parent, const Options& opt)
    : QWidget(parent), searcher_(this), c_d_(static_cast<int>(opt.c_d)), a_d_(static_cast<int>(opt.a_d)), bab_(bab) {
  QMutexLocker locker(&mutex_);
  qRegisterMetaType<Statistics>("Statistics");
  Space* s = rootSpace;
  if (s != nullptr && s->status() == SS_FAILED) {
    if (!opt.clone) delete s;
    s = nullptr;
  } else if (s != nullptr && opt.clone) {
    s = s->clone();
  }
  buildTree(s);
  setAutoFillBackground(true);

  connect(&searcher_, &SearcherThread::update, this, &TreeCanvas::layoutDone);
  connect(&searcher_, &SearcherThread::statusChanged, this, qOverload<bool>(&TreeCanvas::statusChanged));
  // The canvas's own inspectors see a solution first, then the receivers
  // of solution(); solutionWanted() counts only the latter.
  connect(&searcher_, &SearcherThread::solution, this, &TreeCanvas::deliverSolution, Qt::BlockingQueuedConnection);
  connect(&searcher_, &SearcherThread::moveToNode, this,
          [this](VisualNode* n, bool f) { setCurrentNode(n, f, true); }, Qt::BlockingQueuedConnection);
  connect(&searcher_, &SearcherThread::searchFinished, this, &TreeCanvas::searchFinished);

  scaleBar = new QSlider(Qt::Vertical, this);
  scaleBar->setObjectName("scaleBar");
  scaleBar->setMinimum(10);
  scaleBar->setMaximum(400);
  scaleBar->setValue(100);
  connect(scaleBar, &QSlider::valueChanged, this, [this](int v) { scaleTree(v); });
  connect(this, &TreeCanvas::scaleChanged, scaleBar, &QSlider::setValue);
  connect(&searcher_, &SearcherThread::scaleChanged, scaleBar, &QSlider::setValue);

  zoomTimeLine_ = new QTimeLine(500, this);
  zoomTimeLine_->setEasingCurve(QEasingCurve::InOutSine);
  connect(zoomTimeLine_, &QTimeLine::frameChanged, scaleBar, &QSlider::setValue);
  scrollTimeLine_ = new QTimeLine(1000, this);
  scrollTimeLine_->setEasingCurve(QEasingCurve::InOutSine);
  connect(scrollTimeLine_, &QTimeLine::frameChanged, this, qOverload<int>(&TreeCanvas::scroll));
  update();
}

TreeCanvas::~TreeCanvas() {
  stopSearchFlag_ = true;
  searcher_.wait();
  (void)searchesEnded_.load(std::memory_order_acquire);
  delete na_;  // disposes every node
  delete curBest_;
}

void TreeCanvas::buildTree(Space* s) {
  curBest_ = bab_ ? new BestNode(nullptr) : nullptr;
  na_ = new NodeAllocator(bab_);
  int rootIdx = na_->allocate(s);
  root_ = (*na_)[rootIdx];
  root_->layout(*na_);
  root_->setMarked(true);
  currentNode_ = root_;
  pathHead_ = root_;
  scale_ = 1.0;
  stats_ = Statistics();
  xtrans_ = 10 - root_->getBoundingBox().left;
}

QAbstractScrollArea* TreeCanvas::area() const {
  return parentWidget() == nullptr ? nullptr : qobject_cast<QAbstractScrollArea*>(parentWidget()->parentWidget());
}
int TreeCanvas::hValue() const { return area() ? area()->horizontalScrollBar()->value() : 0; }
int TreeCanvas::vValue() const { return area() ? area()->verticalScrollBar()->value() : 0; }

int TreeCanvas::depthOf(const VisualNode* n) const {
  int d = 0;
  for (const VisualNode* p = n->getParent(*na_); p != nullptr; p = p->getParent(*na_)) ++d;
  return d;
}

void TreeCanvas::setAutoZoom(bool b) {
  autoZoom_ = b;
  if (b) zoomToFit();
  emit autoZoomChanged(b);
  scaleBar->setEnabled(!b);
}

void TreeCanvas::activateSolutionInspector(int i, bool a) {
  setActive(solutionInspectors_, i, a);
  int active = 0;
  for (const auto& si : solutionInspectors_) active += si.second ? 1 : 0;
  activeSolutionInspectors_ = active;
}

// Qt calls these with its connection lock held: they may only count.
void TreeCanvas::connectNotify(const QMetaMethod& signal) {
  if (signal == QMetaMethod::fromSignal(&TreeCanvas::solution)) ++solutionReceivers_;
  QWidget::connectNotify(signal);
}

void TreeCanvas::disconnectNotify(const QMetaMethod& signal) {
  // A disconnection from every signal (an invalid method) leaves the count
  // as it is: the searcher then waits for the GUI for nothing, which is
  // slower but never loses a solution.
  if (signal == QMetaMethod::fromSignal(&TreeCanvas::solution)) --solutionReceivers_;
  QWidget::disconnectNotify(signal);
}

void TreeCanvas::deliverSolution(const Space* s) {
  inspectSolution(s);
  emit solution(s);
  solutionsDelivered_.fetch_add(1, std::memory_order_release);
}

void TreeCanvas::setRanges() {
  if (QAbstractScrollArea* a = area()) {
    int w = static_cast<int>(tree_width(root_) * scale_);
    int h = static_cast<int>(tree_levels(root_) * Level * scale_ + 40);
    a->horizontalScrollBar()->setRange(0, std::max(0, w - width()));
    a->verticalScrollBar()->setRange(0, std::max(0, h - height()));
    a->horizontalScrollBar()->setPageStep(width());
    a->verticalScrollBar()->setPageStep(height());
    a->horizontalScrollBar()->setSingleStep(20);
    a->verticalScrollBar()->setSingleStep(20);
  }
}

// ---- view --------------------------------------------------------------

void TreeCanvas::update() {
  QMutexLocker tree(&mutex_);
  {
    QMutexLocker lay(&layoutMutex_);
    root_->layout(*na_);
    xtrans_ = 10 - root_->getBoundingBox().left;
    setRanges();
    if (autoZoom_) zoomToFit();
  }
  QWidget::update();
}

void TreeCanvas::layoutDone(int w, int h, int scale100) {
  targetW_ = w;
  targetH_ = h;
  targetScale_ = scale100;
  // The scroll ranges follow with the timer: every change of them repaints
  // both scroll bars, which a search would otherwise do at every refresh.
  if (layoutDoneTimerId_ == 0) layoutDoneTimerId_ = startTimer(RefreshInterval);
}

void TreeCanvas::zoomTo(int percent) {
  if (!smoothScrollAndZoom_) {
    scaleTree(percent);
    return;
  }
  // The scale bar follows the frames and zooms through scaleTree; zoom
  // stays within the scale bar's limits.
  int from = static_cast<int>(scale_ * 100);
  int to = std::clamp(percent, 10, 400);
  zoomTimeLine_->stop();
  if (from == to) return;
  zoomTimeLine_->setFrameRange(from, to);
  zoomTimeLine_->start();
}

bool TreeCanvas::animating() const {
  return zoomTimeLine_->state() == QTimeLine::Running || scrollTimeLine_->state() == QTimeLine::Running;
}

void TreeCanvas::timerEvent(QTimerEvent* e) {
  if (e->timerId() != layoutDoneTimerId_) return;
  // Only automatic zoom changes the scale after a refresh: otherwise the
  // percent reported is the scale of that moment, and zooming back to it
  // would undo (or cut short) a zoom the user made since.
  // A refresh repaints only when the picture in the widget changed: while
  // the search grows the tree outside the view, the display costs nothing.
  // Moves through the scroll bars or the zoom repaint by themselves.
  bool changed;
  if (autoZoom_) {
    // The ranges of the size the searcher reported at the target scale.
    if (QAbstractScrollArea* a = area()) {
      a->horizontalScrollBar()->setRange(0, std::max(0, targetW_ - width()));
      a->verticalScrollBar()->setRange(0, std::max(0, targetH_ - height()));
    }
    zoomTo(targetScale_);
    QMutexLocker lay(&layoutMutex_);
    changed = !shownValid_ || viewSignature() != shownSignature_;
  } else {
    QMutexLocker lay(&layoutMutex_);  // the searcher may be laying out
    setRanges();
    changed = !shownValid_ || viewSignature() != shownSignature_;
  }
  if (changed) QWidget::update();
  killTimer(layoutDoneTimerId_);
  layoutDoneTimerId_ = 0;
}

void TreeCanvas::statusChanged(bool finished) {
  refreshPending_ = false;
  if (finished) {
    update();
    centerCurrentNode();
  }
  // A running search changes the statistics and the current node under the
  // layout mutex; copy them under it.
  VisualNode* n;
  Statistics st;
  {
    QMutexLocker lay(&layoutMutex_);
    n = currentNode_;
    st = stats_;
  }
  emit statusChanged(n, st, finished);
}

void TreeCanvas::scaleTree(int percent, int x, int y) {
  QMutexLocker lay(&layoutMutex_);
  if (x == -1) x = width() / 2;
  if (y == -1) y = height() / 2;
  percent = std::clamp(percent, 10, 400);
  double old = scale_;
  scale_ = percent / 100.0;
  setRanges();
  if (QAbstractScrollArea* a = area()) {
    int xv = static_cast<int>(static_cast<int>((x + a->horizontalScrollBar()->value()) / old) * scale_) - x;
    int yv = static_cast<int>(static_cast<int>((y + a->verticalScrollBar()->value()) / old) * scale_) - y;
    a->horizontalScrollBar()->setValue(xv);
    a->verticalScrollBar()->setValue(yv);
  }
  if (scaleBar->value() != percent) emit scaleChanged(percent);
  QWidget::update();
}

void TreeCanvas::zoomToFit() {
  QMutexLocker lay(&layoutMutex_);
  if (root_ == nullptr || parentWidget() == nullptr) return;
  double fx = static_cast<double>(parentWidget()->width()) / tree_width(root_);
  double fy = static_cast<double>(parentWidget()->height()) / (tree_levels(root_) * Level + 40);
  int f = std::clamp(static_cast<int>(std::min(fx, fy) * 100), 10, 100);
  zoomTo(f);
}

void TreeCanvas::centerCurrentNode() {
  QMutexLocker tree(&mutex_);
  QAbstractScrollArea* a = area();
  if (a == nullptr) return;
  // The node's figure lies one level below the top of its level.
  int x = 0, y = Level;
  for (const VisualNode* n = currentNode_; !n->isRoot(); n = n->getParent(*na_)) {
    x += n->getOffset();
    y += Level;
  }
  QScrollBar* hb = a->horizontalScrollBar();
  QScrollBar* vb = a->verticalScrollBar();
  targetX_ = std::clamp(static_cast<int>((x + xtrans_) * scale_) - a->viewport()->width() / 2, hb->minimum(),
                        hb->maximum());
  targetY_ = std::clamp(static_cast<int>(scale_ * y) - a->viewport()->height() / 2, vb->minimum(), vb->maximum());
  sourceX_ = hb->value();
  sourceY_ = vb->value();
  if (smoothScrollAndZoom_) {
    // Longer moves take longer, from 0.2 s to 1 s.
    scrollTimeLine_->stop();
    scrollTimeLine_->setFrameRange(0, 100);
    scrollTimeLine_->setDuration(
        std::clamp(std::min(std::abs(targetX_ - sourceX_), std::abs(targetY_ - sourceY_)), 200, 1000));
    scrollTimeLine_->start();
  } else {
    hb->setValue(targetX_);
    vb->setValue(targetY_);
  }
}

void TreeCanvas::scroll(int frame) {
  if (QAbstractScrollArea* a = area()) {
    a->horizontalScrollBar()->setValue(static_cast<int>((targetX_ - sourceX_) * frame / 100.0) + sourceX_);
    a->verticalScrollBar()->setValue(static_cast<int>((targetY_ - sourceY_) * frame / 100.0) + sourceY_);
  }
  QWidget::update();
}
void TreeCanvas::scroll() { QWidget::update(); }
void TreeCanvas::resizeToOuter() {
  if (autoZoom_) zoomToFit();
}

int TreeCanvas::drawOffset() const {
  int d = static_cast<int>(hValue() / scale_);
  int w = static_cast<int>(tree_width(root_) * scale_);
  int vw = area() ? area()->viewport()->width() : width();
  if (w < vw) d -= (vw - w) / 2;
  return d;
}

QTransform TreeCanvas::viewTransform() const {
  int d = drawOffset();
  int dy = static_cast<int>(vValue() / scale_);
  QTransform t;
  t.translate(0, TopMargin);
  t.scale(scale_, scale_);
  t.translate(xtrans_ - d, -dy);
  return t;
}

std::size_t TreeCanvas::viewSignature() {
  // Called with the layout mutex held. The painter is never drawn with.
  QTransform t = viewTransform();
  QPainter p;
  DrawingCursor dc(root_, *na_, curBest_, p, t.inverted().mapRect(rect()).adjusted(0, 0, 1, 1), showCopies_);
  // Positions relative to the widget's corner, not to the root: when the
  // tree grows outside the view, the root moves but the picture stays.
  std::size_t h = dc.signature(xtrans_ - drawOffset(), -static_cast<int>(vValue() / scale_));
  return h * 1000003 ^ std::hash<qreal>{}(scale_) * 31 ^ std::hash<int>{}(width() * 65536 + height());
}

void TreeCanvas::paintEvent(QPaintEvent* e) {
  QMutexLocker lay(&layoutMutex_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QTransform t = viewTransform();
  p.setTransform(t);
  // The exposed rectangle in tree units (relative to the root's top centre),
  // one unit wider and deeper so that rounding loses no edge.
  QRect clip = t.inverted().mapRect(e->rect()).adjusted(0, 0, 1, 1);
  DrawingCursor dc(root_, *na_, curBest_, p, clip, showCopies_);
  dc.draw();
  // What the whole widget now shows, for the refresh timer to compare with;
  // after a partial repaint the screen is a mix and nothing is known.
  shownValid_ = e->region() == QRegion(rect());
  if (shownValid_) shownSignature_ = viewSignature();
}

VisualNode* TreeCanvas::nodeAt(QPoint pos) {
  int d = drawOffset();
  int x = static_cast<int>(d + pos.x() / scale_ - xtrans_);
  int y = static_cast<int>(static_cast<int>(vValue() / scale_) + (pos.y() - TopMargin) / scale_);
  return root_->findNode(*na_, x, y);
}

QPoint TreeCanvas::nodePosition(VisualNode* n) {
  int x = 0, depth = 0;
  for (const VisualNode* m = n; !m->isRoot(); m = m->getParent(*na_)) {
    x += m->getOffset();
    ++depth;
  }
  int d = drawOffset();
  double px = (x + xtrans_ - d) * scale_;
  double py = TopMargin + (depth * Level + 10 - static_cast<int>(vValue() / scale_)) * scale_;
  return QPoint(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
}

VisualNode* TreeCanvas::eventNode(QEvent* event) {
  switch (event->type()) {
  case QEvent::ToolTip:
    return nodeAt(static_cast<QHelpEvent*>(event)->pos());
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseMove:
    return nodeAt(static_cast<QMouseEvent*>(event)->position().toPoint());
  case QEvent::ContextMenu:
    return nodeAt(static_cast<QContextMenuEvent*>(event)->pos());
  default:
    return nullptr;
  }
}

bool TreeCanvas::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && mutex_.tryLock()) {
    VisualNode* n = eventNode(e);
    QHelpEvent* he = static_cast<QHelpEvent*>(e);
    // Rich text so that a label such as "x < 3" is never taken for markup.
    QString tip;
    if (n != nullptr)
      tip = "<p style='white-space:pre'>" + QString::fromStdString(n->toolTip(*na_)).toHtmlEscaped().replace('\n', "<br>") +
            "</p>";
    QToolTip::showText(he->globalPos(), tip, this);
    mutex_.unlock();
  }
  return QWidget::event(e);
}

void TreeCanvas::wheelEvent(QWheelEvent* e) {
  if (e->modifiers() & Qt::ShiftModifier) {
    e->accept();
    int dy = e->angleDelta().y();
    if (dy != 0 && !autoZoom_) {
      QPoint p = e->position().toPoint();
      scaleTree(static_cast<int>(scale_ * 100 + std::ceil(dy / 4.0)), p.x(), p.y());
    }
  } else {
    e->ignore();
  }
}

void TreeCanvas::resizeEvent(QResizeEvent* e) {
  if (QAbstractScrollArea* a = area()) {
    QScrollBar* hb = a->horizontalScrollBar();
    QScrollBar* vb = a->verticalScrollBar();
    hb->setRange(0, std::max(0, hb->maximum() + e->oldSize().width() - e->size().width()));
    vb->setRange(0, std::max(0, vb->maximum() + e->oldSize().height() - e->size().height()));
    hb->setPageStep(e->size().width());
    vb->setPageStep(e->size().height());
  }
}

// ---- export and printing ------------------------------------------------

void TreeCanvas::exportPDF() { exportNodePDF(currentNode_); }
void TreeCanvas::exportWholeTreePDF() { exportNodePDF(root_); }

void TreeCanvas::exportNodePDF(VisualNode* n) {
  QString file = QFileDialog::getSaveFileName(this, tr("Export tree as pdf"), "", tr("PDF (*.pdf)"));
  if (!file.isEmpty()) exportNodePDF(n, file);
}

bool TreeCanvas::exportNodePDF(VisualNode* n, const QString& file) {
  QMutexLocker tree(&mutex_);
  QMutexLocker lay(&layoutMutex_);
  root_->layout(*na_);
  const BoundingBox& bb = n->getBoundingBox();
  int w = bb.right - bb.left + 20;
  int h = n->getShape()->depth() * Level + 20;
  QPdfWriter writer(file);
  writer.setResolution(72);
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
  QPainter p;
  if (!p.begin(&writer)) return false;
  p.setRenderHint(QPainter::Antialiasing);
  double s = std::min(static_cast<double>(writer.height()) / h, static_cast<double>(writer.width()) / w);
  p.scale(s, s);
  p.translate(10 - bb.left, 19);
  bool marked = currentNode_->isMarked();
  currentNode_->setMarked(false);
  DrawingCursor dc(n, *na_, curBest_, p, QRect(), showCopies_);
  dc.draw();
  currentNode_->setMarked(marked);
  return p.end();
}

void TreeCanvas::print() {
  QPrinter printer(QPrinter::ScreenResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QMutexLocker tree(&mutex_);
  QMutexLocker lay(&layoutMutex_);
  QRect pr = printer.pageLayout().paintRectPixels(printer.resolution());
  double f = std::min(static_cast<double>(pr.height()) / (tree_levels(root_) * Level + 40),
                      static_cast<double>(pr.width()) / tree_width(root_)) * 100;
  f = std::clamp(f, 1.0, 400.0);
  QPainter p(&printer);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(f / 100, f / 100);
  p.translate(xtrans_, 0);
  DrawingCursor dc(root_, *na_, curBest_, p, QRect(), showCopies_);
  dc.draw();
}

}  // namespace Tarvane::Sylvo
