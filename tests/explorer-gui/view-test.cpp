// The explorer's view on the offscreen platform: smooth and immediate zoom
// and centring end in the same place, the node statistics window counts the
// subtree under the current node, the windows carry their logos, and the
// canvas shows a tool tip for the node under the pointer.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <set>

#include "examples/gui-inspectors.h"
#include "explorer/drawing-cursor.h"
#include "explorer/logos.h"
#include "explorer/main-window.h"
#include "tests/explorer-gui/explorer-fixture.h"

using namespace Tarvane;
using namespace Tarvane::ExplorerTest;

namespace {

/// The scale and the scroll bar values of an explorer's view.
struct View {
  double scale;
  int h, v;
  bool operator==(const View& o) const { return scale == o.scale && h == o.h && v == o.v; }
};

View view_of(Explorer& ex) {
  auto* a = ex.w->findChild<QAbstractScrollArea*>();
  return {ex.c->scale(), a->horizontalScrollBar()->value(), a->verticalScrollBar()->value()};
}

/// The node at the bottom right: last children all the way down.
VisualNode* bottom_right(TreeCanvas* c) {
  VisualNode* n = c->root();
  while (n->getNumberOfChildren() > 0) n = n->getChild(c->allocator(), n->getNumberOfChildren() - 1);
  return n;
}

}  // namespace

// Zoom to fit and centring on a node far from the view reach the same scale
// and scroll positions with and without animation; animated, they start
// where the view was and move in one direction (how many frames a time line
// shows depends on the machine's load, so their number is not checked).
TEST(ExplorerView, SmoothAndImmediateMovesAgree) {
  Queens root(6, IPL_VAL);
  std::vector<View> ends[2];
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "immediate");
    Explorer ex(&root, false);
    TreeCanvas* c = ex.c;
    c->setAutoHideFailed(false);
    c->searchAll();
    wait_for_search(c);
    ASSERT_TRUE(QTest::qWaitFor([c] { return !c->animating(); }, 3000));
    c->setSmoothScrollAndZoom(smooth);
    auto* a = ex.w->findChild<QAbstractScrollArea*>();
    c->navRoot();
    a->horizontalScrollBar()->setValue(0);
    a->verticalScrollBar()->setValue(0);
    ASSERT_EQ(c->scale(), 1.0);

    std::vector<int> scales;
    QObject::connect(c->scaleBar, &QSlider::valueChanged, [&](int v) { scales.push_back(v); });
    c->zoomToFit();
    // A search's refresh reported before the zoom (at 100 %) and arriving
    // after it neither undoes nor cuts short the zoom.
    c->layoutDone(c->width(), c->height(), 100);
    if (smooth) {
      EXPECT_EQ(c->scale(), 1.0);  // not yet moved
      EXPECT_TRUE(c->animating());
      ASSERT_TRUE(QTest::qWaitFor([c] { return !c->animating(); }, 3000));
    }
    QTest::qWait(40);  // the refresh's 15 ms timer
    ASSERT_FALSE(scales.empty());
    EXPECT_LT(scales.back(), 100);
    EXPECT_TRUE(std::is_sorted(scales.rbegin(), scales.rend()));
    EXPECT_EQ(c->scale(), scales.back() / 100.0);
    EXPECT_EQ(c->scaleBar->value(), scales.back());
    ends[smooth ? 1 : 0].push_back(view_of(ex));

    // Back to full size, then centre a node of the middle and the node at
    // the bottom right (where the scroll bars reach their ends).
    c->setSmoothScrollAndZoom(false);
    c->scaleTree(100);
    VisualNode* middle = c->root()->getChild(c->allocator(), c->root()->getNumberOfChildren() / 2);
    for (VisualNode* target : {middle, bottom_right(c)}) {
      c->setSmoothScrollAndZoom(false);
      a->horizontalScrollBar()->setValue(0);
      a->verticalScrollBar()->setValue(0);
      c->setSmoothScrollAndZoom(smooth);
      c->setCurrentNode(target);
      std::vector<int> hs;
      auto hc = QObject::connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, [&](int v) { hs.push_back(v); });
      c->centerCurrentNode();
      if (smooth) {
        EXPECT_EQ(view_of(ex).h, 0);  // not yet moved
        ASSERT_TRUE(QTest::qWaitFor([c] { return !c->animating(); }, 3000));
        EXPECT_FALSE(hs.empty());
      }
      QObject::disconnect(hc);
      EXPECT_TRUE(std::is_sorted(hs.begin(), hs.end()));
      ends[smooth ? 1 : 0].push_back(view_of(ex));
      EXPECT_GT(view_of(ex).h, 0);
      // The node now sits in the middle of the viewport, or as near as the
      // scroll bars go.
      QPoint p = c->nodePosition(target);
      EXPECT_TRUE(a->viewport()->rect().contains(p));
      if (target == middle) {
        EXPECT_LT(view_of(ex).h, a->horizontalScrollBar()->maximum());
        EXPECT_NEAR(p.x(), a->viewport()->width() / 2, 20);
      } else {
        EXPECT_EQ(view_of(ex).h, a->horizontalScrollBar()->maximum());
      }
    }
  }
  EXPECT_EQ(ends[0], ends[1]);
}

