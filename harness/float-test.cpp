// One iteration of a float constraint test: for every assignment, the plain,
// reified and search blocks of checks.
//
// Each block builds fresh spaces, drives them in its own order of posting,
// assigning, pruning and disabling, and then checks the outcome against the
// answer of the solution predicate, which may be maybe; checks that depend
// on the answer are not made for maybe. The first failed check ends the
// iteration with a report in Test::olog.
#include <memory>

#include "harness/checker.h"

#include "harness/float.h"

namespace Test::Float {

using namespace Tarvane;

namespace {

using Checker = BlockChecker<Assignment>;

using Owned = std::unique_ptr<TestSpace>;

// Runs one float test. run() builds the assignment source and a search space that is posted and
// branched once. For every assignment it gets the predicate's answer and hands it to an Iteration,
// which runs the plain blocks, the reified blocks of each mode selected in reify_modes, and a
// search block for solutions. At the end, search must have no solution left. Each block uses fresh
// spaces and a Checker named after the block, and stops at the first failed check. ModeNames
// carries, for each reification mode, its bit in reify_modes and its block names.
struct ModeNames {
  ReifyMode mode;
  int bit;
  const char* rewrite_after_post;
  const char* immediate_rewrite;
  const char* before_posting;
  const char* after_posting;
  const char* prune;
};

// The bits 1, 2 and 4 let the default reify_modes of 7 run all three modes, in this order.
const ModeNames mode_names[3] = {
    {RM_EQV, 1, "Assignment reified (rewrite after post, <=>)", "Assignment reified (immediate rewrite, <=>)",
     "Assignment reified (before posting, <=>)", "Assignment reified (after posting, <=>)", "Prune reified, <=>"},
    {RM_IMP, 2, "Assignment reified (rewrite after post, =>)", "Assignment reified (immediate rewrite, =>)",
     "Assignment reified (before posting, =>)", "Assignment reified (after posting, =>)", "Prune reified, =>"},
    {RM_PMI, 4, "Assignment reified (rewrite after post, <=)", "Assignment reified (immediate rewrite, <=)",
     "Assignment reified (before posting, <=)", "Assignment reified (after posting, <=)", "Prune reified, <="},
};

}  // namespace

Test::Test(const std::string& s, int a, const FloatVal& d, FloatNum st, int at, bool r, TestTags tags)
    : Base("Float::" + s, tags), var_count(a), domain(d), step(st), assignment_type(at), reifiable(r),
      reify_modes(7), check_search(true), check_fixpoint(true), check_subsumption(true) {}

Test::Test(const std::string& s, int a, FloatNum min, FloatNum max, FloatNum st, int at, bool r, TestTags tags)
    : Test(s, a, FloatVal(min, max), st, at, r, tags) {}

// The caller owns the result. The random source takes step, converted to int, as its count of
// assignments. The random and extended sources draw from the test's generator, hence the
// const_cast.
Assignment* Test::assignment() const {
  switch (assignment_type) {
    case 0: return new CpltAssignment(var_count, domain, step);
    case 1: return new RandomAssignment(var_count, domain, static_cast<int>(step), const_cast<Test*>(this)->rand);
    case 2: return new ExtAssignment(var_count, domain, step, this, const_cast<Test*>(this)->rand);
  }
  throw std::logic_error("Float::Test: assignment type must be 0, 1 or 2");
}

bool Test::extendAssignment(Assignment&) const { return false; }

bool Test::ignore(const Assignment&) const { return false; }

void Test::post(Space&, FloatVarArray&, Reify) {}

// For extended assignments this always holds. Otherwise it holds when the check is off or no
// propagator is left; the const_cast is there because propagators() is not const.
bool Test::subsumed(const TestSpace& s) const {
  if (assignment_type == 2) return true;
  return !check_subsumption || const_cast<TestSpace&>(s).propagators() == 0;
}

/// The blocks of one iteration, sharing the test, its assignment, the search
/// space and the engine in hand.
class Iteration {
public:
  // Only references are kept: the test, assignment, search space and options must outlive the
  // iteration, and rand_ is the test's own generator, so every block shares one draw sequence.
  Iteration(Test& t, const Assignment& a, TestSpace* ss, Search::Options& so)
      : t_(t), a_(a), search_(ss), so_(so), rand_(t.rand) {}

