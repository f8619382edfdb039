// The interactive explorer on the offscreen platform: searches in the
// searcher thread against the kernel's engines, stop and continue, keyboard
// shortcuts and the enabling rules, clicks at node positions, bookmarks and
// the path, comparison, PDF export and the examples' solution inspectors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "examples/gui-inspectors.h"
#include "explorer/drawing-cursor.h"
#include "explorer/node-widget.h"
#include "examples/models.h"
#include "explorer/main-window.h"
#include "explorer/preferences.h"
#include "explorer/stop-brancher.h"
#include "tests/explorer-gui/explorer-fixture.h"

using namespace Tarvane;
using namespace Tarvane::ExplorerTest;
using Examples::Golomb;
using Examples::Queens;
using Sylvo::NodeStatus;
using Sylvo::TreeCanvas;
using Sylvo::VisualNode;

// Searching the whole tree in the searcher thread gives the kernel's
// solutions (in the order the solution inspector sees them) and failures,
// whatever the refresh rate, in plain and branch-and-bound mode.
TEST(ExplorerGui, SearchAllAgreesWithKernel) {
  struct Case {
    const char* name;
    std::function<Space*()> make;
    bool bab;
    int refresh;
  };
  std::vector<Case> cases = {
      {"queens 6, refresh 500", [] { return new Queens(6, IPL_VAL); }, false, 500},
      {"queens 7, refresh 1", [] { return new Queens(7, IPL_VAL); }, false, 1},
      {"golomb 5 bab, refresh 3", [] { return new Golomb(5, IPL_BND); }, true, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<Space> root(k.make());
    KernelRun expected = kernel_run(root.get(), k.bab);
    Recorder rec;
    Sylvo::Options o;
    o.inspect_solution.push_back(&rec);
    Explorer ex(root.get(), k.bab, o);
    ex.c->setRefresh(k.refresh);
    ex.c->searchAll();
    wait_for_search(ex.c);
    EXPECT_EQ(rec.seen, expected.solutions);
    EXPECT_EQ(ex.c->statistics().solutions, static_cast<int>(expected.solutions.size()));
    EXPECT_EQ(static_cast<unsigned long>(ex.c->statistics().failures), expected.failures);
    EXPECT_EQ(ex.c->statistics().undetermined, 0);
    EXPECT_FALSE(ex.c->root()->isOpen());
    // The search ends on the last solution; the tree is no longer open.
    EXPECT_EQ(ex.c->currentNode()->getStatus(), Sylvo::SOLVED);
    EXPECT_FALSE(ex.w->searchAll->isEnabled());
    EXPECT_FALSE(ex.w->stop->isEnabled());
    EXPECT_TRUE(ex.w->navPrevSol->isEnabled());
    EXPECT_FALSE(ex.w->navNextSol->isEnabled());
  }
}

// A stop request (here from the solution inspector, which runs while the
// searcher waits) ends the search right after the first solution; "All
// solutions" from the root then finishes the tree with the kernel's counts.
TEST(ExplorerGui, StopAndContinue) {
  Queens root(6, IPL_VAL);
  KernelRun expected = kernel_run(&root, false);
  Recorder rec;
  Sylvo::Options o;
  o.inspect_solution.push_back(&rec);
  Explorer ex(&root, false, o);
  rec.onInspect = [&] {
    if (rec.seen.size() == 1) ex.w->stop->trigger();
  };
  ex.c->setRefresh(1);
  ex.c->searchAll();
  wait_for_search(ex.c);
  ASSERT_EQ(rec.seen.size(), 1u);
  EXPECT_EQ(rec.seen[0], expected.solutions[0]);
  EXPECT_EQ(ex.c->currentNode()->getStatus(), Sylvo::SOLVED);
  EXPECT_TRUE(ex.c->root()->isOpen());
  EXPECT_TRUE(ex.w->searchAll->isEnabled() || !ex.c->currentNode()->isOpen());
  QTest::keyClick(ex.w.get(), Qt::Key_R);
  EXPECT_EQ(ex.c->currentNode(), ex.c->root());
  EXPECT_TRUE(ex.w->searchAll->isEnabled());
  QTest::keyClick(ex.w.get(), Qt::Key_A);
  wait_for_search(ex.c);
  EXPECT_EQ(rec.seen, expected.solutions);
  EXPECT_EQ(static_cast<unsigned long>(ex.c->statistics().failures), expected.failures);
  EXPECT_FALSE(ex.c->root()->isOpen());
}

namespace {

/// Queens whose search stops (in the explorer) after the first two queens.
class StoppingQueens : public Space {
public:
  IntVarArray q;
  explicit StoppingQueens(int n) : q(*this, n, 0, n - 1) {
    IntArgs up(n), down(n);
    for (int i = 0; i < n; ++i) {
      up[i] = i;
      down[i] = -i;
    }
    distinct(*this, q, IPL_VAL);
    distinct(*this, up, q, IPL_VAL);
    distinct(*this, down, q, IPL_VAL);
    branch(*this, IntVarArgs{q[0], q[1]}, INT_VAR_NONE(), INT_VAL_MIN());
    Sylvo::stopBranch(*this);
    branch(*this, q, INT_VAR_NONE(), INT_VAL_MIN());
  }
  StoppingQueens(StoppingQueens& s) : Space(s) { q.update(*this, s.q); }
  Space* copy() override { return new StoppingQueens(*this); }
};

}  // namespace

// Stop points: "Next solution" halts at the first with the start node as
// current node, "All solutions" passes their subtrees by; once let pass
// ("Do not stop in subtree") the search goes through them and finds the
// kernel's solutions, for which the stop brancher is one more choice.
TEST(ExplorerGui, StopPoints) {
  StoppingQueens root(6);
  KernelRun expected = kernel_run(&root, false);
  ASSERT_FALSE(expected.solutions.empty());
  Explorer ex(&root, false);
  TreeCanvas* c = ex.c;
  QTest::keyClick(ex.w.get(), Qt::Key_N);
  wait_for_search(c);
  EXPECT_EQ(c->currentNode(), c->root());
  EXPECT_EQ(c->statistics().solutions, 0);
  QTest::keyClick(ex.w.get(), Qt::Key_A);
  wait_for_search(c);
  EXPECT_EQ(c->statistics().solutions, 0);
  EXPECT_TRUE(c->root()->isOpen());
  // Find a stop node: "X" lets it pass and a search from it goes through.
  VisualNode* stop = nullptr;
  std::vector<VisualNode*> stack{c->root()};
  while (!stack.empty() && stop == nullptr) {
    VisualNode* n = stack.back();
    stack.pop_back();
    if (n->getStatus() == Sylvo::STOP) stop = n;
    for (int i = 0; i < n->getNumberOfChildren(); ++i) stack.push_back(n->getChild(c->allocator(), i));
  }
  ASSERT_NE(stop, nullptr);
  c->unhideAll();
  c->setCurrentNode(stop);
  EXPECT_TRUE(ex.w->toggleStop->isEnabled());
  QTest::keyClick(ex.w.get(), Qt::Key_X);
  EXPECT_EQ(stop->getStatus(), Sylvo::UNSTOP);
  QTest::keyClick(ex.w.get(), Qt::Key_A);
  wait_for_search(c);
  EXPECT_FALSE(stop->isOpen());
  QTest::keyClick(ex.w.get(), Qt::Key_R);
  QTest::keyClick(ex.w.get(), Qt::Key_X, Qt::ShiftModifier);
  QTest::keyClick(ex.w.get(), Qt::Key_A);
  wait_for_search(c);
  EXPECT_FALSE(c->root()->isOpen());
  EXPECT_EQ(c->statistics().solutions, static_cast<int>(expected.solutions.size()));
  EXPECT_EQ(static_cast<unsigned long>(c->statistics().failures), expected.failures);
}

// Keyboard shortcuts drive the navigation and searches, and the actions are
// enabled exactly where they apply.
TEST(ExplorerGui, ShortcutsAndEnabling) {
  Queens root(5, IPL_VAL);
  Explorer ex(&root, false);
  QWidget* w = ex.w.get();
  TreeCanvas* c = ex.c;
  // At the root, before anything is expanded.
  for (QAction* a : {ex.w->navUp, ex.w->navLeft, ex.w->navRight, ex.w->inspectBeforeFP, ex.w->navDown,
                     ex.w->compareNode, ex.w->stop})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  EXPECT_TRUE(ex.w->searchNext->isEnabled());
  EXPECT_TRUE(ex.w->inspect->isEnabled());

  // "N": the first solution in depth-first order becomes current.
  QTest::keyClick(w, Qt::Key_N);
  wait_for_search(c);
  VisualNode* first = c->currentNode();
  ASSERT_EQ(first->getStatus(), Sylvo::SOLVED);
  EXPECT_EQ(c->statistics().solutions, 1);
  EXPECT_TRUE(ex.w->navUp->isEnabled());
  EXPECT_FALSE(ex.w->navDown->isEnabled());
  // Up and Down come back to the same node (Down takes the first child).
  int d = depth_of(c, first);
  for (int i = 0; i < d; ++i) QTest::keyClick(w, Qt::Key_Up);
  EXPECT_EQ(c->currentNode(), c->root());
  // Down from the root follows first children; the first solution lies on
  // that line only if all its alternatives are first ones, so check the
  // depth reached instead and that each step went to child 0.
  QTest::keyClick(w, Qt::Key_Down);
  EXPECT_EQ(c->currentNode(), c->root()->getChild(c->allocator(), 0));
  EXPECT_FALSE(ex.w->navLeft->isEnabled());
  EXPECT_EQ(ex.w->navRight->isEnabled(), c->root()->getNumberOfChildren() > 1);
  QTest::keyClick(w, Qt::Key_Right);
  EXPECT_EQ(c->currentNode(), c->root()->getChild(c->allocator(), 1));
  QTest::keyClick(w, Qt::Key_Left);
  EXPECT_EQ(c->currentNode(), c->root()->getChild(c->allocator(), 0));
  QTest::keyClick(w, Qt::Key_R);
  EXPECT_EQ(c->currentNode(), c->root());

  // "A" explores the rest; Shift+Right walks the solutions in pre-order
  // and stops at the last, Shift+Left walks back.
  QTest::keyClick(w, Qt::Key_A);
  wait_for_search(c);
  int total = c->statistics().solutions;
  ASSERT_GT(total, 2);
  QTest::keyClick(w, Qt::Key_R);
  std::vector<VisualNode*> forward;
  for (int i = 0; i < total + 2; ++i) {
    QTest::keyClick(w, Qt::Key_Right, Qt::ShiftModifier);
    if (forward.empty() || forward.back() != c->currentNode()) forward.push_back(c->currentNode());
  }
  ASSERT_EQ(static_cast<int>(forward.size()), total);
  EXPECT_EQ(forward.front(), first);
  for (VisualNode* n : forward) EXPECT_EQ(n->getStatus(), Sylvo::SOLVED);
  EXPECT_FALSE(ex.w->navNextSol->isEnabled());
  for (int i = total - 2; i >= 0; --i) {
    QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(c->currentNode(), forward[i]);
  }
  EXPECT_FALSE(ex.w->navPrevSol->isEnabled());

  // "H" hides the current subtree and Return unhides it.
  QTest::keyClick(w, Qt::Key_R);
  QTest::keyClick(w, Qt::Key_H);
  EXPECT_TRUE(c->root()->isHidden());
  QTest::keyClick(w, Qt::Key_Return);
  EXPECT_FALSE(c->root()->isHidden());
}

// A click at a node's drawn position makes it current; a double click on the
// current node inspects it; a click elsewhere changes nothing. In compare
// mode the next click hands both spaces to the comparator.
TEST(ExplorerGui, ClicksAtNodes) {
  Queens root(5, IPL_VAL);
  Recorder rec;
  PairRecorder cmp;
  Sylvo::Options o;
  o.inspect_click.push_back(&rec);
  o.compare.push_back(&cmp);
  Explorer ex(&root, false, o);
  TreeCanvas* c = ex.c;
  c->setAutoHideFailed(false);
  c->searchAll();
  wait_for_search(c);
  c->navRoot();
  QTest::qWait(20);
  NodeStatus seen[2] = {Sylvo::FAILED, Sylvo::SOLVED};
  for (NodeStatus want : seen) {
    VisualNode* target = nullptr;
    // The first node of that kind on the first two levels below the root's
    // children that is inside the view.
    std::vector<VisualNode*> stack{c->root()};
    while (!stack.empty() && target == nullptr) {
      VisualNode* n = stack.back();
      stack.pop_back();
      QPoint p = c->nodePosition(n);
      if (n->getStatus() == want && c->rect().contains(p)) target = n;
      for (int i = n->getNumberOfChildren() - 1; i >= 0; --i) stack.push_back(n->getChild(c->allocator(), i));
    }
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->nodePosition(target));
    EXPECT_EQ(c->currentNode(), target);
    size_t before = rec.seen.size();
    QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, c->nodePosition(target));
    // Failed nodes below the root are inspected too (their failed space).
    ASSERT_EQ(rec.seen.size(), before + 1);
    if (want == Sylvo::SOLVED) {
      for (int v : rec.seen.back()) EXPECT_GE(v, 0);  // a solution: all assigned
    }
    // A double click elsewhere than on the current node does nothing.
    QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(1, c->height() - 2));
    EXPECT_EQ(rec.seen.size(), before + 1);
  }
  VisualNode* sol = c->currentNode();
  // Far off to the left of the tree: nothing is hit.
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(1, c->height() - 2));
  EXPECT_EQ(c->currentNode(), sol);

  // Compare the solution with the root.
  QTest::keyClick(ex.w.get(), Qt::Key_V);
  EXPECT_TRUE(c->compareMode());
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->nodePosition(c->root()));
  EXPECT_FALSE(c->compareMode());
  ASSERT_EQ(cmp.seen.size(), 1u);
  for (int v : cmp.seen[0].first) EXPECT_GE(v, 0);
  EXPECT_EQ(cmp.seen[0].second, std::vector<int>(5, -1));
}

