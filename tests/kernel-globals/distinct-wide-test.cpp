// Domain-consistent all-different on domains far wider than the number of
// variables: it must finish at once (the value graph keeps only the values
// that can matter) and prune exactly what the matching on the whole graph
// prunes.
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/int/distinct-dom.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

constexpr int lo = Int::Limits::min, hi = Int::Limits::max;

class Model : public Space {
public:
  IntVarArray x;
  explicit Model(const std::vector<IntSet>& dom) {
    IntVarArgs a;
    for (const IntSet& d : dom) a << IntVar(*this, d);
    x = IntVarArray(*this, a);
  }
  Model(Model& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Model(*this); }
};

std::vector<int> values(const IntVar& v) {
  std::vector<int> r;
  for (IntVarValues i(v); i(); ++i) r.push_back(i.val());
  return r;
}

struct WideCase {
  const char* name;
  std::vector<IntSet> dom;
  bool fails;
  /// Expected domain sizes after propagation (when it does not fail).
  std::vector<unsigned int> sizes;
  /// Values expected to be gone from the last variable.
  std::vector<int> goneFromLast;
};

TEST(DistinctDomWide, FinishesAndPrunesHallSetsOnHugeDomains) {
  const unsigned int full = static_cast<unsigned int>(static_cast<long long>(hi) - lo + 1);
  const std::vector<WideCase> cases = {
      {"pair Hall set against a full domain", {IntSet(1, 2), IntSet(1, 2), IntSet(lo, hi)}, false, {2, 2, full - 2},
       {1, 2}},
      {"every domain full", {IntSet(lo, hi), IntSet(lo, hi), IntSet(lo, hi), IntSet(lo, hi)}, false,
       {full, full, full, full}, {}},
      {"assigned value leaves the wide views", {IntSet(7, 7), IntSet(lo, hi), IntSet(-1000000000, 1000000000)}, false,
       {1, full - 1, 2000000000}, {7}},
      {"Hall set inside a wide domain with holes", {IntSet({3, 5}), IntSet({3, 5}), IntSet({lo, 3, 4, 5, hi})}, false,
       {2, 2, 3}, {3, 5}},
      {"too many views for the narrow values", {IntSet(1, 2), IntSet(1, 2), IntSet(1, 2), IntSet(lo, hi)}, true, {}, {}},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.name);
    Model m(c.dom);
    distinct(m, IntVarArgs(m.x), IPL_DOM);
    if (c.fails) {
      EXPECT_EQ(m.status(), SS_FAILED);
      continue;
    }
    ASSERT_NE(m.status(), SS_FAILED);
    for (int i = 0; i < m.x.size(); ++i) EXPECT_EQ(m.x[i].size(), c.sizes[static_cast<std::size_t>(i)]) << i;
    for (int v : c.goneFromLast) EXPECT_FALSE(m.x[m.x.size() - 1].in(v)) << v;
  }
}

/// Random domains where some views are wide (more values than views) and
/// some narrow: the propagator keeps exactly what the matching on the full
/// value graph keeps.
TEST(DistinctDomWide, KeepsExactlyWhatTheFullGraphKeeps) {
  std::mt19937 rng(17);
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(rng() % 4);
    std::vector<std::vector<int>> full(static_cast<std::size_t>(n));
    std::vector<IntSet> dom;
    for (auto& d : full) {
      // Narrow domains among 0..n; wide ones reach out to 0..3n.
      const int top = rng() % 2 != 0 ? n : 3 * n;
      for (int v = 0; v <= top; ++v)
        if (rng() % 3 != 0) d.push_back(v);
      if (d.empty()) d.push_back(static_cast<int>(rng() % static_cast<unsigned>(top + 1)));
      dom.emplace_back(d.data(), static_cast<int>(d.size()));
    }
    std::vector<std::vector<int>> drop;
    const bool feasible = Int::Distinct::dom_filter(full, drop);
    Model m(dom);
    distinct(m, IntVarArgs(m.x), IPL_DOM);
    const bool failed = m.status() == SS_FAILED;
    ASSERT_EQ(failed, !feasible) << "round " << round;
    if (failed) continue;
    for (int i = 0; i < n; ++i) {
      std::vector<int> expected;
      for (int v : full[static_cast<std::size_t>(i)])
        if (std::find(drop[static_cast<std::size_t>(i)].begin(), drop[static_cast<std::size_t>(i)].end(), v) ==
            drop[static_cast<std::size_t>(i)].end())
          expected.push_back(v);
      // One pass of the full graph's filtering reaches domain consistency,
      // so the propagator's fixpoint must be exactly that.
      EXPECT_EQ(values(m.x[i]), expected) << "round " << round << " view " << i;
    }
  }
}

}  // namespace
