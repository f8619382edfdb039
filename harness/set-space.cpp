// The test space of the set harness and its operations: posting,
// propagating, assigning, random pruning of set bounds, cardinalities and
// integer domains, fixpoint tests on copies and comparisons with spaces
// whose propagators were disabled.
//
// Every random choice is drawn from the generator handed in (the test's), in
// a fixed order, so that an iteration replays exactly from its seed.
#include "harness/set.h"

namespace Test::Set {

using namespace Tarvane;

namespace {

const char* srt_text(SetRelType srt) {
  static const char* const text[10] = {"=", "!=", "sub", "sup", "||", "^-1 = ", "<=", "<", ">=", ">"};
  // Out-of-range enum values are logged as "?" rather than indexing past the table.
  return srt >= 0 && srt < 10 ? text[srt] : "?";
}

const char* irt_text(IntRelType irt) {
  static const char* const text[6] = {"=", "!=", "<=", "<", ">=", ">"};
  return irt >= 0 && irt < 6 ? text[irt] : "?";
}

// Computed in long long so extreme ints do not overflow. The result is the count of values above
// lo up to hi, e.g. span(3,7) = 4.
unsigned int span(int lo, int hi) { return static_cast<unsigned int>(static_cast<long long>(hi) - lo); }

/// (lub - glb of x) intersected with s (in = true) or minus s.
IntSet unknown_part(const SetVar& x, const IntSet& s, bool in) {
  // Values are kept in iteration order, so a position v picked by the pruning helpers always names
  // the same element for a given state.
  std::vector<int> vals;
  for (SetVarUnknownValues u(x); u(); ++u)
    if (s.in(u.val()) == in) vals.push_back(u.val());
  return IntSet(vals.data(), static_cast<int>(vals.size()));
}

}  // namespace

SetTestSpace::SetTestSpace(int n, IntSet& d, int k, SetTest* t, bool log)
    : domain(static_cast<const IntSet&>(d)),
      x(*this, n, IntSet(), IntSet(Tarvane::Set::Limits::min, Tarvane::Set::Limits::max), 0,
        Tarvane::Set::Limits::card),
      y(*this, k, d), int_count(k), control(BoolVar(*this, 0, 1), RM_EQV), reified_post(false), test(t) {
  // The variables start over the whole element range and are tied to the
  // test domain, so that the constraint is posted on ordinary variables.
  SetVarArgs fresh(*this, n, IntSet(), d);
  Tarvane::dom(*this, SetVarArgs(x), fresh);
  if (log && opt.log) olog << ind(2) << "Initial: x[]=" << x << " y[]=" << y << std::endl;
}

// In the reified variant x lies directly over d, and control holds a fresh 0/1 variable with mode
// rm that post hands to the propagator.
SetTestSpace::SetTestSpace(int n, IntSet& d, int k, SetTest* t, ReifyMode rm, bool log)
    : domain(static_cast<const IntSet&>(d)), x(*this, n, IntSet(), d), y(*this, k, d), int_count(k),
      control(BoolVar(*this, 0, 1), rm), reified_post(true), test(t) {
  if (log && opt.log) olog << ind(2) << "Initial: x[]=" << x << " y[]=" << y << " b=" << control.var() << std::endl;
}

// Used when cloning. Variables are updated from the source space, while domain, counts, mode and
// test are carried over.
SetTestSpace::SetTestSpace(SetTestSpace& s)
    : Space(s), domain(static_cast<const IntSet&>(s.domain)), int_count(s.int_count), reified_post(s.reified_post),
      test(s.test) {
  x.update(*this, s.x);
  y.update(*this, s.y);
  control.update(*this, s.control);
}

Space* SetTestSpace::copy() { return new SetTestSpace(*this); }

void SetTestSpace::post() {
  if (reified_post) {
    test->post(*this, x, y, control);
    if (opt.log) olog << ind(3) << "Posting reified propagator" << std::endl;
  } else {
    test->post(*this, x, y);
    if (opt.log) olog << ind(3) << "Posting propagator" << std::endl;
  }
}

// status() runs propagation to a fixpoint, so this call also advances propagation; the two log
// lines show the variables before and after.
bool SetTestSpace::failed() {
  if (opt.log) olog << ind(3) << "Fixpoint: x[]=" << x << " y[]=" << y << std::endl;
  bool f = status() == SS_FAILED;
  if (opt.log) olog << ind(3) << "     -->  x[]=" << x << " y[]=" << y << std::endl;
  return f;
}

// When flag is false subsumption is not checked and the result is true; otherwise the space counts
// as subsumed once no propagators remain.
bool SetTestSpace::subsumed(bool flag) { return !flag || propagators() == 0; }

int SetTestSpace::propagators() { return static_cast<int>(PropagatorGroup::all.size(*this)); }

bool SetTestSpace::assigned() const {
  for (int i = 0; i < x.size(); i++)
    if (!x[i].assigned()) return false;
  for (int i = 0; i < y.size(); i++)
    if (!y[i].assigned()) return false;
  return true;
}

void SetTestSpace::rel(int i, SetRelType srt, const IntSet& s) {
  if (opt.log) olog << ind(4) << "x[" << i << "] " << srt_text(srt) << s << std::endl;
  Tarvane::dom(*this, x[i], srt, s);
}

void SetTestSpace::cardinality(int i, int lo, int hi) {
  if (opt.log) olog << ind(4) << lo << " <= #(x[" << i << "]) <= " << hi << std::endl;
  Tarvane::cardinality(*this, x[i], static_cast<unsigned int>(lo), static_cast<unsigned int>(hi));
}

void SetTestSpace::rel(int i, IntRelType irt, int v) {
  if (opt.log) olog << ind(4) << "y[" << i << "] " << irt_text(irt) << " " << v << std::endl;
  Tarvane::rel(*this, y[i], irt, v);
}

void SetTestSpace::rel(bool sol) {
  if (opt.log) olog << ind(4) << "b = " << (sol ? 1 : 0) << std::endl;
  Tarvane::rel(*this, control.var(), IRT_EQ, sol ? 1 : 0);
}

// Fixes the variables from last to first to the assignment, sets before integers. After each one,
// with probability 1/fixprob, propagation runs and a failure stops early. The draw happens on
// every step, keeping the random sequence fixed for replay.
void SetTestSpace::assign(const SetAssignment& a, Generator& rand) {
  for (int i = x.size() - 1; i >= 0; i--) {
    rel(i, SRT_EQ, a[i]);
    if (rand(opt.fixprob) == 0 && failed()) return;
  }
  for (int i = y.size() - 1; i >= 0; i--) {
    rel(i, IRT_EQ, a.ints(i));
    if (rand(opt.fixprob) == 0 && failed()) return;
  }
}

void SetTestSpace::removeFromLub(int v, int i, const SetAssignment& a) {
  // v indexes the undetermined elements of x[i] outside a[i]. Excluding one of them keeps the
  // assignment a solution; v must be below their count.
  IntSet r = unknown_part(x[i], a[i], false);
  const int e = r.value(static_cast<unsigned int>(v));
  rel(i, SRT_DISJ, IntSet(e, e));
}

void SetTestSpace::removeFromLub(int v, int i, const SetAssignment& a, SetTestSpace& other) {
  IntSet r = unknown_part(x[i], a[i], false);
  const int e = r.value(static_cast<unsigned int>(v));
  rel(i, SRT_DISJ, IntSet(e, e));
  other.rel(i, SRT_DISJ, IntSet(e, e));
}

void SetTestSpace::addToGlb(int v, int i, const SetAssignment& a) {
  // v indexes elements of a[i] not yet in the glb. Including one of them keeps the assignment a
  // solution.
  IntSet r = unknown_part(x[i], a[i], true);
  const int e = r.value(static_cast<unsigned int>(v));
  rel(i, SRT_SUP, IntSet(e, e));
}

void SetTestSpace::addToGlb(int v, int i, const SetAssignment& a, SetTestSpace& other) {
  IntSet r = unknown_part(x[i], a[i], true);
  const int e = r.value(static_cast<unsigned int>(v));
  rel(i, SRT_SUP, IntSet(e, e));
  other.rel(i, SRT_SUP, IntSet(e, e));
}

// A failed space passes. Otherwise the propagator is posted again on a clone and the clone is
// propagated. At a true fixpoint this prunes nothing, so glb and lub sizes, cardinality bounds,
// integer domain sizes and the control's assignment all match. Comparing sizes suffices because
// propagation only narrows domains.
bool SetTestSpace::fixprob() {
  if (failed()) return true;
  SetTestSpace* c = cloneTest();
  if (opt.log) olog << ind(3) << "Testing fixpoint on copy" << std::endl;
  c->post();
  bool ok = !c->failed();
  for (int i = x.size() - 1; ok && i >= 0; i--)
    if (x[i].glbSize() != c->x[i].glbSize() || x[i].lubSize() != c->x[i].lubSize() ||
        x[i].cardMin() != c->x[i].cardMin() || x[i].cardMax() != c->x[i].cardMax())
      ok = false;
  for (int i = y.size() - 1; ok && i >= 0; i--)
    if (y[i].size() != c->y[i].size()) ok = false;
  if (ok && reified_post && control.var().assigned() != c->control.var().assigned()) ok = false;
  if (ok && opt.log) olog << ind(3) << "Finished testing fixpoint on copy" << std::endl;
  delete c;
  return ok;
}

// Picks one unassigned variable, drawing uniformly over all set and integer positions when both
// kinds are open, and narrows it in a way a still satisfies. The same pruning is mirrored on other
// when given, and the function does nothing once everything is assigned.
void SetTestSpace::pruneStep(const SetAssignment& a, Generator& rand, SetTestSpace* other) {
  const int n = x.size(), k = y.size();
  bool setOpen = false, intOpen = false;
  for (int i = 0; i < n; i++) setOpen = setOpen || !x[i].assigned();
  for (int i = 0; i < k; i++) intOpen = intOpen || !y[i].assigned();
  bool isSet;
  int i;
  if (setOpen && intOpen) {
    const int m = static_cast<int>(rand(static_cast<unsigned int>(n + k)));
    isSet = m < n;
    i = isSet ? m : m - n;
  } else if (setOpen) {
    isSet = true;
    i = static_cast<int>(rand(static_cast<unsigned int>(n)));
  } else if (intOpen) {
    isSet = false;
    i = static_cast<int>(rand(static_cast<unsigned int>(k)));
  } else {
    return;
  }
  if (isSet) {
    while (x[i].assigned()) i = (i + 1) % n;
    const IntSet ai = a[i];
    const int o = static_cast<int>(ai.size());
    // nA counts elements of a[i] still missing from the glb, and nR counts lub elements outside
    // a[i] not yet excluded.
    const unsigned int nA = unknown_part(x[i], ai, true).size();
    const unsigned int nR = unknown_part(x[i], ai, false).size();
    auto add = [&](unsigned int v) {
      if (other != nullptr) addToGlb(static_cast<int>(v), i, a, *other);
      else addToGlb(static_cast<int>(v), i, a);
    };
    auto remove = [&](unsigned int v) {
      if (other != nullptr) removeFromLub(static_cast<int>(v), i, a, *other);
      else removeFromLub(static_cast<int>(v), i, a);
    };
    auto card = [&](int lo, int hi) {
      cardinality(i, lo, hi);
      if (other != nullptr) other->cardinality(i, lo, hi);
    };
    // Case 0 adds to the glb, case 1 removes from the lub, case 2 raises the minimum cardinality
    // into (cmin, o], case 3 lowers the maximum into [o, cmax), and case 4 tries an addition, then
    // a removal. Example for case 2: cmin = 1 and o = 4 give rand(3) in 0..2 and a new minimum of
    // 2 to 4.
    switch (rand(5)) {
      case 0:
        if (nA > 0) add(rand(nA));
        break;
      case 1:
        if (nR > 0) remove(rand(nR));
        break;
      case 2: {
        const int cmin = static_cast<int>(x[i].cardMin());
        if (cmin < o) card(cmin + 1 + static_cast<int>(rand(static_cast<unsigned int>(o - cmin))),
                           static_cast<int>(Tarvane::Set::Limits::card));
        break;
      }
      case 3: {
        const unsigned int cmax = x[i].cardMax();
        if (cmax > static_cast<unsigned int>(o))
          card(0, static_cast<int>(cmax - 1 - rand(cmax - static_cast<unsigned int>(o))));
        break;
      }
      default:
        if (nA > 0) add(rand(nA));
        else if (nR > 0) remove(rand(nR));
        break;
    }
    return;
  }
  while (y[i].assigned()) i = (i + 1) % k;
  const int aj = a.ints(i);
  const int lo = y[i].min(), hi = y[i].max();
  auto post = [&](IntRelType irt, int v) {
    rel(i, irt, v);
    if (other != nullptr) other->rel(i, irt, v);
  };
  // Case 0 posts y < v with v in (aj, hi], case 1 posts y > v with v in [lo, aj), and case 2
  // removes one value other than aj. For case 0 with aj = 3 and hi = 7, rand(4) gives v from 4 to
  // 7.
  switch (rand(3)) {
    case 1:
      // Example: lo = 2 and aj = 5 give rand(3) in 0..2 and v from 2 to 4, so y > v still admits
      // 5.
      if (lo < aj) post(IRT_GR, static_cast<int>(lo + static_cast<long long>(rand(span(lo, aj)))));
      break;
    case 2: {
      // Picks the kk-th domain value by skipping whole ranges of span+1 values each. For the
      // domain {1..3, 7..8} and kk = 3, the first range holds 3 values, leaving 0, so v = 7.
      // Because kk is at most size - 2, the last value is never picked directly.
      const unsigned int kk = rand(y[i].size() - 1);
      IntVarRanges r(y[i]);
      unsigned int left = kk;
      while (left > span(r.min(), r.max())) {
        left -= span(r.min(), r.max()) + 1u;
        ++r;
      }
      int v = r.min() + static_cast<int>(left);
      if (v == aj) {
        // A singleton range equal to aj cannot be the last range, since the last value is never
        // picked, so ++r stays inside the domain.
        if (r.min() == r.max()) {
          ++r;
          v = r.min();
        } else if (v < r.max()) {
          v = v + 1;
        } else {
          v = v - 1;
        }
      }
      post(IRT_NQ, v);
      break;
    }
    default:
      if (aj < hi) post(IRT_LE, static_cast<int>(aj + 1 + static_cast<long long>(rand(span(aj, hi)))));
      break;
  }
}

// Performs one pruning step, then with probability 1/fixprob a fixpoint check. The draws occur in
// this order on every call.
bool SetTestSpace::prune(const SetAssignment& a, Generator& rand) {
  pruneStep(a, rand, nullptr);
  if (rand(opt.fixprob) != 0) return true;
  return fixprob();
}

// Propagation runs with every propagator disabled, so only the pruning already posted takes
// effect.
void SetTestSpace::disable() {
  PropagatorGroup::all.disable(*this);
  (void)status();
}

void SetTestSpace::enable() { PropagatorGroup::all.enable(*this); }

// Both spaces receive the same pruning, but other has its propagators disabled while it is posted.
// After re-enabling them, same propagates both and checks that the results agree.
bool SetTestSpace::disabled(const SetAssignment& a, SetTestSpace& other, Generator& rand) {
  PropagatorGroup::all.disable(other);
  (void)other.status();
  pruneStep(a, rand, &other);
  PropagatorGroup::all.enable(other);
  return same(other);
}

bool SetTestSpace::same(SetTestSpace& other) {
  if (opt.log) olog << ind(3) << "Testing whether enabled space is the same" << std::endl;
  const bool f = failed();
  const bool g = other.failed();
  // Failure on both sides counts as equal; failure on only one side is a mismatch.
  if (f || g) return f && g;
  for (int i = x.size() - 1; i >= 0; i--)
    if (x[i].glbSize() != other.x[i].glbSize() || x[i].lubSize() != other.x[i].lubSize() ||
        x[i].cardMin() != other.x[i].cardMin() || x[i].cardMax() != other.x[i].cardMax())
      return false;
  for (int i = y.size() - 1; i >= 0; i--)
    if (y[i].size() != other.y[i].size()) return false;
  if (reified_post && control.var().assigned() != other.control.var().assigned()) return false;
  if (opt.log) olog << ind(3) << "Finished testing whether enabled space is the same" << std::endl;
  return true;
}

}  // namespace Test::Set