// The node statistics window ("S") counts the subtree under the current
// node: after a whole search the root's numbers are the kernel's, a leaf
// has none below it, and the numbers follow the current node. While hidden
// it keeps what it showed.
TEST(ExplorerView, NodeStatistics) {
  Queens root(5, IPL_VAL);
  KernelRun expected = kernel_run(&root, false);
  Explorer ex(&root, false);
  TreeCanvas* c = ex.c;
  Sylvo::NodeStatInspector* w = ex.w->nodeStatInspector;
  using F = Sylvo::NodeStatInspector::Field;
  auto numbers = [w] {
    std::vector<int> v;
    for (F f : {F::Depth, F::SubtreeDepth, F::Solutions, F::Failures, F::Branches, F::Undetermined})
      v.push_back(w->text(f).toInt());
    return v;
  };
  c->searchOne();
  wait_for_search(c);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(numbers(), std::vector<int>(6, 0));  // nothing while hidden

  QTest::keyClick(ex.w.get(), Qt::Key_S);
  ASSERT_TRUE(w->isVisible());
  VisualNode* sol = c->currentNode();
  EXPECT_EQ(numbers(), (std::vector<int>{depth_of(c, sol), 0, 1, 0, 0, 0}));
  // The root after the first solution: the open part counts as unexplored.
  QTest::keyClick(ex.w.get(), Qt::Key_R);
  const Sylvo::Statistics& st = c->statistics();
  EXPECT_EQ(numbers(), (std::vector<int>{0, st.maxDepth, 1, st.failures, st.choices, st.undetermined}));
  EXPECT_GT(st.undetermined, 0);

  // The whole tree, hidden failed subtrees included, against the kernel.
  c->searchAll();
  wait_for_search(c);
  c->navRoot();
  EXPECT_EQ(w->text(F::Solutions).toInt(), static_cast<int>(expected.solutions.size()));
  EXPECT_EQ(static_cast<unsigned long>(w->text(F::Failures).toInt()), expected.failures);
  EXPECT_EQ(w->text(F::Branches).toInt(), c->statistics().choices);
  EXPECT_EQ(w->text(F::Undetermined).toInt(), 0);
  EXPECT_EQ(w->text(F::SubtreeDepth).toInt(), c->statistics().maxDepth);
  // Numbers keep their alignment as they grow: failures end at x = 44,
  // solutions are centred under the diamond at x = 78.
  auto right = [w](F f) { return w->item(f)->pos().x() + w->item(f)->boundingRect().width(); };
  EXPECT_DOUBLE_EQ(right(F::Failures), 44);
  EXPECT_DOUBLE_EQ(right(F::Branches), 66);
  EXPECT_DOUBLE_EQ(w->item(F::Solutions)->pos().x() + w->item(F::Solutions)->boundingRect().width() / 2, 78);

  // The figures are drawn in the tree's colours.
  QImage img(200, 150, QImage::Format_RGB32);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    w->scene()->render(&p, QRectF(0, 0, 200, 150), QRectF(0, 0, 200, 150));
  }
  EXPECT_EQ(img.pixelColor(78, 108).rgb(), Sylvo::Colours::green.rgb());
  EXPECT_EQ(img.pixelColor(38, 106).rgb(), Sylvo::Colours::red.rgb());
  EXPECT_EQ(img.pixelColor(78, 68).rgb(), Sylvo::Colours::blue.rgb());
  EXPECT_EQ(img.pixelColor(118, 108).rgb(), Sylvo::Colours::white.rgb());

  // Closing hides it; the numbers then stay while the cursor moves.
  w->close();
  std::vector<int> before = numbers();
  c->navDown();
  EXPECT_EQ(numbers(), before);
}

