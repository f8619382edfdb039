// Deliberately wrong set propagators (and a right one) for the set harness
// self-check: each wrong one must be reported failing with a replay line
// that reproduces the failure.
#include "harness/set.h"
#include "kernel/propagators.h"
#include "kernel/set/rel.h"

namespace {

using namespace Tarvane;
using Set::SetView;
using Test::Set::SetAssignment;

enum Fault { NONE, FORGETS_VALUE, PRUNES_SOLUTION, NEVER_SUBSUMED };

/// x subset of y, with one planted fault.
class Faulty : public BinaryPropagator<SetView, PC_SET_ANY> {
  using Base = BinaryPropagator<SetView, PC_SET_ANY>;

public:
  // Builds the propagator over views x0 and x1 and keeps the fault selector so that propagate can
  // choose its branch.
  Faulty(Home home, SetView x, SetView y, Fault f) : Base(home, x, y), f_(f) {}
  // Copy constructor used during cloning; it carries f_ over so the clone behaves with the same
  // planted fault.
  Faulty(Space& home, Faulty& p) : Base(home, p), f_(p.f_) {}
  Actor* copy(Space& home) override { return new (home) Faulty(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    // Region r supplies scratch memory for the range buffers below, which live only for this call.
    Region r;
    if (f_ == FORGETS_VALUE) {
      // Never looks at the largest element x may hold.
      Set::Ranges lx = x0.lub();
      if (lx.empty()) return home.ES_SUBSUMED(*this);
      // top is the largest element of x0's upper bound; the empty case returns before this line
      // because max() needs an element.
      const int top = lx.max();
      Set::Buf g(r), sorted(r);
      Set::RangePair t{top, top};
      // Adding top to y's upper bound before intersecting means x0 can keep top even when y can
      // never hold it.
      Set::unite(x1.lub(), Set::Ranges{&t, 1}, sorted);
      TARVANE_ME_CHECK(x0.intersect(home, Set::ranges(sorted)));
      Set::minus(x0.glb(), Set::Ranges{&t, 1}, g);
      TARVANE_ME_CHECK(x1.include(home, Set::ranges(g)));
      return x0.assigned() && x1.assigned() ? home.ES_SUBSUMED(*this) : ES_NOFIX;
    }
    TARVANE_ME_CHECK(x0.intersect(home, x1.lub()));
    TARVANE_ME_CHECK(x1.include(home, x0.glb()));
    // u is lub minus glb, the elements still undecided; u[0].min is the smallest of them, e.g. glb
    // {0} and lub {0,1,2} give u = {1,2} and exclude 1.
    if (f_ == PRUNES_SOLUTION && !x0.assigned() && x0.unknownSize() > 0) {
      Set::Buf u(r);
      Set::minus(x0.lub(), x0.glb(), u);
      TARVANE_ME_CHECK(x0.exclude(home, u[0].min, u[0].min));
    }
    // Returns ES_NOFIX even after both views are assigned, so the propagator is never reported
    // subsumed.
    if (f_ == NEVER_SUBSUMED) return ES_NOFIX;
    if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
    return ES_NOFIX;
  }
  Fault f_;
};

class FaultTest : public Test::Set::SetTest {
public:
  FaultTest(const char* name, Fault f) : SetTest(name, 2, IntSet(0, 2)), f_(f) {}
  // The declarative x subset y that all four variants are checked against, tested element by
  // element.
  bool is_solution(const SetAssignment& a) const override {
    const IntSet x = a[0], y = a[1];
    for (IntSetValues v(x); v(); ++v)
      if (!y.in(v.val())) return false;
    return true;
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override {
    if (home.failed()) return;
    (void)new (home) Faulty(home, SetView(x[0]), SetView(x[1]), f_);
  }

private:
  Fault f_;
};

// Each global object registers itself with the runner when it is constructed, before main runs.
FaultTest right("Selftest::Right::Subset", NONE);
FaultTest forgets("Selftest::Wrong::ForgetsValue", FORGETS_VALUE);
FaultTest prunes("Selftest::Wrong::PrunesSolution", PRUNES_SOLUTION);
FaultTest never("Selftest::Wrong::NeverSubsumed", NEVER_SUBSUMED);

}  // namespace

int main(int argc, char** argv) { return Test::run_registered_tests(argc, argv); }
