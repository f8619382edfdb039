// Brute-force tests of element, arithmetic, reified relations, the order
// propagator, domain-consistent distinct and the n-ary Boolean operations.
//
// Each case names small domains (integer variables first, then Booleans), a
// post function and the predicate the constraint stands for. Every case is
// checked three ways: search must find exactly the brute-force solutions,
// each full assignment told before and after posting must fail exactly when
// the predicate is false (and leave no propagator on a solution), and
// cases claiming domain consistency must, after the first fixpoint, keep
// exactly the values that occur in some solution.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kernel/int/arithmetic.h"
#include "kernel/int/bool-ops.h"
#include "kernel/int/distinct-dom.h"
#include "kernel/int/element.h"
#include "kernel/int/order.h"
#include "kernel/int/reify.h"
#include "kernel/kernel.h"
#include "tests/kernel/relations.h"

using namespace Tarvane;

namespace {

using KernelTest::holds;
using KernelTest::reified;

using Tuple = std::vector<int>;

// Space with integer variables built from IntSets followed by nb Booleans; values() and assign()
// use the same layout, integers first and then Booleans, that Case predicates index.
class Model : public Space {
public:
  IntVarArray x;
  BoolVarArray b;
  Model(const std::vector<IntSet>& d, int nb) {
    IntVarArgs a(static_cast<int>(d.size()));
    for (std::size_t i = 0; i < d.size(); ++i) a[static_cast<int>(i)] = IntVar(*this, d[i]);
    x = IntVarArray(*this, a);
    b = BoolVarArray(*this, nb, 0, 1);
  }
  Model(Model& s) : Space(s) {
    x.update(*this, s.x);
    b.update(*this, s.b);
  }
  Space* copy() override { return new Model(*this); }
  // Only meaningful on an assigned space, since it reads val() of every variable.
  Tuple values() const {
    Tuple t;
    for (const IntVar& v : x) t.push_back(v.val());
    for (const BoolVar& v : b) t.push_back(v.val());
    return t;
  }
  /// Tells the full assignment t.
  void assign(const Tuple& t) {
    for (int i = 0; i < x.size(); ++i) rel(*this, x[i], IRT_EQ, t[static_cast<std::size_t>(i)]);
    for (int i = 0; i < b.size(); ++i) rel(*this, b[i], IRT_EQ, t[static_cast<std::size_t>(x.size() + i)]);
  }
};

// One constraint under test: integer domains, the number of Booleans, how to post it, the
// predicate over a full tuple, and whether domain consistency is claimed.
struct Case {
  std::string name;
  std::vector<IntSet> dom;
  int bools;
  std::function<void(Model&)> post;
  std::function<bool(const Tuple&)> pred;
  bool domainConsistent = false;
};

// Appends 0..1 for each Boolean and enumerates tuples with the last position varying fastest and
// values in ascending order. This lexicographic order is also the order in which DFS finds
// solutions under the min-value branching in check_search, which compares plain vectors.
std::vector<Tuple> brute(const Case& c) {
  std::vector<IntSet> d = c.dom;
  for (int i = 0; i < c.bools; ++i) d.emplace_back(0, 1);
  std::vector<Tuple> out;
  Tuple t(d.size());
  std::function<void(std::size_t)> rec = [&](std::size_t i) {
    if (i == d.size()) {
      if (c.pred(t)) out.push_back(t);
      return;
    }
    for (IntSetValues v(d[i]); v(); ++v) {
      t[i] = v.val();
      rec(i + 1);
    }
  };
  rec(0);
  return out;
}

// Every tuple of the domains, produced by brute force with a predicate that accepts all of them.
std::vector<Tuple> all_tuples(const Case& c) {
  Case any = c;
  any.pred = [](const Tuple&) { return true; };
  return brute(any);
}

void check_search(const Case& c) {
  Model* m = new Model(c.dom, c.bools);
  c.post(*m);
  // Integer variables are branched before Booleans, matching the tuple layout, so solutions arrive
  // in the order that brute() produces.
  branch(*m, IntVarArgs(m->x), INT_VAR_NONE(), INT_VAL_MIN());
  branch(*m, BoolVarArgs(m->b), INT_VAR_NONE(), INT_VAL_MIN());
  Search::Engine* e = Search::dfsengine(m, Search::Options::def);
  delete m;
  std::vector<Tuple> found;
  while (Space* s = e->next()) {
    Model* sm = static_cast<Model*>(s);
    EXPECT_EQ(PropagatorGroup::all.size(*sm), 0u) << "propagator left on a solution";
    found.push_back(sm->values());
    delete s;
  }
  delete e;
  // Vector equality requires the same solutions in the same order, each found exactly once.
  EXPECT_EQ(found, brute(c)) << "search and brute force disagree";
}

// Telling a tuple before posting tests the decisions made at posting time; telling it afterwards
// tests propagation. Either way the space must fail exactly when the predicate is false.
void check_assignments(const Case& c) {
  for (const Tuple& t : all_tuples(c)) {
    bool sol = c.pred(t);
    for (bool before : {true, false}) {
      Model m(c.dom, c.bools);
      if (before) m.assign(t);
      c.post(m);
      if (!before) m.assign(t);
      SpaceStatus st = m.status();
      std::string where = ::testing::PrintToString(t) + (before ? " told before posting" : " told after posting");
      EXPECT_EQ(st != SS_FAILED, sol) << where;
      if (sol && st != SS_FAILED) {
        EXPECT_EQ(PropagatorGroup::all.size(m), 0u) << "not subsumed at " << where;
      }
    }
  }
}

// support[i] collects every value that position i takes in some solution; after the first fixpoint
// each domain must equal that set exactly.
void check_domain_consistency(const Case& c) {
  std::vector<Tuple> sols = brute(c);
  std::size_t n = c.dom.size() + static_cast<std::size_t>(c.bools);
  std::vector<std::set<int>> support(n);
  for (const Tuple& t : sols)
    for (std::size_t i = 0; i < n; ++i) support[i].insert(t[i]);
  Model m(c.dom, c.bools);
  c.post(m);
  SpaceStatus st = m.status();
  // Without solutions the fixpoint itself must fail; there is nothing to compare the domains with.
  if (sols.empty()) {
    EXPECT_EQ(st, SS_FAILED) << "no solution, yet no failure";
    return;
  }
  ASSERT_NE(st, SS_FAILED);
  for (int i = 0; i < m.x.size(); ++i) {
    std::set<int> left;
    for (IntVarValues v(m.x[i]); v(); ++v) left.insert(v.val());
    EXPECT_EQ(left, support[static_cast<std::size_t>(i)]) << "x" << i << " is not domain consistent";
  }
  for (int i = 0; i < m.b.size(); ++i) {
    std::set<int> left;
    // Boolean domains are contiguous, so min..max lists the values left.
    for (int v = m.b[i].min(); v <= m.b[i].max(); ++v) left.insert(v);
    EXPECT_EQ(left, support[static_cast<std::size_t>(m.x.size() + i)]) << "b" << i;
  }
}

// Every case gets the search and assignment checks; only cases flagged domainConsistent get the
// exact-domain check.
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check_search(c);
    check_assignments(c);
    if (c.domainConsistent) check_domain_consistency(c);
  }
}

