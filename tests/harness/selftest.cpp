// Deliberately wrong propagators, each registered as an integer harness test
// of the constraint it claims to implement. The harness must report every one
// of them as failing (selftest-check asserts that, and that the printed
// replay line reproduces the failure); the correct control tests must pass.
#include "harness/int.h"
#include "kernel/propagators.h"

namespace {

using namespace Tarvane;
using Int::BoolView;
using Int::IntView;
using Test::Int::Assignment;

/// Claims x0 <= x1 but enforces x0 < x1: prunes the solutions with x0 = x1.
class StrictLess : public BinaryPropagator<IntView, PC_INT_BND> {
  using Base = BinaryPropagator<IntView, PC_INT_BND>;

public:
  StrictLess(Home home, IntView a, IntView b) : Base(home, a, b) {}
  StrictLess(Space& home, StrictLess& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) StrictLess(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    TARVANE_ME_CHECK(x0.le(home, x1.max()));
    TARVANE_ME_CHECK(x1.gr(home, x0.min()));
    return x0.max() < x1.min() ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
};

/// Claims x0 != x1 but lets x0 = x1 = 0 through.
class NotEqualButZero : public BinaryPropagator<IntView, PC_INT_VAL> {
  using Base = BinaryPropagator<IntView, PC_INT_VAL>;

public:
  NotEqualButZero(Home home, IntView a, IntView b) : Base(home, a, b) {}
  NotEqualButZero(Space& home, NotEqualButZero& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) NotEqualButZero(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    if (x0.assigned() && x1.assigned())
      return x0.val() != x1.val() || x0.val() == 0 ? home.ES_SUBSUMED(*this) : ES_FAILED;
    if (x0.assigned() && x0.val() != 0) {
      TARVANE_ME_CHECK(x1.nq(home, x0.val()));
      return home.ES_SUBSUMED(*this);
    }
    if (x1.assigned() && x1.val() != 0) {
      TARVANE_ME_CHECK(x0.nq(home, x1.val()));
      return home.ES_SUBSUMED(*this);
    }
    return ES_FIX;
  }
};

/// Claims x0 < x1, prunes bounds once and then declares itself subsumed
/// although the relation is not yet entailed.
class EarlySubsumed : public BinaryPropagator<IntView, PC_INT_BND> {
  using Base = BinaryPropagator<IntView, PC_INT_BND>;

public:
  EarlySubsumed(Home home, IntView a, IntView b) : Base(home, a, b) {}
  EarlySubsumed(Space& home, EarlySubsumed& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) EarlySubsumed(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    TARVANE_ME_CHECK(x0.le(home, x1.max()));
    TARVANE_ME_CHECK(x1.gr(home, x0.min()));
    return home.ES_SUBSUMED(*this);
  }
};

/// Claims x0 = x1 and reports ES_FIX after one pass of bound updates, which
/// on domains with holes need not be a fixpoint.
class LazyEqual : public BinaryPropagator<IntView, PC_INT_BND> {
  using Base = BinaryPropagator<IntView, PC_INT_BND>;

public:
  LazyEqual(Home home, IntView a, IntView b) : Base(home, a, b) {}
  LazyEqual(Space& home, LazyEqual& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) LazyEqual(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    TARVANE_ME_CHECK(x0.gq(home, x1.min()));
    TARVANE_ME_CHECK(x0.lq(home, x1.max()));
    TARVANE_ME_CHECK(x1.gq(home, x0.min()));
    TARVANE_ME_CHECK(x1.lq(home, x0.max()));
    return x0.assigned() && x1.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
};

/// Claims b <=> (x0 = x1) but, when the equality becomes entailed with b
/// still open, forgets to set b and declares itself subsumed.
class ReifiedEqualForgetful
    : public MixTernaryPropagator<IntView, PC_INT_BND, IntView, PC_INT_BND, BoolView, PC_BOOL_VAL> {
  using Base = MixTernaryPropagator<IntView, PC_INT_BND, IntView, PC_INT_BND, BoolView, PC_BOOL_VAL>;

public:
  ReifiedEqualForgetful(Home home, IntView a, IntView b, BoolView c) : Base(home, a, b, c) {}
  ReifiedEqualForgetful(Space& home, ReifiedEqualForgetful& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) ReifiedEqualForgetful(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    if (x2.one()) {
      bool mod;
      do {
        ModEvent a = x0.gq(home, x1.min()), b = x0.lq(home, x1.max());
        ModEvent c = x1.gq(home, x0.min()), d = x1.lq(home, x0.max());
        if (me_failed(a) || me_failed(b) || me_failed(c) || me_failed(d)) return ES_FAILED;
        mod = me_modified(a) || me_modified(b) || me_modified(c) || me_modified(d);
      } while (mod);
      return x0.assigned() && x1.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
    }
    if (x2.zero()) {
      if (x0.assigned()) {
        TARVANE_ME_CHECK(x1.nq(home, x0.val()));
        return home.ES_SUBSUMED(*this);
      }
      if (x1.assigned()) {
        TARVANE_ME_CHECK(x0.nq(home, x1.val()));
        return home.ES_SUBSUMED(*this);
      }
      return ES_FIX;
    }
    if (x0.max() < x1.min() || x1.max() < x0.min() ||
        (x0.assigned() && x1.assigned() && x0.val() != x1.val())) {
      TARVANE_ME_CHECK(x2.zero(home));
      return home.ES_SUBSUMED(*this);
    }
    if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);  // the fault: b stays open
    return ES_FIX;
  }
};

/// A correct b <=> (x0 = x1), b => (x0 = x1) or b <= (x0 = x1): the control
/// for the reified blocks, which must pass it in every mode.
class ReifiedEqual
    : public MixTernaryPropagator<IntView, PC_INT_BND, IntView, PC_INT_BND, BoolView, PC_BOOL_VAL> {
  using Base = MixTernaryPropagator<IntView, PC_INT_BND, IntView, PC_INT_BND, BoolView, PC_BOOL_VAL>;
  ReifyMode rm_;

public:
  ReifiedEqual(Home home, IntView a, IntView b, BoolView c, ReifyMode rm) : Base(home, a, b, c), rm_(rm) {}
  ReifiedEqual(Space& home, ReifiedEqual& p) : Base(home, p), rm_(p.rm_) {}
  Actor* copy(Space& home) override { return new (home) ReifiedEqual(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    if (x2.one()) {
      if (rm_ == RM_PMI) return home.ES_SUBSUMED(*this);
      bool mod;
      do {
        ModEvent a = x0.gq(home, x1.min()), b = x0.lq(home, x1.max());
        ModEvent c = x1.gq(home, x0.min()), d = x1.lq(home, x0.max());
        if (me_failed(a) || me_failed(b) || me_failed(c) || me_failed(d)) return ES_FAILED;
        mod = me_modified(a) || me_modified(b) || me_modified(c) || me_modified(d);
      } while (mod);
      return x0.assigned() && x1.assigned() ? home.ES_SUBSUMED(*this) : ES_FIX;
    }
    if (x2.zero()) {
      if (rm_ == RM_IMP) return home.ES_SUBSUMED(*this);
      if (x0.assigned()) {
        TARVANE_ME_CHECK(x1.nq(home, x0.val()));
        return home.ES_SUBSUMED(*this);
      }
      if (x1.assigned()) {
        TARVANE_ME_CHECK(x0.nq(home, x1.val()));
        return home.ES_SUBSUMED(*this);
      }
      return ES_FIX;
    }
    if (x0.max() < x1.min() || x1.max() < x0.min() ||
        (x0.assigned() && x1.assigned() && x0.val() != x1.val())) {
      if (rm_ != RM_PMI) TARVANE_ME_CHECK(x2.zero(home));
      return home.ES_SUBSUMED(*this);
    }
    if (x0.assigned() && x1.assigned()) {
      if (rm_ != RM_IMP) TARVANE_ME_CHECK(x2.one(home));
      return home.ES_SUBSUMED(*this);
    }
    return ES_FIX;
  }
};

template <class P>
void post_binary(Space& home, IntVarArray& x) {
  if (home.failed()) return;
  (void)new (home) P(home, IntView(x[0]), IntView(x[1]));
}

/// One wrong propagator as a test of the relation it claims.
template <class P>
class Wrong : public Test::Int::Test {
public:
  Wrong(const char* name, const IntSet& d, bool (*meaning)(const Assignment&))
      : Test(std::string("Selftest::Wrong::") + name, 2, d, false, IPL_DEF, ::Test::TestTags::CHECK),
        meaning_(meaning) {}
  bool is_solution(const Assignment& x) const override { return meaning_(x); }
  void post(Space& home, IntVarArray& x) override { post_binary<P>(home, x); }

private:
  bool (*meaning_)(const Assignment&);
};

bool less_equal(const Assignment& x) { return x[0] <= x[1]; }
bool not_equal(const Assignment& x) { return x[0] != x[1]; }
bool less(const Assignment& x) { return x[0] < x[1]; }
bool equal(const Assignment& x) { return x[0] == x[1]; }

Wrong<StrictLess> prunes_solution("PrunesSolution", IntSet(-1, 2), less_equal);
Wrong<NotEqualButZero> accepts_non_solution("AcceptsNonSolution", IntSet(-1, 2), not_equal);
Wrong<EarlySubsumed> early_subsumption("EarlySubsumption", IntSet(-2, 2), less);
Wrong<LazyEqual> no_fixpoint("NoFixpoint", IntSet({-3, -1, 0, 2, 3, 5}), equal);

class MisreportedReification : public Test::Int::Test {
public:
  MisreportedReification()
      : Test("Selftest::Wrong::MisreportedReification", 2, -1, 1, true, IPL_DEF, ::Test::TestTags::CHECK) {
    reify_modes = 1;
  }
  bool is_solution(const Assignment& x) const override { return x[0] == x[1]; }
  void post(Space& home, IntVarArray& x) override { rel(home, x[0], IRT_EQ, x[1]); }
  void post(Space& home, IntVarArray& x, Reify r) override {
    if (home.failed()) return;
    (void)new (home) ReifiedEqualForgetful(home, IntView(x[0]), IntView(x[1]), BoolView(r.var()));
  }
} misreported_reification;

/// Reverses the direction of the half reifications: under "=>" it acts as
/// "<=" and the other way round.
class SwappedImplication : public Test::Int::Test {
public:
  SwappedImplication()
      : Test("Selftest::Wrong::SwappedImplication", 2, IntSet({-1, 0, 2}), true, IPL_DEF, ::Test::TestTags::CHECK) {
    reify_modes = 2 | 4;
  }
  bool is_solution(const Assignment& x) const override { return x[0] == x[1]; }
  void post(Space& home, IntVarArray& x) override { rel(home, x[0], IRT_EQ, x[1]); }
  void post(Space& home, IntVarArray& x, Reify r) override {
    if (home.failed()) return;
    const ReifyMode swapped = r.mode() == RM_IMP ? RM_PMI : r.mode() == RM_PMI ? RM_IMP : r.mode();
    (void)new (home) ReifiedEqual(home, IntView(x[0]), IntView(x[1]), BoolView(r.var()), swapped);
  }
} swapped_implication;

/// Correct kernel constraints under the same harness: they must pass, or the
/// harness reports faults that are not there.
class CorrectLessEqual : public Test::Int::Test {
public:
  CorrectLessEqual() : Test("Selftest::Correct::LessEqual", 2, -1, 2, false, IPL_DEF, ::Test::TestTags::CHECK) {
    consistency = DOMAIN;
  }
  bool is_solution(const Assignment& x) const override { return x[0] <= x[1]; }
  void post(Space& home, IntVarArray& x) override { rel(home, x[0], IRT_LQ, x[1]); }
} correct_less_equal;

class CorrectReifiedEqual : public Test::Int::Test {
public:
  CorrectReifiedEqual()
      : Test("Selftest::Correct::ReifiedEqual", 2, IntSet({-1, 0, 2}), true, IPL_DEF, ::Test::TestTags::CHECK) {}
  bool is_solution(const Assignment& x) const override { return x[0] == x[1]; }
  void post(Space& home, IntVarArray& x) override { rel(home, x[0], IRT_EQ, x[1]); }
  void post(Space& home, IntVarArray& x, Reify r) override {
    if (home.failed()) return;
    (void)new (home) ReifiedEqual(home, IntView(x[0]), IntView(x[1]), BoolView(r.var()), r.mode());
  }
} correct_reified_equal;

class CorrectDistinct : public Test::Int::Test {
public:
  CorrectDistinct()
      : Test("Selftest::Correct::Distinct", 3, IntSet({-1, 0, 2}), false, IPL_BND, ::Test::TestTags::CHECK) {}
  bool is_solution(const Assignment& x) const override {
    return x[0] != x[1] && x[0] != x[2] && x[1] != x[2];
  }
  void post(Space& home, IntVarArray& x) override { distinct(home, IntVarArgs(x), prop_level); }
} correct_distinct;

}  // namespace

int main(int argc, char** argv) { return Test::run_registered_tests(argc, argv); }
