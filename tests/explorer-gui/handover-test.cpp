// How the searcher hands solutions to the GUI thread: it waits for the GUI
// (so that inspectors see each solution's space) exactly while someone looks
// at solutions — an active solution inspector or a receiver of the widget's
// or the canvas's solution signal — and otherwise searches on.
#include <gtest/gtest.h>

#include "tests/explorer-gui/explorer-fixture.h"

using namespace Tarvane;
using namespace Tarvane::ExplorerTest;

TEST(ExplorerHandover, SolutionsReachWhoeverWatches) {
  Queens root(6, IPL_VAL);
  KernelRun expected = kernel_run(&root, false);
  Recorder rec;
  Sylvo::Options o;
  o.inspect_solution.push_back(&rec);
  Explorer ex(&root, false, o);
  TreeCanvas* c = ex.c;
  EXPECT_TRUE(c->solutionWanted());
  // Unticking the only solution inspector leaves nobody to wait for.
  QAction* ia = ex.w->solutionInspectorGroup->actions()[0];
  ia->trigger();
  ASSERT_FALSE(ia->isChecked());
  EXPECT_FALSE(c->solutionWanted());

  // A receiver of the widget's signal is one; each gets every solution.
  int widgetSeen = 0, canvasSeen = 0;
  auto wc = QObject::connect(ex.w.get(), &Sylvo::Sylvo::solution, [&](const Space* s) {
    EXPECT_NE(s, nullptr);
    ++widgetSeen;
  });
  EXPECT_TRUE(c->solutionWanted());
  c->searchAll();
  wait_for_search(c);
  EXPECT_EQ(widgetSeen, static_cast<int>(expected.solutions.size()));
  EXPECT_TRUE(rec.seen.empty());
  QObject::disconnect(wc);
  EXPECT_FALSE(c->solutionWanted());

  // So is a receiver of the canvas's signal; with none the search still
  // finds every solution but shows them to nobody.
  auto cc = QObject::connect(c, &TreeCanvas::solution, [&](const Space*) { ++canvasSeen; });
  EXPECT_TRUE(c->solutionWanted());
  c->reset();
  c->searchAll();
  wait_for_search(c);
  EXPECT_EQ(canvasSeen, static_cast<int>(expected.solutions.size()));
  QObject::disconnect(cc);
  EXPECT_FALSE(c->solutionWanted());
  c->reset();
  c->searchAll();
  wait_for_search(c);
  EXPECT_EQ(c->statistics().solutions, static_cast<int>(expected.solutions.size()));
  EXPECT_EQ(static_cast<unsigned long>(c->statistics().failures), expected.failures);
  EXPECT_EQ(widgetSeen + canvasSeen, 2 * static_cast<int>(expected.solutions.size()));

  // A receiver that goes away takes its connection with it.
  {
    QObject receiver;
    QObject::connect(ex.w.get(), &Sylvo::Sylvo::solution, &receiver, [](const Space*) {});
    EXPECT_TRUE(c->solutionWanted());
  }
  EXPECT_FALSE(c->solutionWanted());

  // Ticking the inspector again makes the search wait for it.
  ia->trigger();
  EXPECT_TRUE(c->solutionWanted());
  c->reset();
  c->searchAll();
  wait_for_search(c);
  EXPECT_EQ(rec.seen, expected.solutions);
}
