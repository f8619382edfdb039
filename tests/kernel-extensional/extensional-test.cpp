// Table and circuit on random small domains: after the first fixpoint the
// table keeps exactly the supported values (domain consistency) and fails
// exactly when no row fits; search finds exactly the brute-force solutions
// of both, and leaves no propagator on a solution.
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "kernel/int/circuit.h"
#include "kernel/int/table.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

// Space with one integer variable per entry of a domain list; the copy constructor updates x from
// the source space so that each clone made by search owns its own variables.
class Model : public Space {
public:
  IntVarArray x;
  // Each variable takes exactly the values listed in dom[i]; dom needs at least n entries, each
  // non-empty, which random_domains ensures.
  Model(int n, const std::vector<std::vector<int>>& dom) {
    IntVarArgs a(n);
    for (int i = 0; i < n; ++i) {
      const auto& d = dom[static_cast<std::size_t>(i)];
      a[i] = IntVar(*this, IntSet(d.data(), static_cast<int>(d.size())));
    }
    x = IntVarArray(*this, a);
  }
  Model(Model& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Model(*this); }
  // Reads val() of every variable, so it is only meaningful on an assigned space such as a
  // solution returned by search.
  std::vector<int> values() const {
    std::vector<int> v;
    for (const IntVar& y : x) v.push_back(y.val());
    return v;
  }
};

/// Random non-empty subsets of lo..hi, one per variable.
std::vector<std::vector<int>> random_domains(std::mt19937& rng, int n, int lo, int hi) {
  // Each value in lo..hi is kept when rng() % 4 != 0, about three times in four; with lo = -1 and
  // hi = 3 there are five candidates per variable.
  std::vector<std::vector<int>> d(static_cast<std::size_t>(n));
  for (auto& v : d) {
    for (int k = lo; k <= hi; ++k)
      if (rng() % 4 != 0) v.push_back(k);
    // If every candidate was dropped, one random value of lo..hi is added, so no IntSet is ever
    // built from an empty list.
    if (v.empty()) v.push_back(lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)));
  }
  return d;
}

bool in(const std::vector<int>& d, int v) { return std::find(d.begin(), d.end(), v) != d.end(); }

/// All solutions by search, checking that none leaves a propagator.
std::set<std::vector<int>> solutions(Model* m) {
  // Branching on every variable, smallest value first, lets search reach each assignment the
  // propagators allow, so the resulting set can be compared with the brute-force set.
  branch(*m, IntVarArgs(m->x), INT_VAR_NONE(), INT_VAL_MIN());
  DFS<Model> e(m);
  std::set<std::vector<int>> s;
  while (Model* sol = e.next()) {
    // A solution still carrying a propagator means the constraint was not subsumed once all its
    // variables were fixed.
    EXPECT_EQ(PropagatorGroup::all.size(*sol), 0u);
    s.insert(sol->values());
    delete sol;
  }
  return s;
}

TEST(KernelTable, DomainConsistentAndExactOnRandomTables) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    // One to three columns and zero to seven rows; with zero rows the table is empty and the first
    // fixpoint must fail.
    int n = 1 + static_cast<int>(rng() % 3), rows = static_cast<int>(rng() % 8);
    IntArgs t;
    std::vector<std::vector<int>> tuples;
    for (int r = 0; r < rows; ++r) {
      std::vector<int> row;
      // Row entries lie in -1..3, the same range as the domains, so some rows fit the random
      // domains and others do not.
      for (int i = 0; i < n; ++i) row.push_back(static_cast<int>(rng() % 5) - 1);
      for (int v : row) t << v;
      tuples.push_back(row);
    }
    auto dom = random_domains(rng, n, -1, 3);
    // A row fits when each of its entries is in the domain of its column; the set also collapses
    // duplicate rows, as the solution set does.
    std::set<std::vector<int>> fitting;
    for (const auto& row : tuples) {
      bool ok = true;
      for (int i = 0; i < n; ++i) ok = ok && in(dom[static_cast<std::size_t>(i)], row[static_cast<std::size_t>(i)]);
      if (ok) fitting.insert(row);
    }
    auto* m = new Model(n, dom);
    table(*m, IntVarArgs(m->x), t);
    SpaceStatus st = m->status();
    ASSERT_EQ(st == SS_FAILED, fitting.empty()) << "round " << round;
    // Values -1..3 cover every possible domain value, so this also checks that values outside a
    // domain stay out.
    if (st != SS_FAILED)
      for (int i = 0; i < n; ++i)
        for (int v = -1; v <= 3; ++v) {
          bool supported = false;
          // A value is supported when some fitting row has it in column i; the propagator must
          // keep exactly those values.
          for (const auto& row : fitting) supported = supported || row[static_cast<std::size_t>(i)] == v;
          EXPECT_EQ(m->x[i].in(v), supported) << "round " << round << " variable " << i << " value " << v;
        }
    // Search starts from the propagated space; after a failure both sets are empty, so the
    // comparison still holds.
    EXPECT_EQ(solutions(m), fitting) << "round " << round;
    delete m;
  }
}

