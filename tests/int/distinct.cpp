// Harness tests of all-different at value, bounds and domain strength, with
// the consistency each claims.
#include <string>
#include <utility>
#include <vector>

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

/// All different over views x_{v_i} + c_i where one variable appears several
/// times under different offsets. The views of one variable are not
/// independent, so no consistency is claimed, but every fixpoint must be one.
class DistinctShared : public Test::Int::Test {
public:
  DistinctShared(const char* label, int n, std::vector<int> c, std::vector<int> v, IntPropLevel ipl)
      : Test(std::string("Distinct::Shared::") + label + "::" + str(ipl), n, -1, 3, false, ipl),
        c_(std::move(c)), v_(std::move(v)) {}
  bool is_solution(const Assignment& x) const override {
    for (std::size_t i = 0; i < c_.size(); i++)
      for (std::size_t j = i + 1; j < c_.size(); j++)
        if (x[v_[i]] + c_[i] == x[v_[j]] + c_[j]) return false;
    return true;
  }
  void post(Space& home, IntVarArray& x) override {
    IntVarArgs y;
    for (int i : v_) y << x[i];
    distinct(home, IntArgs(static_cast<int>(c_.size()), c_.data()), y, prop_level);
  }

private:
  std::vector<int> c_, v_;
};

struct Create {
  Create() {
    for (IntPropLevel ipl : Test::Int::IntPropLevels::ipls) {
      new Distinct(3, "Small", IntSet(-1, 2), ipl, ::Test::TestTags::STANDARD);
      new Distinct(4, "Tight", IntSet(0, 3), ipl, ::Test::TestTags::STANDARD);
      new Distinct(3, "Holes", IntSet({-2, 0, 1, 4}), ipl, ::Test::TestTags::STANDARD);
      new Distinct(5, "Wide", IntSet(-1, 4), ipl, ::Test::TestTags::SWEEP);
      new DistinctOffset(ipl);
      new DistinctShared("Twice", 3, {0, -3, -3, 0}, {2, 2, 0, 1}, ipl);
      new DistinctShared("Pair", 3, {-2, -1, 0, -2}, {0, 1, 2, 2}, ipl);
      new DistinctShared("Thrice", 3, {0, 2, 1, 0, 3, 4}, {0, 0, 1, 2, 1, 0}, ipl);
    }
  }
} create;

}  // namespace
