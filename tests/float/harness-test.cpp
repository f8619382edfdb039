// Unit tests of the float harness: the three kinds of assignment, random
// points under upward rounding, maybe answers from assign, the log layout
// of a maybe assignment, bisection, and rounding modes restored.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "harness/float.h"

namespace {

using namespace Tarvane;
using ::Test::Float::Assignment;
using ::Test::Float::MaybeType;

double up(double v) { return std::nextafter(v, v + 1); }

std::vector<std::vector<FloatVal>> all(Assignment& a, Support::Rnd& r) {
  std::vector<std::vector<FloatVal>> out;
  while (a.has_more()) {
    std::vector<FloatVal> v;
    for (int i = 0; i < a.size(); ++i) v.push_back(a[i]);
    out.push_back(v);
    a.next(r);
  }
  return out;
}

TEST(FloatAssignment, CompleteEnumerationOfTwoOverZeroToTwo) {
  Support::Rnd r;
  ::Test::Float::CpltAssignment a(2, FloatVal(0, 2), 1.0);
  std::vector<std::vector<FloatVal>> got = all(a, r);
  // Position 0 takes 0, 1 and 2; position 1 stops before d.hi.
  const double expect[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
  ASSERT_EQ(got.size(), 6u);
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(got[k][i].min(), expect[k][i]);
      EXPECT_EQ(got[k][i].max(), up(expect[k][i]));
    }
  std::ostringstream os;
  ::Test::Float::CpltAssignment b(2, FloatVal(1, 3), 1.0);
  os << b;
  EXPECT_EQ(os.str(), "{[1,1],[1,1]}");
}

TEST(FloatAssignment, AdvancingToNaNThrowsTheIntervalError) {
  Support::Rnd r;
  ::Test::Float::CpltAssignment a(1, FloatVal(0, 2), std::numeric_limits<double>::quiet_NaN());
  try {
    a.next(r);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "tarvane_boost::interval: empty interval created");
  }
}

TEST(FloatAssignment, RandomPointsLieInTheDomain) {
  Support::Rnd r;
  r.seed(5);
  const int mode = std::fegetround();
  ::Test::Float::RandomAssignment a(3, FloatVal(-1, 2), 3, r);
  std::vector<std::vector<FloatVal>> got = all(a, r);
  EXPECT_EQ(std::fegetround(), mode);
  ASSERT_EQ(got.size(), 3u);  // a step of 3.7 truncated gives three
  for (const auto& v : got)
    for (const FloatVal& p : v) {
      EXPECT_TRUE(p.singleton());
      EXPECT_GE(p.min(), -1.0);
      EXPECT_LT(p.min(), 2.0);
    }
}

TEST(FloatAssignment, PointsAreRoundedTheDocumentedWay) {
  // L is not above the exact a + f (b - a), U not below b - f (b - a).
  const struct {
    double a, b, f;
  } cases[] = {{0.1, 0.7, 1.0 / 3}, {-3.3, 1e-3, 0.999999}, {1.0, 1.0 + 1e-15, 0.5}, {-1e300, 1e300, 0.25}};
  for (const auto& c : cases) {
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD}) {
      std::fesetround(mode);
      double l = ::Test::Float::lower_point(c.a, c.b, c.f), u = ::Test::Float::upper_point(c.a, c.b, c.f);
      EXPECT_EQ(std::fegetround(), mode);
      std::fesetround(FE_TONEAREST);
      long double exact_l = static_cast<long double>(c.a) + static_cast<long double>(c.f) * (static_cast<long double>(c.b) - c.a);
      long double exact_u = static_cast<long double>(c.b) - static_cast<long double>(c.f) * (static_cast<long double>(c.b) - c.a);
      EXPECT_LE(static_cast<long double>(l), exact_l + 1e-30L * std::fabs(exact_l));
      EXPECT_GE(static_cast<long double>(u), exact_u - 1e-30L * std::fabs(exact_u));
      EXPECT_GE(l, c.a);
      EXPECT_LE(u, c.b);
    }
  }
}

/// x0 <= x1 with an extension: position 1 = position 0, except that no
/// extension exists for values of position 0 above 1.
class Ext : public ::Test::Float::Test {
public:
  Ext() : Test("Harness::Ext", 2, FloatVal(0, 2), 0.5, 2, false) {}
  bool extendAssignment(Assignment& a) const override {
    if (a[0].min() > 1.0) return false;
    a.set(1, a[0]);
    return true;
  }
  MaybeType is_solution(const Assignment& a) const override { return a[0].min() <= a[1].max() ? ::Test::Float::MT_TRUE : ::Test::Float::MT_FALSE; }
  void post(Space& home, FloatVarArray& x) override { rel(home, x[0], FRT_LQ, x[1]); }
};

