// Unit tests of the kernel's float side: strict intervals, the variable
// constructor and its exceptions, the transcendental posts and their
// contracts, independence from the caller's rounding mode, printing,
// branching with precision, and branch and bound over a float objective.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "float/transcendental.h"
#include "kernel/kernel.h"
#include "search/par/parallel.h"

namespace {

using namespace Tarvane;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
const char* const empty_text = "tarvane_boost::interval: empty interval created";

class S : public Space {
public:
  FloatVarArray x;
  S(int n, double lo, double hi) : x(*this, n, lo, hi) {}
  S(S& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new S(*this); }
};

/// The space after propagation, or null when it failed.
bool propagates(Space& s) { return s.status() != SS_FAILED; }

TEST(FloatVal, StrictCheckingRejectsEmptyAndNaN) {
  const struct {
    double lo, hi;
  } bad[] = {{2, 1}, {nan, 1}, {1, nan}, {nan, nan}, {inf, -inf}};
  for (const auto& c : bad) {
    SCOPED_TRACE(std::to_string(c.lo) + " " + std::to_string(c.hi));
    try {
      FloatVal v(c.lo, c.hi);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), empty_text);
    }
  }
  EXPECT_THROW(FloatVal v(nan), std::runtime_error);
  FloatVal w(-inf, inf);
  EXPECT_EQ(w.min(), -inf);
  EXPECT_TRUE(FloatVal(1.0, std::nextafter(1.0, 2.0)).tight());
  EXPECT_FALSE(FloatVal(1.0, std::nextafter(std::nextafter(1.0, 2.0), 2.0)).tight());
}

TEST(FloatVar, ConstructorChecksInTheDocumentedOrder) {
  S s(0, 0, 0);
  try {
    FloatVar x(s, 2.0, 1.0);
    ADD_FAILURE() << "no exception";
  } catch (const Float::VariableEmptyDomain& e) {
    EXPECT_EQ(e.location(), "FloatVar::FloatVar");
  }
  // A NaN bound passes the min > max test and fails the strict interval.
  for (auto [lo, hi] : {std::pair{nan, 1.0}, std::pair{1.0, nan}}) {
    try {
      FloatVar x(s, lo, hi);
      ADD_FAILURE() << "no exception";
    } catch (const Exception&) {
      ADD_FAILURE() << "kernel exception instead of the interval library's";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), empty_text);
    }
  }
  FloatVar one(s, 1.0, 1.0);
  EXPECT_TRUE(one.assigned());
  EXPECT_TRUE(FloatVar(s, 1.0, std::nextafter(1.0, 2.0)).assigned());
  EXPECT_FALSE(FloatVar(s, 1.0, 1.5).assigned());
  EXPECT_THROW(FloatVarArray(s, 2, 3.0, 1.0), Float::VariableEmptyDomain);
}

TEST(Transcendental, LogOfOneToEIsZeroToOne) {
  S s(2, -10, 10);
  log(s, s.x[0], s.x[1]);
  dom(s, s.x[0], 1.0, std::exp(1.0));
  ASSERT_TRUE(propagates(s));
  EXPECT_LE(s.x[1].min(), 0.0);
  EXPECT_GE(s.x[1].min(), -1e-15);
  EXPECT_GE(s.x[1].max(), std::log(std::exp(1.0)) - 1e-15);
  EXPECT_LE(s.x[1].max(), 1.0 + 1e-15);
}

