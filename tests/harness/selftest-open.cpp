// Deliberately wrong constraints over open lists under the open-list harness:
// one ignores the items appended after posting (the battery, which posts on
// an empty list and appends afterwards, catches it), one ignores a list that
// already holds items when it is posted (only the incremental histories,
// which post at a random point of the growth, catch it). A correct open sum
// is the control.
#include "harness/int-open.h"
#include "int/open-constraints.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

/// The items sum to the last variable.
class OpenSum : public Test::Int::OpenTest {
public:
  explicit OpenSum(const char* name) : OpenTest(name, 3, 1, IntSet(0, 2), IPL_DEF, ::Test::TestTags::CHECK) {}
  bool is_solution(const Assignment& x) const override { return x[0] + x[1] + x[2] == x[3]; }
};

class IgnoresAppended : public OpenSum {
public:
  IgnoresAppended() : OpenSum("Selftest::Wrong::OpenIgnoresAppended") {}
  void post_open(Space& home, OpenIntVarList& list, IntVarArray& x) override {
    // Sums the items held now and never looks at the list again.
    IntVarArgs held(list.size());
    for (int i = 0; i < list.size(); i++) held[i] = list[i];
    linear(home, held, IRT_EQ, x[3]);
  }
} ignores_appended;

class PostedMidGrowth : public OpenSum {
public:
  PostedMidGrowth() : OpenSum("Selftest::Wrong::OpenPostedMidGrowth") {}
  void post_open(Space& home, OpenIntVarList& list, IntVarArray& x) override {
    // Correct on an empty list; a list that already grew is not constrained.
    if (list.size() == 0) open_linear(home, list, 0, 2, x[3]);
  }
} posted_mid_growth;

class CorrectOpenSum : public OpenSum {
public:
  CorrectOpenSum() : OpenSum("Selftest::Correct::OpenLinear") {}
  void post_open(Space& home, OpenIntVarList& list, IntVarArray& x) override { open_linear(home, list, 0, 2, x[3]); }
} correct_open_sum;

}  // namespace
