// Harness tests of the relations between whole arrays: lexicographic order
// over integer and Boolean arrays of equal and different lengths, element-
// wise equality and difference, and arrays that share variables.
#include <string>
#include <vector>

#include "harness/int.h"
#include "kernel/int/lex.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

class Lex : public Test::Int::Test {
public:
  /// x and y are the variables listed in xs and ys (repeats allowed); with
  /// boolean set they are compared as Boolean variables channelled to them.
  Lex(const std::string& label, int vars, const IntSet& d, IntRelType r, std::vector<int> xs, std::vector<int> ys,
      bool boolean = false)
      : Test(std::string("Lex::") + (boolean ? "Bool::" : "Int::") + label + "::" + str(r), vars, d),
        r_(r), xs_(std::move(xs)), ys_(std::move(ys)), boolean_(boolean) {
    // Only the pair at the first open position is pruned, on its bounds, and
    // that is complete for independent variables.
    bool shared = static_cast<int>(xs_.size() + ys_.size()) != vars;
    if (!shared && !boolean && r != Tarvane::IRT_EQ && r != Tarvane::IRT_NQ) consistency = BOUNDS_Z;
  }
  bool is_solution(const Assignment& a) const override {
    std::vector<int> x, y;
    for (int i : xs_) x.push_back(a[i]);
    for (int i : ys_) y.push_back(a[i]);
    switch (r_) {
      case Tarvane::IRT_EQ: return x == y;
      case Tarvane::IRT_NQ: return x != y;
      case Tarvane::IRT_LQ: return x <= y;
      case Tarvane::IRT_LE: return x < y;
      case Tarvane::IRT_GQ: return x >= y;
      default: return x > y;
    }
  }
  void post(Space& home, IntVarArray& a) override {
    if (boolean_) {
      BoolVarArgs b(a.size());
      for (int i = 0; i < a.size(); ++i) {
        b[i] = BoolVar(home, 0, 1);
        channel(home, b[i], a[i]);
      }
      BoolVarArgs x, y;
      for (int i : xs_) x << b[i];
      for (int i : ys_) y << b[i];
      Tarvane::rel(home, x, r_, y);
    } else {
      IntVarArgs x, y;
      for (int i : xs_) x << a[i];
      for (int i : ys_) y << a[i];
      Tarvane::rel(home, x, r_, y);
    }
  }

private:
  IntRelType r_;
  std::vector<int> xs_, ys_;
  bool boolean_;
};

struct Create {
  Create() {
    const IntSet d(-1, 1), b(0, 1);
    for (IntRelType r : Test::Int::IntRelTypes::irts) {
      new Lex("Two", 4, d, r, {0, 1}, {2, 3});
      new Lex("Three", 6, b, r, {0, 1, 2}, {3, 4, 5});
      new Lex("Holes", 4, IntSet({-2, 0, 3}), r, {0, 1}, {2, 3});
      new Lex("Longer", 3, d, r, {0, 1}, {2});
      new Lex("Shorter", 3, d, r, {0}, {1, 2});
      new Lex("Empty", 1, d, r, {}, {0});
      new Lex("Shared", 3, d, r, {0, 1, 2}, {1, 0, 2});
      new Lex("Three", 6, b, r, {0, 1, 2}, {3, 4, 5}, true);
      new Lex("Shorter", 3, b, r, {0}, {1, 2}, true);
      new Lex("Shared", 2, b, r, {0, 1}, {1, 0}, true);
    }
  }
} create;

}  // namespace
