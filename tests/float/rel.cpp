// Tests of the float relations: variable with variable (all six relations,
// plain and reified in every mode, and the same variable on both sides) and
// variable with a constant.
#include <memory>
#include <vector>

#include "exact.h"

namespace {

using namespace Tarvane;
using ::Test::Float::Assignment;
using ::Test::Float::MaybeType;

/// Whether some x' of x and y' of y satisfy x' r y'; exact on doubles.
MaybeType holds(const FloatVal& x, FloatRelType r, const FloatVal& y) {
  auto answer = [](bool b) { return b ? ::Test::Float::MT_TRUE : ::Test::Float::MT_FALSE; };
  switch (r) {
    case FRT_EQ: return answer(!(x.max() < y.min() || y.max() < x.min()));
    case FRT_NQ: return answer(!(x.singleton() && y.singleton() && x.min() == y.min()));
    case FRT_LQ: return answer(x.min() <= y.max());
    case FRT_LE: return answer(x.min() < y.max());
    case FRT_GQ: return answer(x.max() >= y.min());
    case FRT_GR: return answer(x.max() > y.min());
  }
  return ::Test::Float::MT_MAYBE;
}

class VarVar : public ::Test::Float::Test {
  FloatRelType r_;
public:
  VarVar(FloatRelType r, int type, double step)
      : Test("Rel::Var::" + str(r) + (type == 1 ? "::Rnd" : ""), 2, FloatVal(-1, 1), step, type, true), r_(r) {
    if (type == 1) check_search = false;
    // The reified prune loop ends as soon as the assignment is no longer
    // strictly inside every variable, with no final assignment: propagators
    // that are still waiting there are legitimate.
    check_subsumption = false;
  }
  MaybeType is_solution(const Assignment& a0) const override {
    const Exact::Clipped a(a0, domain);
    return holds(a[0], r_, a[1]);
  }
  void post(Space& home, FloatVarArray& x) override { rel(home, x[0], r_, x[1]); }
  void post(Space& home, FloatVarArray& x, Reify re) override { rel(home, x[0], r_, x[1], re); }
};

/// x r x: holds for =, <=, >=, never for !=, <, >.
class Same : public ::Test::Float::Test {
  FloatRelType r_;
public:
  explicit Same(FloatRelType r) : Test("Rel::Same::" + str(r), 1, FloatVal(-1, 1), 0.5, 0, true), r_(r) {
    check_subsumption = false;
  }
  MaybeType is_solution(const Assignment&) const override {
    return (r_ == FRT_EQ || r_ == FRT_LQ || r_ == FRT_GQ) ? ::Test::Float::MT_TRUE : ::Test::Float::MT_FALSE;
  }
  void post(Space& home, FloatVarArray& x) override { rel(home, x[0], r_, x[0]); }
  void post(Space& home, FloatVarArray& x, Reify re) override { rel(home, x[0], r_, x[0], re); }
};

class VarConst : public ::Test::Float::Test {
  FloatRelType r_;
  double c_;
public:
  VarConst(FloatRelType r, double c)
      : Test("Rel::Const::" + str(r) + "::" + std::to_string(c), 1, FloatVal(-1, 1), 0.25, 0, false), r_(r), c_(c) {}
  MaybeType is_solution(const Assignment& a0) const override {
    const Exact::Clipped a(a0, domain);
    return holds(a[0], r_, FloatVal(c_));
  }
  void post(Space& home, FloatVarArray& x) override { rel(home, x[0], r_, FloatVal(c_)); }
};

std::vector<std::unique_ptr<::Test::Float::Test>> make() {
  std::vector<std::unique_ptr<::Test::Float::Test>> t;
  for (FloatRelType r : ::Test::Float::FloatRelTypes::frts) {
    t.emplace_back(new VarVar(r, 0, 0.5));
    t.emplace_back(new VarVar(r, 1, 10));
    t.emplace_back(new Same(r));
    t.emplace_back(new VarConst(r, 0.5));
    t.emplace_back(new VarConst(r, 0.3));
  }
  return t;
}

const std::vector<std::unique_ptr<::Test::Float::Test>> tests = make();

}  // namespace
