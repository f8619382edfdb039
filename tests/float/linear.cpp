// Tests of float linear constraints: constant right-hand side over every
// relation, plain and reified, and a variable right-hand side as a function.
#include <memory>
#include <vector>

#include "functional.h"

namespace {

using namespace Tarvane;
using Exact::Range;
using Exact::Real;
using ::Test::Float::Assignment;
using ::Test::Float::MaybeType;

/// The exact image of sum a_i x_i over the first n positions.
Range image(const FloatValArgs& a, const Assignment& x, int n) {
  Real lo(0.0), hi(0.0);
  for (int i = 0; i < n; ++i) {
    Real p(x[i].min()), q(x[i].max()), c(a[i].min());
    Range t = Exact::hull({c * p, c * q});
    lo = lo + t.lo;
    hi = hi + t.hi;
  }
  return Range{lo, hi};
}

class Lin : public ::Test::Float::Test {
  FloatValArgs a_;
  FloatRelType r_;
  double c_;
public:
  Lin(const std::string& name, const FloatValArgs& a, FloatRelType r, double c, int type, double step)
      : Test("Linear::" + name + "::" + str(r) + (type == 1 ? "::Rnd" : ""), a.size(), FloatVal(-1, 1), step, type, true),
        a_(a), r_(r), c_(c) {
    if (type == 1) check_search = false;
    // The reified prune loop ends as soon as the assignment is no longer
    // strictly inside every variable, with no final assignment: propagators
    // that are still waiting there are legitimate.
    check_subsumption = false;
  }
  MaybeType is_solution(const Assignment& x0) const override {
    const Exact::Clipped x(x0, domain);
    Range s = image(a_, x, a_.size());
    switch (r_) {
      case FRT_EQ: return Exact::judge(s, FloatVal(c_));
      case FRT_NQ: return (s.lo < s.hi || !(s.lo <= Real(c_) && Real(c_) <= s.lo)) ? ::Test::Float::MT_TRUE : ::Test::Float::MT_FALSE;
      case FRT_LQ: return Exact::judge_below(s, c_, false);
      case FRT_LE: return Exact::judge_below(s, c_, true);
      case FRT_GQ: return Exact::judge_below(Range{Real(0.0) - s.hi, Real(0.0) - s.lo}, -c_, false);
      case FRT_GR: return Exact::judge_below(Range{Real(0.0) - s.hi, Real(0.0) - s.lo}, -c_, true);
    }
    return ::Test::Float::MT_MAYBE;
  }
  void post(Space& home, FloatVarArray& x) override { linear(home, a_, FloatVarArgs(x), r_, FloatVal(c_)); }
  void post(Space& home, FloatVarArray& x, Reify re) override { linear(home, a_, FloatVarArgs(x), r_, FloatVal(c_), re); }
};

std::vector<std::unique_ptr<::Test::Float::Test>> make() {
  std::vector<std::unique_ptr<::Test::Float::Test>> t;
  FloatValArgs three{FloatVal(1.0), FloatVal(-1.0), FloatVal(2.0)};
  FloatValArgs two{FloatVal(0.5), FloatVal(-3.0)};
  for (FloatRelType r : ::Test::Float::FloatRelTypes::frts) {
    t.emplace_back(new Lin("Three", three, r, 0.5, 0, 0.5));
    t.emplace_back(new Lin("Two", two, r, -1.0, 0, 0.25));
    t.emplace_back(new Lin("Two", two, r, 0.1, 1, 20));
  }
  return t;
}

const std::vector<std::unique_ptr<::Test::Float::Test>> tests = make();

// z = 2 x - y + 0.5 w with z a variable (the right-hand side form).
const FloatValArgs coefficients{FloatVal(2.0), FloatVal(-1.0), FloatVal(0.5)};
const Family::Pair sum_var(
    "Linear::Var", 4, FloatVal(-4, 4), 1.0, 20,
    [](const Assignment& x) -> std::optional<Range> { return image(coefficients, x, 3); },
    [](Space& home, FloatVarArray& x) { linear(home, coefficients, FloatVarArgs{x[0], x[1], x[2]}, FRT_EQ, x[3]); });

}  // namespace