// The logos: drawn trees of the explorer's figures in two sizes, the large
// one on the main window, the small one on the text output and node
// statistics windows.
TEST(ExplorerView, Logos) {
  namespace Logos = Sylvo::Logos;
  const QImage large = Logos::large_image(), small = Logos::small_image();
  ASSERT_EQ(large.size(), QSize(Logos::LargeSize, Logos::LargeSize));
  ASSERT_EQ(small.size(), QSize(Logos::SmallSize, Logos::SmallSize));
  // Each shows a branch node, a solution and a failure in the tree's
  // colours, on a transparent background.
  for (const QImage& img : {large, small}) {
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) colours.insert(img.pixelColor(x, y).rgba());
    for (const QColor& c : {Sylvo::Colours::blue, Sylvo::Colours::green, Sylvo::Colours::red})
      EXPECT_TRUE(colours.count(c.rgba()) > 0) << c.name().toStdString() << " in " << img.width();
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
  }

  Queens root(4, IPL_VAL);
  Examples::QueensBoard board;
  Sylvo::Options o;
  o.inspect_solution.push_back(&board);
  Sylvo::SylvoMainWindow mw(&root, false, o);
  auto sizes = mw.windowIcon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(Logos::LargeSize, Logos::LargeSize)));
  EXPECT_EQ(mw.windowIcon().pixmap(Logos::LargeSize).toImage().convertToFormat(large.format()), large);
  EXPECT_EQ(mw.sylvo()->nodeStatInspector->windowIcon().pixmap(Logos::SmallSize).toImage().convertToFormat(small.format()),
            small);
  mw.sylvo()->canvas->searchOne();
  wait_for_search(mw.sylvo()->canvas);
  int consoles = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<Sylvo::TextOutputI*>(top)) {
      ++consoles;
      EXPECT_EQ(t->windowIcon().pixmap(Logos::SmallSize).toImage().convertToFormat(small.format()), small);
    }
  EXPECT_GT(consoles, 0);
  mw.sylvo()->finish();
}