// A domain with gaps, so propagators meet non-interval domains.
const IntSet holes{-3, -1, 0, 2, 5};

TEST(Element, ConstantArrayAndVariableArray) {
  // The values 3 and -1 each occur twice, so a result value can have several supporting indices.
  const IntArgs c{3, -1, 3, 0, 7, -1};
  std::vector<Case> cases = {
      {"const", {IntSet(-1, 7), IntSet(-2, 8)}, 0,
       [c](Model& m) { element(m, c, m.x[0], m.x[1]); },
       [c](const Tuple& t) { return t[0] >= 0 && t[0] < c.size() && c[t[0]] == t[1]; }, true},
      {"const with holes", {holes, holes}, 0,
       [c](Model& m) { element(m, c, m.x[0], m.x[1]); },
       [c](const Tuple& t) { return t[0] >= 0 && t[0] < c.size() && c[t[0]] == t[1]; }, true},
      {"const shared index and result", {IntSet(-1, 4)}, 0,
       [](Model& m) { element(m, IntArgs{2, 1, 0, 3}, m.x[0], m.x[0]); },
       [](const Tuple& t) { return t[0] == 1 || t[0] == 3; }, true},
      {"const result value", {IntSet(-1, 6)}, 0,
       [c](Model& m) { element(m, c, m.x[0], -1); },
       [](const Tuple& t) { return t[0] == 1 || t[0] == 5; }, true},
      {"variables", {IntSet(-1, 3), IntSet(0, 2), IntSet{1, 3}, IntSet(2, 3), IntSet(0, 3)}, 0,
       [](Model& m) { element(m, IntVarArgs{m.x[1], m.x[2], m.x[3]}, m.x[0], m.x[4]); },
       [](const Tuple& t) { return t[0] >= 0 && t[0] < 3 && t[1 + t[0]] == t[4]; }},
      {"variables, index in the array", {IntSet(0, 2), IntSet(0, 2), IntSet(0, 2)}, 0,
       [](Model& m) { element(m, IntVarArgs{m.x[1], m.x[0], m.x[2]}, m.x[0], m.x[2]); },
       [](const Tuple& t) {
         int a[3] = {t[1], t[0], t[2]};
         return a[t[0]] == t[2];
       }},
  };
  run(cases);
}

