// Tests of recomputation in the sequential engines: for every copy distance
// (c_d) and adaptive distance (a_d) the engines must explore the same tree
// as copying at every node (c_d = 1), return the same solutions in the same
// order, keep branch and bound strictly improving up to the optimum, resume
// after a stop object interrupts them, and hold fewer clones on deep paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "tests/kernel/relations.h"
#include "tests/common/models.h"

using namespace Tarvane;

namespace {

using KernelTest::holds;

using KernelTestModels::Queens;
using KernelTestModels::Ruler;

struct Distances {
  unsigned int cd;
  unsigned int ad;
};

std::string name(const Distances& d) { return "c_d=" + std::to_string(d.cd) + " a_d=" + std::to_string(d.ad); }

// Copying at every node first: the reference the other settings are held to.
// c_d = 0 means the same as 1; a_d = 1 clones every rebuilt space that
// branches; the large distances recompute from the root (with or without
// adaptive clones).
const Distances settings[] = {{1, 0}, {0, 2}, {2, 0}, {2, 2}, {3, 1}, {8, 2}, {8, 0}, {100, 0}, {100, 2}, {100, 100}};

Search::Options options(const Distances& d) {
  Search::Options o;
  o.c_d = d.cd;
  o.a_d = d.ad;
  return o;
}

/// All solutions of e in order; the engine's statistics in st.
template <class T>
std::vector<std::vector<int>> solutions(Search::Engine* e, Search::Statistics& st) {
  std::vector<std::vector<int>> sols;
  while (Space* s = e->next()) {
    sols.push_back(static_cast<T*>(s)->values());
    delete s;
  }
  EXPECT_FALSE(e->stopped());
  EXPECT_EQ(e->next(), nullptr) << "next() after exhaustion";
  st = e->statistics();
  delete e;
  return sols;
}

TEST(Recompute, QueensSameTreeAndOrderForEveryDistance) {
  // Value propagation reaches the same fixpoint whatever the order, so a
  // recomputed space equals the copied one: same solutions in the same
  // order and the same numbers of nodes, failures and depth.
  struct Case {
    int n;
    IntVarBranch vars;
    IntValBranch vals;
    std::size_t count;
  };
  const Case cases[] = {
      {8, INT_VAR_NONE(), INT_VAL_MIN(), 92},
      {10, INT_VAR_NONE(), INT_VAL_MIN(), 724},
      {8, INT_VAR_SIZE_MIN(), INT_VAL_MED(), 92},
      {9, INT_VAR_MAX_MAX(), INT_VAL_SPLIT_MAX(), 352},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("queens " + std::to_string(c.n));
    Search::Statistics ref;
    std::vector<std::vector<int>> expected;
    for (const Distances& d : settings) {
      SCOPED_TRACE(name(d));
      Queens root(c.n, c.vars, c.vals);
      Search::Statistics st;
      auto sols = solutions<Queens>(Search::dfsengine(&root, options(d)), st);
      EXPECT_EQ(sols.size(), c.count);
      if (expected.empty()) {
        expected = sols;
        ref = st;
        continue;
      }
      EXPECT_EQ(sols, expected);
      EXPECT_EQ(st.node, ref.node);
      EXPECT_EQ(st.fail, ref.fail);
      EXPECT_EQ(st.depth, ref.depth);
    }
  }
}

TEST(Recompute, RandomValueSelectionStillFindsEverySolutionOnce) {
  // A random value selection draws from the brancher's generator, which a
  // recomputed space restores from an older clone: the order may change but
  // the solutions may not.
  for (const Distances& d : settings) {
    SCOPED_TRACE(name(d));
    Queens root(8, INT_VAR_SIZE_MIN(), INT_VAL_RND(7));
    Search::Statistics st;
    auto sols = solutions<Queens>(Search::dfsengine(&root, options(d)), st);
    std::sort(sols.begin(), sols.end());
    EXPECT_EQ(sols.size(), 92u);
    EXPECT_EQ(std::adjacent_find(sols.begin(), sols.end()), sols.end()) << "solution found twice";
  }
}

/// x[i] != x[i+1] over 0..3: the first solution is found in one dive
/// without failure, so every branching node on the path stays open.
class Chain : public Space {
public:
  IntVarArray x;
  explicit Chain(int n) : x(*this, n, 0, 3) {
    for (int i = 0; i + 1 < n; ++i) rel(*this, x[i], IRT_NQ, x[i + 1]);
    branch(*this, x, INT_VAR_NONE(), INT_VAL_MIN());
  }
  Chain(Chain& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Chain(*this); }
};

TEST(Recompute, DeepPathsHoldFewerClones) {
  auto dive = [](unsigned int cd) {
    Chain root(48);
    Search::Options o;
    o.c_d = cd;
    std::unique_ptr<Search::Engine> e(Search::dfsengine(&root, o));
    std::unique_ptr<Space> s(e->next());
    EXPECT_NE(s, nullptr);
    return e->statistics();
  };
  Search::Statistics copying = dive(1), recomputing = dive(8);
  EXPECT_EQ(recomputing.depth, copying.depth);
  EXPECT_GE(copying.depth, 47u);
  EXPECT_GT(recomputing.memory, 0u);
  // One clone every 8 levels instead of one on each.
  EXPECT_LT(recomputing.memory * 4, copying.memory);

  // On a tree with failures the peak falls as well.
  auto all = [](unsigned int cd) {
    Queens root(10, INT_VAR_NONE(), INT_VAL_MIN());
    Search::Options o;
    o.c_d = cd;
    Search::Statistics st;
    solutions<Queens>(Search::dfsengine(&root, o), st);
    return st.memory;
  };
  EXPECT_LT(all(8), all(1));
}

TEST(Recompute, AdaptiveClonesSpareReplayedPropagation) {
  // A rebuilt space keeps a clone for its subtree, so the alternatives below
  // it do not replay (and propagate again) the path above: the same tree
  // costs fewer propagator runs than without adaptive clones, and still holds
  // less memory than copying at every node.
  auto run = [](bool bab, Distances d) {
    Search::Statistics st;
    if (bab) {
      Ruler root(7);
      std::unique_ptr<Search::Engine> e(Search::babengine(&root, options(d)));
      while (Space* s = e->next()) delete s;
      st = e->statistics();
    } else {
      Queens root(9, INT_VAR_NONE(), INT_VAL_MIN());
      solutions<Queens>(Search::dfsengine(&root, options(d)), st);
    }
    return st;
  };
  for (bool bab : {false, true})
    for (unsigned int cd : {8u, 100u}) {
      SCOPED_TRACE(std::string(bab ? "ruler 7" : "queens 9") + " c_d=" + std::to_string(cd));
      Search::Statistics plain = run(bab, {cd, 0}), adaptive = run(bab, {cd, 2}), copying = run(bab, {1, 0});
      EXPECT_EQ(adaptive.node, plain.node);
      EXPECT_LT(adaptive.propagate, plain.propagate);
      EXPECT_GT(adaptive.propagate, copying.propagate);
      EXPECT_LT(adaptive.memory, copying.memory);
    }
}

TEST(Recompute, BranchAndBoundImprovesStrictlyToTheOptimum) {
  const int optimum[] = {0, 0, 1, 3, 6, 11, 17, 25};
  for (int n = 4; n <= 7; ++n)
    for (const Distances& d : settings) {
      SCOPED_TRACE("ruler " + std::to_string(n) + " " + name(d));
      Ruler root(n);
      std::unique_ptr<Search::Engine> e(Search::babengine(&root, options(d)));
      int last = INT_MAX, found = 0;
      while (Space* s = e->next()) {
        Ruler* r = static_cast<Ruler*>(s);
        EXPECT_TRUE(r->valid());
        EXPECT_LT(r->length(), last);
        last = r->length();
        ++found;
        delete s;
      }
      EXPECT_EQ(last, optimum[n]);
      EXPECT_GT(found, 1);
      EXPECT_EQ(e->next(), nullptr);
    }
}

TEST(Recompute, StopObjectsInterruptAndResume) {
  // Raising the limit after each stop and calling next() again must continue
  // exactly where the search stopped: the same solutions in the same order
  // and the same node count as an uninterrupted search.
  Search::Statistics ref;
  std::vector<std::vector<int>> expected;
  {
    Queens root(9, INT_VAR_NONE(), INT_VAL_MIN());
    expected = solutions<Queens>(Search::dfsengine(&root, options({1, 0})), ref);
  }
  ASSERT_EQ(expected.size(), 352u);
  for (const Distances& d : {Distances{1, 0}, Distances{8, 2}, Distances{100, 0}, Distances{5, 3}}) {
    for (bool nodes : {true, false}) {
      SCOPED_TRACE(name(d) + (nodes ? " node stop" : " fail stop"));
      std::unique_ptr<Search::Stop> stop(nodes ? static_cast<Search::Stop*>(new Search::NodeStop(41))
                                               : new Search::FailStop(13));
      Search::Options o = options(d);
      o.stop = stop.get();
      Queens root(9, INT_VAR_NONE(), INT_VAL_MIN());
      std::unique_ptr<Search::Engine> e(Search::dfsengine(&root, o));
      std::vector<std::vector<int>> sols;
      int stops = 0;
      for (;;) {
        if (Space* s = e->next()) {
          sols.push_back(static_cast<Queens*>(s)->values());
          delete s;
          continue;
        }
        if (!e->stopped()) break;
        ++stops;
        Search::Statistics st = e->statistics();
        if (nodes) {
          EXPECT_EQ(st.node, static_cast<Search::NodeStop*>(stop.get())->limit() + 1);
          static_cast<Search::NodeStop*>(stop.get())->limit(st.node + 40);
        } else {
          EXPECT_EQ(st.fail, static_cast<Search::FailStop*>(stop.get())->limit() + 1);
          static_cast<Search::FailStop*>(stop.get())->limit(st.fail + 12);
        }
      }
      EXPECT_GT(stops, 20);
      EXPECT_EQ(sols, expected);
      EXPECT_EQ(e->statistics().node, ref.node);
      EXPECT_EQ(e->statistics().fail, ref.fail);
    }
  }
}

TEST(Recompute, StoppedBranchAndBoundResumesAndEnginesFreeEverything) {
  for (const Distances& d : {Distances{8, 2}, Distances{3, 0}, Distances{100, 100}}) {
    SCOPED_TRACE(name(d));
    Search::NodeStop stop(10);
    Search::Options o = options(d);
    o.stop = &stop;
    Ruler root(6);
    std::unique_ptr<Search::Engine> e(Search::babengine(&root, o));
    int last = INT_MAX, stops = 0;
    for (;;) {
      if (Space* s = e->next()) {
        EXPECT_LT(static_cast<Ruler*>(s)->length(), last);
        last = static_cast<Ruler*>(s)->length();
        delete s;
        continue;
      }
      if (!e->stopped()) break;
      ++stops;
      stop.limit(stop.limit() + 10);
    }
    EXPECT_GT(stops, 5);
    EXPECT_EQ(last, 17);

    // Engines deleted while stopped in the middle of a search, holding
    // clones on the path and a current space (checked under the sanitizers).
    for (bool bab : {false, true}) {
      Search::NodeStop early(300);
      o.stop = &early;
      Ruler r(7);
      Search::Engine* mid = bab ? Search::babengine(&r, o) : Search::dfsengine(&r, o);
      while (Space* s = mid->next()) delete s;
      EXPECT_TRUE(mid->stopped());
      EXPECT_GT(mid->statistics().memory, 0u);
      delete mid;
    }
  }
}

// ---- random models against brute force ----

/// A random constraint over the variables of a model.
struct Con {
  enum Kind { REL_VAR, REL_CONST, LINEAR, DISTINCT } kind;
  std::vector<int> vars;   // indices
  std::vector<int> coef;   // linear coefficients
  IntRelType rel = IRT_EQ;
  int c = 0;
  IntPropLevel ipl = IPL_DEF;
};

struct Spec {
  std::vector<std::pair<int, int>> dom;
  std::vector<Con> cons;
  std::vector<int> weight;  // objective: minimise sum weight[i] * x[i]
};

bool satisfies(const Spec& sp, const std::vector<int>& v) {
  for (const Con& k : sp.cons) {
    switch (k.kind) {
      case Con::REL_VAR:
        if (!holds(v[k.vars[0]], k.rel, v[k.vars[1]])) return false;
        break;
      case Con::REL_CONST:
        if (!holds(v[k.vars[0]], k.rel, k.c)) return false;
        break;
      case Con::LINEAR: {
        long long s = 0;
        for (std::size_t i = 0; i < k.vars.size(); ++i) s += static_cast<long long>(k.coef[i]) * v[k.vars[i]];
        if (!holds(s, k.rel, k.c)) return false;
        break;
      }
      case Con::DISTINCT:
        for (std::size_t i = 0; i < k.vars.size(); ++i)
          for (std::size_t j = i + 1; j < k.vars.size(); ++j)
            if (v[k.vars[i]] == v[k.vars[j]]) return false;
        break;
    }
  }
  return true;
}

int objective(const Spec& sp, const std::vector<int>& v) {
  int s = 0;
  for (std::size_t i = 0; i < v.size(); ++i) s += sp.weight[i] * v[i];
  return s;
}

/// Every solution of sp in lexicographic order.
std::vector<std::vector<int>> bruteForce(const Spec& sp) {
  std::vector<std::vector<int>> sols;
  std::vector<int> v;
  for (auto [lo, hi] : sp.dom) v.push_back(lo);
  for (;;) {
    if (satisfies(sp, v)) sols.push_back(v);
    std::size_t i = v.size();
    while (i > 0 && v[i - 1] == sp.dom[i - 1].second) {
      v[i - 1] = sp.dom[i - 1].first;
      --i;
    }
    if (i == 0) return sols;
    ++v[i - 1];
  }
}

Spec randomSpec(std::mt19937& g) {
  auto pick = [&g](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  const IntRelType rels[] = {IRT_EQ, IRT_NQ, IRT_LQ, IRT_LE, IRT_GQ, IRT_GR};
  const IntPropLevel ipls[] = {IPL_DEF, IPL_VAL, IPL_BND, IPL_DOM};
  Spec sp;
  int n = pick(3, 6);
  for (int i = 0; i < n; ++i) {
    int lo = pick(-2, 1);
    sp.dom.emplace_back(lo, lo + pick(2, 4));
    sp.weight.push_back(pick(-3, 3));
  }
  auto distinctVars = [&](int k) {
    std::vector<int> idx(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) idx[static_cast<std::size_t>(i)] = i;
    std::shuffle(idx.begin(), idx.end(), g);
    idx.resize(static_cast<std::size_t>(k));
    return idx;
  };
  int m = pick(1, 4);
  for (int j = 0; j < m; ++j) {
    Con k;
    k.kind = static_cast<Con::Kind>(pick(0, 3));
    k.rel = rels[pick(0, 5)];
    switch (k.kind) {
      case Con::REL_VAR: k.vars = distinctVars(2); break;
      case Con::REL_CONST:
        k.vars = distinctVars(1);
        k.c = pick(-1, 3);
        break;
      case Con::LINEAR:
        k.vars = distinctVars(pick(2, std::min(n, 4)));
        for (std::size_t i = 0; i < k.vars.size(); ++i) k.coef.push_back(pick(0, 1) ? pick(1, 3) : -pick(1, 3));
        k.c = pick(-4, 6);
        k.ipl = pick(0, 1) ? IPL_BND : IPL_DOM;
        break;
      case Con::DISTINCT:
        k.vars = distinctVars(pick(2, std::min(n, 4)));
        k.ipl = ipls[pick(0, 3)];
        break;
    }
    sp.cons.push_back(k);
  }
  return sp;
}

/// The model of a spec; the objective variable has its own brancher after
/// the one over x, so commits are replayed on two branchers.
class Random : public Space {
public:
  IntVarArray x;
  IntVar obj;
  Random(const Spec& sp, IntVarBranch vars, IntValBranch vals) {
    IntVarArgs xs;
    for (auto [lo, hi] : sp.dom) xs << IntVar(*this, lo, hi);
    x = IntVarArray(*this, xs);
    auto sub = [&](const std::vector<int>& idx) {
      IntVarArgs a;
      for (int i : idx) a << x[i];
      return a;
    };
    for (const Con& k : sp.cons) {
      switch (k.kind) {
        case Con::REL_VAR: rel(*this, x[k.vars[0]], k.rel, x[k.vars[1]]); break;
        case Con::REL_CONST: rel(*this, x[k.vars[0]], k.rel, k.c); break;
        case Con::LINEAR: linear(*this, IntArgs(k.coef), sub(k.vars), k.rel, k.c, k.ipl); break;
        case Con::DISTINCT: distinct(*this, sub(k.vars), k.ipl); break;
      }
    }
    obj = IntVar(*this, -200, 200);
    linear(*this, IntArgs(sp.weight), xs, IRT_EQ, obj);
    branch(*this, xs, vars, vals);
    branch(*this, IntVarArgs{obj}, INT_VAR_NONE(), INT_VAL_MIN());
  }
  Random(Random& s) : Space(s) {
    x.update(*this, s.x);
    obj.update(*this, s.obj);
  }
  Space* copy() override { return new Random(*this); }
  void constrain(const Space& best) override { rel(*this, obj, IRT_LE, static_cast<const Random&>(best).obj.val()); }
  std::vector<int> values() const {
    std::vector<int> v;
    for (const IntVar& y : x) v.push_back(y.val());
    return v;
  }
};

TEST(Recompute, RandomModelsMatchBruteForce) {
  std::mt19937 g(20261212);
  int withSolutions = 0;
  for (int t = 0; t < 300; ++t) {
    Spec sp = randomSpec(g);
    std::vector<std::vector<int>> all = bruteForce(sp);
    withSolutions += all.empty() ? 0 : 1;
    int best = INT_MAX;
    for (const auto& v : all) best = std::min(best, objective(sp, v));
    for (const Distances& d : settings) {
      SCOPED_TRACE("model " + std::to_string(t) + " " + name(d));
      Search::Statistics st;
      {
        // First unassigned variable, smallest value: lexicographic order,
        // whatever the propagation strength.
        Random root(sp, INT_VAR_NONE(), INT_VAL_MIN());
        EXPECT_EQ(solutions<Random>(Search::dfsengine(&root, options(d)), st), all);
      }
      {
        Random root(sp, INT_VAR_SIZE_MIN(), INT_VAL_SPLIT_MAX());
        auto sols = solutions<Random>(Search::dfsengine(&root, options(d)), st);
        std::sort(sols.begin(), sols.end());
        EXPECT_EQ(sols, all);
      }
      {
        Random root(sp, INT_VAR_DEGREE_MAX(), INT_VAL_MED());
        std::unique_ptr<Search::Engine> e(Search::babengine(&root, options(d)));
        int last = INT_MAX;
        while (Space* s = e->next()) {
          Random* r = static_cast<Random*>(s);
          EXPECT_TRUE(satisfies(sp, r->values()));
          EXPECT_EQ(r->obj.val(), objective(sp, r->values()));
          EXPECT_LT(r->obj.val(), last);
          last = r->obj.val();
          delete s;
        }
        EXPECT_EQ(last, best);
      }
    }
  }
  // The generator must give both kinds of models for the comparison to mean much.
  EXPECT_GT(withSolutions, 60);
  EXPECT_LT(withSolutions, 290);
}

}  // namespace
