// The example models, shared by the example programs and the kernel
// benchmark (which measures exactly what the examples solve).
//
// Queens: queen i stands in column i, row q[i]; rows and both diagonals must
// all differ. Golomb: m marks on a ruler, all pairwise distances different,
// the last mark as small as possible (constrain asks for a shorter ruler).
#pragma once

#include "kernel/kernel.h"

namespace Tarvane::Examples {

class Queens : public Space {
public:
  IntVarArray q;

  Queens(int n, IntPropLevel ipl) : q(*this, n, 0, n - 1) {
    IntArgs up(n), down(n);
    for (int i = 0; i < n; ++i) {
      up[i] = i;
      down[i] = -i;
    }
    distinct(*this, q, ipl);
    distinct(*this, up, q, ipl);
    distinct(*this, down, q, ipl);
    branch(*this, q, INT_VAR_NONE(), INT_VAL_MIN());
  }
  Queens(Queens& s) : Space(s) { q.update(*this, s.q); }
  Space* copy() override { return new Queens(*this); }
};

class Golomb : public Space {
public:
  IntVarArray m;

  Golomb(int n, IntPropLevel ipl) : m(*this, n, 0, n * n) {
    rel(*this, m[0], IRT_EQ, 0);
    rel(*this, IntVarArgs(m), IRT_LE);
    // Differences d_ij = m_j - m_i; j - i marks apart they span at least
    // the sum 1 + 2 + ... + (j - i).
    IntVarArgs d;
    for (int i = 0; i < n - 1; ++i)
      for (int j = i + 1; j < n; ++j) {
        int k = j - i;
        IntVar dij(*this, k * (k + 1) / 2, n * n);
        linear(*this, IntArgs{1, -1, -1}, IntVarArgs{m[j], m[i], dij}, IRT_EQ, 0);
        d << dij;
      }
    distinct(*this, d, ipl);
    // Mirror symmetry: the first gap is smaller than the last.
    if (n > 2) rel(*this, d[0], IRT_LE, d[d.size() - 1]);
    branch(*this, IntVarArgs(m), INT_VAR_NONE(), INT_VAL_MIN());
  }
  Golomb(Golomb& s) : Space(s) { m.update(*this, s.m); }
  Space* copy() override { return new Golomb(*this); }
  void constrain(const Space& best) override {
    const Golomb& b = static_cast<const Golomb&>(best);
    rel(*this, m[m.size() - 1], IRT_LE, b.m[b.m.size() - 1].val());
  }
};

}  // namespace Tarvane::Examples
