// The sequence propagator's filtering: a running lower bound moves forward
// through the sequence and removes small elements from the next set's lub,
// a running upper bound moves backward and removes large elements from the
// previous set's lub; both passes advance one step per loop iteration.
#include "kernel/set/sequence.h"

namespace Tarvane::Set::Sequence {

namespace {

constexpr int Lmin = Limits::min;
constexpr int Lmax = Limits::max;

/// The k-th smallest lub element of x (k from 1), or Lmax + 1 when the lub
/// has fewer than k elements.
long long kthSmallest(const SetView& x, unsigned int k) {
  for (LubRanges<SetView> r(x); r(); ++r) {
    if (k <= r.width()) return static_cast<long long>(r.min()) + k - 1;
    k -= r.width();
  }
  return static_cast<long long>(Lmax) + 1;
}

/// The k-th largest lub element of x (k from 1), walking the ranges from the
/// last one backwards after copying them into region memory.
long long kthLargest(const SetView& x, unsigned int k) {
  Region reg;
  Region::Array<RangePair> r(reg, 8);
  for (LubRanges<SetView> i(x); i(); ++i) r.push(RangePair{i.min(), i.max()});
  for (long long j = r.size() - 1; j >= 0; --j) {
    const unsigned int w = static_cast<unsigned int>(static_cast<long long>(r[j].max) - r[j].min + 1);
    if (k <= w) return static_cast<long long>(r[j].max) - k + 1;
    k -= w;
  }
  return static_cast<long long>(Lmin) - 1;
}

/// Applies one removal: false on failure; records modification and assignment.
bool note(ModEvent me, bool& modified, bool& assigned) {
  if (me == ME_SET_FAILED) return false;
  if (me > 0) {
    modified = true;
    if (me == ME_SET_VAL) assigned = true;
  }
  return true;
}

}  // namespace

ExecStatus propagateSeq(Space& home, bool& modified, bool& assigned, ViewArray<SetView>& x) {
  const int n = x.size();
  if (n < 2) return ES_OK;
  long long lo = static_cast<long long>(Lmin) - 1;
  long long hi = static_cast<long long>(Lmax) + 1;
  for (int i = 0; i < n - 1; ++i) {
    // Forward step on x_i.
    {
      SetView& v = x[i];
      if (v.glbSize() > 0) lo = std::max(lo, static_cast<long long>(v.glbMax()));
      if (v.cardMin() > 0) lo = std::max(lo, kthSmallest(v, v.cardMin()));
      if (lo >= Lmin) {
        const int to = lo > Lmax ? Lmax : static_cast<int>(lo);
        if (!note(x[i + 1].exclude(home, Lmin, to), modified, assigned)) return ES_FAILED;
      }
    }
    // Backward step on x_{n-1-i}.
    {
      SetView& v = x[n - 1 - i];
      if (v.glbSize() > 0) hi = std::min(hi, static_cast<long long>(v.glbMin()));
      if (v.cardMin() > 0) hi = std::min(hi, kthLargest(v, v.cardMin()));
      if (hi <= Lmax) {
        const int from = hi < Lmin ? Lmin : static_cast<int>(hi);
        if (!note(x[n - 2 - i].exclude(home, from, Lmax), modified, assigned)) return ES_FAILED;
      }
    }
  }
  return ES_OK;
}

Actor* Seq::copy(Space& home) { return new (home) Seq(home, *this); }

ExecStatus Seq::propagate(Space& home, const ModEventDelta&) {
  bool modified, assigned;
  do {
    modified = false;
    assigned = false;
    if (propagateSeq(home, modified, assigned, x) == ES_FAILED) return ES_FAILED;
  } while (modified || assigned);
  for (int i = 0; i < x.size(); ++i)
    if (!x[i].assigned()) return ES_FIX;
  return home.ES_SUBSUMED(*this);
}

}  // namespace Tarvane::Set::Sequence
