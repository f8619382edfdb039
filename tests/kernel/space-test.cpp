// Tests of the propagation engine: events and conditions, subsumption,
// partial fixpoints, groups, cloning, local objects, disposal, advisors,
// choices and the kernel's exceptions.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kernel/kernel.h"

using namespace Tarvane;
using Int::IntView;

namespace {

class TestSpace : public Space {
public:
  IntVarArray x;
  TestSpace(int n, int lo, int hi) : x(*this, n, lo, hi) {}
  TestSpace(TestSpace& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new TestSpace(*this); }
};

/// Records the integer event of every run; optionally asks for a domain run
/// after a bounds run, as a two-phase propagator does.
class Recorder : public UnaryPropagator<IntView, PC_INT_DOM> {
public:
  std::vector<ModEvent>* log;
  PropCond pc;
  bool partial;
  Recorder(Home home, IntView x, PropCond c, std::vector<ModEvent>* l, bool part = false)
      : UnaryPropagator(home, x), log(l), pc(c), partial(part) {
    // Resubscribe with the requested condition instead of the base's.
    x0.cancel(home, *this, PC_INT_DOM);
    x0.subscribe(home, *this, c, false);
  }
  Recorder(Space& home, Recorder& p) : UnaryPropagator(home, p), log(p.log), pc(p.pc), partial(p.partial) {}
  Actor* copy(Space& home) override { return new (home) Recorder(home, *this); }
  void reschedule(Space& home) override { x0.reschedule(home, *this, pc); }
  std::size_t dispose(Space& home) override {
    x0.cancel(home, *this, pc);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override {
    ModEvent me = IntView::me(med);
    log->push_back(me);
    if (partial && me == ME_INT_BND) return home.ES_FIX_PARTIAL(*this, IntView::med(ME_INT_DOM));
    if (x0.assigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

TEST(Engine, EventsWakeTheMatchingConditions) {
  struct Case {
    const char* tell;
    std::vector<ModEvent> val, bnd, dom;
  };
  const Case cases[] = {
      {"hole", {}, {}, {ME_INT_DOM}},
      {"bound", {}, {ME_INT_BND}, {ME_INT_BND}},
      {"assign", {ME_INT_VAL}, {ME_INT_VAL}, {ME_INT_VAL}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tell);
    TestSpace s(1, 0, 9);
    std::vector<ModEvent> val, bnd, dom;
    new (s) Recorder(s, s.x[0], PC_INT_VAL, &val);
    new (s) Recorder(s, s.x[0], PC_INT_BND, &bnd);
    new (s) Recorder(s, s.x[0], PC_INT_DOM, &dom);
    ASSERT_EQ(s.status(), SS_SOLVED);  // the first runs, scheduled at posting
    val.clear();
    bnd.clear();
    dom.clear();
    std::string t = c.tell;
    if (t == "hole") rel(s, s.x[0], IRT_NQ, 5);
    if (t == "bound") rel(s, s.x[0], IRT_LQ, 7);
    if (t == "assign") rel(s, s.x[0], IRT_EQ, 3);
    ASSERT_EQ(s.status(), SS_SOLVED);
    EXPECT_EQ(val, c.val);
    EXPECT_EQ(bnd, c.bnd);
    EXPECT_EQ(dom, c.dom);
  }
}

TEST(Engine, EventsCombineToTheStrongest) {
  TestSpace s(1, 0, 9);
  std::vector<ModEvent> dom;
  new (s) Recorder(s, s.x[0], PC_INT_DOM, &dom);
  ASSERT_EQ(s.status(), SS_SOLVED);
  dom.clear();
  rel(s, s.x[0], IRT_NQ, 5);  // domain
  rel(s, s.x[0], IRT_LQ, 8);  // bounds: domain stays pending
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(dom, std::vector<ModEvent>{ME_INT_DOM});
}

TEST(Engine, PartialFixpointRunsAgainWithThePendingEvent) {
  TestSpace s(1, 0, 9);
  std::vector<ModEvent> log;
  Recorder* r = new (s) Recorder(s, s.x[0], PC_INT_BND, &log, true);
  ASSERT_EQ(s.status(), SS_SOLVED);
  log.clear();
  rel(s, s.x[0], IRT_GQ, 2);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(log, (std::vector<ModEvent>{ME_INT_BND, ME_INT_DOM}));
  // A clone taken while the domain run is pending keeps it.
  log.clear();
  rel(s, s.x[0], IRT_LQ, 8);
  r->partial = true;
  StatusStatistics st;
  Space* c = s.clone();
  ASSERT_EQ(c->status(st), SS_SOLVED);
  EXPECT_EQ(log, (std::vector<ModEvent>{ME_INT_BND, ME_INT_DOM}));
  delete c;
}

TEST(Engine, SubsumedPropagatorsLeaveTheSpace) {
  TestSpace s(2, 0, 5);
  rel(s, s.x[0], IRT_LE, s.x[1]);
  EXPECT_EQ(PropagatorGroup::all.size(s), 1u);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(s.x[0].max(), 4);
  EXPECT_EQ(s.x[1].min(), 1);
  rel(s, s.x[1], IRT_GQ, 5);
  rel(s, s.x[0], IRT_LQ, 2);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(PropagatorGroup::all.size(s), 0u);
  // Constant relations and dom are immediate and leave nothing.
  TestSpace t(2, -100, 100);
  IntVar d(t, IntSet({1, 3, 5}));
  dom(t, t.x[0], d);
  rel(t, t.x[1], IRT_NQ, 0);
  EXPECT_EQ(t.propagators(), 0u);
  EXPECT_EQ(t.x[0].size(), 3u);
  EXPECT_FALSE(t.x[1].in(0));
}

TEST(Engine, GroupsDisableEnableAndInherit) {
  TestSpace s(3, 0, 9);
  PropagatorGroup g;
  rel(Home(s)(g), s.x[0], IRT_LE, s.x[1]);
  rel(s, s.x[1], IRT_LE, s.x[2]);
  EXPECT_EQ(g.size(s), 1u);
  EXPECT_EQ(PropagatorGroup::def.size(s), 1u);
  EXPECT_EQ(PropagatorGroup::all.size(s), 2u);
  PropagatorGroup::all.disable(s);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(s.x[0].max(), 9);  // nothing ran
  rel(s, s.x[2], IRT_LQ, 4);   // tells still work while disabled
  EXPECT_EQ(PropagatorGroup::all.size(s), 2u);
  g.enable(s);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(s.x[0].max(), 8);  // only group g ran: x0 < x1
  EXPECT_EQ(s.x[1].max(), 9);
  PropagatorGroup::all.enable(s);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(s.x[1].max(), 3);
  EXPECT_EQ(s.x[0].max(), 2);
}

/// Posts a replacement in a home built from itself on its first run.
class Rewriter : public UnaryPropagator<IntView, PC_INT_BND> {
public:
  IntView other;
  Rewriter(Home home, IntView x, IntView y) : UnaryPropagator(home, x), other(y) {}
  Rewriter(Space& home, Rewriter& p) : UnaryPropagator(home, p) { other.update(home, p.other); }
  Actor* copy(Space& home) override { return new (home) Rewriter(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    std::size_t s = dispose(home);
    if (Int::Rel::Lq<IntView, IntView>::post(Home(home)(*this), x0, other) == ES_FAILED) return ES_FAILED;
    return home.ES_SUBSUMED_DISPOSED(*this, s);
  }
};

TEST(Engine, RewriteKeepsTheGroup) {
  TestSpace s(2, 0, 9);
  PropagatorGroup g;
  rel(s, s.x[1], IRT_LQ, 5);
  new (s) Rewriter(Home(s)(g), s.x[0], s.x[1]);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(s.x[0].max(), 5);
  EXPECT_EQ(g.size(s), 1u);
  EXPECT_EQ(PropagatorGroup::all.size(s), 1u);
}

TEST(Engine, CloningBeforePropagationKeepsPendingWork) {
  TestSpace s(3, 0, 2);
  distinct(s, s.x);
  rel(s, s.x[0], IRT_LE, s.x[1]);
  rel(s, s.x[1], IRT_LE, s.x[2]);
  Space* c = s.clone();  // never propagated
  ASSERT_EQ(c->status(), SS_SOLVED);
  TestSpace& t = static_cast<TestSpace&>(*c);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.x[i].val(), i);
  EXPECT_EQ(t.propagators(), 0u);
  // The original is untouched by the clone's propagation and still works.
  EXPECT_EQ(s.x[0].size(), 3u);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(s.x[2].val(), 2);
  delete c;
  // A failed space clones into a failed space.
  rel(s, s.x[0], IRT_EQ, 1);
  Space* f = s.clone();
  EXPECT_TRUE(f->failed());
  EXPECT_EQ(f->status(), SS_FAILED);
  delete f;
}

TEST(Engine, CopiesAreIndependent) {
  TestSpace s(2, 0, 9);
  rel(s, s.x[0], IRT_LQ, s.x[1]);
  ASSERT_EQ(s.status(), SS_SOLVED);
  TestSpace* c = static_cast<TestSpace*>(s.clone());
  rel(*c, c->x[1], IRT_LQ, 3);
  rel(s, s.x[0], IRT_GQ, 6);
  ASSERT_EQ(c->status(), SS_SOLVED);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(c->x[0].max(), 3);
  EXPECT_EQ(c->x[1].min(), 0);
  EXPECT_EQ(s.x[1].min(), 6);
  EXPECT_EQ(s.x[0].max(), 9);
  delete c;
}

int disposed = 0;

class Counter : public LocalObject {
public:
  int value;
  Counter(Home home, int v) : LocalObject(home), value(v) { home.notice(*this, AP_DISPOSE); }
  Counter(Space& home, Counter& c) : LocalObject(home, c), value(c.value) { home.notice(*this, AP_DISPOSE); }
  Actor* copy(Space& home) override { return new (home) Counter(home, *this); }
  std::size_t dispose(Space& home) override {
    ++disposed;
    home.ignore(*this, AP_DISPOSE);
    return sizeof(*this);
  }
};

class LocalSpace : public Space {
public:
  LocalHandle a, b;
  LocalSpace() {
    Counter* c = new (*this) Counter(*this, 7);
    a = b = LocalHandle(c);
  }
  LocalSpace(LocalSpace& s) : Space(s) {
    a.update(*this, s.a);
    b.update(*this, s.b);
  }
  Space* copy() override { return new LocalSpace(*this); }
};

TEST(Engine, LocalObjectsAreCopiedOncePerCloneAndDisposedWithTheSpace) {
  disposed = 0;
  LocalSpace* s = new LocalSpace();
  LocalSpace* c1 = static_cast<LocalSpace*>(s->clone());
  LocalSpace* c2 = static_cast<LocalSpace*>(s->clone());
  EXPECT_EQ(c1->a.object(), c1->b.object());
  EXPECT_NE(c1->a.object(), s->a.object());
  EXPECT_NE(c2->a.object(), c1->a.object());
  static_cast<Counter*>(c1->a.object())->value = 9;
  EXPECT_EQ(static_cast<Counter*>(s->a.object())->value, 7);
  EXPECT_EQ(static_cast<Counter*>(c2->b.object())->value, 7);
  delete c1;
  EXPECT_EQ(disposed, 1);
  delete c2;
  delete s;
  EXPECT_EQ(disposed, 3);
}

/// Holds a local object through its handle, as a propagator over an open
/// list does; it never runs.
class Holder : public Propagator, public LocalHandle {
public:
  static inline Holder* lastCopy = nullptr;
  Holder(Home home, LocalObject* o) : Propagator(home), LocalHandle(o) {}
  Holder(Space& home, Holder& h) : Propagator(home, h) {
    LocalHandle::update(home, h);
    lastCopy = this;
  }
  Actor* copy(Space& home) override { return new (home) Holder(home, *this); }
  void reschedule(Space&) override {}
  ExecStatus propagate(Space&, const ModEventDelta&) override { return ES_FIX; }
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::unary(PropCost::LO); }
  std::size_t dispose(Space& home) override {
    LocalHandle::dispose(home);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
};

TEST(Engine, LocalObjectsReachedFromPropagatorsAreCopiedOnceAndDisposed) {
  // The space's handles are updated before the propagators are copied, or
  // (b cleared) the propagator's handle is the only one: either way one copy
  // per clone, shared by every handle, disposed with its space.
  for (bool spaceHandle : {true, false}) {
    SCOPED_TRACE(spaceHandle ? "space and propagator" : "propagator only");
    disposed = 0;
    LocalSpace* s = new LocalSpace();
    Holder* h = new (*s) Holder(*s, s->a.object());
    if (!spaceHandle) s->a = s->b = LocalHandle();
    Holder::lastCopy = nullptr;
    LocalSpace* c = static_cast<LocalSpace*>(s->clone());
    Holder* hc = Holder::lastCopy;
    ASSERT_NE(hc, nullptr);
    EXPECT_NE(hc->object(), h->object());
    if (spaceHandle) {
      EXPECT_EQ(hc->object(), c->a.object());
    }
    EXPECT_EQ(static_cast<Counter*>(hc->object())->value, 7);
    delete c;
    EXPECT_EQ(disposed, 1);
    delete s;
    EXPECT_EQ(disposed, 2);
  }
}

/// Sums the values removed from its views as its advisors report them.
class Watcher : public Propagator {
public:
  class Idx : public Advisor {
  public:
    int i;
    Idx(Space& home, Propagator& p, Council<Idx>& c, int i0) : Advisor(home, p, c), i(i0) {}
    Idx(Space& home, Idx& a, Council<Idx>& c) : Advisor(home, a, c), i(a.i) {}
    void dispose(Space& home, Council<Idx>& c) { Advisor::dispose(home, c); }
  };
  ViewArray<IntView> x;
  Council<Idx> c;
  std::vector<int>* seen;
  Watcher(Home home, ViewArray<IntView>& y, std::vector<int>* s) : Propagator(home), x(y), c(home), seen(s) {
    for (int i = 0; i < x.size(); ++i) x[i].subscribe(home, *new (home) Idx(home, *this, c, i));
  }
  Watcher(Space& home, Watcher& p) : Propagator(home, p), seen(p.seen) {
    x.update(home, p.x);
    c.update(home, p.c);
  }
  Actor* copy(Space& home) override { return new (home) Watcher(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override { return PropCost::linear(PropCost::LO, 3); }
  void reschedule(Space&) override {}
  std::size_t dispose(Space& home) override {
    for (Council<Idx>::Iter a(c); a(); ++a) x[a.advisor().i].cancel(home, a.advisor());
    c.dispose(home);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
  ExecStatus advise(Space&, Advisor& a, const Delta& d) override {
    seen->push_back(static_cast<Idx&>(a).i * 100 + (d.any() ? 99 : d.min()));
    return ES_NOFIX;
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    seen->push_back(-1);
    return x.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
};

TEST(Engine, AdvisorsSeeDeltasAndSurviveCloning) {
  TestSpace s(2, 0, 9);
  std::vector<int> seen;
  ViewArray<IntView> v(s, IntVarArgs(s.x));
  new (s) Watcher(s, v, &seen);
  rel(s, s.x[1], IRT_NQ, 4);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(seen, (std::vector<int>{104, -1}));
  TestSpace* c = static_cast<TestSpace*>(s.clone());
  seen.clear();
  rel(*c, c->x[0], IRT_GQ, 3);
  ASSERT_EQ(c->status(), SS_SOLVED);
  EXPECT_EQ(seen, (std::vector<int>{0, -1}));
  seen.clear();
  rel(*c, c->x[0], IRT_EQ, 5);
  rel(*c, c->x[1], IRT_EQ, 5);
  ASSERT_EQ(c->status(), SS_SOLVED);
  EXPECT_EQ(c->propagators(), 0u);
  delete c;
}

TEST(Engine, ChoicesCommitOnClonesWithoutPropagation) {
  TestSpace s(2, 0, 3);
  rel(s, s.x[0], IRT_LE, s.x[1]);
  branch(s, s.x, INT_VAR_NONE(), INT_VAL_MIN());
  ASSERT_EQ(s.status(), SS_BRANCH);
  const Choice* c = s.choice();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->alternatives(), 2u);
  std::ostringstream label;
  s.print(*c, 1, label);
  EXPECT_EQ(label.str(), "x[0] != 0");
  TestSpace* t = static_cast<TestSpace*>(s.clone());
  t->commit(*c, 1);
  t->commit(*c, 1);  // twice in a row, still without status
  EXPECT_EQ(t->x[0].min(), 1);
  EXPECT_EQ(t->x[1].min(), 1);  // no propagation happened yet
  ASSERT_EQ(t->status(), SS_BRANCH);
  EXPECT_EQ(t->x[1].min(), 2);
  EXPECT_THROW(t->commit(*c, 2), Exception);
  delete t;
  // An archived choice rebuilt in a copy commits the same way.
  Archive a;
  c->archive(a);
  TestSpace* u = static_cast<TestSpace*>(s.clone());
  const Choice* r = u->choice(a);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->alternatives(), 2u);
  u->commit(*r, 0);
  EXPECT_TRUE(u->x[0].assigned());
  EXPECT_EQ(u->x[0].val(), 0);
  delete r;
  delete u;
  s.commit(*c, 0);
  delete c;
  rel(s, s.x[1], IRT_EQ, 1);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(s.choice(), nullptr);
}

TEST(Engine, VariableCreationChecksLimitsFirst) {
  TestSpace s(0, 0, 0);
  struct Case {
    int lo, hi;
    const char* what;
  };
  const Case cases[] = {
      {-2147483647, 0, "IntVar::IntVar: number out of limits"},
      {0, 2147483647, "IntVar::IntVar: number out of limits"},
      {5, 2147483647, "IntVar::IntVar: number out of limits"},
      {3, 2, "IntVar::IntVar: attempt to create variable with empty domain"},
  };
  for (const Case& c : cases) {
    try {
      IntVar x(s, c.lo, c.hi);
      ADD_FAILURE() << "no exception for " << c.lo << ".." << c.hi;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.what);
    }
  }
  EXPECT_THROW(BoolVar(s, 0, 2), Int::OutOfLimits);
  IntVar full(s, Int::Limits::min, Int::Limits::max);
  EXPECT_EQ(full.size(), 4294967293u);
}

TEST(Engine, PrintingForms) {
  TestSpace s(3, 0, 5);
  rel(s, s.x[1], IRT_NQ, 2);
  rel(s, s.x[2], IRT_EQ, 4);
  BoolVar b(s, 0, 1), one(s, 1, 1);
  std::ostringstream os;
  os << s.x << ' ' << b << ' ' << one << ' ' << IntSet({1, 2, 3, 7});
  EXPECT_EQ(os.str(), "{[0..5], [0..1, 3..5], 4} [0..1] 1 {1..3, 7}");
}

}  // namespace

// ---- propagator information ----

namespace {

/// Propagates a clone of s in which x[i] = x[j] = v; the clone goes, the
/// failures it recorded in shared entries stay.
SpaceStatus equalInClone(TestSpace& s, int i, int j, int v) {
  std::unique_ptr<TestSpace> c(static_cast<TestSpace*>(s.clone()));
  rel(*c, c->x[i], IRT_EQ, v);
  rel(*c, c->x[j], IRT_EQ, v);
  return c->status();
}

/// Fails every clone in which x[0] = x[1] through the disequality between them.
unsigned long failInClones(TestSpace& s, int times) {
  for (int k = 0; k < times; ++k) EXPECT_EQ(equalInClone(s, 0, 1, 1), SS_FAILED);
  return s.x[0].afc();
}

TEST(PropagatorInformation, FailuresAccumulateOverClonesAndThreads) {
  TestSpace s(3, 0, 5);
  rel(s, s.x[0], IRT_NQ, s.x[1]);
  rel(s, s.x[1], IRT_LQ, s.x[2]);
  ASSERT_NE(s.propInfo(), nullptr);
  EXPECT_EQ(s.propInfo()->size(), 2u);
  EXPECT_EQ(s.x[0].afc(), 1u);  // one propagator that never failed
  EXPECT_EQ(s.x[1].afc(), 2u);  // two of them
  EXPECT_EQ(failInClones(s, 3), 4u);
  EXPECT_EQ(s.x[1].afc(), 5u);
  EXPECT_EQ(s.x[2].afc(), 1u);  // the other constraint did not fail

  // Clones in other threads count into the same entries.
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([c = std::unique_ptr<Space>(s.clone())]() mutable {
      auto& ts = static_cast<TestSpace&>(*c);
      for (int k = 0; k < 50; ++k) (void)equalInClone(ts, 0, 1, 2);
    });
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(s.x[0].afc(), 4u + 200u);
  EXPECT_EQ(s.propInfo()->size(), 2u);
}

TEST(PropagatorInformation, PostsInClonesShareTheTableAndOutliveTheOriginal) {
  auto* s = new TestSpace(2, 0, 5);
  rel(*s, s->x[0], IRT_NQ, s->x[1]);
  std::unique_ptr<TestSpace> c(static_cast<TestSpace*>(s->clone()));
  delete s;
  rel(*c, c->x[0], IRT_LE, c->x[1]);  // a new constraint in the clone: a new entry
  EXPECT_EQ(c->propInfo()->size(), 2u);
  // Each failing clone fails exactly one of the two propagators on x[0].
  EXPECT_EQ(failInClones(*c, 2), 2u + 2u);
}

TEST(PropagatorInformation, RewritesKeepTheEntry) {
  TestSpace s(2, 0, 9);
  new (s) Rewriter(Home(s), s.x[0], s.x[1]);
  ASSERT_EQ(s.status(), SS_SOLVED);
  EXPECT_EQ(s.propInfo()->size(), 1u);  // the replacement took the rewriter's entry
  std::unique_ptr<TestSpace> c(static_cast<TestSpace*>(s.clone()));
  rel(*c, c->x[1], IRT_LE, 3);
  rel(*c, c->x[0], IRT_GQ, 5);
  EXPECT_EQ(c->status(), SS_FAILED);
  EXPECT_EQ(s.x[0].afc(), 2u);

  // Posted in local-information mode, the replacement shares the local
  // entry: still nothing in a table, and failures stay in the failing clone.
  TestSpace t(2, 0, 9);
  {
    Space::LocalInfoScope local(t);
    new (t) Rewriter(Home(t), t.x[0], t.x[1]);
  }
  ASSERT_EQ(t.status(), SS_SOLVED);
  EXPECT_EQ(t.propInfo(), nullptr);
  std::unique_ptr<TestSpace> d(static_cast<TestSpace*>(t.clone()));
  rel(*d, d->x[1], IRT_LE, 3);
  rel(*d, d->x[0], IRT_GQ, 5);
  EXPECT_EQ(d->status(), SS_FAILED);
  EXPECT_EQ(t.x[0].afc(), 1u);
}

TEST(PropagatorInformation, LocalModeTakesEntriesFromTheSpace) {
  TestSpace s(3, 0, 5);
  rel(s, s.x[0], IRT_NQ, s.x[1]);
  {
    Space::LocalInfoScope local(s);
    rel(s, s.x[1], IRT_NQ, s.x[2]);
  }
  EXPECT_FALSE(s.localInfo());
  EXPECT_EQ(s.propInfo()->size(), 1u);  // the local post left the table alone

  // A local entry is copied with the space: failures in a clone stay there,
  // while the table entry of the other constraint is shared.
  std::unique_ptr<TestSpace> c(static_cast<TestSpace*>(s.clone()));
  for (int k = 0; k < 2; ++k) ASSERT_EQ(equalInClone(*c, 1, 2, 4), SS_FAILED);
  EXPECT_EQ(c->x[2].afc(), 1u);
  EXPECT_EQ(s.x[2].afc(), 1u);
  ASSERT_EQ(equalInClone(*c, 0, 1, 3), SS_FAILED);
  EXPECT_EQ(s.x[0].afc(), 2u);

  // A space with local posts only has no table at all.
  TestSpace t(3, 0, 5);
  {
    Space::LocalInfoScope local(t);
    rel(t, t.x[1], IRT_NQ, t.x[2]);
  }
  EXPECT_EQ(t.propInfo(), nullptr);
  std::unique_ptr<TestSpace> u(static_cast<TestSpace*>(t.clone()));
  EXPECT_EQ(u->x[2].afc(), 1u);
}

TEST(PropagatorInformation, ExceptionsRestoreTheLocalMode) {
  TestSpace s(1, 0, 5);
  try {
    Space::LocalInfoScope local(s);
    EXPECT_TRUE(s.localInfo());
    throw std::runtime_error("callback failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(s.localInfo());
}

TEST(PropagatorInformation, BranchingPrefersTheVariablesThatFail) {
  TestSpace s(4, 0, 5);
  rel(s, s.x[0], IRT_NQ, s.x[1]);
  rel(s, s.x[2], IRT_NQ, s.x[3]);
  rel(s, s.x[2], IRT_LQ, s.x[3]);
  branch(s, s.x, INT_VAR_AFC_MAX(), INT_VAL_MIN());
  ASSERT_EQ(s.status(), SS_BRANCH);
  auto posOf = [&](Space& sp) {
    std::unique_ptr<const Choice> ch(sp.choice());
    return static_cast<const PosValChoice&>(*ch).pos();
  };
  EXPECT_EQ(posOf(s), 2);  // two propagators on x[2], none failed yet
  (void)failInClones(s, 3);  // the disequality on x[0], x[1] fails three times
  std::unique_ptr<Space> c(s.clone());
  EXPECT_EQ(posOf(*c), 0);  // x[0] now has afc 4 against 2 for x[2]
}

}  // namespace
