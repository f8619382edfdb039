// One iteration of an integer constraint test: for every assignment, the
// plain, reified, search and consistency blocks of checks.
//
// Each block builds fresh spaces, drives them in its own order of posting,
// assigning, pruning, cloning and disabling, and then checks the outcome.
// The first failed check ends the iteration with a report in Test::olog.
#include <memory>

#include "harness/checker.h"

#include "harness/int.h"

namespace Test::Int {

using namespace Tarvane;

namespace {

using Checker = BlockChecker<Assignment>;

// On a fully assigned solution the space must not fail and must hold no propagators; on a
// non-solution it must fail. check reports its label when the lambda returns true, and && stops at
// the first report.
bool plain_checks(const Checker& c, TestSpace& t, bool sol) {
  if (sol)
    return c.check("Failed on solution", [&] { return t.failed(); }) &&
           c.check("No subsumption", [&] { return t.propagators() > 0; });
  return c.check("Solved on non-solution", [&] { return !t.failed(); });
}

// Used where the reified constraint is forced to hold: the space must not fail and must be
// subsumed.
bool holds_checks(const Checker& c, TestSpace& t) {
  return c.check("Failed", [&] { return t.failed(); }) &&
         c.check("No subsumption", [&] { return t.propagators() > 0; });
}

bool violated_checks(const Checker& c, TestSpace& t) {
  return c.check("Not failed", [&] { return !t.failed(); });
}


/// The outcome after posting the control value opposite to sol.
bool opposite_checks(const Checker& c, TestSpace& t, ReifyMode m, bool sol) {
  // The space may survive only when the implication is vacuous: RM_IMP with sol true sets b = 0
  // under b -> c, and RM_PMI with sol false sets b = 1 under c -> b. Every other case, all of
  // RM_EQV included, must fail.
  const bool holds = (m == RM_IMP && sol) || (m == RM_PMI && !sol);
  return holds ? holds_checks(c, t) : violated_checks(c, t);
}

using Owned = std::unique_ptr<TestSpace>;

// Labels of the blocks of one reification mode, with bit tested against Test::reify_modes.
struct ModeNames {
  ReifyMode mode;
  int bit;
  const char* rewrite_after_post;
  const char* rewrite_failure;
  const char* immediate_rewrite;
  const char* immediate_failure;
  const char* before_posting;
  const char* after_posting;
  const char* after_posting_disable;
  const char* prune;
  const char* prune_disable;
};

// Bits 1, 2 and 4 let the default reify_modes of 7 select all three modes.
const ModeNames mode_names[3] = {
    {RM_EQV, 1, "Assignment reified (rewrite after post, <=>)", "Assignment reified (rewrite failure, <=>)",
     "Assignment reified (immediate rewrite, <=>)", "Assignment reified (immediate failure, <=>)",
     "Assignment reified (before posting, <=>)", "Assignment reified (after posting, <=>)",
     "Assignment reified (after posting, <=>, disable)", "Prune reified, <=>", "Prune reified, <=>, disable"},
    {RM_IMP, 2, "Assignment reified (rewrite after post, =>)", "Assignment reified (rewrite failure, =>)",
     "Assignment reified (immediate rewrite, =>)", "Assignment reified (immediate failure, =>)",
     "Assignment reified (before posting, =>)", "Assignment reified (after posting, =>)",
     "Assignment reified (after posting, =>, disable)", "Prune reified, =>", "Prune reified, =>, disable"},
    {RM_PMI, 4, "Assignment reified (rewrite after post, <=)", "Assignment reified (rewrite failure, <=)",
     "Assignment reified (immediate rewrite, <=)", "Assignment reified (immediate failure, <=)",
     "Assignment reified (before posting, <=)", "Assignment reified (after posting, <=)",
     "Assignment reified (after posting, <=, disable)", "Prune reified, <=", "Prune reified, <=, disable"},
};

}  // namespace

// All reification modes, search and fixpoint checking are on by default; consistency starts at
// NONE, so the consistency blocks are skipped unless a test raises it.
Test::Test(const std::string& s, int a, const IntSet& d, bool r, IntPropLevel i, TestTags tags)
    : Base("Int::" + s, tags), var_count(a), domain(d), reifiable(r), reify_modes(7), prop_level(i),
      consistency(NONE), check_search(true), check_fixpoint(true) {}

Test::Test(const std::string& s, int a, int min, int max, bool r, IntPropLevel i, TestTags tags)
    : Test(s, a, IntSet(min, max), r, i, tags) {}

Assignment* Test::assignment() const { return new CpltAssignment(var_count, domain); }

// When true for an assignment, run() skips its reified blocks; plain and search checks still run.
bool Test::ignore(const Assignment&) const { return false; }

void Test::post(Space&, IntVarArray&, Reify) {}

/// The blocks of one iteration, sharing the test, its assignment and the
/// search engine.
class Iteration {
public:
  // rand_ is the test's own generator, so every block's draws continue one sequence that a seed
  // replays.
  Iteration(Test& t, const Assignment& a, Search::Engine* e) : t_(t), a_(a), e_(e), rand_(t.rand) {}