// Bookmarks: unnamed ones are numbered by the list's new size, removal goes
// by index, the menu keeps a "<none>" entry when empty, and reset removes all
// of them from the last. The marked path leads "Down" and "Inspect path".
TEST(ExplorerGui, BookmarksAndPath) {
  Queens root(5, IPL_VAL);
  Recorder rec;
  Sylvo::Options o;
  o.inspect_click.push_back(&rec);
  Explorer ex(&root, false, o);
  TreeCanvas* c = ex.c;
  auto names = [&] {
    std::vector<std::string> v;
    for (QAction* a : ex.w->bookmarksGroup->actions()) v.push_back(a->text().toStdString());
    return v;
  };
  EXPECT_EQ(names(), std::vector<std::string>{"<none>"});
  c->searchOne();
  wait_for_search(c);
  VisualNode* sol = c->currentNode();
  c->bookmarkNode(QString());
  c->navUp();
  c->bookmarkNode("mine");
  c->navRoot();
  c->bookmarkNode(QString());
  EXPECT_EQ(names(), (std::vector<std::string>{"Node 1", "mine", "Node 3"}));
  ASSERT_EQ(c->bookmarks().size(), 3u);
  // Selecting the first bookmark moves there.
  ex.w->bookmarksGroup->actions()[0]->trigger();
  EXPECT_EQ(c->currentNode(), sol);
  // Toggling removes it; the other entries stay in order.
  c->bookmarkNode(QString());
  EXPECT_FALSE(sol->isBookmarked());
  EXPECT_EQ(names(), (std::vector<std::string>{"mine", "Node 3"}));
  EXPECT_EQ(c->bookmarks()[0], sol->getParent(c->allocator()));

  // The path to the solution: Down from the root follows it.
  c->setCurrentNode(sol);
  QTest::keyClick(ex.w.get(), Qt::Key_P, Qt::ShiftModifier);
  EXPECT_EQ(c->pathHead(), sol);
  c->navRoot();
  int d = depth_of(c, sol);
  for (int i = 0; i < d; ++i) c->navDown();
  EXPECT_EQ(c->currentNode(), sol);
  size_t before = rec.seen.size();
  QTest::keyClick(ex.w.get(), Qt::Key_I, Qt::ShiftModifier);
  ASSERT_EQ(rec.seen.size(), before + d + 1);  // every node from the root down
  EXPECT_EQ(rec.seen.back().size(), 5u);
  for (int v : rec.seen.back()) EXPECT_GE(v, 0);

  std::vector<int> removed;
  QObject::connect(c, &TreeCanvas::removedBookmark, [&](int i) { removed.push_back(i); });
  QTest::keyClick(ex.w.get(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(removed, (std::vector<int>{1, 0}));
  EXPECT_EQ(names(), std::vector<std::string>{"<none>"});
  EXPECT_EQ(c->statistics().undetermined, 1);
  EXPECT_EQ(c->root()->getStatus(), Sylvo::UNDETERMINED);
  EXPECT_EQ(c->currentNode(), c->root());
}

// PDF export writes a one-page PDF; the whole tree draws more than a leaf;
// an unwritable path is reported.
TEST(ExplorerGui, PdfExport) {
  Queens root(5, IPL_VAL);
  Explorer ex(&root, false);
  TreeCanvas* c = ex.c;
  c->setAutoHideFailed(false);
  c->searchAll();
  wait_for_search(c);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto read = [](const QString& f) {
    QFile file(f);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
    return file.readAll();
  };
  QString whole = dir.filePath("whole.pdf"), leaf = dir.filePath("leaf.pdf");
  ASSERT_TRUE(c->exportNodePDF(c->root(), whole));
  ASSERT_TRUE(c->exportNodePDF(c->currentNode(), leaf));
  QByteArray w = read(whole), l = read(leaf);
  for (const QByteArray& pdf : {w, l}) {
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // One page object ("/Type /Page" not followed by "s").
    int pages = 0;
    for (qsizetype i = pdf.indexOf("/Type /Page"); i >= 0; i = pdf.indexOf("/Type /Page", i + 1))
      if (pdf.mid(i + 11, 1) != "s") ++pages;
    EXPECT_EQ(pages, 1);
  }
  EXPECT_GT(w.size(), l.size() + 500);
  EXPECT_FALSE(c->exportNodePDF(c->root(), dir.filePath("no/such/dir/x.pdf")));
}

// The examples' solution inspectors print to a text output window: the
// queens board has one queen per row and column.
TEST(ExplorerGui, QueensBoardOutput) {
  Queens root(6, IPL_VAL);
  Examples::QueensBoard board;
  Sylvo::Options o;
  o.inspect_solution.push_back(&board);
  Sylvo::SylvoMainWindow mw(&root, false, o);
  TreeCanvas* c = mw.sylvo()->canvas;
  c->searchOne();
  wait_for_search(c);
  EXPECT_NE(mw.statusText().indexOf("1 solutions"), -1) << mw.statusText().toStdString();
  // The board went through the inspector's window.
  QStringList rows;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<Sylvo::TextOutputI*>(top))
      rows = t->editor()->toPlainText().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), 6);
  std::vector<int> perColumn(6, 0);
  for (const QString& r : rows) {
    QStringList cells = r.split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(cells.size(), 6);
    EXPECT_EQ(cells.count("Q"), 1);
    for (int i = 0; i < 6; ++i)
      if (cells[i] == "Q") ++perColumn[i];
  }
  EXPECT_EQ(perColumn, std::vector<int>(6, 1));
  mw.sylvo()->finish();
}

