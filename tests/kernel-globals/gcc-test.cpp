// Global cardinality with fixed interval bounds at IPL_DOM against brute
// force: after propagation every variable keeps exactly the values that some
// solution gives it, and the space fails exactly when there is none. Closed
// and open forms on random small domains.
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/int/gcc.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

// Space holding one integer variable per explicit domain list, cloned by updating x.
class Model : public Space {
public:
  IntVarArray x;
  explicit Model(const std::vector<std::vector<int>>& dom) {
    IntVarArgs a;
    for (const auto& d : dom) a << IntVar(*this, IntSet(d.data(), static_cast<int>(d.size())));
    x = IntVarArray(*this, a);
  }
  Model(Model& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Model(*this); }
};

// values[j] must occur between lo[j] and hi[j] times; when closed is set, a value missing from
// values may not occur at all.
struct Instance {
  std::vector<std::vector<int>> dom;
  std::vector<int> values, lo, hi;
  bool closed;

  // Counts the occurrences of each listed value in a against its interval; unlisted values are
  // only rejected in the closed form.
  bool holds(const std::vector<int>& a) const {
    for (std::size_t j = 0; j < values.size(); ++j) {
      int k = 0;
      for (int v : a) k += v == values[j] ? 1 : 0;
      if (k < lo[j] || k > hi[j]) return false;
    }
    if (closed)
      for (int v : a)
        if (std::find(values.begin(), values.end(), v) == values.end()) return false;
    return true;
  }

  /// supported[i]: the values x_i takes in some solution.
  std::vector<std::set<int>> supported() const {
    // Odometer enumeration of every combination of domain entries, with pos[0] varying fastest; it
    // needs every domain to be non-empty.
    const std::size_t n = dom.size();
    std::vector<std::set<int>> s(n);
    std::vector<std::size_t> pos(n, 0);
    std::vector<int> a(n);
    for (;;) {
      for (std::size_t i = 0; i < n; ++i) a[i] = dom[i][pos[i]];
      if (holds(a))
        for (std::size_t i = 0; i < n; ++i) s[i].insert(a[i]);
      std::size_t i = 0;
      while (i < n && ++pos[i] == dom[i].size()) pos[i++] = 0;
      if (i == n) return s;
    }
  }
};

// Two to five variables over random non-empty subsets of 0..4; each value is constrained with
// probability 2/3.
Instance random_instance(std::mt19937& rng) {
  Instance in;
  const int n = 2 + static_cast<int>(rng() % 4);
  in.dom.resize(static_cast<std::size_t>(n));
  for (auto& d : in.dom) {
    for (int v = 0; v <= 4; ++v)
      if (rng() % 2 != 0) d.push_back(v);
    if (d.empty()) d.push_back(static_cast<int>(rng() % 5));
  }
  for (int v = 0; v <= 4; ++v)
    if (rng() % 3 != 0) {
      in.values.push_back(v);
      // Both bounds are drawn from 0..n and lo is sometimes halved; for n = 3 with a = 3 and b = 1
      // the interval is 1..3 or 0..3.
      int a = static_cast<int>(rng() % static_cast<unsigned>(n + 1)), b = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
      in.lo.push_back(std::min(a, b) / (rng() % 2 != 0 ? 1 : 2));
      in.hi.push_back(std::max(a, b));
    }
  in.closed = rng() % 2 != 0;
  return in;
}

TEST(GlobalCardinality, DomainLevelKeepsExactlyTheSupportedValues) {
  std::mt19937 rng(29);
  int infeasible = 0, pruned = 0;
  for (int round = 0; round < 600; ++round) {
    const Instance in = random_instance(rng);
    const std::vector<std::set<int>> sup = in.supported();
    // Any solution gives x_0 a value, so an empty support set for x_0 means there is no solution
    // at all.
    const bool solvable = !sup[0].empty();
    Model m(in.dom);
    IntSetArgs c(static_cast<int>(in.values.size()));
    for (std::size_t j = 0; j < in.values.size(); ++j) c[static_cast<int>(j)] = IntSet(in.lo[j], in.hi[j]);
    IntArgs v(static_cast<int>(in.values.size()), in.values.data());
    Int::GCC::post(m, IntVarArgs(m.x), c, v, in.closed, IPL_DOM);
    const bool failed = m.status() == SS_FAILED;
    ASSERT_EQ(failed, !solvable) << "round " << round;
    if (failed) {
      ++infeasible;
      continue;
    }
    for (int i = 0; i < m.x.size(); ++i) {
      std::set<int> kept;
      for (IntVarValues it(m.x[i]); it(); ++it) kept.insert(it.val());
      // Counts variables that lost values, so that the final check can require real pruning.
      if (kept.size() < in.dom[static_cast<std::size_t>(i)].size()) ++pruned;
      EXPECT_EQ(kept, sup[static_cast<std::size_t>(i)]) << "round " << round << " variable " << i;
    }
  }
  // The random instances must exercise both outcomes.
  EXPECT_GT(infeasible, 0);
  EXPECT_GT(pruned, 0);
}

}  // namespace