TEST(KernelTable, BooleanTableAndArgumentErrors) {
  class B : public Space {
  public:
    BoolVarArray b;
    B() : b(*this, 3, 0, 1) {}
    B(B& s) : Space(s) { b.update(*this, s.b); }
    Space* copy() override { return new B(*this); }
  };
  B* s = new B;
  // Nine entries over three Booleans give the rows (1,0,1), (0,0,0) and (1,0,1), one of them
  // repeated.
  table(*s, BoolVarArgs(s->b), IntArgs{1, 0, 1, 0, 0, 0, 1, 0, 1});
  // With b0 = 1 only the row (1,0,1) fits, which fixes b1 to 0 and b2 to 1 and leaves nothing for
  // the propagator to do.
  rel(*s, s->b[0], IRT_EQ, 1);
  ASSERT_NE(s->status(), SS_FAILED);
  EXPECT_TRUE(s->b[1].zero());
  EXPECT_TRUE(s->b[2].one());
  EXPECT_EQ(PropagatorGroup::all.size(*s), 0u);
  IntVarArgs x{IntVar(*s, 0, 1), IntVar(*s, 0, 1)};
  // Three entries cannot be split into rows of two variables.
  EXPECT_THROW(table(*s, x, IntArgs{1, 2, 3}), Int::ArgumentSizeMismatch);
  EXPECT_THROW(table(*s, x, IntArgs{1, Int::Limits::max + 1}), Int::OutOfLimits);
  delete s;
}

// Walks the successor chain from node 0 for n steps; each step must stay within 0..n-1 and may
// return to 0 only on the last step. For n = 3 and offset 0, {1,2,0} visits 0, 1, 2, 0 and holds,
// while {1,0,2} returns to 0 after two steps and fails.
bool is_circuit(const std::vector<int>& x, int offset) {
  int n = static_cast<int>(x.size()), j = 0;
  for (int k = 0; k < n; ++k) {
    j = x[static_cast<std::size_t>(j)] - offset;
    if (j < 0 || j >= n || (j == 0 && k < n - 1)) return false;
  }
  return j == 0;
}

TEST(KernelCircuit, ExactlyTheHamiltonianCyclesOnRandomDomains) {
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    // Domains span offset-1..offset+n, one value below and one above the valid successors
    // offset..offset+n-1, so out-of-range values must be pruned.
    int n = 1 + static_cast<int>(rng() % 5), offset = static_cast<int>(rng() % 3) - 1;
    auto dom = random_domains(rng, n, offset - 1, offset + n);
    std::set<std::vector<int>> expected;
    std::vector<int> v(static_cast<std::size_t>(n));
    // Enumerates every combination of the domain lists and keeps those that form a single cycle
    // through all nodes.
    std::function<void(int)> enumerate = [&](int i) {
      if (i == n) {
        if (is_circuit(v, offset)) expected.insert(v);
        return;
      }
      for (int a : dom[static_cast<std::size_t>(i)]) {
        v[static_cast<std::size_t>(i)] = a;
        enumerate(i + 1);
      }
    };
    enumerate(0);
    // Both propagation levels must yield exactly the same Hamiltonian cycles.
    for (IntPropLevel ipl : {IPL_DEF, IPL_DOM}) {
      auto* m = new Model(n, dom);
      circuit(*m, offset, IntVarArgs(m->x), ipl);
      EXPECT_EQ(solutions(m), expected) << "round " << round << " n " << n << " offset " << offset;
      delete m;
    }
  }
}

TEST(KernelCircuit, ClosingAShortCycleFailsAndChainsArePruned) {
  auto* m = new Model(4, {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}});
  circuit(*m, IntVarArgs(m->x));
  rel(*m, m->x[0], IRT_EQ, 1);
  rel(*m, m->x[1], IRT_EQ, 2);
  ASSERT_NE(m->status(), SS_FAILED);
  // Once 0 -> 1 -> 2 is fixed, 2 -> 0 would close a cycle that leaves node 3 out.
  EXPECT_FALSE(m->x[2].in(0));  // 0 -> 1 -> 2 -> 0 would leave 3 out
  Model* c = static_cast<Model*>(m->clone());
  // x2 cannot be 0, so x3 is fixed to 0; that leaves x2 = 3 as its only value and gives the cycle
  // 0 -> 1 -> 2 -> 3 -> 0.
  rel(*c, m->x[2].in(0) ? c->x[2] : c->x[3], IRT_EQ, 0);
  ASSERT_NE(c->status(), SS_FAILED);
  EXPECT_EQ(c->values(), (std::vector<int>{1, 2, 3, 0}));
  delete c;
  delete m;
}

}  // namespace
