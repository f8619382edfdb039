// Tests of the float arithmetic constraints of several arguments:
// multiplication, division, minimum and maximum (binary and n-ary),
// channelling with an integer variable, and if-then-else.
#include <cmath>
#include <memory>
#include <vector>

#include "functional.h"

namespace {

using namespace Tarvane;
using Exact::Range;
using Exact::Real;
using ::Test::Float::Assignment;
using ::Test::Float::MaybeType;

// The product is bilinear, so its extremes over the box lie at the four corners. For example, x in
// [-1, 2] and y in [0.5, 1] give the corners -0.5, -1, 1 and 2, so the hull is [-1, 2].
std::optional<Range> product(const Assignment& a) {
  Real x0(a[0].min()), x1(a[0].max()), y0(a[1].min()), y1(a[1].max());
  return Exact::hull({x0 * y0, x0 * y1, x1 * y0, x1 * y1});
}

std::optional<Range> quotient(const Assignment& a) {
  // A divisor interval holding 0 gives unbounded quotients: not judged.
  if (a[1].zero_in()) return Exact::unjudged();
  // With 0 outside the divisor interval, the quotient is monotone in each argument on the box, so
  // the four corner quotients bound its image.
  Real x0(a[0].min()), x1(a[0].max()), y0(a[1].min()), y1(a[1].max());
  return Exact::hull({x0 / y0, x0 / y1, x1 / y0, x1 / y1});
}

/// min (or max) over the first n positions.
std::optional<Range> extreme(const Assignment& a, int n, bool maximum) {
  // The minimum ranges from the least lower bound to the least upper bound, and the maximum from
  // the greatest lower bound to the greatest upper bound. For example, a minimum over [0, 3] and
  // [1, 2] gives [0, 2].
  Real lo(a[0].min()), hi(a[0].max());
  for (int i = 1; i < n; ++i) {
    lo = maximum ? Exact::max(lo, Real(a[i].min())) : Exact::min(lo, Real(a[i].min()));
    hi = maximum ? Exact::max(hi, Real(a[i].max())) : Exact::min(hi, Real(a[i].max()));
  }
  return Range{lo, hi};
}

const Family::Pair mult("Arithmetic::Mult", 3, FloatVal(-2, 2), 0.5, 20, product,
                        [](Space& h, FloatVarArray& x) { Tarvane::mult(h, x[0], x[1], x[2]); });
const Family::Pair div("Arithmetic::Div", 3, FloatVal(-2, 2), 0.5, 20, quotient,
                       [](Space& h, FloatVarArray& x) { Tarvane::div(h, x[0], x[1], x[2]); });
const Family::Pair min2("Arithmetic::Min::Binary", 3, FloatVal(-2, 2), 0.5, 20,
                        [](const Assignment& a) { return extreme(a, 2, false); },
                        [](Space& h, FloatVarArray& x) { Tarvane::min(h, x[0], x[1], x[2]); });
const Family::Pair max2("Arithmetic::Max::Binary", 3, FloatVal(-2, 2), 0.5, 20,
                        [](const Assignment& a) { return extreme(a, 2, true); },
                        [](Space& h, FloatVarArray& x) { Tarvane::max(h, x[0], x[1], x[2]); });
// The n-ary forms use four variables: extreme reads only the first three positions, and x[3] is
// the result posted.
const Family::Pair minn("Arithmetic::Min::Nary", 4, FloatVal(-1, 1), 0.5, 20,
                        [](const Assignment& a) { return extreme(a, 3, false); },
                        [](Space& h, FloatVarArray& x) { Tarvane::min(h, FloatVarArgs{x[0], x[1], x[2]}, x[3]); });
const Family::Pair maxn("Arithmetic::Max::Nary", 4, FloatVal(-1, 1), 0.5, 20,
                        [](const Assignment& a) { return extreme(a, 3, true); },
                        [](Space& h, FloatVarArray& x) { Tarvane::max(h, FloatVarArgs{x[0], x[1], x[2]}, x[3]); });

/// Whether the interval holds an integer.
bool has_integer(const FloatVal& v) { return std::floor(v.max()) >= v.min(); }

/// x_i = n for one integer variable n and every x_i.
class Channel : public ::Test::Float::Test {
public:
  // Type 1 adds "::Rnd" to the name and turns off check_search.
  Channel(int n, int type, double step) : Test("Channel::" + std::to_string(n) + (type == 1 ? "::Rnd" : ""), n, FloatVal(-2, 2), step, type, false) {
    if (type == 1) check_search = false;
  }
  MaybeType is_solution(const Assignment& a0) const override {
    // The intervals are clipped first because an enumerated interval can reach past the domain.
    const Exact::Clipped a(a0, domain);
    FloatVal common = a[0];
    // The intervals are intersected one after another, and an empty intersection answers false at
    // once. For example, [0.5, 0.75] and [0.5, 1] meet in [0.5, 0.75]; its floor is 0 < 0.5, so it
    // holds no integer and the answer is false.
    for (int i = 1; i < a.size(); ++i) {
      double lo = std::fmax(common.min(), a[i].min()), hi = std::fmin(common.max(), a[i].max());
      if (lo > hi) return ::Test::Float::MT_FALSE;
      common = FloatVal(lo, hi);
    }
    return has_integer(common) ? ::Test::Float::MT_TRUE : ::Test::Float::MT_FALSE;
  }
  void post(Space& home, FloatVarArray& x) override {
    // The range [-5, 5] covers the whole domain [-2, 2], so the bounds of n never cut off an
    // integer value.
    IntVar n(home, -5, 5);
    for (int i = 0; i < x.size(); ++i) channel(home, x[i], n);
  }
};

const Channel channel1(1, 0, 0.25);
const Channel channel2(2, 0, 0.5);
const Channel channel1r(1, 1, 20);

/// z = (b ? x : y) for a free Boolean b: some value of z is a value of x or of y.
class Ite : public ::Test::Float::Test {
public:
  Ite() : Test("Ite", 3, FloatVal(-1, 1), 0.5, 0, false) {}
  MaybeType is_solution(const Assignment& a0) const override {
    const Exact::Clipped a(a0, domain);
    // Two closed intervals meet unless one lies wholly below the other.
    auto meets = [](const FloatVal& p, const FloatVal& q) { return !(p.max() < q.min() || q.max() < p.min()); };
    return meets(a[2], a[0]) || meets(a[2], a[1]) ? ::Test::Float::MT_TRUE : ::Test::Float::MT_FALSE;
  }
  // b is left free, so z only has to meet x or y.
  void post(Space& home, FloatVarArray& x) override { ite(home, BoolVar(home, 0, 1), x[0], x[1], x[2]); }
};

const Ite ite_test;

}  // namespace
