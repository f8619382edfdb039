// One iteration of a set constraint test: for every complete assignment of
// subsets and values, the plain and reified blocks of checks.
#include <memory>

#include "harness/checker.h"

#include "harness/set.h"

namespace Test::Set {

using namespace Tarvane;

namespace {

using Checker = BlockChecker<SetAssignment>;

using Owned = std::unique_ptr<SetTestSpace>;

// On a solution the assigned space must neither fail nor, as far as the subsumption flag asks,
// stay unsubsumed; on a non-solution it must fail. Each lambda states the faulty condition its
// message names, and && skips later checks once one has reported.
bool plain_checks(const Checker& c, SetTestSpace& t, bool sol, bool subsumption) {
  if (sol)
    return c.check("Failed on solution", [&] { return t.failed(); }) &&
           c.check("No subsumption", [&] { return !t.subsumed(subsumption); });
  return c.check("Solved on non-solution", [&] { return !t.failed(); });
}

// Used where the reified space must stay consistent. It must not fail, and the check_subsumption
// flag is handed on to subsumed.
bool holds_checks(const Checker& c, SetTestSpace& t, bool subsumption) {
  return c.check("Failed", [&] { return t.failed(); }) &&
         c.check("No subsumption", [&] { return !t.subsumed(subsumption); });
}

// Used where the reified space is required to have failed after assignment.
bool violated_checks(const Checker& c, SetTestSpace& t) {
  return c.check("Not failed", [&] { return !t.failed(); });
}


bool opposite_checks(const Checker& c, SetTestSpace& t, ReifyMode m, bool sol, bool subsumption) {
  // The truth table of the control set to the wrong value: with RM_IMP and sol true, holds is true
  // and the space must stay unfailed; with RM_PMI the same happens only for sol false; with RM_EQV
  // holds is always false, so failure is required.
  const bool holds = (m == RM_IMP && sol) || (m == RM_PMI && !sol);
  return holds ? holds_checks(c, t, subsumption) : violated_checks(c, t);
}

// Index m of reified picks a mode here and the column of block_names, so both arrays must keep
// this order.
const ReifyMode modes[3] = {RM_EQV, RM_IMP, RM_PMI};

// Row is the kind of reified (0..7), column the mode index; the text names the checker block in
// reports.
const char* const block_names[8][3] = {
    {"Assignment reified (rewrite after post, <=>)", "Assignment reified (rewrite after post, =>)",
     "Assignment reified (rewrite after post, <=)"},
    {"Assignment reified (rewrite failure, <=>)", "Assignment reified (rewrite failure, =>)",
     "Assignment reified (rewrite failure, <=)"},
    {"Assignment reified (immediate rewrite, <=>)", "Assignment reified (immediate rewrite, =>)",
     "Assignment reified (immediate rewrite, <=)"},
    {"Assignment reified (immediate failure, <=>)", "Assignment reified (immediate failure, =>)",
     "Assignment reified (immediate failure, <=)"},
    {"Assignment reified (before posting, <=>)", "Assignment reified (before posting, =>)",
     "Assignment reified (before posting, <=)"},
    {"Assignment reified (after posting, <=>)", "Assignment reified (after posting, =>)",
     "Assignment reified (after posting, <=)"},
    {"Assignment reified (after posting, <=>, disable)", "Assignment reified (after posting, =>, disable)",
     "Assignment reified (after posting, <=, disable)"},
    {"Prune reified, <=>", "Prune reified, =>", "Prune reified, <="},
};

}  // namespace

SetTest::SetTest(const std::string& s, int n, const IntSet& d, bool r, int k, TestTags tags)
    : Base("Set::" + s, tags), var_count(n), domain(d), reifiable(r), int_count(k) {}

// The default reified post adds no constraint.
void SetTest::post(Space&, SetVarArray&, IntVarArray&, Reify) {}

/// The blocks of one assignment.
class SetIteration {
public:
  // rand_ refers to the test's own generator, so every random choice of an iteration comes from
  // the sequence the runner seeded for it.
  SetIteration(SetTest& t, const SetAssignment& a) : t_(t), a_(a), rand_(t.rand) {}
  bool plain(bool sol);
  bool reified(int kind, int m, bool sol);

private:
  // Each block gets its own fresh space, freed when its scope ends; the overload taking a mode
  // builds the reified form.
  Owned space() { return Owned(new SetTestSpace(t_.var_count, t_.domain, t_.int_count, &t_, true)); }
  Owned space(ReifyMode m) { return Owned(new SetTestSpace(t_.var_count, t_.domain, t_.int_count, &t_, m, true)); }
  SetTest& t_;
  // Held by reference, so the iteration must not outlive the assignment; run keeps it alive
  // through ap.
  const SetAssignment& a_;
  Generator& rand_;
};

// Runs the plain blocks on separate fresh spaces and returns false at the first block whose checks
// report.
bool SetIteration::plain(bool sol) {
  const bool sub = t_.check_subsumption;
  {
    Checker c(a_, "Assignment (after posting)");
    Owned s = space();
    s->post();
    Owned copy;
    SetTestSpace* t = s.get();
    // On a coin flip the checks run on a clone, so copying is exercised on about half of the
    // assignments.
    if (rand_(2) == 1) {
      if (opt.log) olog << ind(3) << "Copy" << std::endl;
      // A failed space is not cloned; t then stays the original space.
      if (s->status() != SS_FAILED) {
        copy.reset(s->cloneTest());
        t = copy.get();
      }
    } else if (opt.log) {
      olog << ind(3) << "No copy" << std::endl;
    }
    t->assign(a_, rand_);
    if (!plain_checks(c, *t, sol, sub)) return false;
  }
  {
    Checker c(a_, "Assignment (after posting, disable)");
    Owned t = space();
    t->post();
    // Assigning while propagators are disabled means propagation happens only after enable, when
    // it must reach the same verdict.
    t->disable();
    t->assign(a_, rand_);
    t->enable();
    if (!plain_checks(c, *t, sol, sub)) return false;
  }
  {
    Checker c(a_, "Assignment (before posting)");
    Owned t = space();
    // Posting onto already fixed variables checks the constraint's immediate decision at post
    // time.
    t->assign(a_, rand_);
    t->post();
    if (!plain_checks(c, *t, sol, sub)) return false;
  }
  {
    Checker c(a_, "Prune");
    Owned t = space();
    t->post();
    // Prunes step by step until failure or full assignment; a false return from prune is reported
    // as a missing fixpoint.
    while (!t->failed() && !t->assigned())
      if (!t->prune(a_, rand_)) return c.fail("No fixpoint");
    // Fixes whatever the pruning left open before judging the result.
    t->assign(a_, rand_);
    if (!plain_checks(c, *t, sol, sub)) return false;
  }
  // Two identically posted spaces. disabled compares s against t at each step, and the final
  // failure states must agree; plain_checks is not run here.
  if (t_.check_disable) {
    Checker c(a_, "Prune (disable)");
    Owned s = space();
    Owned t = space();
    s->post();
    t->post();
    while (!s->failed() && !s->assigned())
      if (!s->disabled(a_, *t, rand_)) return c.fail("Different result after re-enable");
    s->assign(a_, rand_);
    t->assign(a_, rand_);
    if (s->failed() != t->failed()) return c.fail("Different failure after re-enable");
  }
  return true;
}

bool SetIteration::reified(int kind, int m, bool sol) {
  const bool sub = t_.check_subsumption;
  const ReifyMode mode = modes[m];
  Checker c(a_, block_names[kind][m]);
  Owned t = space(mode);
  // Kinds 0 and 2 set the control to agree with the assignment, after or before post; 1 and 3 set
  // it to the opposite value; 4 to 6 leave it open so control_checks compares it with sol; the
  // rest prune.
  switch (kind) {
    case 0:
      t->post();
      t->rel(sol);
      t->assign(a_, rand_);
      return holds_checks(c, *t, sub);
    case 1:
      t->post();
      t->rel(!sol);
      t->assign(a_, rand_);
      return opposite_checks(c, *t, mode, sol, sub);
    case 2:
      t->rel(sol);
      t->post();
      t->assign(a_, rand_);
      return holds_checks(c, *t, sub);
    case 3:
      t->rel(!sol);
      t->post();
      t->assign(a_, rand_);
      return opposite_checks(c, *t, mode, sol, sub);
    case 4:
      t->assign(a_, rand_);
      t->post();
      return holds_checks(c, *t, sub) && ::Test::control_checks(c, t->control, sol);
    case 5:
      t->post();
      t->assign(a_, rand_);
      return holds_checks(c, *t, sub) && ::Test::control_checks(c, t->control, sol);
    case 6:
      t->post();
      t->disable();
      t->assign(a_, rand_);
      t->enable();
      return holds_checks(c, *t, sub) && ::Test::control_checks(c, t->control, sol);
    default:
      // Once every set and integer is assigned only b can be open; pruning
      // has nothing left to choose, so the loop ends and the control checks
      // judge whether propagation decided b.
      t->post();
      while (!t->failed() && !t->assigned())
        if (!t->prune(a_, rand_)) return c.fail("No fixpoint");
      return holds_checks(c, *t, sub) && ::Test::control_checks(c, t->control, sol);
  }
}

bool SetTest::run() {
  // The assignment is advanced in place through ap, while the iteration only reads it through the
  // const reference a.
  std::unique_ptr<SetAssignment> ap(new SetAssignment(var_count, domain, int_count));
  const SetAssignment& a = *ap;
  // An empty enumeration passes at once.
  if (!a.has_more()) return true;
  // One iteration object serves every assignment, because it refers to a, which changes in place.
  SetIteration it(*this, a);
  while (a.has_more()) {
    const bool sol = is_solution(a);
    if (opt.log) olog << ind(1) << "Assignment: " << a << (sol ? " (solution)" : " (no solution)") << std::endl;
    if (!it.plain(sol)) return false;
    // 8 kinds times 3 modes give 24 reified blocks per assignment.
    if (reifiable)
      for (int kind = 0; kind < 8; kind++)
        for (int m = 0; m < 3; m++)
          if (!it.reified(kind, m, sol)) return false;
    ap->next(rand);
  }
  return true;
}

std::string SetTest::str(SetRelType srt) {
  static const char* const text[10] = {"Eq", "Nq", "Sub", "Sup", "Disj", "Cmpl", "Lq", "Le", "Gq", "Gr"};
  // The table is indexed by the enum value; anything outside 0..9 gives "?".
  return srt >= 0 && srt < 10 ? text[srt] : "?";
}

std::string SetTest::str(SetOpType sot) {
  static const char* const text[4] = {"Union", "DUnion", "Inter", "Minus"};
  return sot >= 0 && sot < 4 ? text[sot] : "?";
}

// Six of the ten relations named by str; Lq, Le, Gq and Gr are left out.
const SetRelType SetRelTypes::srts[6] = {SRT_EQ, SRT_NQ, SRT_SUB, SRT_SUP, SRT_DISJ, SRT_CMPL};
const SetOpType SetOpTypes::sots[4] = {SOT_UNION, SOT_DUNION, SOT_INTER, SOT_MINUS};

}  // namespace Test::Set
