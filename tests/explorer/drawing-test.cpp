// Drawing on the offscreen platform: the figure and colour of each node kind
// at its laid-out position, clipping, and the replay program's output files.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <memory>
#include <string>

#include "explorer/drawing-cursor.h"
#include "explorer/tree-image.h"
#include "tests/common/run-program.h"
#include "tests/explorer/trees.h"

namespace {

using namespace Tarvane;
using namespace Tarvane::ExplorerTest;
using Sylvo::Statistics;
namespace Colours = Sylvo::Colours;

class Drawing : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (QGuiApplication::instance() == nullptr) {
      static int argc = 3;
      static char arg0[] = "explorer-test", arg1[] = "-platform", arg2[] = "offscreen";
      static char* argv[] = {arg0, arg1, arg2, nullptr};
      static QGuiApplication app(argc, argv);
    }
  }

  // Pixel of tree position (x, y) in an image drawn by draw_tree_image.
  static QColor pixel(const QImage& img, const VisualNode* root, double x, double y, double scale = 1) {
    int px = static_cast<int>((20 - root->getBoundingBox().left + x) * scale);
    int py = static_cast<int>((20 + y) * scale);
    return img.pixelColor(px, py);
  }
  static int top(const NodeAllocator& na, const VisualNode* n) { return depth_of(na, n) * Sylvo::Layout::LevelHeight; }
};

VisualNode* at(const NodeAllocator& na, VisualNode* root, std::initializer_list<int> path) {
  for (int a : path) root = root->getChild(na, a);
  return root;
}

bool same(const QColor& a, const QColor& b) { return a.rgb() == b.rgb(); }

TEST_F(Drawing, EachNodeKindHasItsFigureAndColour) {
  // Fan of depth 3 whose last alternatives fail, grown partly:
  //   root -> {0: branch, 1: failed}; 0 -> {00: branch, 01: undetermined};
  //   00 -> {000: solved, 001: failed}
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(3, 2, true))];
  Statistics stats;
  expand(na, root, stats);
  expand(na, at(na, root, {0}), stats);
  expand(na, at(na, root, {1}), stats);
  expand(na, at(na, root, {0, 0}), stats);
  expand(na, at(na, root, {0, 0, 0}), stats);
  expand(na, at(na, root, {0, 0, 1}), stats);
  root->layout(na);
  VisualNode* solved = at(na, root, {0, 0, 0});
  ASSERT_EQ(solved->getStatus(), Sylvo::SOLVED);
  struct Case {
    VisualNode* node;
    double dy;  // where inside the figure to look
    QColor colour;
  } cases[] = {
      {root, 10, Colours::blue},                          // branch, children laid out
      {at(na, root, {1}), 7, Colours::red},               // failed square
      {at(na, root, {0, 1}), 10, Colours::white},         // undetermined circle
      {solved, 10, Colours::green},                       // solution diamond
      {at(na, root, {0, 0, 1}), 7, Colours::red},
  };
  QImage img = Sylvo::draw_tree_image(root, na, nullptr);
  for (const Case& c : cases)
    EXPECT_TRUE(same(pixel(img, root, x_of(na, c.node), top(na, c.node) + c.dy), c.colour))
        << "node at depth " << depth_of(na, c.node) << ": " << pixel(img, root, x_of(na, c.node), top(na, c.node) + c.dy).name().toStdString();
  // Between the levels, off the edges, the background shows.
  EXPECT_TRUE(same(pixel(img, root, x_of(na, solved), top(na, solved) - 10), Qt::white));

  // The best solution is orange; a marked node casts a grey shadow; a
  // bookmark is a black dot in the node's upper left.
  Sylvo::BestNode best(solved);
  at(na, root, {0, 1})->setMarked(true);
  at(na, root, {1})->setBookmarked(true);
  img = Sylvo::draw_tree_image(root, na, &best);
  EXPECT_TRUE(same(pixel(img, root, x_of(na, solved), top(na, solved) + 10), Colours::orange));
  VisualNode* marked = at(na, root, {0, 1});
  EXPECT_TRUE(same(pixel(img, root, x_of(na, marked) + 9, top(na, marked) + 17), QColor(Qt::gray)))
      << pixel(img, root, x_of(na, marked) + 9, top(na, marked) + 17).name().toStdString();
  VisualNode* bookmarked = at(na, root, {1});
  EXPECT_TRUE(same(pixel(img, root, x_of(na, bookmarked) - 5, top(na, bookmarked) + 5), Qt::black));
}

TEST_F(Drawing, HiddenSubtreesAndStopNodes) {
  // Failed-only subtree hidden: red triangle below the node's top.
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(3, 2, true))];
  Statistics stats;
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  VisualNode* dead = at(na, root, {0, 1});
  ASSERT_EQ(dead->getStatus(), Sylvo::FAILED);
  VisualNode* a = at(na, root, {0, 0});
  a->toggleHidden(na);  // has a solution below: green
  root->layout(na);
  QImage img = Sylvo::draw_tree_image(root, na, nullptr);
  EXPECT_TRUE(same(pixel(img, root, x_of(na, a), top(na, a) + 40), Colours::green));
  // Nothing of its subtree is drawn.
  VisualNode* below = a->getChild(na, 0);
  EXPECT_TRUE(same(pixel(img, root, x_of(na, a) + below->getOffset(), top(na, a) + 38 + 56), Qt::white));

  NodeAllocator nb;
  VisualNode* r2 = nb[nb.allocate(new Fan(3, 1, true))];
  Sylvo::grow_depth_first(nb, r2, nullptr, stats, 8, 2);
  r2->hideFailed(nb, false);
  r2->layout(nb);
  img = Sylvo::draw_tree_image(r2, nb, nullptr);
  EXPECT_TRUE(same(pixel(img, r2, 0, 40), Colours::red));

  // Stop nodes are red octagons, let-pass ones green.
  NodeAllocator nc;
  VisualNode* r3 = nc[nc.allocate(new Fan(2, 2, false, 1))];
  Sylvo::grow_depth_first(nc, r3, nullptr, stats, 8, 2);
  r3->getChild(nc, 1)->toggleStop(nc);
  r3->layout(nc);
  img = Sylvo::draw_tree_image(r3, nc, nullptr);
  for (int i : {0, 1}) {
    VisualNode* s = r3->getChild(nc, i);
    EXPECT_TRUE(same(pixel(img, r3, x_of(nc, s), top(nc, s) + 7), i == 0 ? Colours::red : Colours::green));
  }
}

