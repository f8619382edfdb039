// Small models the kernel's search tests share: n-queens with a chosen
// branching, and Golomb rulers minimised by branch and bound.
#pragma once

#include <algorithm>
#include <vector>

#include "kernel/kernel.h"

namespace Tarvane::KernelTestModels {

class Queens : public Space {
public:
  IntVarArray q;
  // Rows are the indices and values are the columns; the offsets i and -i make q[i]+i and q[i]-i
  // pairwise different, so no two queens share a diagonal.
  Queens(int n, IntVarBranch vars, IntValBranch vals) : q(*this, n, 0, n - 1) {
    IntArgs up(n), down(n);
    for (int i = 0; i < n; ++i) {
      up[i] = i;
      down[i] = -i;
    }
    distinct(*this, q, IPL_VAL);
    distinct(*this, up, q, IPL_VAL);
    distinct(*this, down, q, IPL_VAL);
    branch(*this, q, vars, vals);
  }
  Queens(Queens& s) : Space(s) { q.update(*this, s.q); }
  Space* copy() override { return new Queens(*this); }
  // Reads val() of every variable, so it is meant for a solution space where all of q is assigned.
  std::vector<int> values() const {
    std::vector<int> v;
    for (const IntVar& x : q) v.push_back(x.val());
    return v;
  }
};

class Ruler : public Space {
public:
  IntVarArray m;
  explicit Ruler(int n) : m(*this, n, 0, n * n) {
    rel(*this, m[0], IRT_EQ, 0);
    // The chain of strict less-than keeps the marks increasing, so each difference below is at
    // least 1.
    rel(*this, IntVarArgs(m), IRT_LE);
    IntVarArgs d;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        IntVar dij(*this, 1, n * n);
        // Forces dij = m[j] - m[i]; for marks 0, 1, 3 the differences are 1, 3 and 2.
        linear(*this, IntArgs{1, -1, -1}, IntVarArgs{m[j], m[i], dij}, IRT_EQ, 0);
        d << dij;
      }
    distinct(*this, d);
    branch(*this, IntVarArgs(m), INT_VAR_NONE(), INT_VAL_MIN());
  }
  Ruler(Ruler& s) : Space(s) { m.update(*this, s.m); }
  Space* copy() override { return new Ruler(*this); }
  // Branch and bound calls this with the best solution so far; every later solution must end
  // strictly before its last mark.
  void constrain(const Space& best) override {
    rel(*this, m[m.size() - 1], IRT_LE, static_cast<const Ruler&>(best).m[m.size() - 1].val());
  }
  int length() const { return m[m.size() - 1].val(); }
  /// Whether the assigned marks are a ruler: all differences distinct and positive.
  bool valid() const {
    std::vector<int> seen;
    for (int i = 0; i < m.size(); ++i)
      for (int j = i + 1; j < m.size(); ++j) seen.push_back(m[j].val() - m[i].val());
    std::sort(seen.begin(), seen.end());
    // After sorting, a positive first difference makes all of them positive, and equal neighbours
    // would expose a repeated difference.
    return seen.front() > 0 && std::adjacent_find(seen.begin(), seen.end()) == seen.end();
  }
};

}  // namespace Tarvane::KernelTestModels
