// Hamiltonian circuit: all-different plus the no-subtour propagator.
#include "kernel/int/circuit.h"

#include <vector>

#include "kernel/int/distinct.h"

namespace Tarvane {
namespace Int::Circuit {

NoSubtour::NoSubtour(Home home, ViewArray<IntView>& x, int offset) : Base(home, x), offset_(offset) {
  home.space().schedule(*this, MedShift::Int, ME_INT_VAL);
}

ExecStatus NoSubtour::propagate(Space& home, const ModEventDelta&) {
  const int n = x.size();
  // A view array must not shrink here (positions are node numbers), so the
  // whole array is scanned on every run.
  bool changed = true;
  while (changed) {
    changed = false;
    std::vector<char> hasPred(static_cast<std::size_t>(n), 0), seen(static_cast<std::size_t>(n), 0);
    int assigned = 0;
    for (int i = 0; i < n; ++i)
      if (x[i].assigned()) {
        ++assigned;
        hasPred[static_cast<std::size_t>(x[i].val() - offset_)] = 1;
      }
    for (int s = 0; s < n; ++s) {
      if (hasPred[static_cast<std::size_t>(s)] || !x[s].assigned()) continue;
      // Walk the chain starting at s to its open end e.
      int e = s, len = 1;
      seen[static_cast<std::size_t>(s)] = 1;
      while (x[e].assigned()) {
        e = x[e].val() - offset_;
        seen[static_cast<std::size_t>(e)] = 1;
        if (++len > n) return ES_FAILED;  // two nodes share a successor
      }
      if (len < n) {
        ModEvent me = x[e].nq(home, s + offset_);
        if (me_failed(me)) return ES_FAILED;
        if (me == ME_INT_VAL) changed = true;
      }
    }
    // Assigned nodes not reached from a chain start lie on closed cycles.
    for (int i = 0; i < n; ++i) {
      if (seen[static_cast<std::size_t>(i)] || !x[i].assigned()) continue;
      int len = 0, j = i;
      do {
        seen[static_cast<std::size_t>(j)] = 1;
        if (++len > n) return ES_FAILED;
        if (!x[j].assigned()) break;
        j = x[j].val() - offset_;
      } while (j != i);
      if (j == i && len < n) return ES_FAILED;
    }
    if (!changed && assigned == n) return home.ES_SUBSUMED(*this);
  }
  return ES_FIX;
}

}  // namespace Int::Circuit

void circuit(Home home, int offset, const IntVarArgs& x, IntPropLevel ipl) {
  if (home.failed()) return;
  int n = x.size();
  if (n == 0) return;
  if (!Int::Limits::valid(offset) || !Int::Limits::valid(static_cast<long long>(offset) + n - 1))
    throw Int::OutOfLimits("Int::circuit");
  if (x.same()) throw Int::ArgumentSame("Int::circuit");
  dom(home, x, offset, offset + n - 1);
  if (n == 1) return;
  for (int i = 0; i < n; ++i) rel(home, x[i], IRT_NQ, offset + i);
  distinct(home, x, ipl == IPL_DEF ? IPL_VAL : ipl);
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<Int::IntView> v(home, x);
  (void)new (home) Int::Circuit::NoSubtour(home, v, offset);
}

void circuit(Home home, const IntVarArgs& x, IntPropLevel ipl) { circuit(home, 0, x, ipl); }

}  // namespace Tarvane
