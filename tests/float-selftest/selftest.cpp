// Deliberately wrong float propagators, each next to a correct control, for
// proving that the float harness catches them: one rounds its bounds inward
// (it loses the true product whenever that product is not a double), one
// loses the negative half of a square root. harness-float-selftest-check
// runs them and checks the reports and the replay lines.
#include <cfenv>
#include <cmath>
#include <limits>

#include "harness/float.h"
#include "kernel/propagators.h"

namespace {

using namespace Tarvane;
using Float::FloatView;
using ::Test::Float::Assignment;
using ::Test::Float::MaybeType;

constexpr double inf = std::numeric_limits<double>::infinity();

/// z = x * y, with the bounds of the product rounded inward: the lower one
/// up, the upper one down. Only for non-negative x and y.
class InwardMult : public TernaryPropagator<FloatView, PC_FLOAT_BND> {
  using Base = TernaryPropagator<FloatView, PC_FLOAT_BND>;
public:
  InwardMult(Home home, FloatView x, FloatView y, FloatView z) : Base(home, x, y, z) {}
  InwardMult(Space& home, InwardMult& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) InwardMult(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    int mode = std::fegetround();
    std::fesetround(FE_UPWARD);
    volatile double lo = x0.min() * x1.min();
    std::fesetround(FE_DOWNWARD);
    volatile double hi = x0.max() * x1.max();
    std::fesetround(mode);
    TARVANE_ME_CHECK(x2.gq(home, lo));
    TARVANE_ME_CHECK(x2.lq(home, hi));
    if (x0.assigned() && x1.assigned() && x2.assigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

/// y = x^2 that forgets the negative square root: x >= 0 always.
class PositiveSqr : public BinaryPropagator<FloatView, PC_FLOAT_BND> {
  using Base = BinaryPropagator<FloatView, PC_FLOAT_BND>;
public:
  PositiveSqr(Home home, FloatView x, FloatView y) : Base(home, x, y) {}
  PositiveSqr(Space& home, PositiveSqr& p) : Base(home, p) {}
  Actor* copy(Space& home) override { return new (home) PositiveSqr(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    TARVANE_ME_CHECK(x1.eq(home, sqr(x0.val())));
    TARVANE_ME_CHECK(x0.eq(home, sqrt(x1.val())));
    if (x0.assigned() && x1.assigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

/// Random points for x and y and the product rounded outward for z: every
/// assignment is a solution, and most products are not doubles.
class ProductPoints : public Assignment {
public:
  ProductPoints(const FloatVal& d, int count, ::Test::Float::Generator& rand) : Assignment(3, d), left_(count) {
    fill(rand);
  }
  bool has_more() const override { return left_ > 0; }
  void next(::Test::Float::Generator& rand) override {
    fill(rand);
    --left_;
  }
  FloatVal operator[](int i) const override { return v_[i]; }
  void set(int i, const FloatVal& v) override { v_[i] = v; }

private:
  void fill(::Test::Float::Generator& rand) {
    for (int i = 0; i < 2; ++i) {
      double p = ::Test::Float::lower_point(d.min(), std::sqrt(d.max()), ::Test::Float::fraction(rand));
      v_[i] = FloatVal(p);
    }
    FloatVal z = v_[0] * v_[1];
    v_[2] = z;
  }
  FloatVal v_[3];
  int left_;
};

class Product : public ::Test::Float::Test {
  bool wrong_;
public:
  explicit Product(bool wrong)
      : Test(std::string("Selftest::") + (wrong ? "Wrong::RoundsInward" : "Correct::Mult"), 3, FloatVal(0, 4), 10, 1, false),
        wrong_(wrong) {
    check_search = false;
  }
  ::Test::Float::Assignment* assignment() const override {
    return new ProductPoints(domain, static_cast<int>(step), const_cast<Product*>(this)->rand);
  }
  MaybeType is_solution(const Assignment&) const override { return ::Test::Float::MT_TRUE; }
  void post(Space& home, FloatVarArray& x) override {
    if (wrong_)
      (void)new (home) InwardMult(home, x[0], x[1], x[2]);
    else
      mult(home, x[0], x[1], x[2]);
  }
};

class Square : public ::Test::Float::Test {
  bool wrong_;
public:
  explicit Square(bool wrong)
      : Test(std::string("Selftest::") + (wrong ? "Wrong::LosesSolution" : "Correct::Sqr"), 2, FloatVal(-2, 4), 0.25, 2, false),
        wrong_(wrong) {}
  MaybeType is_solution(const Assignment& a) const override {
    FloatVal s = sqr(a[0]);
    FloatVal y = a[1];
    return (s.max() < y.min() || y.max() < s.min()) ? ::Test::Float::MT_FALSE : ::Test::Float::MT_TRUE;
  }
  bool extendAssignment(Assignment& a) const override {
    FloatVal s = sqr(a[0]);
    if (s.max() > domain.max()) return false;
    a.set(1, s);
    return true;
  }
  void post(Space& home, FloatVarArray& x) override {
    if (wrong_)
      (void)new (home) PositiveSqr(home, x[0], x[1]);
    else
      sqr(home, x[0], x[1]);
  }
};

const Product inward(true), mult_control(false);
const Square loses(true), sqr_control(false);

}  // namespace

int main(int argc, char** argv) { return Test::run_registered_tests(argc, argv); }