// Preferences: absent keys give the defaults, "Ok" stores the persistent
// ones (read back by the next dialog and applied by the main window), and
// "Defaults" shows the defaults again; the distances come from the options.
TEST(ExplorerGui, PreferencesPersist) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  Sylvo::Options o;
  o.c_d = 5;
  o.a_d = 1;
  {
    Sylvo::PreferencesDialog p(o);
    EXPECT_TRUE(p.hideFailed);
    EXPECT_FALSE(p.zoom);
    EXPECT_FALSE(p.copies);
    EXPECT_EQ(p.refresh, 500);
    EXPECT_EQ(p.refreshPause, 0);
    EXPECT_TRUE(p.smoothScrollAndZoom);
    EXPECT_EQ(p.c_d, 5);
    EXPECT_EQ(p.a_d, 1);
    p.hideCheck->setChecked(false);
    p.copiesCheck->setChecked(true);
    p.refreshBox->setValue(1200);
    p.slowBox->setChecked(true);
    EXPECT_FALSE(p.refreshBox->isEnabled());
    p.cdBox->setValue(3);
    p.writeBack();
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_EQ(p.c_d, 3);
    EXPECT_EQ(p.refreshPause, 200);
  }
  QSettings s("Tarvane", "Sylvo");
  EXPECT_EQ(s.value("search/hideFailed").toBool(), false);
  EXPECT_EQ(s.value("search/refresh").toInt(), 1200);
  {
    Sylvo::PreferencesDialog p(o);
    EXPECT_FALSE(p.hideFailed);
    EXPECT_TRUE(p.copies);
    EXPECT_EQ(p.refresh, 1200);
    EXPECT_EQ(p.refreshPause, 200);
    EXPECT_TRUE(p.slowBox->isChecked());
    EXPECT_EQ(p.c_d, 5);  // distances are not stored
    p.defaults();
    EXPECT_TRUE(p.hideCheck->isChecked());
    EXPECT_FALSE(p.slowBox->isChecked());
    EXPECT_EQ(p.cdBox->value(), 8);
  }
  Queens root(4, IPL_VAL);
  Sylvo::SylvoMainWindow mw(&root, false, o);
  EXPECT_FALSE(mw.sylvo()->getAutoHideFailed());
  EXPECT_TRUE(mw.sylvo()->getShowCopies());
  EXPECT_EQ(mw.sylvo()->getCd(), 5);
  s.clear();
  s.sync();
}

TEST(ExplorerGui, StatusGlyphs) {
  using Sylvo::NodeWidget;
  namespace Colours = Sylvo::Colours;
  // The figure of each status, centred in 22 x 22: the centre pixel has the
  // status colour, the corners stay the background.
  const QColor centre[] = {Colours::green, Colours::red, Colours::blue, Colours::white};
  for (int status = 0; status < 4; ++status) {
    NodeWidget w(status);
    EXPECT_EQ(w.size(), QSize(22, 22));
    const QImage img = w.grab().toImage();
    EXPECT_EQ(img.pixelColor(11, 11).rgb(), centre[status].rgb()) << status;
    EXPECT_NE(img.pixelColor(0, 0).rgb(), centre[status].rgb()) << status;
  }
  // A diamond leaves the middle of its bounding square's edge empty where a
  // square fills it.
  EXPECT_NE(NodeWidget(0).grab().toImage().pixelColor(5, 5).rgb(), Colours::green.rgb());
  EXPECT_EQ(NodeWidget(1).grab().toImage().pixelColor(6, 6).rgb(), Colours::red.rgb());
}

int main(int argc, char** argv) {
  // Test discovery runs the program outside CTest's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
