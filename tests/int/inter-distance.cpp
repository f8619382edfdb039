// Harness tests of inter_distance: constant distances (each propagation
// level; bounds consistency claimed where filtering runs) and a variable
// distance (the last variable of the test).
#include <cstdlib>
#include <string>

#include "harness/int.h"
#include "int/inter-distance.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

// Only the IPL_BASIC_ADVANCED bits of ipl decide the name; any other value, such as IPL_DEF, gives
// "Default".
std::string level(IntPropLevel ipl) {
  switch (ipl & IPL_BASIC_ADVANCED) {
    case IPL_BASIC: return "Basic";
    case IPL_ADVANCED: return "Advanced";
    case IPL_BASIC_ADVANCED: return "BasicAdvanced";
    default: return "Default";
  }
}

// True when every pair among the first n values is at least d apart; the difference is taken in
// long long. With d = 2, (0, 2, 5) passes and (0, 1, 4) fails.
bool spaced(const Assignment& x, int n, long long d) {
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++)
      if (std::llabs(static_cast<long long>(x[i]) - x[j]) < d) return false;
  return true;
}

class ConstDistance : public Test::Int::Test {
  int d;

public:
  // Bounds consistency is claimed only at an advanced level and on a domain of one range, since
  // basic runs only bound.
  ConstDistance(int n, int d, const IntSet& dom, const char* label, IntPropLevel ipl, ::Test::TestTags tags)
      : Test(std::string("InterDistance::Const::") + label + "::" + std::to_string(n) + "::" + std::to_string(d) +
                 "::" + level(ipl),
             n, dom, false, ipl, tags),
        d(d) {
    // Filtering runs make the bounds consistent; at the basic level only
    // bounding runs happen.
    if (Int::advanced(ipl) && dom.ranges() == 1) consistency = BOUNDS_Z;
  }
  bool is_solution(const Assignment& x) const override { return spaced(x, x.size(), d); }
  void post(Space& home, IntVarArray& x) override { inter_distance(home, IntVarArgs(x), d, prop_level); }
};

class VarDistance : public Test::Int::Test {
public:
  // n spaced variables plus a last one that holds the distance.
  VarDistance(int n, const IntSet& dom, IntPropLevel ipl, ::Test::TestTags tags)
      : Test("InterDistance::Var::" + std::to_string(n) + "::" + level(ipl), n + 1, dom, false, ipl, tags) {}
  bool is_solution(const Assignment& x) const override {
    const int n = x.size() - 1;
    // A negative distance is rejected here even though spaced would accept it.
    return x[n] >= 0 && spaced(x, n, x[n]);
  }
  void post(Space& home, IntVarArray& x) override {
    const int n = x.size() - 1;
    // Copies all but the last variable, which is passed separately as the distance.
    IntVarArgs xs(n);
    for (int i = 0; i < n; i++) xs[i] = x[i];
    inter_distance(home, xs, x[n], prop_level);
  }
};

struct Create {
  Create() {
    // Runs every shape at each level in the harness list.
    for (IntPropLevel ipl : Test::Int::IntPropBasicAdvanced::ipls) {
      for (int d : {1, 2, 3}) new ConstDistance(3, d, IntSet(-1, 6), "Range", ipl, ::Test::TestTags::STANDARD);
      new ConstDistance(3, 2, IntSet({-2, 0, 1, 3, 6}), "Holes", ipl, ::Test::TestTags::STANDARD);
      new ConstDistance(4, 2, IntSet(0, 7), "Tight", ipl, ::Test::TestTags::STANDARD);
      new ConstDistance(5, 3, IntSet(0, 12), "Wide", ipl, ::Test::TestTags::SWEEP);
      new VarDistance(3, IntSet(-1, 4), ipl, ::Test::TestTags::STANDARD);
      new VarDistance(4, IntSet(0, 6), ipl, ::Test::TestTags::SWEEP);
    }
    // One more test at IPL_DEF, whose name ends in "Default".
    new ConstDistance(3, 2, IntSet(-1, 6), "Range", IPL_DEF, ::Test::TestTags::STANDARD);
  }
} create;

}  // namespace
