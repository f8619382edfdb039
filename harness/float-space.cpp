// The test space of the float harness and its operations: posting,
// propagating, assigning with maybe answers, random pruning towards an
// assignment with fixpoint tests on copies, bisection and search restarts.
//
// Every random choice is drawn from the generator handed in (the test's), in
// a fixed order, so that an iteration replays exactly from its seed.
#include <cmath>
#include <limits>

#include "float/transcendental.h"
#include "harness/float.h"

namespace Test::Float {

using namespace Tarvane;

namespace {

// Provides the space in which every float harness check runs. The constructors set up the variable
// array x and the control variable. post() hands x to the test's plain or reified post. rel,
// assign, bound, cut and prune narrow x and log each step, and copies are made through copy and
// cloneTest. Pruning towards an assignment can post the constraint again on a clone and compare
// domains, as a fixpoint test. The generator passed in is drawn from in the order the statements
// run, so a seed replays the same steps.
const char* rel_text(FloatRelType frt) {
  switch (frt) {
    case FRT_EQ: return "=";
    case FRT_NQ: return "!=";
    case FRT_LQ: return "<=";
    case FRT_LE: return "<";
    case FRT_GQ: return ">=";
    case FRT_GR: return ">";
  }
  return "?";
}

constexpr double largest = std::numeric_limits<double>::max();

}  // namespace

// The plain constructor still builds a control variable in mode RM_EQV, but post() never passes it
// on because reified_post is false.
TestSpace::TestSpace(int n, FloatVal& d, FloatNum st, Test* t)
    : domain(d), step(st), x(*this, n, -largest, largest), control(BoolVar(*this, 0, 1), RM_EQV), test(t),
      reified_post(false) {
  // The variables start over all finite doubles and are tied to the test
  // domain, so that the constraint is posted on ordinary variables.
  if (n == 1) {
    Tarvane::dom(*this, x[0], FloatVar(*this, d.min(), d.max()));
  } else if (n > 1) {
    FloatVarArgs fresh(n);
    for (int i = 0; i < n; ++i) fresh[i] = FloatVar(*this, d.min(), d.max());
    Tarvane::dom(*this, FloatVarArgs(x), fresh);
  }
  if (opt.log) olog << ind(2) << "Initial: x[]=" << x << std::endl;
}

TestSpace::TestSpace(int n, FloatVal& d, FloatNum st, Test* t, ReifyMode rm)
    : domain(d), step(st), x(*this, n, d.min(), d.max()), control(BoolVar(*this, 0, 1), rm), test(t),
      reified_post(true) {
  if (opt.log) olog << ind(2) << "Initial: x[]=" << x << " b=" << control.var() << std::endl;
}

TestSpace::TestSpace(TestSpace& s)
    : Space(s), domain(s.domain), step(s.step), test(s.test), reified_post(s.reified_post) {
  x.update(*this, s.x);
  control.update(*this, s.control);
}

Space* TestSpace::copy() { return new TestSpace(*this); }

TestSpace* TestSpace::cloneTest() { return static_cast<TestSpace*>(clone()); }

// Posting from the last variable down bounds each variable below by its assignment interval, so a
// search restarted from here only explores values from a[i].min() upward.
void TestSpace::dropUntil(const Assignment& a) {
  for (int i = x.size() - 1; i >= 0; --i) Tarvane::rel(*this, x[i], FRT_GQ, FloatVal(a[i].min()));
}

void TestSpace::post() {
  if (reified_post) {
    test->post(*this, x, control);
    if (opt.log) olog << ind(3) << "Posting reified propagator" << std::endl;
  } else {
    test->post(*this, x);
    if (opt.log) olog << ind(3) << "Posting propagator" << std::endl;
  }
}

bool TestSpace::failed() {
  if (opt.log) olog << ind(3) << "Fixpoint: " << x << std::endl;
  bool f = status() == SS_FAILED;
  if (opt.log) olog << ind(3) << "     -->  " << x << std::endl;
  return f;
}

int TestSpace::propagators() { return static_cast<int>(PropagatorGroup::all.size(*this)); }

void TestSpace::disable() { PropagatorGroup::all.disable(*this); }

void TestSpace::enable() { PropagatorGroup::all.enable(*this); }

bool TestSpace::assigned() const {
  for (int i = 0; i < x.size(); ++i)
    if (!x[i].assigned()) return false;
  return true;
}

void TestSpace::rel(int i, FloatRelType frt, FloatVal v) {
  if (opt.log) olog << ind(4) << "x[" << i << "] " << rel_text(frt) << " [" << v.min() << "," << v.max() << "]" << std::endl;
  Tarvane::rel(*this, x[i], frt, v);
}

void TestSpace::rel(bool sol) {
  if (opt.log) olog << ind(4) << "b = " << (sol ? 1 : 0) << std::endl;
  Tarvane::rel(*this, control.var(), IRT_EQ, sol ? 1 : 0);
}

// Posts x_i = a[i] from the last variable down. With skip, position k is drawn from 0..n-1 and
// left open; for example, n = 3 and k = 1 posts x2 and then x0. After each post, one draw in
// opt.fixprob runs propagation and stops early on failure.
void TestSpace::assign(const Assignment& a, MaybeType& sol, bool skip, Generator& rand) {
  const int n = x.size();
  const int k = skip ? static_cast<int>(rand(static_cast<unsigned int>(n))) : -1;
  for (int i = n - 1; i >= 0; --i) {
    if (i == k) continue;
    // An assignment interval meeting the variable in one point only cannot
    // be decided: the answer becomes maybe.
    if (x[i].min() == a[i].max() || x[i].max() == a[i].min()) {
      // sol is the caller's variable, so the downgrade is seen by later blocks and by run(), which
      // then skips the reified blocks. The variables not yet reached stay unassigned.
      sol = MT_MAYBE;
      return;
    }
    rel(i, FRT_EQ, a[i]);
    if (rand(opt.fixprob) == 0 && failed()) return;
  }
}

// True when no x_i reaches past a[i] on both sides at once; the prune loops stop on it.
bool TestSpace::matchAssignment(const Assignment& a) const {
  for (int i = x.size() - 1; i >= 0; --i)
    if (x[i].min() < a[i].min() && x[i].max() > a[i].max()) return false;
  return true;
}

// When every variable is assigned, the random start i itself is returned.
int TestSpace::rndvar(Generator& rand) {
  const int n = x.size();
  int i = static_cast<int>(rand(static_cast<unsigned int>(n)));
  for (int k = 0; k < n; ++k) {
    int j = (i + k) % n;
    if (!x[j].assigned()) return j;
  }
  return i;
}

// The scan starts at i + 1, so i stays chosen only if no other variable is unassigned. A coin flip
// then keeps either the two smallest or the two largest doubles of x_i: x_i <= successor of min,
// or x_i >= predecessor of max.
void TestSpace::bound(Generator& rand) {
  const int n = x.size();
  int i = static_cast<int>(rand(static_cast<unsigned int>(n)));
  for (int k = 1; k <= n; ++k) {
    int j = (i + k) % n;
    if (!x[j].assigned()) {
      i = j;
      break;
    }
  }
  if (rand(2) == 1) {
    double v = std::nextafter(x[i].min(), x[i].max());
    rel(i, FRT_LQ, FloatVal(v, v));
  } else {
    double v = std::nextafter(x[i].max(), x[i].min());
    rel(i, FRT_GQ, FloatVal(v, v));
  }
}

FloatNum TestSpace::cut(int* dirs) {
  int r = -1;
  for (int i = 0; i < x.size(); ++i)
    if (!x[i].assigned()) {
      r = i;
      break;
    }
  for (int i = x.size() - 1; i >= 0; --i)
    if (!x[i].assigned() && x[i].size() > x[r].size()) r = i;
  // Under upward rounding, (lo + hi) * 0.5 is not below the exact midpoint. The lower-half branch
  // computes -((-lo - hi) * 0.5), which is the midpoint rounded down. volatile makes these
  // operations run at run time under that mode.
  UpwardScope up;
  volatile double lo = x[r].min(), hi = x[r].max();
  if (dirs[r] != 0) {
    volatile double m = (lo + hi) * 0.5;
    // v is never below the successor of lo, so the kept interval [lo, v] holds at least two
    // doubles. For lo = 0 and hi = 1, v = 0.5.
    double lim = std::nextafter(lo, hi);
    double v = m > lim ? static_cast<double>(m) : lim;
    rel(r, FRT_LQ, FloatVal(v, v));
  } else {
    volatile double s = -lo - hi;
    volatile double m = -(s * 0.5);
    double lim = std::nextafter(hi, lo);
    double v = lim > m ? static_cast<double>(m) : lim;
    rel(r, FRT_GQ, FloatVal(v, v));
  }
  return x[r].size();
}

// Each side is cut on its own coin flip, and fraction draws only happen for the sides taken. The
// second test reads the domain again after the first cut.
void TestSpace::prune(int i, Generator& rand) {
  if (rand(2) == 1 && !x[i].assigned()) {
    double w = upper_point(x[i].min(), x[i].max(), fraction(rand));
    rel(i, FRT_LQ, FloatVal(w, w));
  }
  if (rand(2) == 1 && !x[i].assigned()) {
    double w = lower_point(x[i].min(), x[i].max(), fraction(rand));
    rel(i, FRT_GQ, FloatVal(w, w));
  }
}

void TestSpace::prune(Generator& rand) { prune(rndvar(rand), rand); }

// Moves one variable towards a[i]. It either raises its lower bound to a point in (x.min, a.min]
// or lowers its upper bound to a point in [a.max, x.max), so the assignment interval stays inside
// the domain. If rounding leaves w on the old bound, the assignment bound itself is used.
bool TestSpace::prune(const Assignment& a, bool testfix, Generator& rand) {
  const int i = rndvar(rand);
  if (rand(2) == 1) {
    if (a[i].min() > x[i].min()) {
      double w = upper_point(x[i].min(), a[i].min(), fraction(rand));
      if (w == x[i].min()) w = a[i].min();
      rel(i, FRT_GQ, FloatVal(w, w));
    }
  } else if (x[i].max() > a[i].max()) {
    double w = lower_point(a[i].max(), x[i].max(), fraction(rand));
    if (w == x[i].max()) w = a[i].max();
    rel(i, FRT_LQ, FloatVal(w, w));
  }
  // Most steps end here without propagating; true means no fixpoint error was found.
  if (rand(opt.fixprob) != 0) return true;
  if (failed() || !testfix) return true;
  // The clone is already at fixpoint when the constraint is posted a second time. The new
  // propagators must neither fail, nor narrow any domain, nor change whether the control variable
  // is assigned.
  TestSpace* c = cloneTest();
  if (opt.log) olog << ind(3) << "Testing fixpoint on copy" << std::endl;
  c->post();
  bool ok = !c->failed();
  for (int j = x.size() - 1; ok && j >= 0; --j)
    if (x[j].size() != c->x[j].size()) ok = false;
  if (ok && reified_post && control.var().assigned() != c->control.var().assigned()) ok = false;
  if (ok && opt.log) olog << ind(3) << "Finished testing fixpoint on copy" << std::endl;
  delete c;
  return ok;
}

}  // namespace Test::Float
