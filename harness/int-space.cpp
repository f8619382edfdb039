// The test space of the integer harness and its operations: posting,
// propagating, assigning, random pruning, fixpoint tests on copies and on
// spaces whose propagators were disabled.
//
// Every random choice is drawn from the generator handed in (the test's), in
// a fixed order, so that an iteration replays exactly from its seed.
#include "harness/int.h"

namespace Test::Int {

using namespace Tarvane;

namespace {

// Symbol of a relation type for the log lines of rel; a value outside the six enumerators prints
// "?".
const char* rel_text(IntRelType irt) {
  switch (irt) {
    case IRT_EQ: return "=";
    case IRT_NQ: return "!=";
    case IRT_LQ: return "<=";
    case IRT_LE: return "<";
    case IRT_GQ: return ">=";
    case IRT_GR: return ">";
  }
  return "?";
}

// Width hi - lo as an unsigned count, computed in long long so bounds near the integer limits
// cannot overflow int; lo = -5, hi = 3 gives 8. Every caller passes hi >= lo.
unsigned int span(int lo, int hi) { return static_cast<unsigned int>(static_cast<long long>(hi) - lo); }

}  // namespace

// Plain space: control exists but reified_post is false, so post() uses the two-argument post, and
// prune and disabled skip comparing control.
TestSpace::TestSpace(int n, IntSet& d, Test* t)
    : domain(static_cast<const IntSet&>(d)), x(*this, n, Tarvane::Int::Limits::min, Tarvane::Int::Limits::max), control(BoolVar(*this, 0, 1), RM_EQV),
      test(t), reified_post(false) {
  tie(n, d);
  if (opt.log) olog << ind(2) << "Initial: x[]=" << x << std::endl;
}

TestSpace::TestSpace(int n, IntSet& d, Test* t, ReifyMode rm)
    : domain(static_cast<const IntSet&>(d)), x(*this, n, Tarvane::Int::Limits::min, Tarvane::Int::Limits::max), control(BoolVar(*this, 0, 1), rm),
      test(t), reified_post(true) {
  tie(n, d);
  if (opt.log) olog << ind(2) << "Initial: x[]=" << x << " b=" << control.var() << std::endl;
}

void TestSpace::tie(int n, IntSet& d) {
  // The variables start over the whole integer range and are tied to the
  // test domain, so that the constraint is posted on ordinary variables and
  // not on variables created with a special domain.
  if (n == 1) {
    Tarvane::dom(*this, x[0], IntVar(*this, d));
  } else if (n > 1) {
    IntVarArgs fresh(n);
    for (int i = 0; i < n; i++) fresh[i] = IntVar(*this, d);
    Tarvane::dom(*this, IntVarArgs(x), fresh);
  }
  // Settle the ties now: pruning steps read the current domains before any
  // other propagation happens, and must see the test domain there.
  (void)status();
}

// Used by clone(): domain, test and reified_post are taken over, so both spaces point to the same
// test, while x and control are updated from s.
TestSpace::TestSpace(TestSpace& s)
    : Space(s), domain(static_cast<const IntSet&>(s.domain)), test(s.test), reified_post(s.reified_post) {
  x.update(*this, s.x);
  control.update(*this, s.control);
}

Space* TestSpace::copy() { return new TestSpace(*this); }

TestSpace* TestSpace::cloneTest() { return static_cast<TestSpace*>(clone()); }

void TestSpace::post() {
  if (reified_post) {
    test->post(*this, x, control);
    if (opt.log) olog << ind(3) << "Posting reified propagator" << std::endl;
  } else {
    test->post(*this, x);
    if (opt.log) olog << ind(3) << "Posting propagator" << std::endl;
  }
}

// Propagates through status() and reports failure; with logging, x is written before and after, so
// the log shows what propagation removed.
bool TestSpace::failed() {
  if (opt.log) olog << ind(3) << "Fixpoint: " << x << std::endl;
  bool f = status() == SS_FAILED;
  if (opt.log) olog << ind(3) << "     -->  " << x << std::endl;
  return f;
}

// Propagators left in the space; on an assigned solution the checks treat any count above zero as
// missing subsumption.
int TestSpace::propagators() { return static_cast<int>(PropagatorGroup::all.size(*this)); }

bool TestSpace::assigned() const {
  for (int i = 0; i < x.size(); i++)
    if (!x[i].assigned()) return false;
  return true;
}

void TestSpace::rel(int i, IntRelType irt, int v) {
  if (opt.log) olog << ind(4) << "x[" << i << "] " << rel_text(irt) << " " << v << std::endl;
  Tarvane::rel(*this, x[i], irt, v);
}

void TestSpace::rel(bool sol) {
  if (opt.log) olog << ind(4) << "b = " << (sol ? 1 : 0) << std::endl;
  Tarvane::rel(*this, control.var(), IRT_EQ, sol ? 1 : 0);
}

// Starts at a random index and walks forward cyclically to the first unassigned variable, so at
// least one must be open; the prune loops test assigned() before calling. With only x[2] and x[3]
// of four open, a draw of 0 returns 2.
int TestSpace::rndvar(Generator& rand) {
  const int n = x.size();
  int i = static_cast<int>(rand(static_cast<unsigned int>(n)));
  while (x[i].assigned()) i = (i + 1) % n;
  return i;
}

// Chooses a relation that removes values of x[i] but keeps a[i]; irt stays IRT_EQ when the drawn
// side has no room, and callers then post nothing. Case 0 posts x < v with v in ai+1 .. hi, so ai
// = 3, hi = 7 and a draw of 0 give x < 4; case 1 mirrors this below ai with x > v.
void TestSpace::rndrel(const Assignment& a, int i, IntRelType& irt, int& v, Generator& rand) {
  irt = IRT_EQ;
  const int ai = a[i];
  const int lo = x[i].min(), hi = x[i].max();
  switch (rand(3)) {
    case 0:
      if (ai < hi) {
        v = static_cast<int>(ai + 1 + static_cast<long long>(rand(span(ai, hi))));
        irt = IRT_LE;
      }
      break;
    case 1:
      if (lo < ai) {
        v = static_cast<int>(lo + static_cast<long long>(rand(span(lo, ai))));
        irt = IRT_GR;
      }
      break;
    default: {
      // k stays below size - 1, so the value reached is never the largest, and a later range
      // exists whenever ai sits alone in its range.
      const unsigned int k = rand(x[i].size() - 1);
      // Walk the ranges to the k-th value, remembering where it sits.
      IntVarRanges r(x[i]);
      unsigned int left = k;
      while (left > span(r.min(), r.max())) {
        left -= span(r.min(), r.max()) + 1u;
        ++r;
      }
      v = r.min() + static_cast<int>(left);
      // On hitting ai a neighbour is taken instead: the next range's minimum, else ai + 1, or ai -
      // 1 at the range end. For domain {1..3, 5}, k = 2 and ai = 3 this gives v = 2, and x != 2 is
      // posted.
      if (v == ai) {
        if (r.min() == r.max()) {
          ++r;
          v = r.min();
        } else if (v < r.max()) {
          v = v + 1;
        } else {
          v = v - 1;
        }
      }
      irt = IRT_NQ;
      break;
    }
  }
}

// Fixes x from the last index down, leaving out a drawn index only when skip is set (otherwise k =
// -1 and nothing is drawn). A zero from rand(opt.fixprob) after a step propagates, and a failure
// there stops with lower indices still open.
void TestSpace::assign(const Assignment& a, bool skip, Generator& rand) {
  const int n = x.size();
  const int k = skip ? static_cast<int>(rand(static_cast<unsigned int>(n))) : -1;
  for (int i = n - 1; i >= 0; i--) {
    if (i == k) continue;
    rel(i, IRT_EQ, a[i]);
    if (rand(opt.fixprob) == 0 && failed()) return;
  }
}

void TestSpace::bound(Generator& rand) {
  const int i = rndvar(rand);
  const int v = rand(2) == 0 ? x[i].max() : x[i].min();
  rel(i, IRT_EQ, v);
}

// With bounds_only each side is narrowed on a coin flip: x < v for v in lo+1 .. hi drops at least
// hi, and x > v for v in lo .. hi-1 drops at least lo. Otherwise 1 to size - 1 single values are
// removed.
void TestSpace::prune(int i, bool bounds_only, Generator& rand) {
  if (bounds_only) {
    if (rand(2) == 1 && !x[i].assigned()) {
      const int lo = x[i].min(), hi = x[i].max();
      rel(i, IRT_LE, static_cast<int>(lo + 1 + static_cast<long long>(rand(span(lo, hi)))));
    }
    if (rand(2) == 1 && !x[i].assigned()) {
      const int lo = x[i].min(), hi = x[i].max();
      rel(i, IRT_GR, static_cast<int>(lo + static_cast<long long>(rand(span(lo, hi)))));
    }
    return;
  }
  // Removing from a single value would empty the domain: the current
  // maximum is never removed, and with one value that is all there is.
  if (x[i].size() < 2) return;
  const unsigned int m = 1 + rand(x[i].size() - 1);
  for (unsigned int k = 0; k < m; k++) {
    if (x[i].size() < 2) return;
    unsigned int idx = rand(x[i].size() - 1);
    IntVarValues vals(x[i]);
    for (unsigned int j = 0; j < idx; j++) ++vals;
    rel(i, IRT_NQ, vals.val());
  }
}

void TestSpace::prune(Generator& rand) { prune(rndvar(rand), false, rand); }

// After one step towards a, a zero from rand(opt.fixprob) with testfix set starts a fixpoint test:
// the propagated space is cloned and the constraint posted again, and the clone must not fail,
// shrink a domain or fix control differently.
bool TestSpace::prune(const Assignment& a, bool testfix, Generator& rand) {
  const int i = rndvar(rand);
  IntRelType irt;
  int v = 0;
  rndrel(a, i, irt, v, rand);
  if (irt != IRT_EQ) rel(i, irt, v);
  if (rand(opt.fixprob) != 0) return true;
  if (failed() || !testfix) return true;
  TestSpace* c = cloneTest();
  if (opt.log) olog << ind(3) << "Testing fixpoint on copy" << std::endl;
  c->post();
  bool ok = true;
  if (c->failed()) {
    if (opt.log) olog << ind(4) << "Copy failed after posting" << std::endl;
    ok = false;
  } else {
    for (int j = x.size() - 1; j >= 0 && ok; j--)
      if (x[j].size() != c->x[j].size()) {
        if (opt.log) olog << ind(4) << "Different domain size" << std::endl;
        ok = false;
      }
    if (ok && reified_post && control.var().assigned() != c->control.var().assigned()) {
      if (opt.log) olog << ind(4) << "Different control variable" << std::endl;
      ok = false;
    }
    if (ok && opt.log) olog << ind(3) << "Finished testing fixpoint on copy" << std::endl;
  }
  delete c;
  return ok;
}

void TestSpace::disable() {
  PropagatorGroup::all.disable(*this);
  (void)status();
}

void TestSpace::enable() { PropagatorGroup::all.enable(*this); }

// Prunes this space and other alike while the propagators of other are disabled, then re-enables
// them; with testfix both are propagated and must agree on failure, on every domain size and, if
// reified, on whether control is assigned.
bool TestSpace::disabled(const Assignment& a, TestSpace& other, bool testfix, Generator& rand) {
  PropagatorGroup::all.disable(other);
  (void)other.status();
  const int i = rndvar(rand);
  IntRelType irt;
  int v = 0;
  rndrel(a, i, irt, v, rand);
  if (irt != IRT_EQ) {
    rel(i, irt, v);
    other.rel(i, irt, v);
  }
  PropagatorGroup::all.enable(other);
  if (!testfix) return true;
  const bool f1 = failed();
  const bool f2 = other.failed();
  if (f1 && f2) return true;
  if (f1) {
    if (opt.log) olog << ind(3) << "No failure on disabled copy" << std::endl;
    return false;
  }
  if (f2) {
    if (opt.log) olog << ind(3) << "Failure on disabled copy" << std::endl;
    return false;
  }
  for (int j = x.size() - 1; j >= 0; j--)
    if (x[j].size() != other.x[j].size()) {
      if (opt.log) olog << ind(4) << "Different domain size" << std::endl;
      return false;
    }
  if (reified_post && control.var().assigned() != other.control.var().assigned()) {
    if (opt.log) olog << ind(4) << "Different control variable" << std::endl;
    return false;
  }
  return true;
}

}  // namespace Test::Int