  bool plain(MaybeType& sol);
  bool reified(const ModeNames& m, MaybeType& sol);
  bool search();
  bool excess();
  void engine(Search::Engine* e) { e_.reset(e); }

private:
  Owned space() { return Owned(new TestSpace(t_.var_count, t_.domain, t_.step, &t_)); }
  Owned space(ReifyMode m) { return Owned(new TestSpace(t_.var_count, t_.domain, t_.step, &t_, m)); }
  /// A new engine on a clone of the search space restarted from a.
  void restart();
  bool plain_checks(const Checker& c, TestSpace& t, MaybeType sol);
  bool holds_checks(const Checker& c, TestSpace& t);
  bool control_checks(const Checker& c, TestSpace& t, MaybeType sol, bool maybe_is_false);

  Test& t_;
  const Assignment& a_;
  TestSpace* search_;
  Search::Options& so_;
  std::unique_ptr<Search::Engine> e_;
  Generator& rand_;
};

// Each lambda returns true in the case its message names. A solution must neither fail nor leave
// propagators; a non-solution must fail; maybe is not checked.
bool Iteration::plain_checks(const Checker& c, TestSpace& t, MaybeType sol) {
  if (sol == MT_TRUE)
    return c.check("Failed on solution", [&] { return t.failed(); }) &&
           c.check("No subsumption", [&] { return !t_.subsumed(t); });
  if (sol == MT_FALSE) return c.check("Solved on non-solution", [&] { return !t.failed(); });
  return true;
}

// Whatever the answer, a reified constraint must neither fail nor leave propagators.
bool Iteration::holds_checks(const Checker& c, TestSpace& t) {
  return c.check("Failed", [&] { return t.failed(); }) && c.check("No subsumption", [&] { return !t_.subsumed(t); });
}

// With <=>, a decided answer is checked only against an assigned control: 0 is flagged on a
// solution, 1 on a non-solution. With =>, a solution must leave the control unassigned, and an
// assigned control on a non-solution must not be 1. With <=, the roles of solution and
// non-solution swap.
bool Iteration::control_checks(const Checker& c, TestSpace& t, MaybeType sol, bool maybe_is_false) {
  BoolVar b = t.control.var();
  switch (t.control.mode()) {
    case RM_EQV:
      if (!b.assigned() || sol == MT_MAYBE) return true;
      return sol == MT_TRUE ? c.check("Zero on solution", [&] { return b.val() == 0; })
                            : c.check("One on non-solution", [&] { return b.val() == 1; });
    case RM_IMP:
      // Only the after-posting block passes maybe_is_false, so there, under =>, maybe is checked
      // as a non-solution.
      if (sol == MT_MAYBE && maybe_is_false) sol = MT_FALSE;
      if (sol == MT_TRUE) return c.check("Control variable assigned", [&] { return b.assigned(); });
      if (sol == MT_FALSE && b.assigned()) return c.check("One on non-solution", [&] { return b.val() == 1; });
      return true;
    case RM_PMI:
      if (sol == MT_FALSE) return c.check("Control variable assigned", [&] { return b.assigned(); });
      if (sol == MT_TRUE && b.assigned()) return c.check("Zero on solution", [&] { return b.val() == 0; });
      return true;
  }
  return true;
}

// The blocks assign fully, or partially (one variable left open, then propagation, then the rest).
// They do so after posting, after posting with all propagators disabled for one status() run and
// enabled again, and before posting. A last block prunes towards the assignment first.
bool Iteration::plain(MaybeType& sol) {
  {
    Checker c(a_, "Assignment (after posting)");
    Owned s = space();
    s->post();
    Owned copy;
    TestSpace* t = s.get();
    // On a coin flip, the assignment runs on a clone. A failed space is not cloned, so the
    // original is used instead.
    if (rand_(2) == 1) {
      if (opt.log) olog << ind(3) << "Copy" << std::endl;
      if (s->status() != SS_FAILED) {
        copy.reset(s->cloneTest());
        t = copy.get();
      }
    } else if (opt.log) {
      olog << ind(3) << "No copy" << std::endl;
    }
    t->assign(a_, sol, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Partial assignment (after posting)");
    Owned t = space();
    t->post();
    t->assign(a_, sol, true, rand_);
    (void)t->failed();
    t->assign(a_, sol, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Assignment (after posting, disable)");
    Owned t = space();
    t->post();
    t->disable();
    (void)t->status();
    t->enable();
    t->assign(a_, sol, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Partial assignment (after posting, disable)");
    Owned t = space();
    t->post();
    t->disable();
    (void)t->status();
    t->enable();
    t->assign(a_, sol, true, rand_);
    (void)t->failed();
    t->assign(a_, sol, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Assignment (before posting)");
    Owned t = space();
    t->assign(a_, sol, false, rand_);
    t->post();
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Partial assignment (before posting)");
    Owned t = space();
    t->assign(a_, sol, true, rand_);
    t->post();
    (void)t->failed();
    t->assign(a_, sol, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  {
    Checker c(a_, "Prune");
    Owned t = space();
    t->post();
    // prune returns false only when the fixpoint test on a copy failed or narrowed further.
    while (!t->failed() && !t->assigned() && !t->matchAssignment(a_))
      if (!t->prune(a_, t_.check_fixpoint, rand_)) return c.fail("No fixpoint");
    t->assign(a_, sol, false, rand_);
    if (!plain_checks(c, *t, sol)) return false;
  }
  return true;
}

// The first two blocks fix the control to true for a solution and false otherwise, after or before
// posting. The others leave it free and check what propagation did to it. assign can still turn
// sol into maybe here.
bool Iteration::reified(const ModeNames& m, MaybeType& sol) {
  {
    Checker c(a_, m.rewrite_after_post);
    Owned t = space(m.mode);
    t->post();
    t->rel(sol == MT_TRUE);
    t->assign(a_, sol, false, rand_);
    if (!holds_checks(c, *t)) return false;
  }
  {
    Checker c(a_, m.immediate_rewrite);
    Owned t = space(m.mode);
    t->rel(sol == MT_TRUE);
    t->post();
    t->assign(a_, sol, false, rand_);
    if (!holds_checks(c, *t)) return false;
  }
  {
    Checker c(a_, m.before_posting);
    Owned t = space(m.mode);
    t->assign(a_, sol, false, rand_);
    t->post();
    if (!holds_checks(c, *t) || !control_checks(c, *t, sol, false)) return false;
  }
  {
    Checker c(a_, m.after_posting);
    Owned t = space(m.mode);
    t->post();
    t->assign(a_, sol, false, rand_);
    if (!holds_checks(c, *t) || !control_checks(c, *t, sol, true)) return false;
  }
  {
    Checker c(a_, m.prune);
    Owned t = space(m.mode);
    t->post();
    // Unlike the plain prune loop, this one also goes on while the control variable is unassigned.
    while (!t->failed() && !t->matchAssignment(a_) && !(t->assigned() && t->control.var().assigned()))
      if (!t->prune(a_, t_.check_fixpoint, rand_)) return c.fail("No fixpoint");
    if (!holds_checks(c, *t) || !control_checks(c, *t, sol, false)) return false;
  }
  return true;
}

void Iteration::restart() {
  std::unique_ptr<TestSpace> c(search_->cloneTest());
  c->dropUntil(a_);
  e_.reset();
  e_.reset(Search::dfsengine(c.get(), so_));
}

// Called only for solutions. Unless the search space failed, the engine restarts from the
// assignment's lower bounds, so its first solution must exist, leave no propagators, be fully
// assigned and overlap a[i] at every position.
bool Iteration::search() {
  Checker c(a_, "Search");
  if (!search_->failed()) restart();
  std::unique_ptr<TestSpace> s(static_cast<TestSpace*>(e_->next()));
  if (!c.check("Solutions exhausted", [&] { return s == nullptr; })) return false;
  if (!c.check("No subsumption", [&] { return !t_.subsumed(*s); })) return false;
  for (int i = s->x.size() - 1; i >= 0; --i) {
    if (!c.check("Unassigned variable", [&] { return !s->x[i].assigned(); })) return false;
    if (!c.check("Wrong value in solution", [&] {
          double lo = s->x[i].min(), hi = s->x[i].max();
          FloatVal ai = a_[i];
          // Two intervals meet when one starts inside the other. For example, a[i] = [1, 1.5] and
          // x = [1.25, 1.25] overlap because lo lies in a[i].
          bool overlap = (ai.min() <= lo && lo <= ai.max()) || (lo <= ai.min() && ai.min() <= hi);
          return !overlap;
        }))
      return false;
  }
  return true;
}

bool Iteration::excess() {
  if (!search_->failed()) restart();
  std::unique_ptr<Space> s(e_->next());
  if (s == nullptr) return true;
  Checker c(a_, "Search", false);
  return c.fail("Excess solutions");
}

// The reified blocks are skipped for non-reifiable tests, for ignored assignments and for maybe
// answers, including answers that plain() turned into maybe.
bool Test::run() {
  std::unique_ptr<Assignment> ap(assignment());
  const Assignment& a = *ap;

  // The search space is posted and branched once; each search block restarts
  // an engine on a clone of it from the bounds of its assignment.
  std::unique_ptr<Search::Options> so(new Search::Options);
  std::unique_ptr<TestSpace> ss(new TestSpace(var_count, domain, step, this));
  post(*ss, ss->x);
  branch(*ss, FloatVarArgs(ss->x), FLOAT_VAR_NONE(), FLOAT_VAL_SPLIT_MIN());
  Iteration it(*this, a, ss.get(), *so);
  it.engine(Search::dfsengine(ss.get(), *so));

  while (a.has_more()) {
    MaybeType sol = is_solution(a);
    if (opt.log)
      olog << ind(1) << "Assignment: " << a
           << (sol == MT_FALSE ? " (no solution)" : sol == MT_TRUE ? " (solution)" : " (maybe)") << std::endl;
    if (!it.plain(sol)) return false;
    if (reifiable && !ignore(a) && sol != MT_MAYBE)
      for (const ModeNames& m : mode_names)
        if ((reify_modes & m.bit) && !it.reified(m, sol)) return false;
    if (check_search && sol == MT_TRUE && !it.search()) return false;
    // The source advances only after all the block draws, which keeps the draw order fixed for
    // replay.
    ap->next(rand);
  }
  if (check_search && !it.excess()) return false;
  return true;
}

std::string Test::str(FloatRelType frt) {
  switch (frt) {
    case FRT_EQ: return "Eq";
    case FRT_NQ: return "Nq";
    case FRT_LQ: return "Lq";
    case FRT_LE: return "Le";
    case FRT_GQ: return "Gq";
    case FRT_GR: return "Gr";
  }
  return "?";
}

// EQ is true only for two equal single points and false only for disjoint intervals. LQ is true
// when x.max <= y.min; for example, x = [1, 2] with y = [2, 3] gives true, while y = [1.5, 3]
// gives maybe.
MaybeType Test::cmp(const FloatVal& x, FloatRelType frt, const FloatVal& y) {
  switch (frt) {
    case FRT_EQ:
      if (x.singleton() && y.singleton()) return x.min() == y.min() ? MT_TRUE : MT_FALSE;
      return (x.max() < y.min() || y.max() < x.min()) ? MT_FALSE : MT_MAYBE;
    case FRT_NQ: {
      MaybeType e = cmp(x, FRT_EQ, y);
      return e == MT_MAYBE ? e : (e == MT_TRUE ? MT_FALSE : MT_TRUE);
    }
    case FRT_LQ:
      if (x.max() <= y.min()) return MT_TRUE;
      return x.min() > y.max() ? MT_FALSE : MT_MAYBE;
    case FRT_LE:
      if (x.max() < y.min()) return MT_TRUE;
      return x.min() >= y.max() ? MT_FALSE : MT_MAYBE;
    case FRT_GQ: return cmp(y, FRT_LQ, x);
    case FRT_GR: return cmp(y, FRT_LE, x);
  }
  return MT_MAYBE;
}

MaybeType Test::eq(const FloatVal& x, FloatNum v) {
  if (!x.in(v)) return MT_FALSE;
  return x.singleton() ? MT_TRUE : MT_MAYBE;
}

const FloatRelType FloatRelTypes::frts[6] = {FRT_EQ, FRT_NQ, FRT_LQ, FRT_LE, FRT_GQ, FRT_GR};

}  // namespace Test::Float
