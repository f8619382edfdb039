// Set kernel checks outside the harness: argument checks and exception
// texts, the dispatch of the relation-operation posts, the sequence
// filtering against a full enumeration, search over set variables with the
// sequential and parallel engines, and the set harness's own self-check.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "kernel/kernel.h"
#include "tests/common/selftest.h"
#include "kernel/set.h"
#include "kernel/set/sequence.h"
#include "search/par/parallel.h"

namespace {

using namespace Tarvane;

class Model : public Space {
public:
  SetVarArray x;
  IntVarArray y;
  Model() = default;
  Model(Model& m) : Space(m) {
    x.update(*this, m.x);
    y.update(*this, m.y);
  }
  Space* copy() override { return new Model(*this); }
};

std::vector<int> glb(const SetVar& x) {
  std::vector<int> v;
  for (SetVarGlbValues i(x); i(); ++i) v.push_back(i.val());
  return v;
}
std::vector<int> lub(const SetVar& x) {
  std::vector<int> v;
  for (SetVarLubValues i(x); i(); ++i) v.push_back(i.val());
  return v;
}

template <class E>
std::string thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "nothing thrown";
}

TEST(SetArguments, ExceptionsCarryTheirLocationAndMessage) {
  Model m;
  SetVar a(m, IntSet(), 0, 3), b(m, IntSet(), 0, 3);
  const int over = Set::Limits::max + 1;
  struct Case {
    std::string expected;
    std::function<std::string()> run;
  };
  const Case cases[] = {
      {"Set::rel: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { rel(m, IntSet{0, over}, SOT_UNION, a, SRT_EQ, b); }); }},
      {"Set::rel: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { rel(m, a, SOT_INTER, b, SRT_SUB, IntSet{-over}); }); }},
      {"SetVar::SetVar: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { SetVar(m, IntSet(), 0, over); }); }},
      {"SetVar::SetVar: attempt to create variable with empty domain",
       [&] { return thrown<Set::VariableEmptyDomain>([&] { SetVar(m, IntSet{5}, 0, 3); }); }},
      {"SetVar::SetVar: attempt to create variable with empty domain",
       [&] { return thrown<Set::VariableEmptyDomain>([&] { SetVar(m, IntSet(), 0, 3, 5, 6); }); }},
      {"SetVar::SetVar: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { SetVar(m, IntSet(), 0, 3, 0, Set::Limits::card + 1u); }); }},
      {"Set::cardinality: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { cardinality(m, a, 0, Set::Limits::card + 1u); }); }},
      {"Set::dom: number out of limits",
       [&] { return thrown<Set::OutOfLimits>([&] { dom(m, a, SRT_SUP, over); }); }},
      {"Set::weights: sizes of argument arrays mismatch",
       [&] {
         return thrown<Set::ArgumentSizeMismatch>([&] {
           const int e[] = {1, 2};
           weights(m, SharedArray<int>(2, e), SharedArray<int>(1, e), a, IntVar(m, 0, 9));
         });
       }},
      {"Set::sequence: arguments contain the same variable twice",
       [&] { return thrown<Set::ArgumentSame>([&] { sequence(m, SetVarArgs{a, b, a}); }); }},
      {"Set::rel: unknown relation type",
       [&] { return thrown<Set::UnknownRelation>([&] { rel(m, a, static_cast<SetRelType>(10), b); }); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected);
  // None of the rejected posts touched the space.
  EXPECT_NE(m.status(), SS_FAILED);
}

TEST(SetArguments, EmptyConstantsPassAndFailuresAreNotExceptions) {
  Model m;
  SetVar a(m, IntSet(), 0, 3), b(m, IntSet(), 0, 3);
  EXPECT_NO_THROW(rel(m, IntSet(), SOT_UNION, a, SRT_EQ, b));
  EXPECT_NO_THROW(rel(m, a, SOT_UNION, b, SRT_EQ, IntSet()));
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(a.lubSize(), 0u);  // a union b = {} empties both
  // Contradictions fail the space and throw nothing.
  Model n;
  SetVar c(n, IntSet{1}, 0, 3);
  EXPECT_NO_THROW(dom(n, c, SRT_DISJ, 1));
  EXPECT_TRUE(n.failed());
}

TEST(SetRelOp, ComplementRelationUsesTheComplementPoster) {
  // (x union y) is the complement of z: z's glb becomes everything outside
  // the lubs of x and y, which only the complement poster can give.
  Model m;
  SetVar x(m, IntSet(), 0, 2), y(m, IntSet(), 5, 5), z(m, IntSet(), Set::Limits::min, Set::Limits::max);
  rel(m, x, SOT_UNION, y, SRT_CMPL, z);
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(z.glbSize(), Set::Limits::card - 4u);
  // Every other relation goes through the general poster: subset leaves z's glb alone.
  Model n;
  SetVar u(n, IntSet{1}, 0, 2), v(n, IntSet(), 5, 5), w(n, IntSet(), 0, 9);
  rel(n, u, SOT_UNION, v, SRT_SUB, w);
  ASSERT_NE(n.status(), SS_FAILED);
  EXPECT_EQ(glb(w), std::vector<int>{1});
}

/// Runs sequence propagation on fresh variables and returns the lubs.
struct SeqCase {
  std::vector<std::vector<int>> glbs, lubs;
  std::vector<unsigned int> cmin;
};

TEST(SetSequence, EdgeCases) {
  struct Row {
    SeqCase in;
    std::vector<std::vector<int>> want;  // lubs after propagation
  };
  const Row rows[] = {
      // A glb {5} in front removes 0..5 from the next set.
      {{{{5}, {}}, {{5}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0, 0}}, {{5}, {6, 7, 8, 9}}},
      // A glb {3} behind removes 3..9 from the previous set.
      {{{{}, {3}}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {3}}, {0, 0}}, {{0, 1, 2}, {3}}},
      // Minimum cardinality 3 over {1, 4, 7, 9}: the next set loses up to 7,
      // the previous one everything from 4 on.
      {{{{}, {}, {}}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 4, 7, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0, 3, 0}},
       {{0, 1, 2, 3}, {1, 4, 7, 9}, {8, 9}}},
      // An empty set in the middle passes the running bounds on.
      {{{{2}, {}, {6}}, {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {0, 0, 0}},
       {{0, 1, 2, 3, 4, 5}, {3, 4, 5}, {3, 4, 5, 6, 7, 8}}},
  };
  for (const Row& r : rows) {
    Model m;
    SetVarArgs xs;
    for (std::size_t i = 0; i < r.in.glbs.size(); ++i) {
      const std::vector<int>& g = r.in.glbs[i];
      const std::vector<int>& l = r.in.lubs[i];
      xs << SetVar(m, IntSet(g.data(), static_cast<int>(g.size())), IntSet(l.data(), static_cast<int>(l.size())),
                   r.in.cmin[i]);
    }
    sequence(m, xs);
    ASSERT_NE(m.status(), SS_FAILED);
    for (int i = 0; i < xs.size(); ++i) EXPECT_EQ(lub(xs[i]), r.want[static_cast<std::size_t>(i)]) << "set " << i;
  }
  // A single view: nothing changes, and the propagator goes once it is assigned.
  Model m;
  SetVar x(m, IntSet(), 0, 3);
  sequence(m, SetVarArgs{x});
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(lub(x), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(m.propagators(), 1u);
  dom(m, x, SRT_EQ, IntSet{1, 2});
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(m.propagators(), 0u);
}

TEST(SetSequence, BoundsMatchAFullEnumeration) {
  // Random small instances: after propagation every lub element must occur
  // in some solution (the bounds are exact) and every removed element in
  // none (the filtering is sound).
  Support::Rnd rnd(11);
  const int u = 5;
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(rnd(2));
    std::vector<unsigned int> g(n), l(n), cm(n);
    for (int i = 0; i < n; ++i) {
      l[i] = rnd(1u << u);
      g[i] = rnd(3) == 0 ? (l[i] & rnd(1u << u)) : 0;
      cm[i] = rnd(3) == 0 ? rnd(3) : 0;
      if (cm[i] > static_cast<unsigned int>(__builtin_popcount(l[i]))) cm[i] = 0;
    }
    // Enumerate all tuples of subsets between the bounds.
    std::vector<unsigned int> support(n, 0);
    bool any = false;
    std::vector<unsigned int> cur(n, 0);
    std::function<void(int, int)> walk = [&](int i, int last) {
      if (i == n) {
        any = true;
        for (int k = 0; k < n; ++k) support[k] |= cur[k];
        return;
      }
      for (unsigned int s = 0; s < (1u << u); ++s) {
        if ((s & ~l[i]) != 0 || (s & g[i]) != g[i] || static_cast<unsigned int>(__builtin_popcount(s)) < cm[i]) continue;
        if (s != 0 && __builtin_ctz(s) <= last) continue;
        cur[i] = s;
        walk(i + 1, s == 0 ? last : 31 - __builtin_clz(s));
      }
    };
    walk(0, -1);
    Model m;
    SetVarArgs xs;
    for (int i = 0; i < n; ++i) {
      std::vector<int> gv, lv;
      for (int e = 0; e < u; ++e) {
        if ((g[i] >> e) & 1u) gv.push_back(e);
        if ((l[i] >> e) & 1u) lv.push_back(e);
      }
      xs << SetVar(m, IntSet(gv.data(), static_cast<int>(gv.size())), IntSet(lv.data(), static_cast<int>(lv.size())),
                   cm[i]);
    }
    sequence(m, xs);
    const bool failed = m.status() == SS_FAILED;
    if (!any) continue;  // the filtering need not detect every failure
    ASSERT_FALSE(failed) << "round " << round;
    for (int i = 0; i < n; ++i) {
      unsigned int after = 0;
      for (int e : lub(xs[i])) after |= 1u << e;
      EXPECT_EQ(after & ~l[i], 0u);
      EXPECT_EQ(support[i] & ~after, 0u) << "round " << round << " set " << i << ": a solution lost";
      EXPECT_EQ(after & ~support[i] & ~g[i], 0u) << "round " << round << " set " << i << ": lub not exact";
    }
  }
}

/// Partitions of {0..4} into three sets, each with at most two elements,
/// counted against a brute-force enumeration.
class Parts : public Model {
public:
  explicit Parts(SetVarBranch vars, SetValBranch vals) {
    x = SetVarArray(*this, 3, IntSet(), IntSet(0, 4), 0, 2);
    SetVar all(*this, IntSet(0, 4), IntSet(0, 4));
    rel(*this, SOT_DUNION, SetVarArgs(x), all);
    branch(*this, SetVarArgs(x), vars, vals);
  }
  Parts(Parts& p) : Model(p) {}
  Space* copy() override { return new Parts(*this); }
};

long brute_parts() {
  long n = 0;
  // Each element picks one of three sets; no set gets more than two.
  for (int code = 0; code < 243; ++code) {
    int count[3] = {0, 0, 0};
    for (int e = 0, c = code; e < 5; ++e, c /= 3) ++count[c % 3];
    if (count[0] <= 2 && count[1] <= 2 && count[2] <= 2) ++n;
  }
  return n;
}

TEST(SetSearch, DepthFirstFindsEverySolutionOnce) {
  const SetVarBranch vars[] = {SET_VAR_NONE(), SET_VAR_SIZE_MIN(), SET_VAR_SIZE_MAX(), SET_VAR_AFC_MAX(),
                               SET_VAR_DEGREE_MAX()};
  const SetValBranch vals[] = {SET_VAL_MIN_INC(), SET_VAL_MIN_EXC(), SET_VAL_MAX_INC(), SET_VAL_MAX_EXC()};
  for (const SetVarBranch& v : vars)
    for (const SetValBranch& w : vals) {
      Parts* root = new Parts(v, w);
      Search::Options o;
      std::unique_ptr<Search::Engine> e(Search::dfsengine(root, o));
      delete root;
      long n = 0;
      std::vector<std::vector<std::vector<int>>> seen;
      while (Space* s = e->next()) {
        Parts* p = static_cast<Parts*>(s);
        std::vector<std::vector<int>> sol;
        for (int i = 0; i < 3; ++i) {
          EXPECT_TRUE(p->x[i].assigned());
          sol.push_back(glb(p->x[i]));
        }
        seen.push_back(sol);
        ++n;
        delete s;
      }
      std::sort(seen.begin(), seen.end());
      EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a solution found twice";
      EXPECT_EQ(n, brute_parts()) << "selection " << v.select() << "/" << w.select();
    }
}

TEST(SetSearch, ArchivedChoicesCommitAsTheOriginals) {
  // A choice rebuilt from its archive in a copy of the space must name the
  // same element of the same set variable: replaying search paths on other
  // processes depends on it.
  for (const SetValBranch& w : {SET_VAL_MIN_INC(), SET_VAL_MAX_EXC()}) {
    Parts root(SET_VAR_NONE(), w);
    ASSERT_EQ(root.status(), SS_BRANCH);
    std::unique_ptr<const Choice> c(root.choice());
    Archive a;
    c->archive(a);
    for (unsigned int alt = 0; alt < 2; ++alt) {
      std::unique_ptr<Parts> direct(static_cast<Parts*>(root.clone()));
      std::unique_ptr<Parts> rebuilt(static_cast<Parts*>(root.clone()));
      Archive copy = a;
      std::unique_ptr<const Choice> r(rebuilt->choice(copy));
      direct->commit(*c, alt);
      rebuilt->commit(*r, alt);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(glb(direct->x[i]), glb(rebuilt->x[i])) << "alternative " << alt << ", set " << i;
        EXPECT_EQ(direct->x[i].lubSize(), rebuilt->x[i].lubSize()) << "alternative " << alt << ", set " << i;
      }
    }
  }
}

TEST(SetSearch, ParallelEnginesAgreeWithTheSequentialOnes) {
  Parts* root = new Parts(SET_VAR_NONE(), SET_VAL_MIN_INC());
  Search::Options o;
  o.threads = 2;
  std::unique_ptr<Search::Engine> e(Search::Par::dfsengine(root, o));
  delete root;
  long n = 0;
  while (Space* s = e->next()) {
    ++n;
    delete s;
  }
  EXPECT_EQ(n, brute_parts());
}

/// The largest weight of a two-element subset of {0..5}: branch and bound.
class Heavy : public Model {
public:
  Heavy() {
    x = SetVarArray(*this, 1, IntSet(), IntSet(0, 5), 2, 2);
    y = IntVarArray(*this, 1, -100, 100);
    const int e[] = {0, 1, 2, 3, 4, 5}, w[] = {3, -2, 7, 1, 5, -4};
    weights(*this, SharedArray<int>(6, e), SharedArray<int>(6, w), x[0], y[0]);
    branch(*this, SetVarArgs(x), SET_VAR_NONE(), SET_VAL_MIN_EXC());
  }
  Heavy(Heavy& h) : Model(h) {}
  Space* copy() override { return new Heavy(*this); }
  void constrain(const Space& best) override {
    rel(*this, y[0], IRT_GR, static_cast<const Heavy&>(best).y[0].val());
  }
};

TEST(SetSearch, BranchAndBoundReachesTheOptimum) {
  for (int threads : {1, 2}) {
    Heavy* root = new Heavy();
    Search::Options o;
    o.threads = threads;
    std::unique_ptr<Search::Engine> e(threads == 1 ? Search::babengine(root, o) : Search::Par::babengine(root, o));
    delete root;
    int last = -1000;
    while (Space* s = e->next()) {
      Heavy* h = static_cast<Heavy*>(s);
      EXPECT_GT(h->y[0].val(), last);
      last = h->y[0].val();
      delete s;
    }
    EXPECT_EQ(last, 12) << threads << " threads";  // {2, 4}: 7 + 5
  }
}

TEST(SetSpace, ClonesAndRecomputationKeepBounds) {
  Model m;
  m.x = SetVarArray(m, 2, IntSet(), IntSet(0, 6));
  rel(m, m.x[0], SRT_SUB, m.x[1]);
  dom(m, m.x[0], SRT_SUP, IntSet{1, 3});
  Space* c = m.clone();  // before propagation: the copy propagates itself
  ASSERT_NE(c->status(), SS_FAILED);
  Model& cm = *static_cast<Model*>(c);
  EXPECT_EQ(glb(cm.x[1]), (std::vector<int>{1, 3}));
  // The original is untouched by the copy's propagation until it runs.
  EXPECT_TRUE(glb(m.x[1]).empty());
  ASSERT_NE(m.status(), SS_FAILED);
  EXPECT_EQ(glb(m.x[1]), (std::vector<int>{1, 3}));
  std::ostringstream os;
  os << m.x;
  EXPECT_EQ(os.str(), "{{1, 3}..{0..6}#[2..7], {1, 3}..{0..6}#[2..7]}");
  delete c;
}

using Result = TestCommon::SelftestRun;
Result run(const std::string& args) { return TestCommon::run_selftest(SELFTEST, args); }
std::string find(const std::string& out, const std::string& pattern) { return TestCommon::find_group(out, pattern); }

TEST(SetHarnessSelftest, PlantedFaultsAreCaughtAndReplayed) {
  const std::pair<const char*, const char*> faults[] = {
      {"ForgetsValue", "Solved on non-solution"},
      {"PrunesSolution", "Failed on solution"},
      {"NeverSubsumed", "No subsumption"},
  };
  for (const auto& [fault, problem] : faults) {
    SCOPED_TRACE(fault);
    const std::string name = std::string("Set::Selftest::Wrong::") + fault;
    Result quiet = run("-test " + name + " -iter 5 -seed 7");
    EXPECT_EQ(quiet.status, 1) << quiet.out;
    const std::string replay = find(quiet.out, "Options: (-replay [^\n]*)\n");
    ASSERT_FALSE(replay.empty()) << quiet.out;
    Result again = run(replay + " -log");
    EXPECT_EQ(again.status, 1) << again.out;
    EXPECT_EQ(find(again.out, "Problem: +([^\n]*)\n"), problem) << again.out;
  }
  Result right = run("-test Set::Selftest::Right -iter 3 -seed 3");
  EXPECT_EQ(right.status, 0) << right.out;
}

}  // namespace