// A tool-tip event over a node shows what the node is (its status, a
// hidden subtree, the label of its branch when labels are shown, with
// characters of markup kept as text); off the tree no tip is shown.
TEST(ExplorerView, NodeToolTips) {
  Queens root(5, IPL_VAL);
  Explorer ex(&root, false);
  TreeCanvas* c = ex.c;
  c->searchOne();
  wait_for_search(c);
  ASSERT_TRUE(QTest::qWaitFor([c] { return !c->animating(); }, 3000));
  VisualNode* sol = c->currentNode();
  QTest::keyClick(ex.w.get(), Qt::Key_L, Qt::ShiftModifier);  // label the path
  ASSERT_TRUE(c->allocator().hasLabel(sol));
  auto tip = [c](QPoint p) {
    QHelpEvent e(QEvent::ToolTip, p, c->mapToGlobal(p));
    QApplication::sendEvent(c, &e);
    QTextDocument d;
    d.setHtml(QToolTip::text());
    return QToolTip::isVisible() ? d.toPlainText().toStdString() : std::string();
  };
  const std::string label = c->allocator().getLabel(sol);
  ASSERT_FALSE(label.empty());
  EXPECT_EQ(tip(c->nodePosition(sol)), "solution\nbranch: " + label);
  VisualNode* open = sol->getParent(c->allocator())->getChild(c->allocator(), 1 - sol->getAlternative(c->allocator()));
  EXPECT_EQ(tip(c->nodePosition(open)), "not yet explored");
  c->allocator().setLabel(open, "<b>x</b> < 3 & y");
  EXPECT_EQ(tip(c->nodePosition(open)), "not yet explored\nbranch: <b>x</b> < 3 & y");
  EXPECT_EQ(tip(c->nodePosition(c->root())), "choice, 2 alternatives");
  tip(QPoint(1, c->height() - 2));
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
  QTest::keyClick(ex.w.get(), Qt::Key_R);
  QTest::keyClick(ex.w.get(), Qt::Key_H);  // hide the root's subtree
  ASSERT_TRUE(c->root()->isHidden());
  EXPECT_EQ(tip(c->nodePosition(c->root())), "choice, 2 alternatives\nhidden subtree");
}

namespace {

/// Counts the paint events a widget receives.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

// A search's refresh repaints the canvas only when the picture in it changed:
// a drawn property of a node in the view does, the same change to a node
// outside it does not, nor does a refresh with nothing changed. The changes
// are made the way the searcher makes them (under the layout mutex, without
// asking for a repaint), then a refresh is reported.
TEST(ExplorerView, RefreshRepaintsOnlyAChangedView) {
  Queens root(6, IPL_VAL);
  Explorer ex(&root, false);
  TreeCanvas* c = ex.c;
  c->setAutoHideFailed(false);
  c->searchAll();
  wait_for_search(c);
  ASSERT_TRUE(QTest::qWaitFor([c] { return !c->animating(); }, 3000));
  c->scaleTree(400);
  auto* a = ex.w->findChild<QAbstractScrollArea*>();
  a->horizontalScrollBar()->setValue(0);
  a->verticalScrollBar()->setValue(0);
  VisualNode* far = bottom_right(c);
  VisualNode* near = c->root()->getChild(c->allocator(), 0);
  ASSERT_FALSE(c->rect().adjusted(-100, -100, 100, 100).contains(c->nodePosition(far)));
  ASSERT_TRUE(c->rect().contains(c->nodePosition(near)));
  QTest::qWait(40);

  struct Case {
    const char* name;
    VisualNode* node;  // null: nothing changes
    void (VisualNode::*set)(bool) noexcept;
    bool repaint;
  };
  const Case cases[] = {
      {"nothing changed", nullptr, nullptr, false},
      {"bookmark outside the view", far, &VisualNode::setBookmarked, false},
      {"mark outside the view", far, &VisualNode::setMarked, false},
      {"bookmark in the view", near, &VisualNode::setBookmarked, true},
      {"path through a node in the view", near, &VisualNode::setOnPath, true},
      {"mark in the view", near, &VisualNode::setMarked, true},
  };
  PaintCounter counter;
  c->installEventFilter(&counter);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.node != nullptr) {
      QMutexLocker lay(&c->layoutMutex());
      (k.node->*k.set)(true);
    }
    counter.paints = 0;
    c->layoutDone(c->width(), c->height(), 400);
    QTest::qWait(60);
    EXPECT_EQ(counter.paints > 0, k.repaint);
  }
  c->removeEventFilter(&counter);
}
