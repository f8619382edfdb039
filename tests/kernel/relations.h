// What the kernel tests compare propagation with: the truth of an integer
// relation and of a reified one, evaluated directly.
#pragma once

#include "kernel/kernel.h"

namespace Tarvane::KernelTest {

/// Whether a ~r b.
inline bool holds(long long a, IntRelType r, long long b) {
  switch (r) {
    case IRT_EQ: return a == b;
    case IRT_NQ: return a != b;
    case IRT_LQ: return a <= b;
    case IRT_LE: return a < b;
    case IRT_GQ: return a >= b;
    case IRT_GR: return a > b;
  }
  return false;
}

/// Whether control value b and the truth c of a relation agree under mode m.
inline bool reified(bool c, int b, ReifyMode m) {
  switch (m) {
    case RM_EQV: return c == (b == 1);
    case RM_IMP: return b == 0 || c;
    case RM_PMI: return b == 1 || !c;
  }
  return false;
}

}  // namespace Tarvane::KernelTest
