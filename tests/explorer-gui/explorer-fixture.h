// Shared pieces of the explorer's GUI tests: inspectors that record what
// they are shown, the kernel's own run of a model to compare with, and a
// shown explorer widget over a model.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "examples/models.h"
#include "explorer/sylvo.h"

namespace Tarvane::ExplorerTest {

using Examples::Golomb;
using Examples::Queens;
using Sylvo::TreeCanvas;
using Sylvo::VisualNode;

/// Records the spaces it is shown (as the values of their first array) and
/// may run an action on each.
class Recorder : public Sylvo::Inspector {
public:
  std::vector<std::vector<int>> seen;
  std::function<void()> onInspect;
  void inspect(const Space& s) override {
    std::vector<int> v;
    if (auto* q = dynamic_cast<const Queens*>(&s)) {
      for (int i = 0; i < q->q.size(); ++i) v.push_back(q->q[i].assigned() ? q->q[i].val() : -1);
    } else if (auto* g = dynamic_cast<const Golomb*>(&s)) {
      for (int i = 0; i < g->m.size(); ++i) v.push_back(g->m[i].assigned() ? g->m[i].val() : -1);
    }
    seen.push_back(v);
    if (onInspect) onInspect();
  }
  std::string name() override { return "Recorder"; }
};

class PairRecorder : public Sylvo::Comparator {
public:
  std::vector<std::pair<std::vector<int>, std::vector<int>>> seen;
  void compare(const Space& a, const Space& b) override {
    auto vals = [](const Space& s) {
      std::vector<int> v;
      const auto& q = static_cast<const Queens&>(s).q;
      for (int i = 0; i < q.size(); ++i) v.push_back(q[i].assigned() ? q[i].val() : -1);
      return v;
    };
    seen.emplace_back(vals(a), vals(b));
  }
};

/// The kernel's solutions (first array's values) and failures for a model.
struct KernelRun {
  std::vector<std::vector<int>> solutions;
  unsigned long failures = 0;
};

inline KernelRun kernel_run(Space* root, bool bab) {
  Search::Options o;
  std::unique_ptr<Search::Engine> e(bab ? Search::babengine(root, o) : Search::dfsengine(root, o));
  KernelRun r;
  Recorder rec;
  while (Space* s = e->next()) {
    rec.inspect(*s);
    delete s;
  }
  r.solutions = rec.seen;
  r.failures = e->statistics().fail;
  return r;
}

inline void wait_for_search(TreeCanvas* c) {
  ASSERT_TRUE(QTest::qWaitFor([c] { return !c->searching(); }, 30000));
  // Let the queued reports of the searcher arrive.
  QTest::qWait(40);
}

inline int depth_of(TreeCanvas* c, VisualNode* n) {
  int d = 0;
  for (VisualNode* p = n->getParent(c->allocator()); p != nullptr; p = p->getParent(c->allocator())) ++d;
  return d;
}

/// A shown explorer widget over a model.
struct Explorer {
  std::unique_ptr<Sylvo::Sylvo> w;
  TreeCanvas* c;
  Explorer(Space* root, bool bab, const Sylvo::Options& o = Sylvo::Options::def) {
    w = std::make_unique<Sylvo::Sylvo>(root, bab, nullptr, o);
    c = w->canvas;
    w->resize(600, 500);
    w->show();
    w->activateWindow();
    w->setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }
};

}  // namespace Tarvane::ExplorerTest