// An empty array has no valid index; a constant beyond the limits is refused.
TEST(Element, RefusesEmptyArrayAndOutOfLimitConstants) {
  Model m({IntSet(0, 3)}, 0);
  EXPECT_THROW(element(m, IntArgs(), m.x[0], 0), Int::TooFewArguments);
  EXPECT_THROW(element(m, IntArgs{1, Int::Limits::max + 1}, m.x[0], m.x[0]), Int::OutOfLimits);
}

// Each malformed call must throw before it creates any propagator, which the propagator count of
// zero then confirms.
TEST(BooleanLinear, ChecksItsArgumentsBeforePostingAnything) {
  Model m({IntSet(0, 3)}, 3);
  BoolVarArgs b(m.b);
  EXPECT_THROW(linear(m, IntArgs{1, 2}, b, IRT_EQ, 1), Int::ArgumentSizeMismatch);
  // 7 is not one of the relation types.
  EXPECT_THROW(linear(m, b, static_cast<IntRelType>(7), m.x[0]), Int::UnknownRelation);
  EXPECT_THROW(linear(m, IntArgs{1, Int::Limits::max + 1, 1}, b, IRT_LQ, 1), Int::OutOfLimits);
  // 3 is not one of the reify modes.
  EXPECT_THROW(linear(m, b, IRT_EQ, 1, Reify(m.b[0], static_cast<ReifyMode>(3))), Int::IllegalOperation);
  EXPECT_EQ(m.propagators(), 0u);
  // A correct call counts the true Booleans.
  linear(m, b, IRT_EQ, m.x[0]);
  rel(m, m.x[0], IRT_EQ, 3);
  ASSERT_EQ(m.status(), SS_SOLVED);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.b[i].one());
}

// Repeated variables are merged at posting; a merged coefficient beyond the
// integer limits is refused like a given one (it used to wrap around in the
// plain post), while one that cancels to 0 leaves only the constant.
TEST(Linear, MergedCoefficientsStayWithinTheLimits) {
  // Listing x0 twice with coefficient big merges into 2 * big, which is beyond the limits, so each
  // form throws.
  const int big = Int::Limits::max;
  Model m({IntSet(-2, 2), IntSet(-2, 2)}, 1);
  IntVarArgs xx{m.x[0], m.x[0]};
  EXPECT_THROW(linear(m, IntArgs{big, big}, xx, IRT_EQ, 0), Int::OutOfLimits);
  EXPECT_THROW(linear(m, IntArgs{-big, -big}, xx, IRT_LQ, m.x[1]), Int::OutOfLimits);
  EXPECT_THROW(linear(m, IntArgs{big, big}, xx, IRT_GR, 0, Reify(m.b[0])), Int::OutOfLimits);
  EXPECT_EQ(m.propagators(), 0u);
  // big and -big cancel on x0, leaving x1 >= 2; with x1 in -2..2 that gives x1 = 2.
  linear(m, IntArgs{big, -big, 1}, IntVarArgs{m.x[0], m.x[0], m.x[1]}, IRT_GQ, 2);
  // The coefficients cancel to 0 = 0, which always holds, so the reified Boolean becomes 1.
  linear(m, IntArgs{big, -big}, xx, IRT_EQ, 0, Reify(m.b[0]));
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(m.x[1].val(), 2);
  EXPECT_TRUE(m.b[0].one());
}

