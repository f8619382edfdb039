// Harness tests of all-different at value, bounds and domain strength, with
// the consistency each claims.
#include <string>

#include "harness/int.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

class Distinct : public Test::Int::Test {
public:
  Distinct(int n, const char* label, const IntSet& d, IntPropLevel ipl, ::Test::TestTags tags)
      : Test(std::string("Distinct::") + label + "::" + std::to_string(n) + "::" + str(ipl), n, d, false, ipl,
             tags) {
    // Matching-based propagation at the domain level; Hall intervals at the
    // bounds level, whose claim speaks about interval relaxations and so only
    // holds on domains without holes.
    if (ipl == IPL_DOM) consistency = DOMAIN;
    if (ipl == IPL_BND && d.ranges() == 1) consistency = BOUNDS_Z;
  }
  bool is_solution(const Assignment& x) const override {
    for (int i = 0; i < x.size(); i++)
      for (int j = i + 1; j < x.size(); j++)
        if (x[i] == x[j]) return false;
    return true;
  }
  void post(Space& home, IntVarArray& x) override { distinct(home, IntVarArgs(x), prop_level); }
};

/// All different with a fixed offset per variable: x_i + c_i pairwise different.
class DistinctOffset : public Test::Int::Test {
public:
  explicit DistinctOffset(IntPropLevel ipl) : Test("Distinct::Offset::" + str(ipl), 3, -1, 2, false, ipl) {
    if (ipl == IPL_DOM) consistency = DOMAIN;
    if (ipl == IPL_BND) consistency = BOUNDS_Z;
  }
  bool is_solution(const Assignment& x) const override {
    const int c[3] = {0, 1, -1};
    for (int i = 0; i < 3; i++)
      for (int j = i + 1; j < 3; j++)
        if (x[i] + c[i] == x[j] + c[j]) return false;
    return true;
  }
  void post(Space& home, IntVarArray& x) override {
    distinct(home, IntArgs({0, 1, -1}), IntVarArgs(x), prop_level);
  }
};

struct Create {
  Create() {
    for (IntPropLevel ipl : Test::Int::IntPropLevels::ipls) {
      new Distinct(3, "Small", IntSet(-1, 2), ipl, ::Test::TestTags::STANDARD);
      new Distinct(4, "Tight", IntSet(0, 3), ipl, ::Test::TestTags::STANDARD);
      new Distinct(3, "Holes", IntSet({-2, 0, 1, 4}), ipl, ::Test::TestTags::STANDARD);
      new Distinct(5, "Wide", IntSet(-1, 4), ipl, ::Test::TestTags::SWEEP);
      new DistinctOffset(ipl);
    }
  }
} create;

}  // namespace
