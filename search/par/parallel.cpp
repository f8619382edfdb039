// Kernel spaces as the tree of the work-stealing engine, and the engine
// objects behind Par::dfsengine and Par::babengine.
#include "search/par/parallel.h"

#include <cmath>

#include "kernel/support/thread.h"
#include "search/par/engine.h"

namespace Tarvane::Search::Par {

namespace {

// Adapts kernel spaces to the node interface the work-stealing engine is templated on; every
// member is a static forwarder, so the engine holds no adapter state.
struct SpaceTree {
  using Node = Space;
  using Choice = Tarvane::Choice;

  // The propagations this status call counts are added to the caller's running total. Any status
  // other than failed or solved, including one the switch does not name, is treated as a node to
  // branch on.
  static NodeStatus status(Space& s, unsigned long long& propagations) {
    StatusStatistics st;
    SpaceStatus r = s.status(st);
    propagations += st.propagate;
    switch (r) {
      case SS_FAILED:
        return NodeStatus::Failed;
      case SS_SOLVED:
        return NodeStatus::Solved;
      default:
        return NodeStatus::Branch;
    }
  }
  static const Choice* choice(Space& s) { return s.choice(); }
  static unsigned int alternatives(const Choice& c) { return c.alternatives(); }
  static Space* clone(Space& s) { return s.clone(); }
  static void commit(Space& s, const Choice& c, unsigned int a) { s.commit(c, a); }
  static void constrain(Space& s, const Space& best) { s.constrain(best); }
  static void dispose(Space* s) { delete s; }
  static void dispose(const Choice* c) { delete c; }
  static std::size_t bytes(const Space& s) { return s.allocated(); }
};

// Copies the engine's counters field by field into the kernel's statistics type, which both the
// statistics() override and the user's stop test receive.
Statistics convert(const WorkStatistics& w) {
  Statistics s;
  s.propagate = static_cast<unsigned long int>(w.propagate);
  s.node = static_cast<unsigned long int>(w.node);
  s.fail = static_cast<unsigned long int>(w.fail);
  s.depth = static_cast<unsigned long int>(w.depth);
  s.memory = static_cast<std::size_t>(w.memory);
  return s;
}

class ParallelEngine : public Engine {
public:
  // opt_ is declared before e_, so it is initialised first and stopTest(opt_) captures the member
  // copy rather than the caller's options, which may not outlive the engine.
  ParallelEngine(Space* s, const Options& o, bool bab)
      : opt_(o),
        e_(Search::root(s, o), threads(o), o.workers, bab, stopTest(opt_), Recomputation{o.c_d, o.a_d}) {}

  Space* next() override { return e_.next(); }
  Statistics statistics() const override { return convert(e_.statistics()); }
  bool stopped() const override { return e_.stopped(); }

private:
  // With no user stop an empty test is returned. Otherwise the lambda holds o by reference, which
  // here is always opt_, and converts the engine's statistics for each call.
  static WorkStealingEngine<SpaceTree>::StopTest stopTest(const Options& o) {
    if (o.stop == nullptr) return {};
    return [&o](const WorkStatistics& w) { return o.stop->stop(convert(w), o); };
  }

  Options opt_;  // declared first: the stop test refers to it
  WorkStealingEngine<SpaceTree> e_;
};

}  // namespace

// Worked with 8 processors: t = 2.7 gives 2; t = 0.5 gives round(4) = 4; t = -2 gives 8 + ceil(-2)
// = 6; t = -0.25 gives round(8 * 0.75) = 6; t = -20 gives -12, which is raised to 1.
unsigned int threads(const Options& o) {
  double t = o.threads;
  double cpus = static_cast<double>(Support::Thread::npu());
  double n;
  if (t >= 1.0)
    n = std::floor(t);
  else if (t == 0.0)
    n = cpus;
  else if (t > 0.0)
    n = std::round(t * cpus);
  else if (t <= -1.0)
    n = cpus + std::ceil(t);
  else
    n = std::round(cpus * (1.0 + t));
  // NaN fails every comparison above and falls through to the last branch, and !(NaN >= 1.0) is
  // true.
  if (!(n >= 1.0)) return 1;  // also catches NaN
  // Results above 4096 are capped there before the conversion to unsigned.
  if (n > 4096.0) return 4096;
  return static_cast<unsigned int>(n);
}

Engine* dfsengine(Space* s, const Options& o) { return new ParallelEngine(s, o, false); }

Engine* babengine(Space* s, const Options& o) { return new ParallelEngine(s, o, true); }

}  // namespace Tarvane::Search::Par
