// Harness tests of the binary and constant integer relations, plain and
// reified, at every propagation level.
#include <string>

#include "harness/int.h"
#include "kernel/int/reify.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

/// x0 irt x1.
class VarVar : public Test::Int::Test {
public:
  VarVar(IntRelType irt, IntPropLevel ipl, const char* label, const IntSet& d, ::Test::TestTags tags)
      : Test(std::string("Rel::Var::") + label + "::" + str(irt) + "::" + str(ipl), 2, d, true, ipl, tags),
        irt_(irt) {
    // Inequalities are domain consistent by bounds reasoning alone; equality
    // is at its domain level and bounds consistent at its bounds level (a
    // claim that only holds on domains without holes).
    if (irt != IRT_NQ && irt != IRT_EQ) consistency = DOMAIN;
    if (irt == IRT_EQ && ipl == IPL_DOM) consistency = DOMAIN;
    if (irt == IRT_EQ && ipl == IPL_BND && d.ranges() == 1) consistency = BOUNDS_Z;
  }
  bool is_solution(const Assignment& x) const override { return cmp(x[0], irt_, x[1]); }
  void post(Space& home, IntVarArray& x) override { rel(home, x[0], irt_, x[1], prop_level); }
  void post(Space& home, IntVarArray& x, Reify r) override { rel(home, x[0], irt_, x[1], r, prop_level); }

private:
  IntRelType irt_;
};

/// x0 irt x0: the same variable on both sides.
class Shared : public Test::Int::Test {
public:
  explicit Shared(IntRelType irt) : Test("Rel::Shared::" + str(irt), 1, -2, 2, true), irt_(irt) {}
  bool is_solution(const Assignment& x) const override { return cmp(x[0], irt_, x[0]); }
  void post(Space& home, IntVarArray& x) override { rel(home, x[0], irt_, x[0], prop_level); }
  void post(Space& home, IntVarArray& x, Reify r) override { rel(home, x[0], irt_, x[0], r, prop_level); }

private:
  IntRelType irt_;
};

/// x0 irt c.
class VarInt : public Test::Int::Test {
public:
  VarInt(IntRelType irt, int c) : Test("Rel::Int::" + str(irt) + "::" + std::to_string(c), 1, -3, 3, true),
                                  irt_(irt), c_(c) {
    consistency = DOMAIN;
  }
  bool is_solution(const Assignment& x) const override { return cmp(x[0], irt_, c_); }
  void post(Space& home, IntVarArray& x) override { rel(home, x[0], irt_, c_); }
  void post(Space& home, IntVarArray& x, Reify r) override { rel(home, x[0], irt_, c_, r); }

private:
  IntRelType irt_;
  int c_;
};

/// Registers one test object per combination; they live as long as the program.
struct Create {
  Create() {
    const IntSet small(-2, 2);
    const IntSet holes({-3, -1, 0, 2, 5});
    for (IntRelType irt : Test::Int::IntRelTypes::irts) {
      for (IntPropLevel ipl : Test::Int::IntPropLevels::ipls) {
        new VarVar(irt, ipl, "Small", small, ::Test::TestTags::STANDARD);
        new VarVar(irt, ipl, "Holes", holes, ::Test::TestTags::STANDARD);
        new VarVar(irt, ipl, "Wide", IntSet(-6, 6), ::Test::TestTags::SWEEP);
      }
      new Shared(irt);
      for (int c : {-4, 0, 3}) new VarInt(irt, c);
    }
  }
} create;

}  // namespace