TEST(Arithmetic, AgainstBruteForce) {
  const IntSet s(-4, 4), w(-3, 3);
  // No case is flagged domain consistent, so these are checked only by search and by full
  // assignments.
  std::vector<Case> cases = {
      {"abs", {s, IntSet(-2, 5)}, 0, [](Model& m) { abs(m, m.x[0], m.x[1]); },
       [](const Tuple& t) { return std::abs(t[0]) == t[1]; }},
      {"abs holes", {holes, holes}, 0, [](Model& m) { abs(m, m.x[0], m.x[1]); },
       [](const Tuple& t) { return std::abs(t[0]) == t[1]; }},
      {"min", {w, IntSet(-1, 4), w}, 0, [](Model& m) { min(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return std::min(t[0], t[1]) == t[2]; }},
      {"max", {w, IntSet(-1, 4), w}, 0, [](Model& m) { max(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return std::max(t[0], t[1]) == t[2]; }},
      {"min shared", {w, w}, 0, [](Model& m) { min(m, m.x[0], m.x[1], m.x[0]); },
       [](const Tuple& t) { return std::min(t[0], t[1]) == t[0]; }},
      {"nary min", {IntSet(0, 2), IntSet(-1, 1), IntSet(1, 3), w}, 0,
       [](Model& m) { min(m, IntVarArgs{m.x[0], m.x[1], m.x[2]}, m.x[3]); },
       [](const Tuple& t) { return std::min({t[0], t[1], t[2]}) == t[3]; }},
      {"nary max", {IntSet(0, 2), IntSet(-1, 1), holes, w}, 0,
       [](Model& m) { max(m, IntVarArgs{m.x[0], m.x[1], m.x[2]}, m.x[3]); },
       [](const Tuple& t) { return std::max({t[0], t[1], t[2]}) == t[3]; }},
      {"mult", {w, s, IntSet(-9, 9)}, 0, [](Model& m) { mult(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[0] * t[1] == t[2]; }},
      {"mult holes", {holes, holes, IntSet(-9, 9)}, 0, [](Model& m) { mult(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[0] * t[1] == t[2]; }},
      {"mult shared result", {w, w}, 0, [](Model& m) { mult(m, m.x[0], m.x[1], m.x[0]); },
       [](const Tuple& t) { return t[0] * t[1] == t[0]; }},
      {"sqr", {s, IntSet(-3, 17)}, 0, [](Model& m) { sqr(m, m.x[0], m.x[1]); },
       [](const Tuple& t) { return t[0] * t[0] == t[1]; }},
      {"sqr through mult", {s, IntSet(0, 10)}, 0, [](Model& m) { mult(m, m.x[0], m.x[0], m.x[1]); },
       [](const Tuple& t) { return t[0] * t[0] == t[1]; }},
      {"div", {IntSet(-7, 7), w, w}, 0, [](Model& m) { div(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] / t[1] == t[2]; }},
      {"div holes", {holes, holes, w}, 0, [](Model& m) { div(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] / t[1] == t[2]; }},
      {"mod", {IntSet(-7, 7), w, w}, 0, [](Model& m) { mod(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] % t[1] == t[2]; }},
      {"mod holes", {holes, holes, w}, 0, [](Model& m) { mod(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] % t[1] == t[2]; }},
      {"div by itself", {w, w}, 0, [](Model& m) { div(m, m.x[0], m.x[0], m.x[1]); },
       [](const Tuple& t) { return t[0] != 0 && t[1] == 1; }},
  };
  run(cases);
}

// x0 = 65536 bounds x1 by Limits::max / 65536, so that the product stays within the limits; the
// lower bound of the product is 65536 * 30000 = 1966080000.
TEST(Arithmetic, LargeBoundsDoNotOverflow) {
  // Products and quotients of values near the limits must stay exact.
  Model m({IntSet(Int::Limits::min, Int::Limits::max), IntSet(Int::Limits::min, Int::Limits::max),
           IntSet(Int::Limits::min, Int::Limits::max)},
          0);
  mult(m, m.x[0], m.x[1], m.x[2]);
  rel(m, m.x[0], IRT_EQ, 65536);
  rel(m, m.x[1], IRT_GQ, 30000);
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(m.x[1].max(), Int::Limits::max / 65536);
  EXPECT_EQ(m.x[2].min(), 65536 * 30000);
  EXPECT_EQ(m.x[2].max(), 65536 * (Int::Limits::max / 65536));
  // A product beyond the limits has no solution.
  rel(m, m.x[1], IRT_EQ, 40000);
  EXPECT_EQ(m.status(), SS_FAILED);

  // The test expects Limits::min divided by -1 to give exactly Limits::max, computed without
  // overflow.
  Model d({IntSet(Int::Limits::min, Int::Limits::min), IntSet(-1, -1), IntSet(Int::Limits::min, Int::Limits::max)},
          0);
  div(d, d.x[0], d.x[1], d.x[2]);
  ASSERT_NE(d.status(), SS_FAILED);
  EXPECT_EQ(d.x[2].val(), Int::Limits::max);
}

// A divisor fixed to 0 leaves no solution for either division or modulus.
TEST(Arithmetic, DivisionByZeroFails) {
  for (int op = 0; op < 2; ++op) {
    Model m({IntSet(-3, 3), IntSet(0, 0), IntSet(-3, 3)}, 0);
    if (op == 0) div(m, m.x[0], m.x[1], m.x[2]);
    else mod(m, m.x[0], m.x[1], m.x[2]);
    EXPECT_EQ(m.status(), SS_FAILED) << (op == 0 ? "div" : "mod");
  }
}

TEST(Reify, RelationsInEveryMode) {
  std::vector<Case> cases;
  // Each relation type in each reify mode, on variable against variable, variable against constant
  // over a domain with holes, and the linear form 2*x0 - x1 r x2.
  for (IntRelType r : {IRT_EQ, IRT_NQ, IRT_LQ, IRT_LE, IRT_GQ, IRT_GR})
    for (ReifyMode rm : {RM_EQV, RM_IMP, RM_PMI}) {
      std::string n = std::to_string(r) + "/" + std::to_string(rm);
      cases.push_back({"var " + n, {IntSet(-2, 2), IntSet{-1, 1, 2}}, 1,
                       [r, rm](Model& m) { rel(m, m.x[0], r, m.x[1], Reify(m.b[0], rm)); },
                       [r, rm](const Tuple& t) { return reified(holds(t[0], r, t[1]), t[2], rm); }});
      cases.push_back({"const " + n, {holes}, 1,
                       [r, rm](Model& m) { rel(m, m.x[0], r, 0, Reify(m.b[0], rm)); },
                       [r, rm](const Tuple& t) { return reified(holds(t[0], r, 0), t[1], rm); }});
      cases.push_back({"linear " + n, {IntSet(-2, 2), IntSet(0, 2), IntSet(-1, 1)}, 1,
                       [r, rm](Model& m) {
                         linear(m, IntArgs{2, -1}, IntVarArgs{m.x[0], m.x[1]}, r, m.x[2], Reify(m.b[0], rm));
                       },
                       [r, rm](const Tuple& t) { return reified(holds(2 * t[0] - t[1], r, t[2]), t[3], rm); }});
    }
  // x0 < x0 never holds, so under equivalence the Boolean must be 0.
  cases.push_back({"same variable", {IntSet(0, 2)}, 1,
                   [](Model& m) { rel(m, m.x[0], IRT_LE, m.x[0], Reify(m.b[0], RM_EQV)); },
                   [](const Tuple& t) { return t[1] == 0; }});
  // The repeated x0 merges into coefficient 2; with the default reify mode the test expects an
  // equivalence.
  cases.push_back({"linear repeated variable", {IntSet(-2, 2), IntSet(-2, 2)}, 1,
                   [](Model& m) { linear(m, IntVarArgs{m.x[0], m.x[1], m.x[0]}, IRT_EQ, 1, Reify(m.b[0])); },
                   [](const Tuple& t) { return (2 * t[0] + t[1] == 1) == (t[2] == 1); }});
  run(cases);
}

TEST(Order, TwoTasks) {
  // b0 = 0 means task 0 ends before task 1 starts, b0 = 1 the reverse.
  auto pred = [](int p0, int p1) {
    return [p0, p1](const Tuple& t) {
      return (t[2] == 0 && t[0] + p0 <= t[1]) || (t[2] == 1 && t[1] + p1 <= t[0]);
    };
  };
  auto post = [](int p0, int p1) {
    return [p0, p1](Model& m) {
      TARVANE_POST_CHECK(m, Int::Order::OrderProp::post(m, m.x[0], m.x[1], m.b[0], p0, p1));
    };
  };
  // With zero durations equal starts allow both orders; with durations 3 inside 0..1 neither order
  // fits, so there is no solution.
  std::vector<Case> cases = {
      {"open", {IntSet(0, 5), IntSet(0, 5)}, 1, post(2, 3), pred(2, 3)},
      {"zero durations", {IntSet(0, 2), IntSet(0, 2)}, 1, post(0, 0), pred(0, 0)},
      {"task 1 cannot come first", {IntSet(0, 9), IntSet(2, 4)}, 1, post(5, 3), pred(5, 3)},
      {"neither fits", {IntSet(0, 1), IntSet(0, 1)}, 1, post(3, 3), pred(3, 3)},
  };
  run(cases);
}

// Only s1 + 3 <= s0 fits, so b0 becomes 1 and s0 >= 2 + 3 = 5; after that a single precedence is
// left. Fixing s1 = 4 raises s0 to 7 and subsumes it.
TEST(Order, DecidesBooleanAndRewritesToPrecedence) {
  // s0 in 0..9 with p0 = 5, s1 in 2..4 with p1 = 3: only s1 + 3 <= s0 fits.
  Model m({IntSet(0, 9), IntSet(2, 4)}, 1);
  ASSERT_EQ(Int::Order::OrderProp::post(m, m.x[0], m.x[1], m.b[0], 5, 3), ES_OK);
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_TRUE(m.b[0].one());
  EXPECT_EQ(m.x[0].min(), 5);
  EXPECT_EQ(PropagatorGroup::all.size(m), 1u);  // the precedence remains
  rel(m, m.x[1], IRT_EQ, 4);
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(m.x[0].min(), 7);
  EXPECT_EQ(PropagatorGroup::all.size(m), 0u);
}

TEST(Distinct, DomainConsistentMatching) {
  auto pred = [](const Tuple& t) {
    // All different exactly when the set of values is as large as the tuple.
    return std::set<int>(t.begin(), t.end()).size() == t.size();
  };
  auto post = [](Model& m) {
    ViewArray<Int::IntView> v(m, IntVarArgs(m.x));
    TARVANE_POST_CHECK(m, Int::Distinct::Dom<Int::IntView>::post(m, v));
  };
  // In the alternating cycle the first three views use up 1, 2 and 3, leaving the fourth view only
  // 4 and 5; four pigeons over three values must fail.
  std::vector<Case> cases = {
      // {1,2} {1,2} force 1 and 2 out of the third and fourth views.
      {"hall set", {IntSet(1, 2), IntSet(1, 2), IntSet(1, 4), IntSet{2, 3, 5}}, 0, post, pred, true},
      {"alternating cycle", {IntSet{1, 2}, IntSet{2, 3}, IntSet{1, 3}, IntSet(1, 5)}, 0, post, pred, true},
      {"pigeons", {IntSet(0, 2), IntSet(0, 2), IntSet(0, 2), IntSet(0, 2)}, 0, post, pred, true},
      {"holes", {holes, IntSet{-1, 0}, IntSet{0, 2}, IntSet{-1, 2}, IntSet(-3, 5)}, 0, post, pred, true},
  };
  // x_i + c_i pairwise different, through offset views.
  const int off[3] = {0, 1, -1};
  // Each OffsetView stands for x_i + off[i], so the shifted values must be pairwise different.
  cases.push_back({"offsets", {IntSet(0, 2), IntSet{-1, 0, 2}, IntSet(0, 3)}, 0,
                   [off](Model& m) {
                     ViewArray<Int::OffsetView> v(m, 3);
                     for (int i = 0; i < 3; ++i) v[i] = Int::OffsetView(m.x[i], off[i]);
                     TARVANE_POST_CHECK(m, Int::Distinct::Dom<Int::OffsetView>::post(m, v));
                   },
                   [off](const Tuple& t) {
                     std::set<int> s;
                     for (int i = 0; i < 3; ++i) s.insert(t[static_cast<std::size_t>(i)] + off[i]);
                     return s.size() == 3;
                   },
                   true});
  run(cases);
}

TEST(Bool, NaryOperations) {
  auto bits = [](const Tuple& t, int n) { return std::vector<int>(t.begin(), t.begin() + n); };
  // An empty input gives false for XOR and true for EQV and IMP. IMP folds from the back as x0 ->
  // (x1 -> ...); XOR and EQV fold from the left. For example, EQV over {0,0,1} gives (0 == 0) = 1,
  // then 1 == 1 = 1.
  auto eval = [](BoolOpType op, const std::vector<int>& x) {
    if (x.empty()) return op == BOT_EQV || op == BOT_IMP;
    bool v = x.back() == 1;
    if (op == BOT_IMP) {
      for (std::size_t i = x.size() - 1; i-- > 0;) v = x[i] == 0 || v;
      return v;
    }
    v = x[0] == 1;
    for (std::size_t i = 1; i < x.size(); ++i) v = op == BOT_XOR ? v != (x[i] == 1) : v == (x[i] == 1);
    return v;
  };
  std::vector<Case> cases;
  for (BoolOpType op : {BOT_XOR, BOT_EQV, BOT_IMP})
    for (int n : {0, 1, 2, 3, 4}) {
      // n inputs with the result in b[n]; n = 0 checks the value of the empty operation.
      cases.push_back({"op " + std::to_string(op) + " n " + std::to_string(n), {}, n + 1,
                       [op, n](Model& m) {
                         BoolVarArgs x;
                         for (int i = 0; i < n; ++i) x << m.b[i];
                         Int::Bool::nary(m, op, x, m.b[n]);
                       },
                       [op, n, bits, eval](const Tuple& t) { return eval(op, bits(t, n)) == (t[static_cast<std::size_t>(n)] == 1); },
                       true});
      // Same operations with the result fixed to 1, over n Booleans only.
      cases.push_back({"op " + std::to_string(op) + " n " + std::to_string(n) + " = 1", {}, n,
                       [op, n](Model& m) {
                         BoolVarArgs x;
                         for (int i = 0; i < n; ++i) x << m.b[i];
                         Int::Bool::nary(m, op, x, 1);
                       },
                       [op, n, bits, eval](const Tuple& t) { return eval(op, bits(t, n)); }, true});
    }
  // x0 xor x1 xor x0 reduces to x1, so the result must equal b1.
  cases.push_back({"xor repeated", {}, 3,
                   [](Model& m) { Int::Bool::nary(m, BOT_XOR, BoolVarArgs{m.b[0], m.b[1], m.b[0]}, m.b[2]); },
                   [](const Tuple& t) { return t[1] == t[2]; }, true});
  run(cases);
}

}  // namespace