TEST(FloatAssignment, ExtensionsAndTheStaleLastOffer) {
  Ext t;
  ::Test::Float::ExtAssignment a(2, FloatVal(0, 2), 0.5, &t, t.rand);
  std::vector<std::vector<FloatVal>> got = all(a, t.rand);
  // 0.5 and 1 extend (0 is never offered); 1.5 does not, then 2 fails with
  // position 0 at the end of the domain and is offered with the old last value.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0][0].min(), 0.5);
  EXPECT_EQ(got[0][1].min(), 0.5);
  EXPECT_EQ(got[1][0].min(), 1.0);
  EXPECT_EQ(got[2][0].min(), 2.0);
  EXPECT_EQ(got[2][1].min(), 1.0);
  // And the test passes on it, without subsumption checks.
  ::Test::opt.iter = 1;
  EXPECT_TRUE(t.run());
}

/// A constraint that fails everywhere, with a fixed answer.
class Fixed : public ::Test::Float::Test {
  MaybeType answer_;
public:
  explicit Fixed(MaybeType m) : Test("Harness::Fixed", 1, FloatVal(0, 2), 1.0, 0, false), answer_(m) {}
  MaybeType is_solution(const Assignment&) const override { return answer_; }
  void post(Space& home, FloatVarArray& x) override { rel(home, x[0], FRT_GQ, FloatVal(5.0)); }
};

TEST(FloatHarness, OnlyDefiniteAnswersAreChecked) {
  const struct {
    MaybeType answer;
    bool passes;
  } cases[] = {{::Test::Float::MT_FALSE, true}, {::Test::Float::MT_TRUE, false}, {::Test::Float::MT_MAYBE, true}};
  for (const auto& c : cases) {
    Fixed t(c.answer);
    ::Test::opt.log = true;
    ::Test::olog.str("");
    EXPECT_EQ(t.run(), c.passes) << c.answer;
    ::Test::opt.log = false;
    if (!c.passes) {
      EXPECT_NE(::Test::olog.str().find("Problem:    Failed on solution"), std::string::npos);
    }
  }
}

using Space1 = Fixed;

TEST(FloatHarness, AssignTouchingABoundTurnsTheAnswerToMaybe) {
  Space1 t(::Test::Float::MT_TRUE);
  FloatVal d(0, 2);
  ::Test::Float::TestSpace s(1, d, 1.0, &t);
  ::Test::Float::CpltAssignment a(1, d, 1.0);
  a.set(0, FloatVal(2.0, up(2.0)));
  MaybeType sol = ::Test::Float::MT_TRUE;
  s.assign(a, sol, false, t.rand);
  EXPECT_EQ(sol, ::Test::Float::MT_MAYBE);
  a.set(0, FloatVal(1.0, up(1.0)));
  sol = ::Test::Float::MT_TRUE;
  ::Test::Float::TestSpace s2(1, d, 1.0, &t);
  s2.assign(a, sol, false, t.rand);
  EXPECT_EQ(sol, ::Test::Float::MT_TRUE);
  EXPECT_TRUE(s2.assigned());
}

TEST(FloatHarness, CutBisectsTheWidestVariableUnderUpwardRoundingAndRestoresTheMode) {
  Space1 t(::Test::Float::MT_TRUE);
  FloatVal d(0, 8);
  ::Test::Float::TestSpace s(3, d, 1.0, &t);
  rel(s, s.x[0], FRT_LQ, FloatVal(2.0));
  rel(s, s.x[2], FRT_LQ, FloatVal(4.0));
  int dirs[3] = {1, 1, 0};
  std::fesetround(FE_DOWNWARD);
  double w = s.cut(dirs);  // x[1] is the widest: [0, 8], lower half kept
  EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(w, 4.0);
  EXPECT_EQ(s.x[1].max(), 4.0);
  // x[1] and x[2] are now 4 wide: scanning from the last, only a strictly
  // wider one replaces the candidate, so x[2] is cut, upper half kept.
  w = s.cut(dirs);
  EXPECT_EQ(w, 2.0);
  EXPECT_EQ(s.x[2].min(), 2.0);
  EXPECT_EQ(s.x[1].max(), 4.0);
}

}  // namespace