TEST_F(Drawing, PathEdgesAreRedAndClippedSubtreesAreSkipped) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(2, 2))];
  Statistics stats;
  Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2);
  root->layout(na);
  VisualNode* onPath = at(na, root, {1, 1});
  onPath->pathUp(na);
  // Drawn four times larger, so that the line is solid in its middle.
  QImage img = Sylvo::draw_tree_image(root, na, nullptr, 4);
  // Halfway along each edge into a child of {1}, about the line's colour.
  VisualNode* parent = at(na, root, {1});
  for (int i : {0, 1}) {
    VisualNode* c = parent->getChild(na, i);
    double x = x_of(na, parent) + c->getOffset() / 2.0, y = top(na, c) - 9;
    QColor col = pixel(img, root, x, y, 4);
    EXPECT_TRUE(same(col, i == 1 ? Colours::red : QColor(Qt::black))) << col.name().toStdString();
  }
  // A clip rectangle left of the root leaves out the right subtree's
  // children; the left subtree is drawn.
  QRect ext = Sylvo::tree_extent(root);
  img = Sylvo::draw_tree_image(root, na, nullptr);
  QImage clipped(img.size(), QImage::Format_ARGB32);
  clipped.fill(Qt::white);
  {
    QPainter p(&clipped);
    p.translate(20 - ext.left(), 20);
    Sylvo::DrawingCursor(root, na, nullptr, p, QRect(ext.left(), 0, -ext.left() - 25, 200)).draw();
  }
  for (int i : {0, 1}) {
    VisualNode* left = at(na, root, {0, i});
    VisualNode* right = at(na, root, {1, i});
    EXPECT_TRUE(same(pixel(clipped, root, x_of(na, left), top(na, left) + 10), Colours::green));
    EXPECT_TRUE(same(pixel(clipped, root, x_of(na, right), top(na, right) + 10), Qt::white));
  }
}

TEST_F(Drawing, CopiesAreShownOnRequest) {
  NodeAllocator na;
  VisualNode* root = na[na.allocate(new Fan(3, 2))];
  Statistics stats;
  expand(na, root, stats);
  VisualNode* a = root->getChild(na, 0);
  expand(na, a, stats);
  root->layout(na);
  ASSERT_TRUE(root->hasStoredClone());
  ASSERT_TRUE(a->hasWorkingSpace());
  QImage plain = Sylvo::draw_tree_image(root, na, nullptr, 1, false);
  QImage copies = Sylvo::draw_tree_image(root, na, nullptr, 1, true);
  // A stored clone: dark red dot in the upper right; a working space: dark
  // yellow dot in the lower right; nothing without the flag.
  EXPECT_TRUE(same(pixel(copies, root, 5, 5), QColor(Qt::darkRed)));
  EXPECT_TRUE(same(pixel(copies, root, x_of(na, a) + 5, top(na, a) + 15), QColor(Qt::darkYellow)));
  EXPECT_TRUE(same(pixel(plain, root, 5, 5), Colours::blue));
  EXPECT_TRUE(same(pixel(plain, root, x_of(na, a) + 5, top(na, a) + 15), Colours::blue));
}

TEST(Replay, PrintsFiguresAndDrawsFiles) {
  const std::string png = ::testing::TempDir() + "explorer-replay-test.png";
  const std::string pdf = ::testing::TempDir() + "explorer-replay-test.pdf";
  TestCommon::Outcome o = TestCommon::run_program(REPLAY_PATH, {"-n", "6", "-draw", png});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("solutions 4\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("failures 36\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("depth 10\n"), std::string::npos) << o.out;
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  // The width printed is the bounding box's; the image adds 20 on each side.
  std::size_t w = o.out.find("width ");
  ASSERT_NE(w, std::string::npos);
  EXPECT_EQ(img.width(), std::stoi(o.out.substr(w + 6)) + 1 + 40 + 1);
  o = TestCommon::run_program(REPLAY_PATH, {"-model", "golomb", "-n", "5", "-c_d", "-1", "-a_d", "-1", "-draw", pdf});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("best length 11\n"), std::string::npos) << o.out;
  EXPECT_EQ(TestCommon::slurp(pdf).substr(0, 5), "%PDF-");
  std::remove(png.c_str());
  std::remove(pdf.c_str());
  // Bad input is refused with a message, never half done.
  for (auto args : {std::vector<std::string>{"-n", "0"}, {"-model", "sudoku"}, {"-c_d", "x"},
                    {"-draw", "/nonexistent-dir/t.png", "-n", "4"}}) {
    o = TestCommon::run_program(REPLAY_PATH, args);
    EXPECT_NE(o.code, 0) << args[0];
    EXPECT_NE(o.err.find("explorer-replay: "), std::string::npos) << o.err;
  }
}

}  // namespace