  bool plain(bool sol);
  bool reified(const ModeNames& m, bool sol);
  bool search();
  bool excess();
  bool consistency();

private:
  Owned space() { return Owned(new TestSpace(t_.var_count, t_.domain, &t_)); }
  Owned space(ReifyMode m) { return Owned(new TestSpace(t_.var_count, t_.domain, &t_, m)); }
  /// Prunes towards the assignment until failure or all of x is assigned;
  /// false after a failed fixpoint test.
  bool prune_loop(TestSpace& s);
  bool prune_loop(TestSpace& s, TestSpace& other);

  Test& t_;
  const Assignment& a_;
  Search::Engine* e_;
  Generator& rand_;
};

// Each round propagates first; the loop ends on failure or once x is assigned, and returns false
// only for a failed fixpoint test.
bool Iteration::prune_loop(TestSpace& s) {
  while (!s.failed() && !s.assigned())
    if (!s.prune(a_, t_.check_fixpoint, rand_)) return false;
  return true;
}

bool Iteration::prune_loop(TestSpace& s, TestSpace& other) {
  while (!s.failed() && !s.assigned())
    if (!s.disabled(a_, other, t_.check_fixpoint, rand_)) return false;
  return true;
}

bool Iteration::plain(bool sol) {
  {
    Checker c(a_, "Assignment (after posting)");
    Owned s = space();
    s->post();
    Owned copy;
    TestSpace* t = s.get();
    // On a coin flip the assignment goes to a clone instead, so the posted propagator must survive
    // cloning; a failed space is not cloned and s itself is used.
    if (rand_(2) == 1) {
      if (opt.log) olog << ind(3) << "Copy" << std::endl;
      if (s->status() != SS_FAILED) {
        copy.reset(s->cloneTest());
        t = copy.get();
      }
    } else if (opt.log) {
      olog << ind(3) << "No copy" << std::endl;
    }
    t->assign(a_, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    // One variable is left out and propagation runs on the partial assignment before all are
    // fixed, so the propagator meets a space it already pruned.
    Checker c(a_, "Partial assignment (after posting)");
    Owned t = space();
    t->post();
    t->assign(a_, true, rand_);
    (void)t->failed();
    t->assign(a_, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Assignment (after posting, disable)");
    Owned t = space();
    t->post();
    // Assigning while disabled makes the propagator meet all changes at once when plain_checks
    // propagates after enable().
    t->disable();
    t->assign(a_, false, rand_);
    t->enable();
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Partial assignment (after posting, disable)");
    Owned t = space();
    t->post();
    t->assign(a_, true, rand_);
    t->disable();
    (void)t->failed();
    t->assign(a_, false, rand_);
    t->enable();
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    // The constraint is posted on variables already fixed, so it must also decide correctly on
    // assigned input.
    Checker c(a_, "Assignment (before posting)");
    Owned t = space();
    t->assign(a_, false, rand_);
    t->post();
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Partial assignment (before posting)");
    Owned t = space();
    t->assign(a_, true, rand_);
    t->post();
    (void)t->failed();
    t->assign(a_, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Prune");
    Owned t = space();
    t->post();
    // Pruning towards a keeps the assignment possible; a failed fixpoint test on the way is
    // reported as No fixpoint.
    if (!prune_loop(*t)) return c.fail("No fixpoint");
    t->assign(a_, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Prune (disable)");
    Owned s = space();
    // t is cloned before either posts, so both carry the constraint once and start from equal
    // domains; prune_loop then prunes t disabled beside s.
    Owned t(s->cloneTest());
    s->post();
    t->post();
    if (!prune_loop(*s, *t)) return c.fail("Different result after re-enable");
    if (t_.check_fixpoint && s->failed() != t->failed()) return c.fail("Different failure after re-enable");
  }
  return true;
}

bool Iteration::reified(const ModeNames& m, bool sol) {
  {
    // Control fixed to sol agrees with the assignment in every mode, so after full assignment the
    // space must not fail and must be subsumed.
    Checker c(a_, m.rewrite_after_post);
    Owned t = space(m.mode);
    t->post();
    t->rel(sol);
    t->assign(a_, false, rand_);
    if (!holds_checks(c, *t)) return false;
  }
  {
    // Control is set opposite to sol; opposite_checks decides per mode whether the space must
    // fail.
    Checker c(a_, m.rewrite_failure);
    Owned t = space(m.mode);
    t->post();
    t->rel(!sol);
    t->assign(a_, false, rand_);
    if (!opposite_checks(c, *t, m.mode, sol)) return false;
  }
  {
    // The same two cases with control fixed before the constraint is posted.
    Checker c(a_, m.immediate_rewrite);
    Owned t = space(m.mode);
    t->rel(sol);
    t->post();
    t->assign(a_, false, rand_);
    if (!holds_checks(c, *t)) return false;
  }
  {
    Checker c(a_, m.immediate_failure);
    Owned t = space(m.mode);
    t->rel(!sol);
    t->post();
    t->assign(a_, false, rand_);
    if (!opposite_checks(c, *t, m.mode, sol)) return false;
  }
  {
    // Control stays open here; after posting and full assignment, control_checks judges it against
    // sol.
    Checker c(a_, m.before_posting);
    Owned t = space(m.mode);
    t->assign(a_, false, rand_);
    t->post();
    if (!holds_checks(c, *t) || !::Test::control_checks(c, t->control, sol)) return false;
  }
  {
    Checker c(a_, m.after_posting);
    Owned t = space(m.mode);
    t->post();
    t->assign(a_, false, rand_);
    if (!holds_checks(c, *t) || !::Test::control_checks(c, t->control, sol)) return false;
  }
  {
    Checker c(a_, m.after_posting_disable);
    Owned t = space(m.mode);
    t->post();
    t->disable();
    t->assign(a_, false, rand_);
    t->enable();
    if (!holds_checks(c, *t) || !::Test::control_checks(c, t->control, sol)) return false;
  }
  {
    // Once x is assigned only the control variable can be open; pruning has
    // nothing left to choose from, so the loop ends there and the control
    // checks judge whether propagation decided b.
    Checker c(a_, m.prune);
    Owned t = space(m.mode);
    t->post();
    if (!prune_loop(*t)) return c.fail("No fixpoint");
    if (!holds_checks(c, *t) || !::Test::control_checks(c, t->control, sol)) return false;
  }
  {
    // As in the plain disable block, but the checks run on t, the space whose propagators were
    // disabled during each pruning step.
    Checker c(a_, m.prune_disable);
    Owned s = space(m.mode);
    Owned t(s->cloneTest());
    s->post();
    t->post();
    if (!prune_loop(*s, *t)) return c.fail("No fixpoint");
    if (!holds_checks(c, *t) || !::Test::control_checks(c, t->control, sol)) return false;
  }
  return true;
}

// Called for solutions only: the engine enumerates in assignment order, so the k-th solution
// assignment must equal the k-th solution found, fully assigned and with no propagators left.
bool Iteration::search() {
  Checker c(a_, "Search");
  std::unique_ptr<TestSpace> s(static_cast<TestSpace*>(e_->next()));
  // The check stops here when the engine has run out, before s is dereferenced.
  if (!c.check("Solutions exhausted", [&] { return s == nullptr; })) return false;
  if (!c.check("No subsumption", [&] { return s->propagators() > 0; })) return false;
  for (int i = s->x.size() - 1; i >= 0; i--) {
    if (!c.check("Unassigned variable", [&] { return !s->x[i].assigned(); })) return false;
    if (!c.check("Wrong value in solution", [&] { return s->x[i].val() != a_[i]; })) return false;
  }
  return true;
}

// Called after every assignment was seen: the engine must have no solution left.
bool Iteration::excess() {
  std::unique_ptr<Space> s(e_->next());
  if (s == nullptr) return true;
  Checker c(a_, "Search");
  return c.fail("Excess solutions");
}

// Levels nest by value (DOMAIN 1, BOUNDS_D 2, BOUNDS_Z 3): a test claiming DOMAIN runs all three
// blocks, BOUNDS_D the last two, BOUNDS_Z only the bounds(Z) block.
bool Iteration::consistency() {
  const int level = t_.consistency;
  if (level == Test::NONE) return true;
  if (level <= Test::DOMAIN) {
    Checker c(a_, "Full domain consistency");
    Owned t = space();
    t->post();
    // After domain propagation every remaining value must extend to a solution, so removing values
    // at random until all is assigned must never fail and must end subsumed.
    if (!t->failed()) {
      while (!t->failed() && !t->assigned()) t->prune(rand_);
      if (!holds_checks(c, *t)) return false;
    }
  }
  if (level <= Test::BOUNDS_D) {
    Checker c(a_, "Bounds(D)-consistency");
    Owned t = space();
    t->post();
    // Holes are punched in every domain first, then variables are fixed to a bound one at a time;
    // bounds(D) consistency means each bound still extends to a solution.
    for (int i = t->x.size() - 1; i >= 0; i--) t->prune(i, false, rand_);
    if (!t->failed()) {
      while (!t->failed() && !t->assigned()) t->bound(rand_);
      if (!holds_checks(c, *t)) return false;
    }
  }
  {
    Checker c(a_, "Bounds(Z)-consistency");
    Owned t = space();
    t->post();
    // Only the bounds are narrowed before the same bound-fixing walk; a failure right after that
    // narrowing ends the block with success.
    for (int i = t->x.size() - 1; i >= 0; i--) t->prune(i, true, rand_);
    if (t->failed()) return true;
    while (!t->failed() && !t->assigned()) t->bound(rand_);
    if (!holds_checks(c, *t)) return false;
  }
  return true;
}

// Builds one search engine over a separately posted space, branching on the first unassigned
// variable at its smallest value, then walks the assignments: plain blocks for each, reified
// blocks per selected mode unless ignored, search for solutions only. The excess and consistency
// checks follow once the assignments are exhausted.
bool Test::run() {
  std::unique_ptr<Assignment> ap(assignment());
  const Assignment& a = *ap;

  // The engine enumerates solutions in the order of the assignments: first
  // unassigned variable, smallest value first, the last position fastest.
  std::unique_ptr<Search::Options> so(new Search::Options);
  std::unique_ptr<Search::Engine> engine;
  {
    Owned s(new TestSpace(var_count, domain, this));
    post(*s, s->x);
    branch(*s, IntVarArgs(s->x), INT_VAR_NONE(), INT_VAL_MIN());
    engine.reset(Search::dfsengine(s.get(), *so));
  }

  Iteration it(*this, a, engine.get());
  while (a.has_more()) {
    const bool sol = is_solution(a);
    if (opt.log)
      olog << ind(1) << "Assignment: " << a << (sol ? " (solution)" : " (no solution)") << std::endl;
    if (!it.plain(sol)) return false;
    if (!ignore(a) && reifiable)
      for (const ModeNames& m : mode_names)
        if ((reify_modes & m.bit) && !it.reified(m, sol)) return false;
    if (check_search && sol && !it.search()) return false;
    ap->next(rand);
  }
  if (check_search && !it.excess()) return false;
  return it.consistency();
}

std::string Test::str(IntRelType irt) {
  switch (irt) {
    case IRT_EQ: return "Eq";
    case IRT_NQ: return "Nq";
    case IRT_LQ: return "Lq";
    case IRT_LE: return "Le";
    case IRT_GQ: return "Gq";
    case IRT_GR: return "Gr";
  }
  return "?";
}

// Only the low two bits pick the text, so flags set above them leave the name unchanged.
std::string Test::str(IntPropLevel ipl) {
  switch (ipl & 3) {
    case IPL_VAL: return "Val";
    case IPL_BND: return "Bnd";
    case IPL_DOM: return "Dom";
    default: return "Def";
  }
}

// Taking long long lets tests compare values such as sums or products of ints without overflow.
bool Test::cmp(long long x, IntRelType irt, long long y) {
  switch (irt) {
    case IRT_EQ: return x == y;
    case IRT_NQ: return x != y;
    case IRT_LQ: return x <= y;
    case IRT_LE: return x < y;
    case IRT_GQ: return x >= y;
    case IRT_GR: return x > y;
  }
  return false;
}

const IntRelType IntRelTypes::irts[6] = {IRT_EQ, IRT_NQ, IRT_LQ, IRT_LE, IRT_GQ, IRT_GR};
const BoolOpType BoolOpTypes::bots[5] = {BOT_AND, BOT_OR, BOT_IMP, BOT_EQV, BOT_XOR};
const IntPropLevel IntPropLevels::ipls[3] = {IPL_DOM, IPL_BND, IPL_VAL};
const IntPropLevel IntPropBasicAdvanced::ipls[3] = {static_cast<IntPropLevel>(IPL_BASIC | IPL_ADVANCED),
                                                     IPL_ADVANCED, IPL_BASIC};

}  // namespace Test::Int