TEST(Transcendental, ContractsOfExpAndPow) {
  struct Case {
    const char* name;
    void (*post)(S&);
    bool fails;
  };
  const Case cases[] = {
      {"exp same", [](S& s) { exp(s, s.x[0], s.x[0]); }, true},
      {"log same", [](S& s) { log(s, s.x[0], s.x[0]); }, true},
      {"pow base 0", [](S& s) { pow(s, 0.0, s.x[0], s.x[1]); }, true},
      {"pow base -2", [](S& s) { pow(s, -2.0, s.x[0], s.x[1]); }, true},
      {"log base 0", [](S& s) { log(s, 0.0, s.x[0], s.x[1]); }, true},
      {"log base -1", [](S& s) { log(s, -1.0, s.x[0], s.x[1]); }, true},
      {"pow base NaN", [](S& s) { pow(s, nan, s.x[0], s.x[1]); }, true},
      {"pow base 1", [](S& s) { pow(s, 1.0, s.x[0], s.x[1]); }, false},
      {"log base 1", [](S& s) { log(s, 1.0, s.x[0], s.x[1]); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S s(2, -10, 10);
    c.post(s);
    EXPECT_EQ(!propagates(s), c.fails);
  }
  {
    S s(2, -10, 10);
    pow(s, 1.0, s.x[0], s.x[1]);
    EXPECT_EQ(PropagatorGroup::all.size(s), 0u);  // no propagator: x1 fixed to 1
    EXPECT_EQ(s.x[1].min(), 1.0);
    EXPECT_EQ(s.x[1].max(), 1.0);
  }
  {
    S s(2, -10, 10);
    log(s, 1.0, s.x[0], s.x[1]);
    EXPECT_EQ(s.x[0].min(), 1.0);
    EXPECT_EQ(s.x[0].max(), 1.0);
  }
  {
    S s(2, 2, 10);  // 1 is outside the domain
    pow(s, 1.0, s.x[0], s.x[1]);
    EXPECT_FALSE(propagates(s));
  }
  {
    // log base 2 of [8, 8] is 3, within an ulp or two.
    S s(2, -10, 10);
    log(s, 2.0, s.x[0], s.x[1]);
    dom(s, s.x[0], 8.0, 8.0);
    ASSERT_TRUE(propagates(s));
    EXPECT_TRUE(s.x[1].in(3.0));
    EXPECT_LT(s.x[1].size(), 1e-14);
  }
}

/// The bounds a small model propagates to under the current rounding mode.
std::vector<double> model_bounds() {
  S s(5, -4, 4);
  sin(s, s.x[0], s.x[1]);
  exp(s, s.x[1], s.x[2]);
  mult(s, s.x[2], s.x[0], s.x[3]);
  linear(s, FloatValArgs{FloatVal(0.1), FloatVal(-0.3)}, FloatVarArgs{s.x[3], s.x[4]}, FRT_EQ, FloatVal(0.7));
  dom(s, s.x[0], 0.3, 0.9);
  EXPECT_TRUE(propagates(s));
  std::vector<double> b;
  for (const FloatVar& v : s.x) {
    b.push_back(v.min());
    b.push_back(v.max());
  }
  return b;
}

TEST(Rounding, PropagationIsTheSameUnderEveryModeAndRestoresIt) {
  const int mode0 = std::fegetround();
  std::vector<double> reference = model_bounds();
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    SCOPED_TRACE(mode);
    std::fesetround(mode);
    std::vector<double> b = model_bounds();
    EXPECT_EQ(std::fegetround(), mode);
    std::fesetround(mode0);
    EXPECT_EQ(b, reference);
  }
  // Soundness of the reference: sin(0.3) and exp(sin(0.9)) lie inside.
  EXPECT_LE(reference[2], std::sin(0.3));
  EXPECT_GE(reference[5], std::exp(std::sin(0.9)));
}

TEST(Printing, VariablesAndArrays) {
  S s(2, 1, 2);
  rel(s, s.x[1], FRT_EQ, FloatVal(1.5));
  std::ostringstream os;
  os << s.x;
  EXPECT_EQ(os.str(), "{[1..2], 1.5}");
}

TEST(Arguments, BadInputThrowsTheDocumentedExceptions) {
  S s(3, -1, 1);
  EXPECT_THROW(linear(s, FloatValArgs{FloatVal(1.0)}, FloatVarArgs{s.x[0], s.x[1]}, FRT_EQ, FloatVal(0.0)),
               Int::ArgumentSizeMismatch);
  EXPECT_THROW(min(s, FloatVarArgs(), s.x[0]), Int::TooFewArguments);
  EXPECT_THROW(pow(s, s.x[0], -1, s.x[1]), Int::OutOfLimits);
  EXPECT_THROW(nroot(s, s.x[0], 0, s.x[1]), Int::OutOfLimits);
  EXPECT_THROW(branch(s, FloatVarArgs(s.x), FLOAT_VAR_NONE(), FLOAT_VAL_SPLIT_MIN(), -1.0), Int::OutOfLimits);
  EXPECT_THROW(rel(s, s.x[0], static_cast<FloatRelType>(9), s.x[1]), Int::UnknownRelation);
  EXPECT_THROW(dom(s, FloatVarArgs{s.x[0]}, FloatVarArgs{s.x[0], s.x[1]}), Int::ArgumentSizeMismatch);
}

/// All solutions of x^2 = 2 with y = x.
std::vector<FloatVal> roots(FloatValBranch vals) {
  S* s = new S(2, -10, 10);
  sqr(*s, s->x[0], s->x[1]);
  dom(*s, s->x[1], 2.0, 2.0);
  branch(*s, FloatVarArgs(s->x), FLOAT_VAR_NONE(), vals);
  Search::Options o;
  std::unique_ptr<Search::Engine> e(Search::dfsengine(s, o));
  delete s;
  std::vector<FloatVal> r;
  while (Space* sol = e->next()) {
    r.push_back(static_cast<S*>(sol)->x[0].val());
    delete sol;
  }
  return r;
}

/// The x intervals of all solutions of x y = 1, x in [1, 2], searched with
/// the brancher's precision pb and the search option's precision po; the
/// solutions cover the curve with intervals at most `expect` wide. The nodes
/// explored are stored in `nodes`.
std::vector<FloatVal> curve(double pb, double po, double expect, unsigned long* nodes = nullptr,
                            Search::Engine* (*engine)(Space*, const Search::Options&) = Search::dfsengine) {
  S* s = new S(2, 0.5, 2);
  dom(*s, s->x[0], 1.0, 2.0);
  FloatVar one(*s, 1.0, 1.0);
  mult(*s, s->x[0], s->x[1], one);
  branch(*s, FloatVarArgs(s->x), FLOAT_VAR_SIZE_MAX(), FLOAT_VAL_SPLIT_MIN(), pb);
  Search::Options o;
  o.precision = po;
  o.threads = 2;  // for the parallel engine
  std::unique_ptr<Search::Engine> e(engine(s, o));
  delete s;
  std::vector<FloatVal> r;
  while (Space* sol = e->next()) {
    S* t = static_cast<S*>(sol);
    EXPECT_LE(t->x[0].size(), expect);
    EXPECT_LE(t->x[1].size(), expect);
    EXPECT_LE(t->x[0].min() * t->x[1].min(), 1.0);
    EXPECT_GE(t->x[0].max() * t->x[1].max(), 1.0);
    r.push_back(t->x[0].val());
    delete sol;
  }
  if (nodes != nullptr) *nodes = e->statistics().node;
  return r;
}

std::vector<FloatVal> curve(double p) { return curve(p, 0.0, p); }

/// The precision of the search options applies to a brancher posted without
/// one; a brancher's own precision takes precedence over the search's.
TEST(Branching, PrecisionOfTheSearchOptionsAndItsPrecedence) {
  struct Case {
    double brancher, search, effective;
  };
  const Case cases[] = {{0.0, 0.1, 0.1}, {0.0, 0.01, 0.01}, {0.1, 0.01, 0.1}, {0.01, 0.1, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "brancher " << c.brancher << ", search " << c.search);
    unsigned long nodes = 0, reference = 0;
    std::vector<FloatVal> v = curve(c.brancher, c.search, c.effective, &nodes);
    std::vector<FloatVal> same = curve(c.effective, 0.0, c.effective, &reference);
    // The same search as with the effective precision on the brancher alone.
    EXPECT_EQ(nodes, reference);
    ASSERT_EQ(v.size(), same.size());
    EXPECT_EQ(v.front().min(), 1.0);
    EXPECT_EQ(v.back().max(), 2.0);
  }
  // A coarse search precision stops splitting earlier: fewer nodes, fewer
  // and wider solution boxes.
  unsigned long coarse = 0, fine = 0;
  std::vector<FloatVal> c = curve(0.0, 0.1, 0.1, &coarse), f = curve(0.0, 0.001, 0.001, &fine);
  EXPECT_LT(10 * coarse, fine);
  EXPECT_LT(10 * c.size(), f.size());
  // The parallel engine hands the precision on as well.
  EXPECT_EQ(curve(0.0, 0.1, 0.1, nullptr, Search::Par::dfsengine).size(), c.size());
  // Bad precisions are refused when the engine is created.
  for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
    S s(1, 0, 1);
    branch(s, FloatVarArgs(s.x), FLOAT_VAR_NONE(), FLOAT_VAL_SPLIT_MIN());
    Search::Options o;
    o.precision = bad;
    EXPECT_THROW(delete Search::dfsengine(&s, o), Int::OutOfLimits);
  }
}

