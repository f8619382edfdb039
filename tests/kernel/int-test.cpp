// Tests of the integer and Boolean constraints: every constraint is solved
// by search on small domains and its solutions compared with brute force;
// the bounds-consistent distinct is also checked for its consistency level.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "kernel/kernel.h"
#include "tests/kernel/relations.h"

using namespace Tarvane;

namespace {

using KernelTest::holds;

using Tuple = std::vector<int>;

// A space with one integer variable per entry of the domain list, in list order, so position i of
// a solution tuple is x[i]. copy() goes through the copying constructor, which lets search clone
// it.
class Model : public Space {
public:
  IntVarArray x;
  Model(const std::vector<IntSet>& d) {
    IntVarArgs a(static_cast<int>(d.size()));
    // Variable i takes exactly the domain d[i]. brute() enumerates the same list, so search and
    // brute force start from the same product.
    for (std::size_t i = 0; i < d.size(); ++i) a[static_cast<int>(i)] = IntVar(*this, d[i]);
    x = IntVarArray(*this, a);
  }
  // Copies carry x over through update against the new space. The tests read only x, both from
  // solutions and from clones.
  Model(Model& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Model(*this); }
};

using Post = std::function<void(Model&)>;
using Pred = std::function<bool(const Tuple&)>;

// Lists every tuple of the product of d that satisfies p, with the first position changing slowest
// and each domain in the order IntSetValues gives. check() compares this list element by element
// with the search's solutions, so the two orders have to agree. An empty domain yields no tuple.
// An empty d tests the single empty tuple once.
std::vector<Tuple> brute(const std::vector<IntSet>& d, const Pred& p) {
  std::vector<Tuple> out;
  Tuple t(d.size());
  // rec(i) has already fixed positions 0..i-1 in t and tries every value at position i. t is
  // reused in place, and only complete tuples are copied into out.
  std::function<void(std::size_t)> rec = [&](std::size_t i) {
    if (i == d.size()) {
      if (p(t)) out.push_back(t);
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

/// Solves by search (clone before posting first, as a harness does) and
/// checks the solutions, their order and that solutions keep no propagator.
void check(const char* name, const std::vector<IntSet>& d, const Post& post, const Pred& pred) {
  // Every failure reported while checking carries the constraint's name.
  SCOPED_TRACE(name);
  Model* m = new Model(d);
  post(*m);
  // The branching is expected to take variables in array order and smallest values first, which
  // lists solutions in the same lexicographic order as brute().
  branch(*m, m->x, INT_VAR_NONE(), INT_VAL_MIN());
  Search::Engine* e = Search::dfsengine(m, Search::Options::def);
  // The model is deleted before the first next(). From here on, solutions come only through the
  // engine e.
  delete m;
  std::vector<Tuple> found;
  // Each solution arrives as a new space and is deleted at the end of the loop body. A null
  // pointer ends the loop once search is exhausted.
  while (Space* s = e->next()) {
    Model* sm = static_cast<Model*>(s);
    Tuple t;
    for (int i = 0; i < sm->x.size(); ++i) {
      // A solution must assign every variable. val() is read anyway, so an unassigned variable is
      // reported and its value still recorded.
      EXPECT_TRUE(sm->x[i].assigned());
      t.push_back(sm->x[i].val());
    }
    // With every variable assigned, every propagator should have been subsumed and removed from
    // the space.
    EXPECT_EQ(sm->propagators(), 0u) << "solution keeps propagators";
    found.push_back(t);
    delete s;
  }
  delete e;
  // Vector equality checks both contents and order, so a missing, extra, duplicated or reordered
  // solution each fails here.
  EXPECT_EQ(found, brute(d, pred));
}

// small is the interval -2..2. holes has five values with -2 and 1 missing, so it is neither an
// interval nor a subset of small.
const IntSet small(-2, 2);
const IntSet holes({-3, -1, 0, 2, 3});

// Indexed by the same r that is cast to IntRelType below, so its order must follow that
// enumeration.
const char* relName[] = {"=", "!=", "<=", "<", ">=", ">"};

// Each of the six relations is posted between two variables at both propagation levels, against
// the constant 0, with one variable on both sides, and along a chain of three variables.
TEST(IntConstraints, RelationsAgainstBruteForce) {
  for (int r = 0; r < 6; ++r) {
    IntRelType irt = static_cast<IntRelType>(r);
    std::string n = relName[r];
    for (IntPropLevel ipl : {IPL_BND, IPL_DOM}) {
      check(("var " + n + " var").c_str(), {holes, small}, [=](Model& m) { rel(m, m.x[0], irt, m.x[1], ipl); },
            [=](const Tuple& t) { return holds(t[0], irt, t[1]); });
    }
    check(("var " + n + " const").c_str(), {holes}, [=](Model& m) { rel(m, m.x[0], irt, 0); },
          [=](const Tuple& t) { return holds(t[0], irt, 0); });
    // With x on both sides, =, <= and >= accept all five values of small and the strict relations
    // accept none. In the strict cases search must find nothing and the result list must be empty.
    check(("same var " + n).c_str(), {small}, [=](Model& m) { rel(m, m.x[0], irt, m.x[0]); },
          [=](const Tuple& t) { return holds(t[0], irt, t[0]); });
    // Posting on an array relates each neighbouring pair, hence the two-part predicate. holes in
    // the middle makes x1 the only domain with gaps.
    check(("chain " + n).c_str(), {small, holes, small}, [=](Model& m) { rel(m, IntVarArgs(m.x), irt); },
          [=](const Tuple& t) { return holds(t[0], irt, t[1]) && holds(t[1], irt, t[2]); });
  }
}

// Three shapes per relation: a weighted sum against a constant, a sum against a variable, and a
// sum with one variable repeated.
TEST(IntConstraints, LinearAgainstBruteForce) {
  for (int r = 0; r < 6; ++r) {
    IntRelType irt = static_cast<IntRelType>(r);
    std::string n = relName[r];
    IntArgs a{2, -3, 1};
    check(("2x - 3y + z " + n + " 1").c_str(), {small, holes, small},
          [=](Model& m) { linear(m, a, IntVarArgs(m.x), irt, 1); },
          [=](const Tuple& t) { return holds(2 * t[0] - 3 * t[1] + t[2], irt, 1); });
    check(("x + y " + n + " z").c_str(), {small, holes, small},
          [=](Model& m) { linear(m, IntVarArgs{m.x[0], m.x[1]}, irt, m.x[2]); },
          [=](const Tuple& t) { return holds(t[0] + t[1], irt, t[2]); });
    // x + x - 2y is always even. So = 1 has no solution, and != 1 accepts every one of the 5 x 5
    // pairs.
    check(("x + x - 2y " + n + " 1 (repeated variable)").c_str(), {small, holes},
          [=](Model& m) { linear(m, IntArgs{1, 1, -2}, IntVarArgs{m.x[0], m.x[0], m.x[1]}, irt, 1); },
          [=](const Tuple& t) { return holds(2 * t[0] - 2 * t[1], irt, 1); });
  }
}

// Each shape of distinct runs at value, bounds and domain level. Whatever pruning a level does
// before search, all three must give exactly the brute-force solutions.
TEST(IntConstraints, DistinctAgainstBruteForce) {
  auto alldiff = [](const Tuple& t) {
    for (std::size_t i = 0; i < t.size(); ++i)
      for (std::size_t j = i + 1; j < t.size(); ++j)
        if (t[i] == t[j]) return false;
    return true;
  };
  for (IntPropLevel ipl : {IPL_VAL, IPL_BND, IPL_DOM}) {
    // Domains 0..2, 0..3, holes and 1..3 overlap on 0..3, so solutions exist but many tuples
    // clash.
    check("distinct", {IntSet(0, 2), IntSet(0, 3), holes, IntSet(1, 3)},
          [=](Model& m) { distinct(m, IntVarArgs(m.x), ipl); }, alldiff);
    IntArgs c{0, 1, 2, 3};
    // The constraint is on x_i + c_i, so the predicate adds the same offsets before testing. With
    // all domains -2..2, the shifted values span -2..5.
    check("distinct with offsets", {small, small, small, small},
          [=](Model& m) { distinct(m, c, IntVarArgs(m.x), ipl); },
          [&](const Tuple& t) { return alldiff(Tuple{t[0], t[1] + 1, t[2] + 2, t[3] + 3}); });
    // x0 appears twice with no offset, so no tuple satisfies distinct and search must find
    // nothing.
    check("distinct with a repeated variable", {small, small},
          [=](Model& m) { distinct(m, IntVarArgs{m.x[0], m.x[1], m.x[0]}, ipl); },
          [](const Tuple&) { return false; });
  }
}

TEST(IntConstraints, BoundsDistinctIsBoundsConsistent) {
  // Random interval domains: every bound left must belong to a solution.
  Support::Rnd rnd(17);
  for (int iter = 0; iter < 200; ++iter) {
    int n = 2 + static_cast<int>(rnd(4));
    std::vector<IntSet> d;
    for (int i = 0; i < n; ++i) {
      int lo = static_cast<int>(rnd(6));
      // Each domain is the interval lo..lo + k, with lo and k drawn from rnd. The domains have no
      // holes, so bounds reasoning sees them exactly.
      d.push_back(IntSet(lo, lo + static_cast<int>(rnd(4))));
    }
    Model m(d);
    distinct(m, IntVarArgs(m.x), IPL_BND);
    // brute runs on the original domains. A sound propagator keeps every one of these solutions,
    // so they are the candidates for supporting the bounds left.
    std::vector<Tuple> sols = brute(d, [](const Tuple& t) {
      for (std::size_t i = 0; i < t.size(); ++i)
        for (std::size_t j = i + 1; j < t.size(); ++j)
          if (t[i] == t[j]) return false;
      return true;
    });
    SpaceStatus st = m.status();
    // Failure must coincide exactly with having no solution. If interval domains are bounds
    // consistent and not failed, every bound has a support, so a solution exists.
    ASSERT_EQ(st == SS_FAILED, sols.empty()) << "iteration " << iter;
    if (st == SS_FAILED) continue;
    for (int i = 0; i < n; ++i) {
      bool minOk = false, maxOk = false;
      for (const Tuple& t : sols) {
        // A bound counts as supported when some solution takes exactly that value at position i.
        minOk |= t[static_cast<std::size_t>(i)] == m.x[i].min();
        maxOk |= t[static_cast<std::size_t>(i)] == m.x[i].max();
      }
      EXPECT_TRUE(minOk && maxOk) << "iteration " << iter << " variable " << i;
    }
  }
}

TEST(IntConstraints, BoundsDistinctKeepsAssignedViewsInItsReasoning) {
  // The value an assigned view takes is only a hole in the other domains,
  // which interval reasoning does not see: the assigned view must still
  // count. In both cases x1 is assigned and, with it, the views in 1..4
  // (first) or 0..3 (second) are more than the interval has values.
  struct Case {
    std::vector<IntSet> d;
    bool fails;
    int x2;  // value of x2 after propagation when it does not fail
  };
  // First case: x1 = 2 leaves x0, x1, x3 and x4 all within 1..4, four views for four values, so x2
  // loses 1 and 3 and keeps only 0. Second case: x1 = 1 puts all five views within 0..3, five
  // views for four values, so propagation fails.
  const Case cases[] = {
      {{IntSet({1, 2, 3, 4}), IntSet({2}), IntSet({0, 1, 3}), IntSet({1, 3}), IntSet({1, 2, 4})}, false, 0},
      {{IntSet({0, 3}), IntSet({1}), IntSet({0, 1, 2}), IntSet({0, 1, 3}), IntSet({0, 2, 3})}, true, 0},
  };
  for (const Case& c : cases) {
    Model m(c.d);
    distinct(m, IntVarArgs(m.x), IPL_BND);
    SpaceStatus st = m.status();
    // Only the failure outcome and x2 are checked. The other domains may be pruned in any sound
    // way.
    ASSERT_EQ(st == SS_FAILED, c.fails);
    if (!c.fails) {
      ASSERT_TRUE(m.x[2].assigned());
      EXPECT_EQ(m.x[2].val(), c.x2);
    }
  }
}

TEST(IntConstraints, BoundsDistinctIsBoundsConsistentOnDomainsWithHoles) {
  // Every bound left has a support in which the other views take distinct
  // values within their bounds; failure only when there is no solution.
  Support::Rnd rnd(29);
  // Searches for distinct values, with view k ranging over its whole interval iv[k] and view i
  // fixed to v. Holes in the actual domains are ignored, which is what bounds(Z) consistency asks.
  auto distinctWithin = [](const std::vector<std::pair<int, int>>& iv, std::size_t i, int v) {
    Tuple t(iv.size());
    std::function<bool(std::size_t)> rec = [&](std::size_t k) {
      if (k == iv.size()) return true;
      int lo = k == i ? v : iv[k].first, hi = k == i ? v : iv[k].second;
      for (int w = lo; w <= hi; ++w) {
        bool used = false;
        // A candidate w is rejected when an earlier view already took it. Positions after k are
        // not assigned yet.
        for (std::size_t j = 0; j < k; ++j) used |= t[j] == w;
        if (used) continue;
        t[k] = w;
        if (rec(k + 1)) return true;
      }
      return false;
    };
    return rec(0);
  };
  for (int iter = 0; iter < 3000; ++iter) {
    // Few values for up to five views: tight, so Hall intervals are common.
    int n = 2 + static_cast<int>(rnd(4));
    std::vector<IntSet> d;
    for (int i = 0; i < n; ++i) {
      std::vector<int> vals;
      for (int v = 0; v <= 4; ++v)
        if (rnd(3) != 0) vals.push_back(v);
      // A view left with no value gets one random value, so no domain starts empty.
      if (vals.empty()) vals.push_back(static_cast<int>(rnd(5)));
      d.push_back(IntSet(vals.data(), static_cast<int>(vals.size())));
    }
    Model m(d);
    distinct(m, IntVarArgs(m.x), IPL_BND);
    bool solvable = !brute(d, [](const Tuple& t) {
                       for (std::size_t i = 0; i < t.size(); ++i)
                         for (std::size_t j = i + 1; j < t.size(); ++j)
                           if (t[i] == t[j]) return false;
                       return true;
                     }).empty();
    SpaceStatus st = m.status();
    // Only one direction is checked here. With holes, bounds reasoning may leave an unsolvable
    // problem unfailed, so not failing on an unsolvable input is accepted.
    if (st == SS_FAILED) {
      EXPECT_FALSE(solvable) << "iteration " << iter;
      continue;
    }
    std::vector<std::pair<int, int>> iv;
    // iv holds each view's bounds after propagation, and each of these bounds is then checked for
    // a support.
    for (int i = 0; i < n; ++i) iv.emplace_back(m.x[i].min(), m.x[i].max());
    for (std::size_t i = 0; i < iv.size(); ++i) {
      EXPECT_TRUE(distinctWithin(iv, i, iv[i].first)) << "iteration " << iter << " min of " << i;
      EXPECT_TRUE(distinctWithin(iv, i, iv[i].second)) << "iteration " << iter << " max of " << i;
    }
  }
}

TEST(IntConstraints, BooleanAgainstBruteForce) {
  const IntSet b(0, 1);
  // Reference for the five operations on 0/1 values, with implication as (not x) or y. Any code
  // other than the four named ones is treated as xor.
  auto op = [](int o, int x, int y) {
    switch (o) {
      case BOT_AND: return x & y;
      case BOT_OR: return x | y;
      case BOT_IMP: return (1 - x) | y;
      case BOT_EQV: return x == y ? 1 : 0;
      default: return x ^ y;
    }
  };
  // Boolean variables are modelled through channels to 0/1 integers.
  auto bools = [](Model& m) {
    // One BoolVar per integer variable, each channelled to it. Search on x decides the Booleans,
    // and solutions are still read from x.
    BoolVarArgs v(m.x.size());
    for (int i = 0; i < m.x.size(); ++i) {
      v[i] = BoolVar(m, 0, 1);
      channel(m, v[i], m.x[i]);
    }
    return v;
  };
  // o runs over the operation codes cast to BoolOpType, and the same o selects the reference in
  // op.
  for (int o = 0; o < 5; ++o) {
    BoolOpType bot = static_cast<BoolOpType>(o);
    check("b0 op b1 = b2", {b, b, b}, [=](Model& m) {
      BoolVarArgs v = bools(m);
      rel(m, v[0], bot, v[1], v[2]);
    }, [=](const Tuple& t) { return op(o, t[0], t[1]) == t[2]; });
    check("b0 op b1 = 1", {b, b}, [=](Model& m) {
      BoolVarArgs v = bools(m);
      rel(m, v[0], bot, v[1], 1);
    }, [=](const Tuple& t) { return op(o, t[0], t[1]) == 1; });
  }
  // Only AND and OR are clause operations. x2 enters as a negative literal, hence 1 - t[2] in the
  // reference.
  for (BoolOpType bot : {BOT_AND, BOT_OR}) {
    check("clause(x0, x1, not x2) = x3", {b, b, b, b}, [=](Model& m) {
      BoolVarArgs v = bools(m);
      clause(m, bot, BoolVarArgs{v[0], v[1]}, BoolVarArgs{v[2]}, v[3]);
    }, [=](const Tuple& t) {
      int l = bot == BOT_AND ? (t[0] & t[1] & (1 - t[2])) : (t[0] | t[1] | (1 - t[2]));
      return l == t[3];
    });
    check("op(x0, x1, x2) = 0", {b, b, b}, [=](Model& m) {
      BoolVarArgs v = bools(m);
      // n-ary AND forced to 0 means some input is 0. n-ary OR forced to 0 means all inputs are 0.
      rel(m, bot, BoolVarArgs{v[0], v[1], v[2]}, 0);
    }, [=](const Tuple& t) {
      return (bot == BOT_AND ? (t[0] & t[1] & t[2]) : (t[0] | t[1] | t[2])) == 0;
    });
  }
  // For example, b0 < b1 allows only (0, 1), and b0 > b1 only (1, 0).
  for (int r = 0; r < 6; ++r) {
    IntRelType irt = static_cast<IntRelType>(r);
    check("b0 ~ b1", {b, b}, [=](Model& m) {
      BoolVarArgs v = bools(m);
      rel(m, v[0], irt, v[1]);
    }, [=](const Tuple& t) { return holds(t[0], irt, t[1]); });
  }
}

TEST(IntConstraints, OrderAgainstBruteForce) {
  // (b = 0 and s0 + p0 <= s1) or (b = 1 and s1 + p1 <= s0), b as a 0/1 integer.
  const IntSet b(0, 1);
  for (int p0 : {0, 1, 2})
    for (int p1 : {1, 3}) {
      // x0 ranges over 0..4 and x1 over holes. The choice is a 0/1 integer channelled to c, which
      // is what the propagator is posted on.
      check("order", {IntSet(0, 4), holes, b}, [=](Model& m) {
        BoolVar c(m, 0, 1);
        channel(m, c, m.x[2]);
        (void)Int::Order::OrderProp::post(m, m.x[0], m.x[1], c, p0, p1);
      }, [=](const Tuple& t) {
        // Example with p0 = 2: x2 = 0 and x0 = 0 need x1 >= 2, so x1 is 2 or 3. With p1 = 3, x2 =
        // 1 and x1 = -3 allow every x0 in 0..4.
        return t[2] == 0 ? t[0] + p0 <= t[1] : t[1] + p1 <= t[0];
      });
    }
}

TEST(IntConstraints, DomainTellsAndTies) {
  // holes intersected with {-3, 0, 1, 3} leaves -3, 0 and 3, since 1 is not in holes.
  check("dom set", {holes}, [](Model& m) { dom(m, m.x[0], IntSet({-3, 0, 1, 3})); },
        [](const Tuple& t) { return t[0] == -3 || t[0] == 0 || t[0] == 3; });
  // Leaves -1, 0 and 2 of holes.
  check("dom range", {holes}, [](Model& m) { dom(m, m.x[0], -1, 2); },
        [](const Tuple& t) { return t[0] >= -1 && t[0] <= 2; });
  // x0 is restricted to x1's domain, not tied to its value. x0 keeps -1, 0 and 2 while x1 stays
  // free, giving 3 x 5 solutions.
  check("dom var", {small, holes}, [](Model& m) { dom(m, m.x[0], m.x[1]); },
        [](const Tuple& t) { return holes.in(t[0]); });
}

TEST(IntConstraints, TellsOnHoleyDomains) {
  // Removing values in random order must leave exactly the values not
  // removed, with bounds and size consistent; narrow domains keep holes in a
  // bit set, wide ones in a range list, and copies must agree.
  Support::Rnd rnd(5);
  // The widths give initial domains -7..23, -7..56, -7..57 and -7..292.
  for (int width : {31, 64, 65, 300}) {
    for (int iter = 0; iter < 30; ++iter) {
      SCOPED_TRACE(width);
      Model m({IntSet(-7, -7 + width - 1)});
      std::vector<bool> in(static_cast<std::size_t>(width), true);
      for (int k = 0; k < 40; ++k) {
        int v = -7 + static_cast<int>(rnd(static_cast<unsigned int>(width)));
        int op = static_cast<int>(rnd(5));
        IntRelType r = op == 0 ? IRT_LQ : op == 1 ? IRT_GQ : IRT_NQ;
        // Bound tells are moved a third of the width away from v, so each cuts less. For example,
        // width 31 and v = 0 give x <= 10.
        int c = r == IRT_LQ ? v + width / 3 : r == IRT_GQ ? v - width / 3 : v;
        rel(m, m.x[0], r, c);
        unsigned int size = 0;
        // in mirrors the domain: value w - 7 stays only if it was still in and satisfies this
        // tell. size counts what is left.
        for (int w = 0; w < width; ++w) {
          std::size_t i = static_cast<std::size_t>(w);
          in[i] = in[i] && holds(w - 7, r, c);
          size += in[i] ? 1 : 0;
        }
        // The tell emptied the reference domain, so the space must report failure, and no further
        // tells are made on it.
        if (size == 0) {
          EXPECT_TRUE(m.failed());
          break;
        }
        ASSERT_FALSE(m.failed());
        // A clone is taken after every tell and checked like the original: size, the sum of range
        // widths, and membership of every value.
        Model* c2 = static_cast<Model*>(m.clone());
        for (const Model* s : {static_cast<const Model*>(&m), static_cast<const Model*>(c2)}) {
          EXPECT_EQ(s->x[0].size(), size);
          unsigned int counted = 0;
          for (IntVarRanges rg(s->x[0]); rg(); ++rg) counted += rg.width();
          EXPECT_EQ(counted, size);
          for (int w = 0; w < width; ++w) EXPECT_EQ(s->x[0].in(w - 7), in[static_cast<std::size_t>(w)]) << w - 7;
        }
        delete c2;
      }
    }
  }
  // Intersections and differences with other domains.
  Model m({IntSet(0, 100), IntSet({1, 3, 5, 7, 60, 61, 62, 99})});
  // Intersecting 0..100 with the eight values of x1 leaves exactly those eight.
  dom(m, m.x[0], m.x[1]);
  EXPECT_EQ(m.x[0].size(), 8u);
  IntSet out({3, 61, 99});
  IntSetRanges r(out);
  // Removing 3, 61 and 99 takes away the maximum 99, so the modification event is a bounds change.
  EXPECT_EQ(Int::IntView(m.x[0]).minus_r(m, r), ME_INT_BND);
  std::ostringstream os;
  os << m.x[0];
  // 60 and 62 print as separate values because 61 is gone.
  EXPECT_EQ(os.str(), "[1, 5, 7, 60, 62]");
}

}  // namespace
