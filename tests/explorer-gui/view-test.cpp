// The explorer's view on the offscreen platform: smooth and immediate zoom
// and centring end in the same place, the node statistics window counts the
// subtree under the current node, the windows carry their logos, and the
// canvas shows a tool tip for the node under the pointer.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>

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
// where the view was and pass through intermediate values in one direction.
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
    if (smooth) {
      EXPECT_EQ(c->scale(), 1.0);  // not yet moved
      EXPECT_TRUE(c->animating());
      ASSERT_TRUE(QTest::qWaitFor([c] { return !c->animating(); }, 3000));
      EXPECT_GT(scales.size(), 2u);
    }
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
        EXPECT_GT(hs.size(), 2u);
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
