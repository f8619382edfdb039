// Harness tests of count: a constant or variable value, a constant or
// variable bound, every relation, and variables that occur more than once.
#include <string>
#include <vector>

#include "harness/int.h"
#include "kernel/int/count.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

/// How the value and the bound are given: constants, or the last variables
/// of the assignment (the value before the bound).
enum class Arg { Const, Var };

class Count : public Test::Int::Test {
public:
  /// Counts over the first `counted` variables, or over the variables listed
  /// in `pick` (which may repeat) when it is not empty.
  Count(const std::string& label, int vars, const IntSet& d, Arg value, int n, Arg bound, int m, IntRelType r,
        std::vector<int> pick = {})
      : Test("Count::" + label + "::" + str(r) + "::" + std::to_string(n) + "::" + std::to_string(m), vars, d),
        value_(value), bound_(bound), n_(n), m_(m), r_(r), pick_(std::move(pick)) {
    if (pick_.empty())
      for (int i = 0; i < counted(); ++i) pick_.push_back(i);
  }
  bool is_solution(const Assignment& x) const override {
    int y = value_ == Arg::Var ? x[yIndex()] : n_;
    int z = bound_ == Arg::Var ? x[x.size() - 1] : m_;
    int k = 0;
    for (int i : pick_) k += x[i] == y ? 1 : 0;
    return cmp(k, r_, z);
  }
  void post(Space& home, IntVarArray& x) override {
    IntVarArgs c;
    for (int i : pick_) c << x[i];
    IntVar y = value_ == Arg::Var ? x[yIndex()] : IntVar();
    IntVar z = bound_ == Arg::Var ? x[x.size() - 1] : IntVar();
    if (value_ == Arg::Const && bound_ == Arg::Const) Tarvane::count(home, c, n_, r_, m_);
    else if (value_ == Arg::Var && bound_ == Arg::Const) Tarvane::count(home, c, y, r_, m_);
    else if (value_ == Arg::Const) Tarvane::count(home, c, n_, r_, z);
    else Tarvane::count(home, c, y, r_, z);
  }

private:
  int counted() const { return var_count - (value_ == Arg::Var ? 1 : 0) - (bound_ == Arg::Var ? 1 : 0); }
  int yIndex() const { return var_count - 1 - (bound_ == Arg::Var ? 1 : 0); }
  Arg value_, bound_;
  int n_, m_;
  IntRelType r_;
  std::vector<int> pick_;
};

struct Create {
  Create() {
    const IntSet d(-1, 3);
    for (IntRelType r : Test::Int::IntRelTypes::irts) {
      new Count("IntInt", 4, d, Arg::Const, 1, Arg::Const, 2, r);
      // Bounds outside 0 .. n decide the relation at posting time.
      new Count("IntInt", 3, d, Arg::Const, 0, Arg::Const, -1, r);
      new Count("IntInt", 3, d, Arg::Const, 0, Arg::Const, 3, r);
      new Count("VarInt", 4, d, Arg::Var, 0, Arg::Const, 1, r);
      new Count("IntVar", 4, d, Arg::Const, 2, Arg::Var, 0, r);
      new Count("VarVar", 4, d, Arg::Var, 0, Arg::Var, 0, r);
      // The value and the bound are counted too, and one variable twice.
      new Count("Shared", 3, d, Arg::Var, 0, Arg::Var, 0, r, {0, 1, 2, 0});
      new Count("SharedInt", 3, d, Arg::Const, 1, Arg::Var, 0, r, {0, 2, 2});
    }
  }
} create;

}  // namespace