TEST(Branching, SplitsFindEveryRootInOrderAndStopAtThePrecision) {
  const double r2 = std::sqrt(2.0);
  std::vector<FloatVal> low = roots(FLOAT_VAL_SPLIT_MIN());
  ASSERT_EQ(low.size(), 2u);
  EXPECT_TRUE(low[0].in(-r2));
  EXPECT_TRUE(low[0].tight());
  EXPECT_TRUE(low[1].in(r2));
  std::vector<FloatVal> high = roots(FLOAT_VAL_SPLIT_MAX());
  ASSERT_EQ(high.size(), 2u);
  EXPECT_TRUE(high[0].in(r2));  // upper half first
  std::vector<FloatVal> coarse = curve(0.1), fine = curve(0.01);
  EXPECT_GE(coarse.size(), 10u);
  EXPECT_GT(fine.size(), 5 * coarse.size());
  // The solutions cover the curve from x = 1 to x = 2 without gaps.
  for (const std::vector<FloatVal>* v : {&coarse, &fine}) {
    EXPECT_EQ(v->front().min(), 1.0);
    EXPECT_EQ(v->back().max(), 2.0);
  }
}

/// Minimises y = (x - 1)^2 subject to x + w = 0.5, w >= 0, by branch and
/// bound, branching on the objective first (its bounds propagate back to x
/// through the square).
class Opt : public S {
public:
  Opt() : S(2, -3, 3) {
    FloatVar y(*this, 0, 100), t(*this, -10, 10), w(*this, 0, 10);
    x[1] = y;
    linear(*this, FloatValArgs{FloatVal(1.0), FloatVal(-1.0)}, FloatVarArgs{x[0], t}, FRT_EQ, FloatVal(1.0));
    sqr(*this, t, y);
    linear(*this, FloatVarArgs{x[0], w}, FRT_EQ, FloatVal(0.5));
    branch(*this, FloatVarArgs{x[1], x[0]}, FLOAT_VAR_NONE(), FLOAT_VAL_SPLIT_MIN(), 1e-9);
  }
  Opt(Opt& s) : S(s) {}
  Space* copy() override { return new Opt(*this); }
  void constrain(const Space& best) override {
    rel(*this, x[1], FRT_LE, FloatVal(static_cast<const Opt&>(best).x[1].min()));
  }
};

TEST(BranchAndBound, FloatObjectiveImprovesStrictlyToTheMinimum) {
  {
    Opt* s = new Opt;
    Search::Options o;
    o.stop = Search::Stop::node(20000);
    std::unique_ptr<Search::Engine> e(Search::babengine(s, o));
    delete s;
    double last = inf, best_x = nan;
    int n = 0;
    while (Space* sol = e->next()) {
      Opt* b = static_cast<Opt*>(sol);
      EXPECT_LT(b->x[1].min(), last);
      last = b->x[1].min();
      best_x = b->x[0].med();
      ++n;
      delete sol;
    }
    delete o.stop;
    ASSERT_FALSE(e->stopped());
    ASSERT_GE(n, 1);
    EXPECT_NEAR(best_x, 0.5, 1e-8);
    EXPECT_LE(last, 0.25);
    EXPECT_GT(last, 0.25 - 1e-8);
  }
}

TEST(Tells, NaNBoundsPruneNothing) {
  S s(1, -1, 1);
  Float::FloatView v(s.x[0]);
  EXPECT_EQ(v.lq(s, nan), ME_FLOAT_NONE);
  EXPECT_EQ(v.gq(s, nan), ME_FLOAT_NONE);
  EXPECT_EQ(v.lq(s, 0.5), ME_FLOAT_BND);
  EXPECT_EQ(v.gq(s, 0.5), ME_FLOAT_VAL);
  EXPECT_EQ(v.gq(s, 0.75), ME_FLOAT_FAILED);
}

}  // namespace
